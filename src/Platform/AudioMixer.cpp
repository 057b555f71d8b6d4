// The software mixer: secondary buffers with play, loop, stop, cursor, notifications, volume and
// pan, resampled and mixed into the 44,100 Hz 16-bit stereo output.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Platform/Audio.h"
#include "ByteStream/ByteStream.h"

namespace plat {

// What the mixer and its buffers share: one lock for all mixing and every buffer operation, and
// the list of buffers that exist. Buffers keep it alive, so a buffer may outlive its mixer.
class MixerCore {
 public:
  // Mix and Lose below take no lock themselves; their callers must already hold this one.
  std::mutex m_lock;
  // Plain pointers that own nothing: Create adds a buffer and its destructor takes it out, both
  // under the lock, so the list holds no dead buffer.
  std::vector<AudioBuffer*> m_buffers;
  // Kept between calls so that its memory is reused instead of being allocated for each mix.
  std::vector<float> m_acc;  // the mix in progress, 2 floats per frame

  // The AudioBuffer constructor is private and open to this class as a friend, which is why the
  // buffer is made with new and not with make_shared.
  static std::shared_ptr<AudioBuffer> Create(const std::shared_ptr<MixerCore>& core, const WaveFormat& format,
                                             uint32_t size) {
    std::shared_ptr<AudioBuffer> buffer(new AudioBuffer(core, format, size));
    std::lock_guard<std::mutex> lock(core->m_lock);
    core->m_buffers.push_back(buffer.get());
    return buffer;
  }
  static void Mix(AudioBuffer& b, float* acc, uint32_t frames) { b.MixInto(acc, frames); }
  // Position, loop flag and data are left as they were; only playing stops.
  static void Lose(AudioBuffer& b) {
    b.m_lost = true;
    b.m_playing = false;
  }
};

namespace {

// One 16-bit little-endian sample of a buffer's data; the mixer's inner loops read samples this way
// (the file and message readers use ByteReader).
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Hundredths of a decibel to an amplitude factor; -10000 and below is silence.
float Attenuation(int32_t hundredthsDb) {
  if (hundredthsDb <= kVolumeMin) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  // Dividing by 2000 turns hundredths into decibels and then into powers of ten of amplitude, 20
  // dB each: -2000 gives 0.1 and -600 about 0.5.
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// The lower limit also keeps a buffer's m_step above zero, and MixInto divides by it.
constexpr uint32_t kMinRate = 100;
constexpr uint32_t kMaxRate = 200000;

}  // namespace

WaveFormat WaveFormat::Parse(const uint8_t* p) {
  ByteReader in(p, kSize);
  return ReadRecord<WaveFormat>(in);
}

void WaveFormat::Store(uint8_t* p) const {
  ByteWriter out(p, kSize);
  WriteRecord(out, *this);
}

// Pcm(2, 44100, 16) gives a block of 4 bytes and 176400 bytes per second. Nothing is checked here;
// IsPlayablePcm does that.
WaveFormat WaveFormat::Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormat f;
  f.formatTag = WAVE_FORMAT_PCM;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.extraSize = 0;
  return f;
}

// The average byte rate and the extra size are ignored because the mixer doesn't use them. A
// format that passes has a block of 1, 2 or 4 bytes, so dividing by blockAlign is defined.
bool WaveFormat::IsPlayablePcm() const {
  return formatTag == WAVE_FORMAT_PCM && (channels == 1 || channels == 2) &&
         (bitsPerSample == 8 || bitsPerSample == 16) && blockAlign == channels * bitsPerSample / 8 &&
         samplesPerSec >= kMinRate && samplesPerSec <= kMaxRate;
}

// ---------------------------------------------------------------------------------------------
// AudioBuffer

AudioBuffer::AudioBuffer(std::shared_ptr<MixerCore> core, const WaveFormat& format, uint32_t size)
    : m_core(std::move(core)), m_format(format), m_size(size), m_data(size, format.bitsPerSample == 8 ? 0x80 : 0) {
  // A 22050 Hz source gets half a frame per output frame, 0x80000000. At 44100 Hz the step is
  // exactly 1 << 32, the value MixInto tests for its direct path.
  m_step = (static_cast<uint64_t>(format.samplesPerSec) << 32) / kMixRate;
}

AudioBuffer::~AudioBuffer() {
  // Waits for a mix in progress to finish before the buffer goes. The member m_core is released
  // only after this body, so the mutex outlives the guard.
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  auto& list = m_core->m_buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int32_t AudioBuffer::Write(uint32_t offset, const void* data, uint32_t n) {
  if ((!data && n) || offset >= m_size || n > m_size) return AUDIOERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  if (m_lost) return AUDIOERR_BUFFERLOST;
  const uint8_t* src = static_cast<const uint8_t*>(data);
  // Since n is at most the buffer size, the data wraps at most once: in a 100-byte buffer, 30
  // bytes from offset 90 become 10 at the end and 20 at the start.
  uint32_t first = std::min(n, m_size - offset);
  if (first) std::memcpy(m_data.data() + offset, src, first);
  if (n > first) std::memcpy(m_data.data(), src + first, n - first);
  return AUDIO_OK;
}

// On a buffer that is already playing this only changes the loop flag. After Stop it resumes where
// it stood; after a natural end it starts over, because MixInto has put the position back to 0.
int32_t AudioBuffer::Play(uint32_t flags) {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  if (m_lost) return AUDIOERR_BUFFERLOST;
  m_playing = true;
  m_looping = (flags & AUDIO_PLAY_LOOPING) != 0;
  return AUDIO_OK;
}

int32_t AudioBuffer::Stop() {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  m_playing = false;
  return AUDIO_OK;
}

int32_t AudioBuffer::SetCurrentPosition(uint32_t byteOffset) {
  if (byteOffset > m_size) return AUDIOERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  uint32_t frame = byteOffset / m_format.blockAlign;
  // An offset equal to the size is accepted and means the start. Left at the end, a buffer that
  // doesn't loop would stop in the next mix without a sound.
  if (frame >= m_size / m_format.blockAlign) frame = 0;
  m_position = static_cast<uint64_t>(frame) << 32;
  return AUDIO_OK;
}

int32_t AudioBuffer::GetCurrentPosition(uint32_t* playCursor) const {
  if (!playCursor) return AUDIOERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  *playCursor = static_cast<uint32_t>(m_position >> 32) * m_format.blockAlign;
  return AUDIO_OK;
}

uint32_t AudioBuffer::GetStatus() const {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  uint32_t status = 0;
  if (m_playing) status |= AUDIO_STATUS_PLAYING;
  // The loop flag survives Stop, so it is reported only while the buffer plays.
  if (m_playing && m_looping) status |= AUDIO_STATUS_LOOPING;
  if (m_lost) status |= AUDIO_STATUS_BUFFERLOST;
  return status;
}

int32_t AudioBuffer::SetVolume(int32_t hundredthsDb) {
  // A value out of range is refused, not clamped, and the old volume stays in force.
  if (hundredthsDb < kVolumeMin || hundredthsDb > kVolumeMax) return AUDIOERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  m_volume = hundredthsDb;
  UpdateGains();
  return AUDIO_OK;
}

int32_t AudioBuffer::SetPan(int32_t pan) {
  if (pan < kPanLeft || pan > kPanRight) return AUDIOERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  m_pan = pan;
  UpdateGains();
  return AUDIO_OK;
}

int32_t AudioBuffer::GetVolume() const {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  return m_volume;
}

int32_t AudioBuffer::GetPan() const {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  return m_pan;
}

// Playing doesn't resume by itself: the owner writes the data and calls Play again.
int32_t AudioBuffer::Restore() {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  m_lost = false;
  return AUDIO_OK;
}

int32_t AudioBuffer::SetNotificationPositions(std::vector<uint32_t> positions, std::function<void()> callback) {
  // All positions are checked before anything is stored, so one bad offset leaves the previous set
  // and callback in place. An empty list or an empty callback turns notifications off.
  for (uint32_t p : positions)
    if (p >= m_size) return AUDIOERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  m_notify = std::move(positions);
  m_callback = std::move(callback);
  return AUDIO_OK;
}

bool AudioBuffer::ReadPlayedSamples(int16_t* out, uint32_t count) const {
  if (!out || count == 0) return false;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  if (m_lost) return false;
  uint32_t cursor = static_cast<uint32_t>(m_position >> 32);
  // The read doesn't reach back across the loop point, so a looping buffer also fails here just
  // after it wraps.
  if (cursor < count) return false;
  const uint32_t align = m_format.blockAlign;
  const uint8_t* p = m_data.data() + static_cast<size_t>(cursor - count) * align;
  if (m_format.bitsPerSample == 8) {
    // Unsigned 8-bit samples are centred on 128 and widened: 0 becomes -32768, 128 becomes 0 and
    // 255 becomes 32512. Stepping by a whole block skips the second channel.
    for (uint32_t i = 0; i < count; ++i, p += align) out[i] = static_cast<int16_t>((p[0] - 128) * 256);
  } else {
    for (uint32_t i = 0; i < count; ++i, p += align) out[i] = static_cast<int16_t>(Le16(p));
  }
  return true;
}

void AudioBuffer::UpdateGains() {
  float gain = Attenuation(m_volume);
  // Pan only weakens the far side and never boosts the near one. With volume 0 and pan 2000 the
  // left gain is 0.1 and the right stays 1.
  m_gainLeft = gain * (m_pan > 0 ? Attenuation(-m_pan) : 1.0f);
  m_gainRight = gain * (m_pan < 0 ? Attenuation(m_pan) : 1.0f);
}

// Mixes n output frames from the source position pos (32.32 frames) on, each interpolated between
// its source frame and the next; the next of the last frame is the first when looping, else the
// last itself. One loop for each sample format, so that nothing about the format is decided per
// sample (resampled voices cost about three times the output-rate ones even so).
template <bool Eight, bool Stereo>
void AudioBuffer::MixResampled(float* out, uint32_t n, uint64_t pos) const {
  constexpr uint32_t kChannelBytes = Eight ? 1 : 2;
  constexpr uint32_t kFrameBytes = kChannelBytes * (Stereo ? 2 : 1);
  const uint32_t total = m_size / kFrameBytes;
  const uint8_t* data = m_data.data();
  // Brings both sample widths to the 16-bit scale, so the gains and the sum treat them alike.
  auto sample = [data](uint32_t frame, uint32_t channel) -> float {
    const uint8_t* p = data + static_cast<size_t>(frame) * kFrameBytes + channel * kChannelBytes;
    if constexpr (Eight) return static_cast<float>((p[0] - 128) * 256);
    return static_cast<float>(static_cast<int16_t>(Le16(p)));
  };
  for (uint32_t i = 0; i < n; ++i, pos += m_step) {
    const uint32_t f = static_cast<uint32_t>(pos >> 32);
    // The low 32 bits are the fraction of a frame: 0x80000000 gives 0.5, and halfway between
    // samples 100 and 300 the result is 200.
    const float t = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
    const uint32_t g = f + 1 < total ? f + 1 : (m_looping ? 0 : f);
    const float l0 = sample(f, 0);
    const float l = l0 + (sample(g, 0) - l0) * t;
    // A mono source feeds the same value to both sides, where pan can still weigh them
    // differently.
    float r = l;
    if constexpr (Stereo) {
      const float r0 = sample(f, 1);
      r = r0 + (sample(g, 1) - r0) * t;
    }
    // Adds to what other buffers have already put there, so the accumulator must be zeroed before
    // the first one.
    out[2 * i] += l * m_gainLeft;
    out[2 * i + 1] += r * m_gainRight;
  }
}

// Mixes up to frames output frames of this buffer into acc (called with the mixer's lock held).
void AudioBuffer::MixInto(float* acc, uint32_t frames) {
  const uint32_t align = m_format.blockAlign;
  const uint32_t total = m_size / align;
  const bool stereo = m_format.channels == 2;
  const bool eight = m_format.bitsPerSample == 8;
  const uint8_t* data = m_data.data();
  // A silent buffer skips only the sample work; its cursor, notifications and end handling go on
  // as if it were heard.
  const bool silent = m_gainLeft == 0.0f && m_gainRight == 0.0f;

  uint32_t done = 0;
  // One pass covers a run up to the source's end or the end of the request. A looping buffer then
  // takes another pass, while one that has ended clears m_playing and leaves the rest of acc
  // untouched.
  while (done < frames && m_playing) {
    const uint32_t startFrame = static_cast<uint32_t>(m_position >> 32);
    // Output frames until the source reaches its end (the run never wraps inside).
    uint64_t left = (static_cast<uint64_t>(total) << 32) - m_position;
    // Rounded up so that the last frames are still played: with 5 frames left and a step of 2,
    // three output frames read 0, 2 and 4. Rounding down would give a run of 0 once less than a
    // step was left, and the loop would not advance.
    uint64_t run = (left + m_step - 1) / m_step;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(run, frames - done));
    if (!silent) {
      float* out = acc + static_cast<size_t>(done) * 2;
      uint64_t pos = m_position;
      // With a step of exactly one frame the position has no fraction, so interpolation would
      // return the frame itself and can be skipped. 8-bit data takes the general path even at this
      // rate.
      if (m_step == (1ull << 32) && !eight) {
        const uint8_t* p = data + static_cast<size_t>(startFrame) * align;
        for (uint32_t i = 0; i < n; ++i, p += align) {
          float l = static_cast<float>(static_cast<int16_t>(Le16(p)));
          float r = stereo ? static_cast<float>(static_cast<int16_t>(Le16(p + 2))) : l;
          out[2 * i] += l * m_gainLeft;
          out[2 * i + 1] += r * m_gainRight;
        }
      } else if (eight) {
        stereo ? MixResampled<true, true>(out, n, pos) : MixResampled<true, false>(out, n, pos);
      } else {
        stereo ? MixResampled<false, true>(out, n, pos) : MixResampled<false, false>(out, n, pos);
      }
    }
    m_position += m_step * n;
    done += n;
    const bool reachedEnd = (m_position >> 32) >= total;
    // Clipped to the total because the position may have stepped beyond the last frame.
    const uint32_t endFrame = reachedEnd ? total : static_cast<uint32_t>(m_position >> 32);
    // Notifications whose position the cursor reached in this run.
    if (m_callback) {
      for (uint32_t offset : m_notify) {
        uint32_t f = offset / align;
        // The range includes its start but not its end, so a position on the border of two runs
        // fires once, in the later one. After a run from frame 0 to 441, a position at 441 waits
        // for the next. The callback runs once for each position passed.
        if (f >= startFrame && f < endFrame) m_callback();
      }
    }
    if (reachedEnd) {
      if (m_looping) {
        // Subtracting keeps the overshoot, so the pitch has no jump at the loop point: with 5
        // frames and a step of 2 the position goes from 6 to 1, not to 0.
        m_position -= static_cast<uint64_t>(total) << 32;
      } else {
        m_playing = false;
        m_position = 0;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// AudioMixer

AudioMixer::AudioMixer() : m_core(std::make_shared<MixerCore>()) {}
AudioMixer::~AudioMixer() = default;

std::shared_ptr<AudioBuffer> AudioMixer::CreateBuffer(const WaveFormat& format, uint32_t size) {
  // The format test must come first, since it rules out a zero blockAlign before the remainder is
  // taken.
  if (!format.IsPlayablePcm() || size == 0 || size % format.blockAlign != 0) return nullptr;
  // The caller holds the only owning reference; releasing the last one takes the buffer out of the
  // mix, even while it plays.
  return MixerCore::Create(m_core, format, size);
}

void AudioMixer::Mix(int16_t* out, uint32_t frames) {
  // Such a call moves no cursor and fires no notification.
  if (!out || frames == 0) return;
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  auto& acc = m_core->m_acc;
  acc.assign(static_cast<size_t>(frames) * 2, 0.0f);
  // The lock is held for the whole pass, so no buffer can join, leave or change its state halfway
  // through the output block.
  for (AudioBuffer* b : m_core->m_buffers) MixerCore::Mix(*b, acc.data(), frames);
  for (size_t i = 0; i < acc.size(); ++i) {
    float v = std::nearbyint(acc[i]);
    // Limiting waits until every buffer is summed: 30000 + 30000 - 40000 comes out as 20000, while
    // a final sum of 40000 is cut to 32767.
    out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
  }
}

void AudioMixer::LoseBuffers() {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  // Only buffers in the list now are affected; one created later starts out usable.
  for (AudioBuffer* b : m_core->m_buffers) MixerCore::Lose(*b);
}

// Stopped and lost buffers count too, since only destruction takes a buffer off the list.
size_t AudioMixer::GetBufferCount() const {
  std::lock_guard<std::mutex> lock(m_core->m_lock);
  return m_core->m_buffers.size();
}

}  // namespace plat
