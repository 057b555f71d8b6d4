// The 744-byte send table that masks every client frame after its length word; the client and
// the test server both take it from here.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SEND_TABLE_SIZE = 744;

// The table's bytes (SEND_TABLE_SIZE of them).
const uint8_t* GetSendTable();

// XORs n bytes with the table, starting at position (0 to 743) and wrapping after 743; returns
// the position that follows the last byte.
uint32_t ApplySendTable(uint8_t* bytes, size_t n, uint32_t position);
