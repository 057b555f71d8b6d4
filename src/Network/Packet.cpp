// Packet field reads and writes, bounded by the buffer and by the message's length, and the
// receive area's framing.
#include "Network/Packet.h"

#include <algorithm>

#include "Platform/Crypto.h"
#include "Platform/Text.h"

// Moves fields in and out of a message's buffer and cuts the received byte stream into messages.
// Writes go through WriteField and reads through ReadField, which keep the cursors, length word
// and failure marks in step. For the receive area, the order is HasMessage, then CopyFront when it
// gives 1, then CompactRecvBuffer, repeated while whole messages remain.
Packet::~Packet() {
  // The larger of length word and write cursor is wiped, so bytes written past a lowered length
  // word go too: length 4 with the cursor at 40 wipes 40 bytes.
  if (m_bSecret) plat::WipeMemory(m_Buffer, std::max<size_t>(std::min<size_t>(GetLength(), PACKET_MAX), m_nWritePos));
}

void Packet::Wipe() {
  plat::WipeMemory(m_Buffer, sizeof m_Buffer);
  m_bSecret = false;
  // The wipe zeroes the length word as well, and PacketQueue::Push refuses a length below 4, so
  // Setup has to come after it.
  Setup(0);
}

Packet& Packet::operator=(const Packet& other) {
  if (this == &other) return *this;
  if (m_bSecret) plat::WipeMemory(m_Buffer, sizeof m_Buffer);
  size_t used = std::max<size_t>(PACKET_HEADER, std::min<size_t>(other.GetLength(), PACKET_MAX));
  used = std::max<size_t>(used, other.m_nWritePos);
  std::memcpy(m_Buffer, other.m_Buffer, std::min(used, PACKET_MAX));
  m_nReadPos = other.m_nReadPos;
  m_nWritePos = other.m_nWritePos;
  m_bReadShort = other.m_bReadShort;
  m_bWriteFull = other.m_bWriteFull;
  m_bSecret = other.m_bSecret;
  return *this;
}

bool Packet::Write(const void* source, size_t n) {
  return WriteField(n, [source, n](ByteWriter& w) { w.Write(source, n); });
}

bool Packet::WriteString(const char* text) {
  // Null is written as an empty text, a single zero byte, so the reader's later fields stay
  // aligned.
  if (text == nullptr) text = "";
  return Write(text, std::strlen(text) + 1);
}

size_t Packet::GetRemaining() const {
  size_t end = ReadEnd();
  // The comparison keeps the unsigned subtraction from wrapping when the cursor is at or past the
  // end.
  return m_nReadPos < end ? end - m_nReadPos : 0;
}

bool Packet::Read(void* destination, size_t n) {
  return ReadField<bool>([destination, n](ByteReader& r) { return r.Read(destination, n); });
}

bool Packet::ReadString(char* destination, size_t size) {
  bool terminated = true;
  const std::string_view text = ReadField<std::string_view>([&terminated](ByteReader& r) {
    const std::string_view t = r.String();
    terminated = !r.Failed();
    return t;
  });
  // The cursor has already moved past the text, so a null destination or size 0 simply skips the
  // field.
  if (destination != nullptr && size > 0) {
    // A text longer than its field is cut at a character boundary, so no half of a double-byte
    // character stays in front of the terminator.
    const size_t copy = text.size() < size ? text.size() : plat::CutAtCharBoundary(text, size - 1);
    if (copy > 0) std::memcpy(destination, text.data(), copy);
    destination[copy] = 0;
  }
  // False means the zero was missing; a text merely cut to fit still returns true.
  return terminated;
}

void Packet::Skip(size_t n) {
  ReadField<bool>([n](ByteReader& r) { return r.Skip(n); });
}

int RecvArea::HasMessage() const {
  // Until four bytes have arrived, the header words may be left over from an earlier message.
  if (m_nFill < PACKET_HEADER) return 0;
  size_t length = m_Area.GetLength();
  if (length < PACKET_HEADER || length > PACKET_MAX) return -1;
  return m_nFill >= length ? 1 : 0;
}

void RecvArea::CopyFront(Packet& out) const {
  size_t length = std::min<size_t>(m_Area.GetLength(), std::min(m_nFill, PACKET_MAX));
  std::memcpy(out.GetBuffer(), m_Area.GetBuffer(), length);
  out.InitPointers();
}

void RecvArea::CompactRecvBuffer() {
  if (m_nFill < PACKET_HEADER) return;
  size_t length = std::min<size_t>(m_Area.GetLength(), m_nFill);
  // A length below 4 gives no usable message boundary to move to.
  if (length < PACKET_HEADER) {
    m_nFill = 0;  // an unframeable stream: nothing of it can be kept
    return;
  }
  uint8_t* area = m_Area.GetBuffer();
  // The ranges can overlap, hence memmove: with 30 bytes held and a front message of 12, the last
  // 18 move to offset 0.
  std::memmove(area, area + length, m_nFill - length);
  m_nFill -= length;
}
