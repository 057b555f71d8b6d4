// BgmStreamer: the menu and lobby music, up to 23 Ogg Vorbis tracks kept in memory and decoded on a
// thread of its own into a 131,072-byte streaming buffer; OggMemoryStream serves one track.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Sound/SoundDevice.h"

struct OggVorbis_File;

// One track opened with vorbisfile over memory callbacks.
class OggMemoryStream {
 public:
  OggMemoryStream();
  ~OggMemoryStream();
  OggMemoryStream(const OggMemoryStream&) = delete;
  OggMemoryStream& operator=(const OggMemoryStream&) = delete;

  // Opens the stream on the data (shared, so a replaced track stays alive while it plays); 1 or 0.
  int Open(std::shared_ptr<const std::vector<uint8_t>> data, plat::WaveFormat* outFormat);
  // Fills exactly byteCount bytes with 16-bit little-endian samples. With loop, the end seeks back
  // to the start. Returns 0 when all came from the stream, 1 when it ended (rest filled, no loop),
  // 0 after a failure with loop (rest filled), -1 without an open stream.
  int ReadPcm(uint8_t* out, uint32_t byteCount, bool loop, uint8_t fill);
  void Close();
  bool IsOpen() const { return m_bOpen; }

  // The memory source the callbacks read.
  struct Source {
    std::shared_ptr<const std::vector<uint8_t>> data;
    size_t position = 0;
  };

 private:
  Source m_Source;
  std::unique_ptr<OggVorbis_File> m_pFile;
  bool m_bOpen = false;
};

class BgmStreamer {
 public:
  static constexpr int kTrackCount = 23;
  static constexpr uint32_t kBufferSize = 0x20000;
  static constexpr uint32_t kHalfSize = kBufferSize / 2;

  // Command bits.
  static constexpr uint32_t CMD_PLAY = 0x1;
  static constexpr uint32_t CMD_STOP = 0x2;
  static constexpr uint32_t CMD_VOLUME = 0x8;
  static constexpr uint32_t CMD_LOOP = 0x10;
  static constexpr uint32_t CMD_QUIT = 0x80000000;

  BgmStreamer() = default;
  ~BgmStreamer() { Stop(); }
  BgmStreamer(const BgmStreamer&) = delete;
  BgmStreamer& operator=(const BgmStreamer&) = delete;

  // Reads GameBGVolume, creates the streaming buffer on the device and starts the thread; 1 or 0.
  int Start(SoundDevice* device);
  // Keeps the track's Ogg Vorbis stream; refuses an index outside 0..22 or an empty stream.
  int SetTrack(int index, std::vector<uint8_t> data);
  // Plays track 0..22, or -1 for the one that played last; flags bit 0 loops. Waits up to 1000 ms.
  int Play(int track, uint32_t flags);
  int Halt(int flag);
  // With store, writes GameBGVolume and makes it the stored volume; always the current volume.
  void SetVolume(int setting, bool store);
  // Ends the thread, releases the buffer and frees every track.
  void Stop();

  bool IsRunning() const { return m_Thread.joinable(); }
  bool HasTrack(int index) const;
  int GetStoredVolume() const { return m_iStoredVolume.load(); }
  int GetCurrentVolume() const { return m_iCurrentVolume.load(); }
  // Notifications handled since Start; tests wait on it instead of on time.
  uint32_t GetNotifyCount() const { return m_uNotifies.load(); }
  // Whether the streaming buffer plays (tests).
  bool IsBufferPlaying() const { return m_Buffer.IsPlaying(); }
  // Commands the thread has finished.
  uint64_t GetDoneCount() const;

 private:
  struct Command {
    uint32_t bits;
    int track;
    uint64_t seq;
  };

  uint64_t Post(uint32_t bits, int track);
  bool WaitDone(uint64_t seq);
  void ThreadMain();
  void Refill(uint8_t* work);
  void DoPlay(const Command& c, uint8_t* work);
  void DoHalt();

  std::array<std::shared_ptr<const std::vector<uint8_t>>, kTrackCount> m_Tracks;  // under m_Lock
  SoundBuffer m_Buffer;  // touched only by the thread once it runs
  std::atomic<int> m_iStoredVolume{255};
  std::atomic<int> m_iCurrentVolume{255};
  std::thread m_Thread;

  mutable std::mutex m_Lock;  // a leaf lock: never held while calling into the buffer
  std::condition_variable m_Wake;
  std::condition_variable m_Done;
  bool m_bNotify = false;          // half a buffer played
  std::deque<Command> m_Commands;  // in the order posted: none is lost or reordered
  bool m_bQuit = false;
  uint64_t m_uNextSeq = 1;
  uint64_t m_uDoneSeq = 0;

  // The thread's own state.
  OggMemoryStream m_Stream;
  int m_iLastTrack = -1;  // the track that played last
  bool m_bLoop = false;
  int m_iNextHalf = 0;     // the half the next notification refills
  int m_iDrainHalves = 0;  // halves of silence still to write before stopping after the end
  std::atomic<uint32_t> m_uNotifies{0};
};
