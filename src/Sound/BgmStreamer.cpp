// BgmStreamer and OggMemoryStream: the music thread, its commands and the memory callbacks.
#include "Sound/BgmStreamer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "Platform/Settings.h"
#include "Sound/SoundVolume.h"

namespace {

size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<OggMemoryStream::Source*>(source);
  if (!s || !s->data || size == 0) return 0;
  // Cannot underflow: position starts at 0, grows here by at most what is left, and SeekCallback
  // refuses targets beyond the size.
  const size_t left = s->data->size() - s->position;
  size_t n = size * count;
  if (count != 0 && n / count != size) n = left;  // overflow: everything that is left
  n = std::min(n, left);
  std::memcpy(ptr, s->data->data() + s->position, n);
  s->position += n;
  // Returns whole items, as fread does. With 10 bytes left and a size of 4, 10 bytes are copied
  // and 2 is returned.
  return n / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<OggMemoryStream::Source*>(source);
  if (!s || !s->data) return -1;
  const ogg_int64_t size = static_cast<ogg_int64_t>(s->data->size());
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->position) : size;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  // Limiting the offset to the size in both directions keeps base + offset from overflowing. A
  // target equal to the size is valid, since vorbisfile seeks to the end to learn the length. A
  // refused seek leaves the position unchanged.
  if (offset > size || offset < -size) return -1;
  ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  s->position = static_cast<size_t>(target);
  return 0;
}

// Nothing to close: the bytes belong to the shared pointer in Source, which Close releases.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) {
  auto* s = static_cast<OggMemoryStream::Source*>(source);
  if (!s || !s->data) return -1;
  return static_cast<long>(s->position);
}

const ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

}  // namespace

OggMemoryStream::OggMemoryStream() : m_pFile(std::make_unique<OggVorbis_File>()) {}

// Defined here because destroying the unique_ptr needs the full OggVorbis_File type, which the
// header only declares.
OggMemoryStream::~OggMemoryStream() { Close(); }

int OggMemoryStream::Open(std::shared_ptr<const std::vector<uint8_t>> data, plat::WaveFormat* outFormat) {
  Close();
  if (!data || data->empty()) return 0;
  m_Source.data = std::move(data);
  m_Source.position = 0;
  // vorbisfile keeps the address of m_Source for later callbacks, so the object must stay in place
  // while open. After a failed open there is nothing to clear, and dropping the source releases
  // the data.
  if (ov_open_callbacks(&m_Source, m_pFile.get(), nullptr, 0, kCallbacks) != 0) {
    m_Source = Source{};
    return 0;
  }
  // Set before the format check so that the Close call there runs ov_clear on the opened file.
  m_bOpen = true;
  vorbis_info* info = ov_info(m_pFile.get(), -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1) {
    Close();
    return 0;
  }
  if (outFormat)
    *outFormat = plat::WaveFormat::Pcm(static_cast<uint16_t>(info->channels), static_cast<uint32_t>(info->rate), 16);
  return 1;
}

int OggMemoryStream::ReadPcm(uint8_t* out, uint32_t byteCount, bool loop, uint8_t fill) {
  if (!m_bOpen) return -1;
  uint32_t done = 0;
  bool progress = true;  // bytes came from the stream since the last seek back to the start
  while (done < byteCount) {
    int bitstream = 0;
    int want = static_cast<int>(std::min<uint32_t>(byteCount - done, 0x10000));
    // ov_read may deliver far less than asked, hence the loop. The arguments 0, 2, 1 select
    // little-endian, 16-bit, signed samples. A negative result is an error and goes to the fill
    // below without a seek.
    long r = ov_read(m_pFile.get(), reinterpret_cast<char*>(out + done), want, 0, 2, 1, &bitstream);
    if (r > 0) {
      done += static_cast<uint32_t>(r);
      progress = true;
      continue;
    }
    // The end: go round again when looping, unless the stream gave nothing since the last round.
    if (r == 0 && loop && progress && ov_raw_seek(m_pFile.get(), 0) == 0) {
      progress = false;
      continue;
    }
    std::memset(out + done, fill, byteCount - done);
    return loop ? 0 : 1;
  }
  // A stream that ends exactly at the last requested byte still returns 0; the next call without
  // loop then finds the end, fills the whole request and returns 1.
  return 0;
}

void OggMemoryStream::Close() {
  // The decoder is cleared while its source is still intact, then the reference to the data is
  // dropped.
  if (m_bOpen) ov_clear(m_pFile.get());
  m_bOpen = false;
  m_Source = Source{};
}

// ---------------------------------------------------------------------------------------------

int BgmStreamer::Start(SoundDevice* device) {
  if (m_Thread.joinable() || !device) return 0;
  int stored = static_cast<int32_t>(plat::GetProfileInt("Sound", "GameBGVolume", 255, "option.ini"));
  m_iStoredVolume = std::clamp(stored, 0, 255);
  m_iCurrentVolume = m_iStoredVolume.load();
  // The callback only sets a flag and wakes the thread; decoding happens there. It takes m_Lock,
  // which is why calls into the buffer are made without that lock. It also captures this, so the
  // buffer must be released before the object goes.
  int32_t result = m_Buffer.CreateStreaming(device, kBufferSize, plat::WaveFormat::Pcm(2, 44100, 16), [this] {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bNotify = true;
    m_Wake.notify_one();
  });
  if (result != plat::AUDIO_OK) return 0;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // An earlier Stop leaves this true, and the new thread would quit at once. The sequence
    // numbers are not reset and keep rising across restarts.
    m_bQuit = false;
    m_bNotify = false;
    m_Commands.clear();
  }
  m_uNotifies = 0;
  try {
    m_Thread = std::thread(&BgmStreamer::ThreadMain, this);
  } catch (...) {
    m_Buffer.Release();
    return 0;
  }
  return 1;
}

int BgmStreamer::SetTrack(int index, std::vector<uint8_t> data) {
  if (index < 0 || index >= kTrackCount || data.empty()) return 0;
  auto track = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  std::lock_guard<std::mutex> lock(m_Lock);
  // Replaces the pointer only: a stream already playing holds its own reference and continues with
  // the old data until the next play command.
  m_Tracks[index] = std::move(track);
  return 1;
}

bool BgmStreamer::HasTrack(int index) const {
  if (index < 0 || index >= kTrackCount) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Tracks[index] != nullptr;
}

uint64_t BgmStreamer::GetDoneCount() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Numbers start at 1, so the last finished number equals the count. Commands discarded by Stop
  // are included.
  return m_uDoneSeq;
}

uint64_t BgmStreamer::Post(uint32_t bits, int track) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Numbering and queueing under one lock keeps the queue in number order, which the >= test in
  // WaitDone depends on.
  uint64_t seq = m_uNextSeq++;
  m_Commands.push_back({bits, track, seq});
  m_Wake.notify_one();
  return seq;
}

bool BgmStreamer::WaitDone(uint64_t seq) {
  std::unique_lock<std::mutex> lock(m_Lock);
  // A timeout only ends the wait: the command stays queued and is still carried out later.
  return m_Done.wait_for(lock, std::chrono::milliseconds(1000), [&] { return m_uDoneSeq >= seq; });
}

int BgmStreamer::Play(int track, uint32_t flags) {
  if (!m_Thread.joinable()) return 0;
  uint32_t bits = CMD_PLAY | ((flags & 1) ? CMD_LOOP : 0);
  // 1 means the thread has handled the command, not that music started; DoPlay also finishes
  // normally for an empty track slot.
  return WaitDone(Post(bits, track)) ? 1 : 0;
}

int BgmStreamer::Halt(int flag) {
  if (!m_Thread.joinable()) return 0;
  return WaitDone(Post(CMD_STOP, -1)) ? 1 : 0;
}

void BgmStreamer::SetVolume(int setting, bool store) {
  setting = std::clamp(setting, 0, 255);
  if (store) {
    plat::WriteProfileString("Sound", "GameBGVolume", std::to_string(setting).c_str(), "option.ini");
    m_iStoredVolume = setting;
  }
  // Set before posting, because the command carries no value and the thread reads this variable
  // when it handles it. The call does not wait for that.
  m_iCurrentVolume = setting;
  if (m_Thread.joinable()) Post(CMD_VOLUME, -1);
}

void BgmStreamer::Stop() {
  if (m_Thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_bQuit = true;
      m_Wake.notify_one();
    }
    // The buffer and stream belong to the thread while it runs, so they are touched only after the
    // join. For the same reason this must not be called from the music thread.
    m_Thread.join();
  }
  m_Buffer.Stop();
  m_Buffer.Release();
  m_Stream.Close();
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto& t : m_Tracks) t.reset();
  m_Commands.clear();
  // Counts the discarded commands as done, so that a caller still in WaitDone is released at once.
  m_uDoneSeq = m_uNextSeq - 1;
  m_Done.notify_all();
}

void BgmStreamer::ThreadMain() {
  std::vector<uint8_t> work(kHalfSize);
  for (;;) {
    bool notify = false, quit = false;
    std::deque<Command> commands;
    {
      std::unique_lock<std::mutex> lock(m_Lock);
      m_Wake.wait_for(lock, std::chrono::milliseconds(200),
                      [&] { return m_bNotify || !m_Commands.empty() || m_bQuit; });
      notify = m_bNotify;
      m_bNotify = false;
      // Taking the whole queue lets the commands run without the lock, so callers can go on
      // posting meanwhile.
      commands.swap(m_Commands);
      quit = m_bQuit;
    }
    if (notify && !quit) {
      Refill(work.data());
      ++m_uNotifies;
    }
    for (const Command& c : commands) {
      if (!quit) {
        if (c.bits & CMD_VOLUME) m_Buffer.SetVolume(VolumeDbTable(m_iCurrentVolume));
        if (c.bits & CMD_PLAY)
          DoPlay(c, work.data());
        else if (c.bits & CMD_STOP)
          DoHalt();
      }
      // Published after the action, so a released waiter finds it completed. On quit the commands
      // are skipped but still reported, which frees their waiters.
      std::lock_guard<std::mutex> lock(m_Lock);
      m_uDoneSeq = c.seq;
      m_Done.notify_all();
    }
    if (quit) {
      DoHalt();
      return;
    }
  }
}

// Half a buffer has played: decode the next part into it. After a track that does not loop has
// ended, the half holding its last samples still plays; then the buffer stops.
void BgmStreamer::Refill(uint8_t* work) {
  if (m_Stream.IsOpen()) {
    int r = m_Stream.ReadPcm(work, kHalfSize, m_bLoop, 0);
    if (r == 1 && !m_bLoop) {
      m_Stream.Close();
      // One more half is needed: the next notification writes silence while the last samples play,
      // and the one after that finds no halves left and stops the buffer.
      m_iDrainHalves = 1;
    }
  } else if (m_iDrainHalves > 0) {
    std::memset(work, 0, kHalfSize);
    --m_iDrainHalves;
  } else {
    m_Buffer.Stop();
    return;
  }
  m_Buffer.Write(work, m_iNextHalf * kHalfSize, kHalfSize);
  m_iNextHalf ^= 1;
}

void BgmStreamer::DoPlay(const Command& c, uint8_t* work) {
  // Track -1 keeps the loop setting of the earlier play, whatever the flags say.
  if (c.track != -1) m_bLoop = (c.bits & CMD_LOOP) != 0;
  m_Buffer.Stop();
  m_Stream.Close();
  m_iDrainHalves = 0;
  // Starts from the stored volume, so one set without store lasts until the next play command.
  m_Buffer.SetVolume(VolumeDbTable(m_iStoredVolume));
  int track = c.track == -1 ? m_iLastTrack : c.track;
  if (track < 0 || track >= kTrackCount) return;
  // Recorded before the data is looked up, so even an empty slot becomes the track that -1 refers
  // to.
  if (c.track != -1) m_iLastTrack = track;
  std::shared_ptr<const std::vector<uint8_t>> data;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    data = m_Tracks[track];
  }
  if (!data || !m_Stream.Open(std::move(data), nullptr)) return;

  // Both halves are filled before playback starts. If the track ends in the first, the drain count
  // stays 0 and the first notification stops the buffer during the silent second half.
  int r = m_Stream.ReadPcm(work, kHalfSize, m_bLoop, 0);
  m_Buffer.Write(work, 0, kHalfSize);
  if (r == 1) {
    m_Stream.Close();  // all of the track is in the first half
    std::memset(work, 0, kHalfSize);
  } else {
    r = m_Stream.ReadPcm(work, kHalfSize, m_bLoop, 0);
    if (r == 1) {
      m_Stream.Close();
      m_iDrainHalves = 1;  // the second half holds the end: it must play before the stop
    }
  }
  m_Buffer.Write(work, kHalfSize, kHalfSize);
  // The first notification comes when the first half has played, so that half is refilled first.
  m_iNextHalf = 0;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bNotify = false;  // a notification from before the restart refills nothing
  }
  if (m_Buffer.Play(plat::AUDIO_PLAY_LOOPING) != plat::AUDIO_OK) m_Stream.Close();
}

// The last track and loop setting are kept, so a later Play with -1 starts the same track again
// from its beginning.
void BgmStreamer::DoHalt() {
  m_Buffer.Stop();
  m_Stream.Close();
  m_iDrainHalves = 0;
}
