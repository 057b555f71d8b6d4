// Helper of the message readers: a counted run of records read up to the message's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Network/Packet.h"

// Reads count records with read(packet, record); keeps at most max of them in out (the surplus
// is read and dropped) and stops at the message's end, so a huge count costs no more than the
// bytes that are there. A record cut by the message's end is not kept.
template <typename T, typename ReadFn>
void ReadRecords(Packet& packet, uint32_t count, size_t max, std::vector<T>& out, ReadFn read) {
  out.clear();
  for (uint32_t i = 0; i < count && !packet.IsReadShort(); ++i) {
    T record{};
    read(packet, record);
    if (packet.IsReadShort()) break;
    if (out.size() < max) out.push_back(record);
  }
}

constexpr size_t NO_LIMIT = static_cast<size_t>(-1);  // bounded by the message alone
