// ByteReader and ByteWriter: little-endian integers, floats, bytes and texts in a byte buffer,
// bounded by the buffer, with a position and a failure flag. Every reader of files and messages,
// the writers of the assets command and the test server go through these two; the header needs
// nothing but the standard library, so every layer can use it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Reads front to back from a buffer it does not own. A read that wants bytes beyond the end gets
// what is left with zeros after it, moves to the end and sets the failure flag, which stays set;
// reads at a fixed offset (the ...At forms) do not move the position.
class ByteReader {
 public:
  ByteReader() = default;
  // A position beyond the end is taken as the end.
  ByteReader(const void* data, size_t size, size_t pos = 0)
      : m_pData(static_cast<const uint8_t*>(data)), m_nSize(data ? size : 0), m_nPos(std::min(pos, m_nSize)) {}
  explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

  size_t Size() const { return m_nSize; }
  size_t Position() const { return m_nPos; }
  size_t Remaining() const { return m_nSize - m_nPos; }
  // n bytes or more are left to read.
  bool Has(size_t n) const { return n <= Remaining(); }
  bool Failed() const { return m_bFailed; }
  const uint8_t* Data() const { return m_pData; }

  uint8_t U8() { return static_cast<uint8_t>(Value(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Value(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Value(4)); }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }

  // Copies n bytes (zeros for those beyond the end); false when fewer were left.
  bool Read(void* out, size_t n) {
    const size_t available = std::min(n, Remaining());
    if (available > 0) std::memcpy(out, m_pData + m_nPos, available);
    if (available < n) std::memset(static_cast<uint8_t*>(out) + available, 0, n - available);
    m_nPos += available;
    if (available < n) m_bFailed = true;
    return available == n;
  }
  // Moves over n bytes, at most to the end; false when fewer were left.
  bool Skip(size_t n) {
    if (n <= Remaining()) {
      m_nPos += n;
      return true;
    }
    m_nPos = m_nSize;
    m_bFailed = true;
    return false;
  }
  // The next n bytes, moving past them; null (at the end, failed) when fewer are left.
  const uint8_t* Take(size_t n) {
    if (!Has(n)) {
      Skip(n);
      return nullptr;
    }
    const uint8_t* at = m_pData + m_nPos;
    m_nPos += n;
    return at;
  }
  // Moves to an offset from the start; beyond the end it goes to the end and fails.
  bool Seek(size_t pos) {
    if (pos <= m_nSize) {
      m_nPos = pos;
      return true;
    }
    m_nPos = m_nSize;
    m_bFailed = true;
    return false;
  }
  // A text field of width bytes: its bytes up to the first zero inside the field.
  std::string_view Text(size_t width) {
    const uint8_t* field = Take(width);
    if (field == nullptr) return {};
    const void* zero = std::memchr(field, 0, width);
    const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : width;
    return std::string_view(reinterpret_cast<const char*>(field), n);
  }

  // A zero-terminated text: its bytes without the zero, moving past the zero. A text without a
  // zero before the end is taken up to the end, and the read fails.
  std::string_view String() {
    const size_t left = Remaining();
    const char* start = reinterpret_cast<const char*>(m_pData) + m_nPos;
    const void* zero = left > 0 ? std::memchr(start, 0, left) : nullptr;
    if (zero == nullptr) {
      m_nPos = m_nSize;
      m_bFailed = true;
      return std::string_view(left > 0 ? start : "", left);
    }
    const size_t n = static_cast<size_t>(static_cast<const char*>(zero) - start);
    m_nPos += n + 1;
    return std::string_view(start, n);
  }

  uint8_t U8At(size_t offset) { return static_cast<uint8_t>(ValueAt(offset, 1)); }
  uint16_t U16At(size_t offset) { return static_cast<uint16_t>(ValueAt(offset, 2)); }
  uint32_t U32At(size_t offset) { return static_cast<uint32_t>(ValueAt(offset, 4)); }
  int16_t S16At(size_t offset) { return static_cast<int16_t>(U16At(offset)); }
  int32_t S32At(size_t offset) { return static_cast<int32_t>(U32At(offset)); }
  float F32At(size_t offset) { return std::bit_cast<float>(U32At(offset)); }

 private:
  // n bytes (1 to 4) at the position as one little-endian value.
  uint32_t Value(size_t n) {
    const size_t available = std::min(n, Remaining());
    uint32_t v = 0;
    for (size_t i = 0; i < available; ++i) v |= static_cast<uint32_t>(m_pData[m_nPos + i]) << (8 * i);
    m_nPos += available;
    if (available < n) m_bFailed = true;
    return v;
  }
  uint32_t ValueAt(size_t offset, size_t n) {
    if (offset > m_nSize || n > m_nSize - offset) {
      m_bFailed = true;
      return 0;
    }
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(m_pData[offset + i]) << (8 * i);
    return v;
  }

  const uint8_t* m_pData = nullptr;
  size_t m_nSize = 0;
  size_t m_nPos = 0;
  bool m_bFailed = false;
};

// Writes front to back, either appending to a vector it grows or into a fixed area it does not
// own. In a fixed area a write that does not fit writes nothing, returns false and sets the
// failure flag, which stays set; writes at a fixed offset (the ...At forms) patch bytes already
// there and do not move the position.
class ByteWriter {
 public:
  // Appends at the vector's end (wherever that is at each write).
  explicit ByteWriter(std::vector<uint8_t>& out) : m_pVector(&out) {}
  // Writes into size bytes at data, from pos on.
  ByteWriter(void* data, size_t size, size_t pos = 0)
      : m_pData(static_cast<uint8_t*>(data)), m_nSize(data ? size : 0), m_nPos(std::min(pos, m_nSize)) {}

  size_t Position() const { return m_pVector ? m_pVector->size() : m_nPos; }
  bool Failed() const { return m_bFailed; }

  bool U8(uint8_t v) { return Value(v, 1); }
  bool U16(uint16_t v) { return Value(v, 2); }
  bool U32(uint32_t v) { return Value(v, 4); }
  bool S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  bool S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  bool F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
  bool Write(const void* data, size_t n) {
    uint8_t* at = Reserve(n);
    if (at == nullptr) return false;
    if (n > 0) std::memcpy(at, data, n);
    return true;
  }
  bool Zeros(size_t n) {
    uint8_t* at = Reserve(n);
    if (at == nullptr) return false;
    if (n > 0) std::memset(at, 0, n);
    return true;
  }
  // A text field of width bytes: the text cut to width, then zeros to the field's end (a text of
  // width bytes or more keeps no terminator).
  bool Text(std::string_view text, size_t width) {
    uint8_t* at = Reserve(width);
    if (at == nullptr) return false;
    const size_t n = std::min(text.size(), width);
    if (n > 0) std::memcpy(at, text.data(), n);
    if (width > n) std::memset(at + n, 0, width - n);
    return true;
  }
  // The text and its terminating zero.
  bool String(std::string_view text) {
    uint8_t* at = Reserve(text.size() + 1);
    if (at == nullptr) return false;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
    return true;
  }

  bool U8At(size_t offset, uint8_t v) { return ValueAt(offset, v, 1); }
  bool U16At(size_t offset, uint16_t v) { return ValueAt(offset, v, 2); }
  bool U32At(size_t offset, uint32_t v) { return ValueAt(offset, v, 4); }
  bool F32At(size_t offset, float v) { return U32At(offset, std::bit_cast<uint32_t>(v)); }

 private:
  uint8_t* Base() { return m_pVector ? m_pVector->data() : m_pData; }
  size_t Capacity() const { return m_pVector ? m_pVector->size() : m_nSize; }
  // Room for n bytes at the position, which then moves past them; null when a fixed area is full.
  uint8_t* Reserve(size_t n) {
    if (m_pVector) {
      const size_t at = m_pVector->size();
      m_pVector->resize(at + n);
      return m_pVector->data() + at;
    }
    if (n > m_nSize - m_nPos) {
      m_bFailed = true;
      return nullptr;
    }
    uint8_t* at = m_pData + m_nPos;
    m_nPos += n;
    return at;
  }
  bool Value(uint32_t v, size_t n) {
    uint8_t* at = Reserve(n);
    if (at == nullptr) return false;
    for (size_t i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
    return true;
  }
  bool ValueAt(size_t offset, uint32_t v, size_t n) {
    const size_t capacity = Capacity();
    if (offset > capacity || n > capacity - offset) {
      m_bFailed = true;
      return false;
    }
    for (size_t i = 0; i < n; ++i) Base()[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return true;
  }

  std::vector<uint8_t>* m_pVector = nullptr;  // the growing vector, or null for a fixed area
  uint8_t* m_pData = nullptr;                 // the fixed area
  size_t m_nSize = 0;
  size_t m_nPos = 0;  // in the fixed area
  bool m_bFailed = false;
};

// One field of a stored record moved between the record and the bytes: a ByteReader reads it into
// the record, a ByteWriter writes it from the record. A format describes a record's layout once,
// as a static member template over the stream, and ReadRecord and WriteRecord both use it:
//   struct Entry {
//     uint32_t count;
//     char name[32];
//     template <typename Stream, typename Self>
//     static void Layout(Stream& s, Self& r) {
//       Field(s, r.count);
//       Field(s, r.name);
//     }
//   };
inline void Field(ByteReader& in, uint8_t& v) { v = in.U8(); }
inline void Field(ByteReader& in, uint16_t& v) { v = in.U16(); }
inline void Field(ByteReader& in, uint32_t& v) { v = in.U32(); }
inline void Field(ByteReader& in, int16_t& v) { v = in.S16(); }
inline void Field(ByteReader& in, int32_t& v) { v = in.S32(); }
inline void Field(ByteReader& in, float& v) { v = in.F32(); }
template <size_t N>
void Field(ByteReader& in, char (&v)[N]) {
  in.Read(v, N);
}
template <typename T, size_t N>
void Field(ByteReader& in, T (&v)[N]) {
  for (T& e : v) Field(in, e);
}
inline void Field(ByteWriter& out, uint8_t v) { out.U8(v); }
inline void Field(ByteWriter& out, uint16_t v) { out.U16(v); }
inline void Field(ByteWriter& out, uint32_t v) { out.U32(v); }
inline void Field(ByteWriter& out, int16_t v) { out.S16(v); }
inline void Field(ByteWriter& out, int32_t v) { out.S32(v); }
inline void Field(ByteWriter& out, float v) { out.F32(v); }
template <size_t N>
void Field(ByteWriter& out, const char (&v)[N]) {
  out.Write(v, N);
}
template <typename T, size_t N>
void Field(ByteWriter& out, const T (&v)[N]) {
  for (const T& e : v) Field(out, e);
}
// n bytes the record does not keep: skipped when read, zeros when written.
inline void Padding(ByteReader& in, size_t n) { in.Skip(n); }
inline void Padding(ByteWriter& out, size_t n) { out.Zeros(n); }

// A record read or written through its Layout.
template <typename Record>
Record ReadRecord(ByteReader& in) {
  Record r{};
  Record::Layout(in, r);
  return r;
}
template <typename Record>
void WriteRecord(ByteWriter& out, const Record& r) {
  Record::Layout(out, r);
}
