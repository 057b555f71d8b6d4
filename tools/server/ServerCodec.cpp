// The server's codec: the message table, payload writer and reader, and the client frame decoder
// (send-table unmask, the seal's MD5 key derivation and DES-CBC, padding and length checks).
#include "server/ServerCodec.h"

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cstring>

#include "NetworkWire/SendTable.h"
#include "ByteStream/ByteStream.h"

namespace srv {

namespace {

// FindMessage and FindMessageByName scan these rows from the top and return the first match, so
// neither needs the ascending order, but a repeated opcode or name would hide its later row.
constexpr MessageInfo kMessages[] = {
    {1000, "REQ_GAME_LOGIN", true},
    {1001, "ACK_GAME_LOGIN", false},
    {1002, "REQ_CHANNEL_LIST", true},
    {1003, "ACK_CHANNEL_LIST", false},
    {1004, "REQ_CHANNEL_ENTER", true},
    {1005, "ACK_CHANNEL_ENTER", false},
    {1007, "REQ_ACCOUNT_LOGIN", true},
    {1008, "ACK_ACCOUNT_LOGIN", false},
    {1009, "REQ_ACCOUNT_KEY", true},
    {1010, "ACK_ACCOUNT_KEY", false},
    {1011, "REQ_GAME_KEY", true},
    {1012, "ACK_GAME_KEY", false},
    {1013, "EVT_ANNOUNCE", false},
    {2000, "REQ_LOBBY_ENTER", true},
    {2001, "ACK_LOBBY_ENTER", false},
    {2002, "REQ_ROOM_LIST", true},
    {2003, "ACK_ROOM_LIST", false},
    {2004, "REQ_ROOM_CREATE", true},
    {2005, "EVT_ROOM_ADDED", false},
    {2006, "ACK_ROOM_CREATE", false},
    {2007, "EVT_ROOM_REMOVED", false},
    {2008, "EVT_ROOM_RETITLED", false},
    {2009, "EVT_ROOM_UPDATE", false},
    {2010, "REQ_USER_LIST", true},
    {2011, "ACK_USER_LIST", false},
    {2012, "REQ_LOBBY_CHAT", true},
    {2013, "EVT_LOBBY_CHAT", false},
    {2014, "EVT_LOBBY_CHAT2", false},
    {2015, "REQ_BANNER", true},
    {2016, "EVT_BANNER", false},
    {2017, "REQ_WHISPER", true},
    {2018, "ACK_WHISPER", false},
    {2019, "EVT_WHISPER", false},
    {2020, "EVT_ROOM_STATE", false},
    {2021, "REQ_LOBBY_LEAVE", true},
    {2022, "ACK_LOBBY_LEAVE", false},
    {2023, "EVT_ROOM_ROW_SONG", false},
    {2024, "REQ_SONG_LIST", true},
    {2025, "EVT_ROOM_ROW_VALUES", false},
    {2026, "REQ_MEGAPHONE", true},
    {2027, "ACK_MEGAPHONE", false},
    {3000, "REQ_ROOM_TITLE", true},
    {3001, "EVT_ROOM_TITLE", false},
    {3002, "REQ_ROOM_JOIN", true},
    {3003, "ACK_ROOM_JOIN", false},
    {3004, "EVT_PLAYER_JOINED", false},
    {3005, "REQ_ROOM_LEAVE", true},
    {3006, "ACK_ROOM_LEAVE", false},
    {3007, "EVT_PLAYER_LEFT", false},
    {3008, "REQ_ROOM_KICK", true},
    {3009, "EVT_SLOT_CHANGED", false},
    {3010, "EVT_ROOM_EXPELLED", false},
    {3011, "REQ_ROOM_CHAT", true},
    {3012, "EVT_ROOM_CHAT", false},
    {3013, "EVT_ROOM_CHAT2", false},
    {3014, "EVT_ROOM_GONE", false},
    {4000, "REQ_ROOM_SONG", true},
    {4001, "EVT_ROOM_SONG", false},
    {4002, "REQ_ROOM_STAGE", true},
    {4003, "EVT_ROOM_STAGE", false},
    {4004, "REQ_ROOM_TEAM", true},
    {4005, "EVT_PLAYER_TEAM", false},
    {4006, "REQ_ROOM_ITEM", true},
    {4007, "EVT_PLAYER_ITEM", false},
    {4008, "REQ_ROOM_READY", true},
    {4009, "EVT_PLAYER_READY", false},
    {4010, "REQ_GAME_START", true},
    {4011, "ACK_GAME_START", false},
    {4012, "REQ_GAME_LOADED", true},
    {4013, "EVT_PLAYER_LOADED", false},
    {4014, "REQ_GAME_SYNC", true},
    {4015, "EVT_PLAYER_SYNC", false},
    {4016, "REQ_GAME_RESULT", true},
    {4017, "EVT_PLAYER_OUT", false},
    {4018, "EVT_GAME_RESULT", false},
    {4021, "REQ_GAME_EXIT", true},
    {4022, "EVT_BACK_TO_ROOM", false},
    {4023, "REQ_ROOM_RINGS", true},
    {4024, "EVT_ROOM_RINGS", false},
    {4025, "REQ_SONG_CHECK", true},
    {4026, "EVT_PLAYER_SONG_UNAVAILABLE", false},
    {4027, "REQ_ROOM_ALBUM", true},
    {4028, "EVT_ROOM_ALBUM", false},
    {4029, "EVT_GAME_RESULT2", false},
    {4030, "REQ_MUSIC_LIST", true},
    {4031, "ACK_MUSIC_LIST", false},
    {4032, "EVT_MISSION_CLEAR", false},
    {5000, "REQ_CASH", true},
    {5001, "ACK_CASH", false},
    {5002, "REQ_ITEM_SELL", true},
    {5003, "ACK_ITEM_SELL", false},
    {5004, "REQ_ITEM_WEAR", true},
    {5005, "ACK_ITEM_WEAR", false},
    {5006, "REQ_LOBBY_AWAY", true},
    {5007, "REQ_LOBBY_RETURN", true},
    {5010, "REQ_PAY_SONGS", true},
    {5011, "ACK_PAY_SONGS", false},
    {5012, "REQ_SONG_DOWNLOADED", true},
    {5013, "REQ_PAY_CHARGE", true},
    {5014, "ACK_PAY_CHARGE", false},
    {5015, "REQ_PAYMENT_ENTER", true},
    {5016, "ACK_PAYMENT_ENTER", false},
    {5017, "REQ_GIFT_LIST", true},
    {5018, "ACK_GIFT_LIST", false},
    {5019, "REQ_GIFT_ACCEPT", true},
    {5023, "REQ_ITEM_TRANSFER", true},
    {5024, "ACK_ITEM_TRANSFER", false},
    {5025, "REQ_PASS_INFO", true},
    {5026, "ACK_PASS_INFO", false},
    {5027, "EVT_PLAYER_SONGS", false},
    {5028, "REQ_GEM_BALANCE", true},
    {5029, "ACK_GEM_BALANCE", false},
    {6000, "EVT_PING", true},
    {6001, "REQ_KEEPALIVE", true},
    {0xFFF0, "REQ_DISCONNECT", true},
};

constexpr size_t kSealHeader = 32;
// One cipher block is the least a frame can carry: 2 length bytes, 32 of seal header and 8 of
// ciphertext make 42. With 8192 bytes of ciphertext the upper bound is 8226.
constexpr size_t kMinFrame = 2 + kSealHeader + 8;
constexpr size_t kMaxFrame = 2 + kSealHeader + 8192;

}  // namespace

const MessageInfo* FindMessage(uint16_t opcode) {
  for (const MessageInfo& m : kMessages)
    if (m.opcode == opcode) return &m;
  return nullptr;
}

const MessageInfo* FindMessageByName(const std::string& name) {
  for (const MessageInfo& m : kMessages)
    if (name == m.name) return &m;
  return nullptr;
}

// An opcode without a row still gets a printable name: 1006 gives "opcode 1006".
std::string MessageName(uint16_t opcode) {
  const MessageInfo* m = FindMessage(opcode);
  return m ? m->name : "opcode " + std::to_string(opcode);
}

// Each writer method wraps m_Data in a short-lived ByteWriter and returns the object, so calls
// chain and the fields land in call order.
MessageWriter& MessageWriter::U8(uint8_t v) {
  ByteWriter(m_Data).U8(v);
  return *this;
}
MessageWriter& MessageWriter::U16(uint16_t v) {
  ByteWriter(m_Data).U16(v);
  return *this;
}
MessageWriter& MessageWriter::U32(uint32_t v) {
  ByteWriter(m_Data).U32(v);
  return *this;
}
MessageWriter& MessageWriter::Str(const std::string& text) {
  ByteWriter(m_Data).String(text);
  return *this;
}
MessageWriter& MessageWriter::Bytes(const void* data, size_t n) {
  ByteWriter(m_Data).Write(data, n);
  return *this;
}

uint8_t MessageReader::U8() { return m_In.U8(); }
uint16_t MessageReader::U16() { return m_In.U16(); }
uint32_t MessageReader::U32() { return m_In.U32(); }
std::string MessageReader::Str() { return std::string(m_In.String()); }

// The length word counts its own two bytes and the opcode's two, so a 4-byte payload is sent with
// length 8. Unlike client frames, the result is neither masked nor sealed.
std::vector<uint8_t> EncodeServerMessage(uint16_t opcode, const std::vector<uint8_t>& payload) {
  if (payload.size() > 8192 - 4) return {};
  std::vector<uint8_t> out;
  ByteWriter w(out);
  w.U16(static_cast<uint16_t>(payload.size() + 4));
  w.U16(opcode);
  w.Write(payload.data(), payload.size());
  return out;
}

// Works in place, and XOR undoes itself: 0x41 under mask 0x5A becomes 0x1B, and a second pass
// gives 0x41 back. The decoder does not call this, so a login payload leaves it still masked.
void UnmaskLogin(std::vector<uint8_t>& payload, uint8_t maskByte) {
  for (uint8_t& b : payload) b ^= maskByte;
}

// The header holds 16 random bytes, an 8-byte chaining value, then the plain length n and the
// padded length m. The cheap header checks run before any decryption, and plain is written only
// once every check has passed.
bool Unseal(const uint8_t* sealed, size_t size, std::vector<uint8_t>& plain, std::string& error) {
  if (size < kSealHeader + 8) {
    error = "sealed message shorter than one block";
    return false;
  }
  ByteReader lengths(sealed + 24, 8);
  const uint32_t n = lengths.U32();
  const uint32_t m = lengths.U32();
  if (m != size - kSealHeader) {
    error = "padded length " + std::to_string(m) + " does not match the frame";
    return false;
  }
  // n rounded up to whole blocks must give m: n = 13 needs m = 16 and leaves three padding bytes,
  // while n = 16 leaves none. At least two plain bytes are required because DecodeFrame reads the
  // opcode from them.
  if (m % 8 != 0 || (n + 7) / 8 * 8 != m || n < 2) {
    error = "plain length " + std::to_string(n) + " does not fit the padded length";
    return false;
  }
  const uint8_t* cipher = sealed + kSealHeader;
  // After CBC encryption the chaining value equals the last ciphertext block, so the header's copy
  // must match the final 8 bytes. This read stays in bounds because m was already matched to the
  // size and is at least 8.
  if (std::memcmp(sealed + 16, cipher + m - 8, 8) != 0) {
    error = "header chaining value is not the last ciphertext block";
    return false;
  }

  uint8_t d[MD5_DIGEST_SIZE];
  std::memcpy(d, sealed, 16);
  // The random bytes are replaced by their own MD5 digest sixteen times. Input and output are both
  // 16 bytes, so each round feeds the next through the same buffer.
  for (int i = 0; i < 16; ++i) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, sizeof d, d);
    md5_digest(&ctx, sizeof d, d);
  }
  // The final digest is split in two: its first 8 bytes are the IV, the last 8 the DES key. The IV
  // is copied out because cbc_decrypt advances it while it works.
  uint8_t iv[8];
  std::memcpy(iv, d, 8);
  des_ctx des;
  des_set_key(&des, d + 8);
  std::vector<uint8_t> body(cipher, cipher + m);
  cbc_decrypt(&des, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv, m, body.data(),
              body.data());
  // Only the bytes from n up to m are padding, so nothing is checked when n equals m.
  for (size_t i = n; i < m; ++i) {
    if (body[i] != 0x4D) {
      error = "padding byte is not 0x4D";
      return false;
    }
  }
  plain.assign(body.begin(), body.begin() + n);
  return true;
}

// Bytes may arrive in pieces of any size. Complete frames are decoded into m_Ready and the rest
// waits in m_Pending. Once m_Error is set every later call fails at once, but messages decoded
// before the error can still be taken with Next.
bool ClientStreamDecoder::Feed(const uint8_t* data, size_t n) {
  if (!m_Error.empty()) return false;
  m_Pending.insert(m_Pending.end(), data, data + n);
  size_t pos = 0;
  while (m_Pending.size() - pos >= 2) {
    const size_t frameSize = ByteReader(m_Pending.data(), m_Pending.size()).U16At(pos);
    // The length word is read as sent, outside the mask. The minimum is tested first so that the
    // unsigned subtraction cannot wrap. Length 50 passes, as 50 - 34 = 16 is two blocks; 45 leaves
    // 11 and breaks the stream.
    if (frameSize < kMinFrame || frameSize > kMaxFrame || (frameSize - 2 - kSealHeader) % 8 != 0) {
      m_Error = "frame length " + std::to_string(frameSize) + " is impossible";
      return false;
    }
    // If a 42-byte frame arrives as 30 and then 12 bytes, the first call stops here with all 30
    // kept, and the second decodes it.
    if (m_Pending.size() - pos < frameSize) break;
    std::vector<uint8_t> frame(m_Pending.begin() + pos, m_Pending.begin() + pos + frameSize);
    pos += frameSize;
    ClientMessage message;
    if (!DecodeFrame(frame, message)) return false;
    m_Ready.push_back(std::move(message));
  }
  // Consumed frames are dropped together after the loop, since pos indexes into m_Pending until
  // then.
  m_Pending.erase(m_Pending.begin(), m_Pending.begin() + pos);
  return true;
}

// Frames must come through here once each and in stream order, because each one starts at the
// table position the previous one left.
bool ClientStreamDecoder::DecodeFrame(std::vector<uint8_t>& frame, ClientMessage& out) {
  out.frameSize = frame.size();
  out.tableStart = m_nTablePos;
  // The mask covers everything after the length word. It has to come off in place before Unseal
  // and the copy of the random bytes, which both read the unmasked header.
  m_nTablePos = ApplySendTable(frame.data() + 2, frame.size() - 2, m_nTablePos);
  std::vector<uint8_t> plain;
  if (!Unseal(frame.data() + 2, frame.size() - 2, plain, m_Error)) return false;
  std::memcpy(out.random, frame.data() + 2, 16);
  // Unseal has ensured two plain bytes, so the opcode is whole. With n = 2 the payload is empty.
  out.opcode = ByteReader(plain).U16();
  out.payload.assign(plain.begin() + 2, plain.end());
  return true;
}

// Messages come out in arrival order. Taken entries stay in m_Ready, moved from, until a call
// finds none left and clears the list, so callers should loop until false. On false, out is left
// untouched.
bool ClientStreamDecoder::Next(ClientMessage& out) {
  if (m_nReadyPos >= m_Ready.size()) {
    m_Ready.clear();
    m_nReadyPos = 0;
    return false;
  }
  out = std::move(m_Ready[m_nReadyPos++]);
  return true;
}

}  // namespace srv
