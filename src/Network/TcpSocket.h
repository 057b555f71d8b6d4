// The game's socket classes: Socket (address and port of one server) and TcpSocket, which seals,
// frames and masks every client message; the sealing and the login mask as functions of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Socket.h"

constexpr size_t SEAL_HEADER = 32;
// The largest frame: a packet of 8192 bytes seals to 8192 + 32 bytes behind a 2-byte length word.
constexpr size_t FRAME_MAX = 8226;
constexpr uint8_t SEAL_PAD_BYTE = 0x4D;  // 'M'
// The most plain bytes one message seals: a packet of 8192 bytes without its length word.
constexpr size_t PACKET_MAX_PLAIN = 8190;

// XORs each of n bytes with one mask byte.
void MaskBytes(uint8_t* bytes, size_t n, uint8_t mask);

// Seals n plain bytes (the opcode and the payload) into out, which must hold n + 7 + 32 bytes:
// the 32-byte header (16 random bytes R, the last ciphertext block, n, the padded length m), then
// the m bytes encrypted with DES-CBC under the key and IV derived from R by sixteen MD5 rounds.
// Returns the sealed size m + 32, or 0 when n is 0, too large or no random bytes can be had.
size_t SealMessage(const uint8_t* plain, size_t n, uint8_t* out);
// The same with a given R (the sealing is then deterministic; tests and benchmarks use it).
size_t SealMessageWith(const uint8_t random[16], const uint8_t* plain, size_t n, uint8_t* out);

// Seals a packet (bytes and its length word, 4 to 8192) into a client frame: the length word, then
// the sealed message masked with the send table from position, which moves past it. frame must
// hold FRAME_MAX bytes. Returns the frame size, 0 when the length is no message's.
size_t BuildClientFrame(const uint8_t* packet, size_t length, uint8_t* frame, uint32_t& position);

// One server's address and the socket handle.
class Socket {
 public:
  virtual ~Socket() = default;
  // Keeps the address text (at most 511 bytes) and port and converts the dotted text to an IPv4
  // address (no host-name look-up). False when the text is no dotted IPv4 address.
  virtual bool Init(const char* address, uint16_t port);
  virtual void Shutdown();
  virtual int Send(const uint8_t* bytes, size_t length) = 0;
  virtual int Recv(uint8_t* buffer, size_t size) = 0;
  // Shutdown; the system needs no clean-up of its own after it.
  void Cleanup() { Shutdown(); }

  const char* GetAddressText() const { return m_szAddress; }
  uint16_t GetPort() const { return m_nPort; }
  plat::TcpClientSocket& GetHandle() { return m_Handle; }
  bool IsOpen() const { return m_Handle.IsOpen(); }
  // True once the connect has completed (until the socket is shut down).
  bool IsEstablished() const { return m_Handle.IsConnected(); }

 protected:
  plat::TcpClientSocket m_Handle;  // the system socket; no descriptor when there is none
  uint32_t m_nAddress = 0;         // IPv4 address, host byte order
  char m_szAddress[512] = {};      // the server address as dotted text
  uint16_t m_nPort = 0;            // host byte order
};

class TcpSocket : public Socket {
 public:
  // Init, then a new stream socket (any previous descriptor is closed first, so none leaks).
  virtual bool Open(const char* address, uint16_t port);
  // Starts connecting to the stored address; the send-table position returns to 0.
  bool Connect();
  // SO_LINGER on with 0 seconds (an abortive close), when a socket exists.
  void SetLinger();
  // Seals, frames, masks and writes one message: bytes are the whole packet, length its length word
  // (4 to 8192); what is sealed is the opcode and the payload. Returns length once the frame is
  // committed (a partial write
  // goes on with FlushPending before anything else), -1 when nothing was written (the send-table
  // position is then unchanged; plat::GetSocketError tells would-block from failure).
  int Send(const uint8_t* bytes, size_t length) override;
  int Recv(uint8_t* buffer, size_t size) override;
  // Writes what is left of a partly written frame: 1 done (or nothing left), 0 would block, -1 failed.
  int FlushPending();
  bool HasPending() const { return m_nPendingSize > m_nPendingSent; }
  void Shutdown() override;

  uint32_t GetTablePosition() const { return m_nTablePos; }

 private:
  uint32_t m_nTablePos = 0;    // send-table index of the next masked byte (0 to 743)
  uint8_t m_Frame[FRAME_MAX];  // the frame being written
  size_t m_nPendingSize = 0;   // its size while part of it is still unwritten
  size_t m_nPendingSent = 0;   // bytes of it written so far
};
