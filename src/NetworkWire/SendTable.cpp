// The project's send table: 744 fixed bytes drawn once from a xorshift generator with a fixed seed.
#include "NetworkWire/SendTable.h"

#include <array>

namespace {

constexpr std::array<uint8_t, SEND_TABLE_SIZE> MakeSendTable() {
  std::array<uint8_t, SEND_TABLE_SIZE> table{};
  uint32_t x = 0x5EED7A81u;
  for (size_t i = 0; i < SEND_TABLE_SIZE; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    table[i] = static_cast<uint8_t>(x >> 11);
  }
  return table;
}

constexpr std::array<uint8_t, SEND_TABLE_SIZE> kSendTable = MakeSendTable();

}  // namespace

const uint8_t* GetSendTable() { return kSendTable.data(); }

uint32_t ApplySendTable(uint8_t* bytes, size_t n, uint32_t position) {
  if (position >= SEND_TABLE_SIZE) position %= SEND_TABLE_SIZE;
  for (size_t i = 0; i < n; ++i) {
    bytes[i] ^= kSendTable[position];
    if (++position == SEND_TABLE_SIZE) position = 0;
  }
  return position;
}
