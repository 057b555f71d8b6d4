// File, RawFile and ReadWholeFile: the file objects through which archives, layouts, sprites,
// catalogues and sample files are read and update archives are written.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/FileSystem.h"

class File {
 public:
  File() = default;
  virtual ~File();  // never closes the handle (an entry of an archive shares the archive's handle)

  bool OpenRead(const char* path);
  bool Open(const char* path, int mode);  // 1 create or truncate; else open-or-create, 2 then to the end
  // Both opens close a handle that was open first (so a file sharing an archive's handle must
  // not be opened again).
  void Close();
  bool IsOpen() const { return m_hFile != plat::kNoFile; }
  uint32_t GetSize() const;
  // One call for the whole count; when that fails and n > 0xFFFF, retried in 0xFFFF-byte pieces.
  uint32_t Read(void* buffer, uint32_t n);
  int32_t ReadInt();  // little-endian; 0 when 4 bytes cannot be read
  uint32_t Write(const void* buffer, uint32_t n);
  // The new position; 0 when closed, kSeekError when the move fails.
  uint32_t Seek(int32_t distance, int origin);
  static constexpr uint32_t kSeekError = 0xFFFFFFFFu;
  void Rewind();
  void SeekEnd();

  plat::FileHandle GetHandle() const { return m_hFile; }
  // Shares another file's handle (the archive reader positions entries this way).
  void ShareHandle(plat::FileHandle handle) { m_hFile = handle; }

 private:
  plat::FileHandle m_hFile = plat::kNoFile;
};

class RawFile {
 public:
  RawFile() = default;
  ~RawFile();  // closes

  int OpenRead(const char* path);
  void Close();
  int SeekSet(int32_t offset);
  int SeekCur(int32_t offset);
  uint32_t Read(void* buffer, uint32_t n);
  int ReadExact(void* buffer, uint32_t n);
  uint32_t GetSize() const;
  // The whole file from its start; empty when it is empty or cannot be read.
  std::vector<uint8_t> ReadAll();
  const char* GetPath() const { return m_szPath; }

 private:
  char m_szPath[260] = {};
  plat::FileHandle m_hFile = plat::kNoFile;
};

// The whole file at path; empty when it is empty or cannot be read.
std::vector<uint8_t> ReadWholeFile(const char* path);
