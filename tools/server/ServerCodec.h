// The test server's own codec of the game protocol, written from the message table: plain server
// messages out, and client frames in (send-table unmasking, unsealing, the login unmask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ByteStream/ByteStream.h"

namespace srv {

// One entry of the protocol's message table.
struct MessageInfo {
  uint16_t opcode;
  const char* name;
  bool fromClient;  // out (client to server) or in
};
// Null for an opcode the table does not hold.
const MessageInfo* FindMessage(uint16_t opcode);
// The row of a message by its name (REQ_GAME_LOGIN, ACK_ROOM_JOIN, ...); null for no such name.
const MessageInfo* FindMessageByName(const std::string& name);
std::string MessageName(uint16_t opcode);

// A server message payload under construction (little-endian integers, zero-ended strings).
class MessageWriter {
 public:
  MessageWriter& U8(uint8_t v);
  MessageWriter& U16(uint16_t v);
  MessageWriter& U32(uint32_t v);
  MessageWriter& Str(const std::string& text);
  MessageWriter& Bytes(const void* data, size_t n);
  const std::vector<uint8_t>& Data() const { return m_Data; }

 private:
  std::vector<uint8_t> m_Data;
};

// Reads a client payload; reads past the end fail (ok() turns false) and give zeros.
class MessageReader {
 public:
  explicit MessageReader(const std::vector<uint8_t>& data) : m_In(data) {}
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  std::string Str();
  bool ok() const { return !m_In.Failed(); }
  size_t Remaining() const { return m_In.Remaining(); }

 private:
  ByteReader m_In;
};

// A server message as it goes on the wire: 16-bit length (header included), 16-bit opcode, payload.
// Payloads beyond 8188 bytes are refused (empty result).
std::vector<uint8_t> EncodeServerMessage(uint16_t opcode, const std::vector<uint8_t>& payload);

// The login requests' payload mask: each byte XOR the login mask byte.
void UnmaskLogin(std::vector<uint8_t>& payload, uint8_t maskByte);

// A client message taken out of its frame.
struct ClientMessage {
  uint16_t opcode = 0;
  std::vector<uint8_t> payload;  // as sealed (login payloads still masked with the mask byte)
  size_t frameSize = 0;          // the frame's length word
  uint32_t tableStart = 0;       // send-table index of the frame's first masked byte
  uint8_t random[16] = {};       // the seal header's random bytes
};

// Cuts the client's byte stream into frames, unmasks them with the send table (position kept
// across frames from the connection's start) and unseals them, checking every header field.
class ClientStreamDecoder {
 public:
  // False when the stream is broken; Error says why, and nothing more is decoded.
  bool Feed(const uint8_t* data, size_t n);
  bool Next(ClientMessage& out);
  const std::string& Error() const { return m_Error; }
  uint32_t TablePosition() const { return m_nTablePos; }

 private:
  bool DecodeFrame(std::vector<uint8_t>& frame, ClientMessage& out);

  std::vector<uint8_t> m_Pending;      // bytes of an incomplete frame
  std::vector<ClientMessage> m_Ready;  // decoded, not taken yet
  size_t m_nReadyPos = 0;
  uint32_t m_nTablePos = 0;
  std::string m_Error;
};

// Unseals one sealed message (32-byte header and ciphertext): false with a reason when any field
// is inconsistent. plain gets the opcode and payload bytes.
bool Unseal(const uint8_t* sealed, size_t size, std::vector<uint8_t>& plain, std::string& error);

}  // namespace srv
