// Packet field reads and writes, bounded by the buffer and by the message's length, and the
// receive area's framing.
#include "Network/Packet.h"

#include <algorithm>

#include "Platform/Crypto.h"

Packet::~Packet() {
  if (m_bSecret) plat::WipeMemory(m_Buffer, std::max<size_t>(std::min<size_t>(GetLength(), PACKET_MAX), m_nWritePos));
}

void Packet::Wipe() {
  plat::WipeMemory(m_Buffer, sizeof m_Buffer);
  m_bSecret = false;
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
  size_t length = GetLength();
  if (m_nWritePos + n > PACKET_MAX || length + n > PACKET_MAX) {
    m_bWriteFull = true;
    return false;
  }
  if (n > 0) std::memcpy(m_Buffer + m_nWritePos, source, n);
  m_nWritePos = static_cast<uint16_t>(m_nWritePos + n);
  SetLength(static_cast<uint16_t>(length + n));
  return true;
}

bool Packet::WriteString(const char* text) {
  if (text == nullptr) text = "";
  return Write(text, std::strlen(text) + 1);
}

size_t Packet::ReadEnd() const {
  size_t end = GetLength();
  if (end > PACKET_MAX) end = PACKET_MAX;
  if (end < PACKET_HEADER) end = PACKET_HEADER;
  return end;
}

size_t Packet::GetRemaining() const {
  size_t end = ReadEnd();
  return m_nReadPos < end ? end - m_nReadPos : 0;
}

bool Packet::Read(void* destination, size_t n) {
  size_t available = std::min(n, GetRemaining());
  auto* out = static_cast<uint8_t*>(destination);
  if (available > 0) std::memcpy(out, m_Buffer + m_nReadPos, available);
  if (available < n) std::memset(out + available, 0, n - available);
  m_nReadPos = static_cast<uint16_t>(m_nReadPos + available);
  if (available < n) {
    m_bReadShort = true;
    return false;
  }
  return true;
}

bool Packet::ReadString(char* destination, size_t size) {
  size_t end = ReadEnd();
  size_t start = std::min<size_t>(m_nReadPos, end);
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(m_Buffer + start, 0, end - start));
  size_t textLength = zero ? static_cast<size_t>(zero - (m_Buffer + start)) : end - start;
  if (destination != nullptr && size > 0) {
    size_t copy = std::min(textLength, size - 1);
    std::memcpy(destination, m_Buffer + start, copy);
    destination[copy] = 0;
  }
  if (zero == nullptr) {
    m_nReadPos = static_cast<uint16_t>(end);
    m_bReadShort = true;
    return false;
  }
  m_nReadPos = static_cast<uint16_t>(start + textLength + 1);
  return true;
}

void Packet::Skip(size_t n) {
  size_t step = std::min(n, GetRemaining());
  m_nReadPos = static_cast<uint16_t>(m_nReadPos + step);
  if (step < n) m_bReadShort = true;
}

int RecvArea::HasMessage() const {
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
  if (length < PACKET_HEADER) {
    m_nFill = 0;  // an unframeable stream: nothing of it can be kept
    return;
  }
  uint8_t* area = m_Area.GetBuffer();
  std::memmove(area, area + length, m_nFill - length);
  m_nFill -= length;
}
