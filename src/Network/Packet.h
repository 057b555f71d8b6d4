// Packet: one message of the game protocol (a 4-byte header of length and opcode, then the
// payload) with bounded field reads and writes, and the receive area that cuts the server's byte
// stream into packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ByteStream/ByteStream.h"

constexpr size_t PACKET_MAX = 8192;  // header and payload together
constexpr size_t PACKET_HEADER = 4;  // 16-bit length, 16-bit opcode

class Packet {
 public:
  Packet() {
    InitPointers();
    m_Buffer[0] = 4;
    m_Buffer[1] = m_Buffer[2] = m_Buffer[3] = 0;
  }
  // Copies hold the message's bytes (length word, bounded by the buffer) and the cursors, which
  // are offsets and so refer to the copy's own buffer. A secret packet that is overwritten is
  // wiped first, so no byte of it stays behind a shorter message.
  Packet(const Packet& other) { *this = other; }
  Packet& operator=(const Packet& other);
  // A packet marked secret (a login request) wipes its bytes when it is destroyed; copies keep the mark.
  virtual ~Packet();
  void SetSecret() { m_bSecret = true; }
  bool IsSecret() const { return m_bSecret; }
  // Zeroes the whole buffer and leaves an empty message (length 4, opcode 0) without the mark.
  void Wipe();

  // Cursors back to the first payload byte; the header stays as it is.
  void InitPointers() {
    m_nReadPos = PACKET_HEADER;
    m_nWritePos = PACKET_HEADER;
    m_bReadShort = false;
    m_bWriteFull = false;
  }
  // A packet for sending: length 4, the opcode, no payload.
  void Setup(uint16_t opcode) {
    InitPointers();
    SetLength(PACKET_HEADER);
    SetOpcode(opcode);
  }

  uint16_t GetLength() const { return ByteReader(m_Buffer, PACKET_HEADER).U16At(0); }
  void SetLength(uint16_t length) { ByteWriter(m_Buffer, PACKET_HEADER).U16At(0, length); }
  uint16_t GetOpcode() const { return ByteReader(m_Buffer, PACKET_HEADER).U16At(2); }
  void SetOpcode(uint16_t opcode) { ByteWriter(m_Buffer, PACKET_HEADER).U16At(2, opcode); }
  uint8_t* GetBuffer() { return m_Buffer; }
  const uint8_t* GetBuffer() const { return m_Buffer; }

  // Appends n bytes at the write cursor and adds n to the length word. A write that would take the
  // message beyond 8192 bytes writes nothing, returns false and marks the packet (IsWriteFull).
  bool Write(const void* source, size_t n);
  // The text's bytes and its terminating zero.
  bool WriteString(const char* text);
  bool WriteU8(uint8_t v) {
    return WriteField(1, [v](ByteWriter& w) { w.U8(v); });
  }
  bool WriteU16(uint16_t v) {
    return WriteField(2, [v](ByteWriter& w) { w.U16(v); });
  }
  bool WriteU32(uint32_t v) {
    return WriteField(4, [v](ByteWriter& w) { w.U32(v); });
  }

  // Copies n bytes from the read cursor. Bytes beyond the end of the message read as 0; such a
  // read returns false and marks the packet (IsReadShort).
  bool Read(void* destination, size_t n);
  // Copies the text at the read cursor up to its zero into a destination of size bytes (cut to at
  // most size - 1 bytes at a character boundary, always terminated) and moves past the zero. A text without a zero before the
  // message's end is taken up to the end, and marks the packet short.
  bool ReadString(char* destination, size_t size);
  uint8_t ReadU8() {
    return ReadField<uint8_t>([](ByteReader& r) { return r.U8(); });
  }
  uint16_t ReadU16() {
    return ReadField<uint16_t>([](ByteReader& r) { return r.U16(); });
  }
  uint32_t ReadU32() {
    return ReadField<uint32_t>([](ByteReader& r) { return r.U32(); });
  }
  int32_t ReadS32() { return static_cast<int32_t>(ReadU32()); }
  // Moves the read cursor over n bytes (at most to the message's end).
  void Skip(size_t n);

  // Payload bytes not read yet.
  size_t GetRemaining() const;
  bool IsReadShort() const { return m_bReadShort; }
  bool IsWriteFull() const { return m_bWriteFull; }

 private:
  // The message's end for reads: its length word, bounded by the buffer.
  size_t ReadEnd() const {
    const size_t end = GetLength();
    return end > PACKET_MAX ? PACKET_MAX : end < PACKET_HEADER ? PACKET_HEADER : end;
  }
  // One read through a byte reader over the message, from the read cursor on.
  template <typename T, typename Op>
  T ReadField(Op op) {
    ByteReader in(m_Buffer, ReadEnd(), m_nReadPos);
    const T value = op(in);
    m_nReadPos = static_cast<uint16_t>(in.Position());
    if (in.Failed()) m_bReadShort = true;
    return value;
  }
  // One write of n bytes through a byte writer at the write cursor; the length word grows by n.
  template <typename Op>
  bool WriteField(size_t n, Op op) {
    const size_t length = GetLength();
    if (length + n > PACKET_MAX) {
      m_bWriteFull = true;
      return false;
    }
    ByteWriter out(m_Buffer, PACKET_MAX, m_nWritePos);
    op(out);
    if (out.Failed()) {
      m_bWriteFull = true;
      return false;
    }
    m_nWritePos = static_cast<uint16_t>(out.Position());
    SetLength(static_cast<uint16_t>(length + n));
    return true;
  }

  uint16_t m_nReadPos;           // buffer offset of the next read
  uint16_t m_nWritePos;          // buffer offset of the next write
  bool m_bReadShort;             // a read wanted bytes beyond the message's end
  bool m_bWriteFull;             // a write was refused: the message would exceed PACKET_MAX
  bool m_bSecret = false;        // holds a password: wiped on destruction
  uint8_t m_Buffer[PACKET_MAX];  // header words, then the payload
};

// Receive reassembly: the connection's 8192-byte area and its fill count. The socket's bytes are
// received into Space, committed, and whole messages are taken from the front.
class RecvArea {
 public:
  // Where the next received bytes go, and how many fit (0 when the area is full).
  uint8_t* Space() { return m_Area.GetBuffer() + m_nFill; }
  size_t SpaceSize() const { return PACKET_MAX - m_nFill; }
  void Commit(size_t n) { m_nFill += n <= SpaceSize() ? n : SpaceSize(); }
  size_t GetFill() const { return m_nFill; }

  // 1: a whole message stands at the front (Front); 0: more bytes are needed; -1: the length word
  // is below 4 or above 8192, so the stream cannot be framed (a protocol error).
  int HasMessage() const;
  const Packet& Front() const { return m_Area; }
  // Copies the front message into out, with its cursors at the payload.
  void CopyFront(Packet& out) const;
  // Removes the front message and moves the rest to the area's start.
  void CompactRecvBuffer();
  void Reset() { m_nFill = 0; }

 private:
  Packet m_Area;       // the area; its header words are those of the front message
  size_t m_nFill = 0;  // bytes held
};
