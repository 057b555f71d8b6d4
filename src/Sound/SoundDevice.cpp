// SoundDevice and SoundBuffer over the platform mixer.
#include "Sound/SoundDevice.h"

// Opens one audio device, shared through this pointer, and plays static or streamed sounds through
// buffers made by its mixer. Create must succeed on a SoundDevice before any SoundBuffer can be
// made, since the buffers get their mixer from the shared device. The SoundDevice that opened the
// device owns it, and only its Release stops it. A SoundBuffer's playback and setting calls return
// AUDIOERR_UNINITIALIZED until one of its two create methods has succeeded.
std::shared_ptr<plat::AudioDevice> g_pAudioDevice;

SoundDevice::~SoundDevice() { Release(); }

int32_t SoundDevice::Create(plat::WindowHandle window, uint32_t cooperativeLevel) {
  // A device that is already open counts as success, but this object does not become its owner.
  if (g_pAudioDevice) return plat::AUDIO_OK;
  g_pAudioDevice = plat::OpenAudioDevice();
  if (!g_pAudioDevice) return plat::AUDIOERR_NODRIVER;
  // Set before the start is tried, because Release does nothing for an object that does not own
  // the device.
  m_bOwnsDevice = true;
  int32_t result = CreatePrimaryBuffer();
  if (result != plat::AUDIO_OK) Release();
  return result;
}

// The output format is fixed at 44,100 Hz, 16-bit stereo; starting it keeps the device running
// while no sound plays.
int32_t SoundDevice::CreatePrimaryBuffer() {
  // Another mix rate or channel count stops the build here.
  static_assert(plat::kMixRate == 44100 && plat::kMixChannels == 2);
  if (!g_pAudioDevice->Start()) return plat::AUDIOERR_GENERIC;
  return plat::AUDIO_OK;
}

void SoundDevice::Release() {
  if (!m_bOwnsDevice) return;
  // Cleared first, so the destructor does nothing after an explicit Release.
  m_bOwnsDevice = false;
  // Stopped explicitly, since another holder of the shared pointer could keep the device object
  // alive past the reset.
  if (g_pAudioDevice) g_pAudioDevice->Stop();
  g_pAudioDevice.reset();
}

plat::AudioMixer* SoundDevice::GetMixer() { return g_pAudioDevice ? &g_pAudioDevice->GetMixer() : nullptr; }

// ---------------------------------------------------------------------------------------------

int32_t SoundBuffer::CreateStatic(SoundDevice* device, const void* data, uint32_t byteCount,
                                  const plat::WaveFormat& format) {
  if (!device || !data) return plat::AUDIOERR_INVALIDPARAM;
  if (format.formatTag != plat::WAVE_FORMAT_PCM) return plat::AUDIOERR_NOTIMPL;
  // The arguments are checked before this, so a call refused for them leaves the earlier buffer in
  // place.
  Release();
  plat::AudioMixer* mixer = device->GetMixer();
  if (!mixer) return plat::AUDIOERR_UNINITIALIZED;
  m_pBuffer = mixer->CreateBuffer(format, byteCount);
  if (!m_pBuffer) return plat::AUDIOERR_INVALIDPARAM;
  int32_t result = m_pBuffer->Write(0, data, byteCount);
  if (result != plat::AUDIO_OK) {
    // A buffer that could not be filled is dropped, so later calls report it as uninitialized
    // instead of playing it.
    Release();
    return result;
  }
  m_WaveFormat = format;
  return plat::AUDIO_OK;
}

int32_t SoundBuffer::CreateStreaming(SoundDevice* device, uint32_t byteCount, const plat::WaveFormat& format,
                                     std::function<void()> onNotify) {
  // Both halves need at least one byte, and a count of 0 would wrap in byteCount - 1 below.
  if (!device || byteCount < 2) return plat::AUDIOERR_INVALIDPARAM;
  if (format.formatTag != plat::WAVE_FORMAT_PCM) return plat::AUDIOERR_NOTIMPL;
  Release();
  plat::AudioMixer* mixer = device->GetMixer();
  if (!mixer) return plat::AUDIOERR_UNINITIALIZED;
  m_pBuffer = mixer->CreateBuffer(format, byteCount);
  if (!m_pBuffer) return plat::AUDIOERR_INVALIDPARAM;
  m_WaveFormat = format;
  // For 8,192 bytes the positions are 4,096 and 8,191, one per half, so the callback can refill
  // the buffer in halves. No data are written here; the caller supplies them through Write.
  int32_t result = m_pBuffer->SetNotificationPositions({byteCount / 2, byteCount - 1}, std::move(onNotify));
  if (result != plat::AUDIO_OK) Release();
  return result;
}

int32_t SoundBuffer::Write(const void* data, uint32_t offset, uint32_t byteCount) {
  if (!m_pBuffer) return plat::AUDIOERR_UNINITIALIZED;
  int32_t result = m_pBuffer->Write(offset, data, byteCount);
  // A lost buffer is restored and the write tried once more; the second result is final.
  if (result == plat::AUDIOERR_BUFFERLOST) {
    m_pBuffer->Restore();
    result = m_pBuffer->Write(offset, data, byteCount);
  }
  return result;
}

int32_t SoundBuffer::Play(uint32_t flags) {
  if (!m_pBuffer) return plat::AUDIOERR_UNINITIALIZED;
  // Stop rewinds a buffer that is playing, so a repeated Play starts the sound over.
  Stop();
  m_bPaused = false;  // playing ends a pause: a later Resume must not start it again
  if (m_pBuffer->GetStatus() & plat::AUDIO_STATUS_BUFFERLOST) m_pBuffer->Restore();
  // Any flag other than looping is dropped.
  return m_pBuffer->Play(flags & plat::AUDIO_PLAY_LOOPING);
}

int32_t SoundBuffer::Stop() {
  if (!m_pBuffer) return plat::AUDIOERR_UNINITIALIZED;
  if (!IsPlaying()) return plat::AUDIO_OK;
  int32_t result = m_pBuffer->Stop();
  // The rewind is what sets this apart from Pause, which keeps the position.
  if (result == plat::AUDIO_OK) result = m_pBuffer->SetCurrentPosition(0);
  return result;
}

int32_t SoundBuffer::Pause() {
  if (!m_pBuffer) return plat::AUDIOERR_UNINITIALIZED;
  // An idle buffer is not marked as paused, so a later Resume does not start it.
  if (!IsPlaying()) return plat::AUDIO_OK;
  int32_t result = m_pBuffer->Stop();
  m_bPaused = true;
  return result;
}

int32_t SoundBuffer::Resume() {
  if (!m_pBuffer) return plat::AUDIOERR_UNINITIALIZED;
  if (!m_bPaused) return plat::AUDIO_OK;
  // Cleared so that a second Resume has no effect.
  m_bPaused = false;
  return m_pBuffer->Play(0);
}

int32_t SoundBuffer::SetVolume(int32_t hundredthsDb) {
  if (!m_pBuffer) return plat::AUDIOERR_UNINITIALIZED;
  int32_t result = plat::AUDIO_OK;
  // An unchanged value does not reach the mixer buffer again.
  if (hundredthsDb != m_lVolume) result = m_pBuffer->SetVolume(hundredthsDb);
  m_lVolume = hundredthsDb;
  return result;
}

int32_t SoundBuffer::SetPan(int32_t pan) {
  if (!m_pBuffer) return plat::AUDIOERR_UNINITIALIZED;
  int32_t result = plat::AUDIO_OK;
  if (pan != m_lPan) result = m_pBuffer->SetPan(pan);
  m_lPan = pan;
  return result;
}

bool SoundBuffer::IsPlaying() const { return m_pBuffer && (m_pBuffer->GetStatus() & plat::AUDIO_STATUS_PLAYING) != 0; }

int SoundBuffer::ReadPlayingSamples(int16_t* out, uint32_t count) const {
  return m_pBuffer && m_pBuffer->ReadPlayedSamples(out, count) ? 1 : 0;
}

void SoundBuffer::Release() {
  m_pBuffer.reset();
  // The cached settings belong to the dropped buffer. With -10001 in both, the first SetVolume or
  // SetPan of any other value is passed on to the next buffer.
  m_lVolume = -10001;
  m_lPan = -10001;
  m_bPaused = false;
}
