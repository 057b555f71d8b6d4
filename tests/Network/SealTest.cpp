// The sealing against the standards' known answers and against the test server's own unsealing;
// the send table's wrap and the login mask.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NetworkWire/SendTable.h"
#include "Network/TcpSocket.h"
#include "Platform/Crypto.h"
#include "ByteStream/ByteStream.h"
#include "server/ServerCodec.h"

TEST(Crypto, KnownAnswers) {
  uint8_t digest[16];
  plat::Md5("abc", 3, digest);
  const uint8_t md5abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                              0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(std::memcmp(digest, md5abc, 16), 0);

  // FIPS 81's CBC example: key 0123456789abcdef, IV 1234567890abcdef, "Now is the time for all ".
  const uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  uint8_t iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};
  uint8_t text[24];
  std::memcpy(text, "Now is the time for all ", 24);
  ASSERT_TRUE(plat::DesCbcEncrypt(key, iv, text, 24));
  const uint8_t expected[24] = {0xe5, 0xc7, 0xcd, 0xde, 0x87, 0x2b, 0xf2, 0x7c, 0x43, 0xe9, 0x34, 0x00,
                                0x8c, 0x38, 0x9c, 0x0f, 0x68, 0x37, 0x88, 0x49, 0x9a, 0x7c, 0x05, 0xf6};
  EXPECT_EQ(std::memcmp(text, expected, 24), 0);
  EXPECT_EQ(std::memcmp(iv, expected + 16, 8), 0);  // the chaining value is the last block
  EXPECT_FALSE(plat::DesCbcEncrypt(key, iv, text, 7));
}

struct SealCase {
  size_t plainLength;
  uint32_t padded;
};

class Seal : public ::testing::TestWithParam<SealCase> {};

TEST_P(Seal, HeaderFieldsAndTheServerUnsealsIt) {
  const SealCase c = GetParam();
  std::vector<uint8_t> plain(c.plainLength);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7 + 1);
  uint8_t random[16];
  for (int i = 0; i < 16; ++i) random[i] = uint8_t(0xA0 + i);
  std::vector<uint8_t> sealed(c.plainLength + 7 + 32);
  size_t size = SealMessageWith(random, plain.data(), plain.size(), sealed.data());
  ASSERT_EQ(size, c.padded + 32u);
  EXPECT_EQ(std::memcmp(sealed.data(), random, 16), 0);
  ByteReader lengths(&sealed[24], 8);
  const uint32_t n = lengths.U32();
  const uint32_t m = lengths.U32();
  EXPECT_EQ(n, c.plainLength);
  EXPECT_EQ(m, c.padded);
  EXPECT_EQ(std::memcmp(&sealed[16], &sealed[32 + m - 8], 8), 0);  // last ciphertext block

  std::vector<uint8_t> back;
  std::string error;
  ASSERT_TRUE(srv::Unseal(sealed.data(), size, back, error)) << error;
  EXPECT_EQ(back, plain);
}

// A 9-byte packet (n 7) pads once; 8 plain bytes are not padded; the bare opcode pads to 8; the
// largest packet seals to 8192 + 32.
INSTANTIATE_TEST_SUITE_P(Lengths, Seal,
                         ::testing::Values(SealCase{7, 8}, SealCase{8, 8}, SealCase{2, 8}, SealCase{9, 16},
                                           SealCase{8190, 8192}));

TEST(Seal, HeaderChainIsNotTheIv) {
  uint8_t random[16] = {};
  uint8_t plain[2] = {0x29, 0x23};
  uint8_t sealed[64];
  ASSERT_EQ(SealMessageWith(random, plain, 2, sealed), 40u);
  uint8_t d[16] = {};
  for (int i = 0; i < 16; ++i) plat::Md5(d, 16, d);
  EXPECT_NE(std::memcmp(sealed + 16, d, 8), 0);
}

TEST(Seal, RandomHeadersDiffer) {
  uint8_t plain[4] = {1, 2, 3, 4};
  uint8_t a[48], b[48];
  ASSERT_EQ(SealMessage(plain, 4, a), 40u);
  ASSERT_EQ(SealMessage(plain, 4, b), 40u);
  EXPECT_NE(std::memcmp(a, b, 16), 0);  // two messages in the same second get their own bytes
}

TEST(SendTable, PositionWrapsAfter743) {
  std::vector<uint8_t> bytes(10, 0);
  uint32_t next = ApplySendTable(bytes.data(), bytes.size(), 740);
  EXPECT_EQ(next, 6u);
  const uint8_t* table = GetSendTable();
  EXPECT_EQ(bytes[0], table[740]);
  EXPECT_EQ(bytes[3], table[743]);
  EXPECT_EQ(bytes[4], table[0]);
  std::vector<uint8_t> frame(40);
  EXPECT_EQ(ApplySendTable(frame.data(), frame.size(), 0), 40u);
}

TEST(LoginMask, ZeroMaskLeavesBytesAndMaskIsItsOwnInverse) {
  uint8_t bytes[5] = {'a', 'b', 0, 'c', 0};
  uint8_t copy[5];
  std::memcpy(copy, bytes, 5);
  MaskBytes(bytes, 5, 0);
  EXPECT_EQ(std::memcmp(bytes, copy, 5), 0);
  MaskBytes(bytes, 5, 0x5A);
  EXPECT_EQ(bytes[2], 0x5A);
  MaskBytes(bytes, 5, 0x5A);
  EXPECT_EQ(std::memcmp(bytes, copy, 5), 0);
}
