// The socket classes and the sealing: random header, iterated MD5 key derivation, DES-CBC,
// framing and the send-table mask.
#include "Network/TcpSocket.h"

#include <cstring>

#include "NetworkWire/SendTable.h"
#include "Platform/Crypto.h"
#include "ByteStream/ByteStream.h"

void MaskBytes(uint8_t* bytes, size_t n, uint8_t mask) {
  for (size_t i = 0; i < n; ++i) bytes[i] ^= mask;
}

// Builds the message directly in out, so plain is never changed. For n = 13, m is 16, three pad
// bytes follow the text and 48 is returned; for n = 16 nothing is padded, and the n in the header
// marks where the text ends.
size_t SealMessageWith(const uint8_t random[16], const uint8_t* plain, size_t n, uint8_t* out) {
  if (n == 0 || n > PACKET_MAX_PLAIN) return 0;
  size_t m = (n + 7) / 8 * 8;
  uint8_t* body = out + SEAL_HEADER;
  std::memcpy(body, plain, n);
  std::memset(body + n, SEAL_PAD_BYTE, m - n);

  uint8_t d[plat::MD5_SIZE];
  std::memcpy(d, random, 16);
  // Each round hashes the whole previous digest in place.
  for (int i = 0; i < 16; ++i) plat::Md5(d, sizeof d, d);
  uint8_t iv[8], key[8];
  std::memcpy(iv, d, 8);
  std::memcpy(key, d + 8, 8);
  plat::DesCbcEncrypt(key, iv, body, m);

  std::memcpy(out, random, 16);
  std::memcpy(out + 16, iv, 8);  // the chaining value after the last block
  ByteWriter lengths(out + 24, 8);
  lengths.U32(static_cast<uint32_t>(n));
  lengths.U32(static_cast<uint32_t>(m));
  // The IV needs no wiping: its final value has just gone into the header in clear.
  plat::WipeMemory(d, sizeof d);
  plat::WipeMemory(key, sizeof key);
  return m + SEAL_HEADER;
}

size_t SealMessage(const uint8_t* plain, size_t n, uint8_t* out) {
  uint8_t random[16];
  if (!plat::GetRandomBytes(random, sizeof random)) return 0;
  return SealMessageWith(random, plain, n, out);
}

size_t BuildClientFrame(const uint8_t* packet, size_t length, uint8_t* frame, uint32_t& position) {
  // At the upper limit 8190 bytes pad to 8192, and with the header and the length word they fill
  // FRAME_MAX exactly.
  if (length < 4 || length > PACKET_MAX_PLAIN + 2) return 0;
  size_t sealed = SealMessage(packet + 2, length - 2, frame + 2);
  if (sealed == 0) return 0;
  size_t frameSize = sealed + 2;
  // The length word counts its own two bytes and stays unmasked, since masking starts at frame +
  // 2.
  ByteWriter(frame, 2).U16(static_cast<uint16_t>(frameSize));
  // The position moves only here, after sealing has succeeded, so a refused packet leaves it
  // alone.
  position = ApplySendTable(frame + 2, sealed, position);
  return frameSize;
}

bool Socket::Init(const char* address, uint16_t port) {
  std::memset(m_szAddress, 0, sizeof m_szAddress);
  // Copying one byte less than the cleared array keeps the text terminated even when a long
  // address is cut.
  if (address != nullptr) std::strncpy(m_szAddress, address, sizeof m_szAddress - 1);
  m_nPort = port;
  return plat::ParseIPv4(m_szAddress, m_nAddress);
}

void Socket::Shutdown() { m_Handle.Shutdown(); }

bool TcpSocket::Open(const char* address, uint16_t port) {
  Shutdown();
  if (!Init(address, port)) return false;
  return m_Handle.Create();
}

bool TcpSocket::Connect() {
  if (!m_Handle.Connect(m_nAddress, m_nPort)) return false;
  m_nTablePos = 0;
  m_nPendingSize = m_nPendingSent = 0;
  return true;
}

void TcpSocket::SetLinger() { m_Handle.SetLinger(true, 0); }

void TcpSocket::Shutdown() {
  Socket::Shutdown();
  m_nPendingSize = m_nPendingSent = 0;
}

int TcpSocket::Recv(uint8_t* buffer, size_t size) { return m_Handle.Recv(buffer, size); }

int TcpSocket::FlushPending() {
  while (HasPending()) {
    int n = m_Handle.Send(m_Frame + m_nPendingSent, m_nPendingSize - m_nPendingSent);
    // On would-block both counters stay as they are, so the next call resumes at the first
    // unwritten byte.
    if (n < 0) return plat::GetSocketError() == plat::SOCKET_WOULD_BLOCK ? 0 : -1;
    m_nPendingSent += static_cast<size_t>(n);
  }
  m_nPendingSize = m_nPendingSent = 0;
  return 1;
}

int TcpSocket::Send(const uint8_t* bytes, size_t length) {
  // The rest of an earlier frame goes first: frames never interleave on the stream.
  int flushed = FlushPending();
  // m_Frame still holds the unsent rest here, so the new message must not be built over it.
  if (flushed <= 0) return -1;  // the socket error tells would-block from failure

  uint32_t before = m_nTablePos;
  size_t frameSize = BuildClientFrame(bytes, length, m_Frame, m_nTablePos);
  if (frameSize == 0) {
    // Building a frame may fail without any socket call, and a stale would-block code would then
    // make the caller wait and retry.
    plat::SetSocketError(plat::SOCKET_NOT_SOCKET);  // no message: a failure, not a wait
    return -1;
  }

  int n = m_Handle.Send(m_Frame, frameSize);
  if (n < 0) {
    m_nTablePos = before;  // the retry seals and masks again from the same index
    plat::WipeMemory(m_Frame, frameSize);
    return -1;
  }
  // A partly written frame counts as sent: its rest is already masked, so the table position stays
  // advanced and the caller must not send the message again.
  if (static_cast<size_t>(n) < frameSize) {
    m_nPendingSize = frameSize;
    m_nPendingSent = static_cast<size_t>(n);
    m_Handle.RequestWriteEvent();
  }
  return static_cast<int>(length);
}
