// MD5 and DES-CBC from nettle, the system random source and a wipe the compiler keeps.
#include "Platform/Crypto.h"

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <string.h>
#include <sys/random.h>

#include <cerrno>

namespace plat {

void Md5(const void* data, size_t n, uint8_t digest[MD5_SIZE]) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, n, static_cast<const uint8_t*>(data));
  md5_digest(&ctx, MD5_SIZE, digest);
}

bool DesCbcEncrypt(const uint8_t key[8], uint8_t iv[8], uint8_t* data, size_t n) {
  if (n % DES_BLOCK != 0) return false;
  des_ctx ctx;
  des_set_key(&ctx, key);  // 0 only flags a weak key; the schedule is set up all the same
  cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK, iv, n, data, data);
  WipeMemory(&ctx, sizeof ctx);
  return true;
}

bool DesCbcDecrypt(const uint8_t key[8], uint8_t iv[8], uint8_t* data, size_t n) {
  if (n % DES_BLOCK != 0) return false;
  des_ctx ctx;
  des_set_key(&ctx, key);
  cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK, iv, n, data, data);
  WipeMemory(&ctx, sizeof ctx);
  return true;
}

bool GetRandomBytes(void* out, size_t n) {
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    ssize_t r = getrandom(p, n, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

void WipeMemory(void* p, size_t n) {
  if (p != nullptr && n > 0) explicit_bzero(p, n);
}

}  // namespace plat
