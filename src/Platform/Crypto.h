// The cryptography of the message sealing: MD5 and DES in CBC mode as their standards define
// them, the system's random source, and wiping secrets from memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

constexpr size_t MD5_SIZE = 16;
constexpr size_t DES_BLOCK = 8;

// MD5 (RFC 1321) of n bytes.
void Md5(const void* data, size_t n, uint8_t digest[MD5_SIZE]);
// DES-CBC encryption in place of n bytes (a multiple of 8; false otherwise). The key's parity bits
// are not checked. iv is the chaining value: on return it holds the last ciphertext block.
bool DesCbcEncrypt(const uint8_t key[8], uint8_t iv[8], uint8_t* data, size_t n);
// DES-CBC decryption in place, the inverse of DesCbcEncrypt.
bool DesCbcDecrypt(const uint8_t key[8], uint8_t iv[8], uint8_t* data, size_t n);
// n bytes from the system's random source. False when it cannot be read.
bool GetRandomBytes(void* out, size_t n);
// Zeroes n bytes in a way the compiler cannot drop (for passwords and keys).
void WipeMemory(void* p, size_t n);

}  // namespace plat
