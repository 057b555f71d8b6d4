// The spectrum analyser's thread and its 1024-point FFT.
#include "Sound/SoundSpectrum.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// A worker thread wakes about every 10 ms, adds up the samples the channels have just played,
// transforms the sum and stores the peak of each frequency band in the caller's array. Start
// leaves the thread held, SetRunning lets it compute or holds it again, and Stop ends and joins
// it. Flags, channels, output pointer and transform state are shared under m_Lock; m_Wake signals
// the thread and m_Ack reports back that it is held. The transform averages spectra in pairs, so
// its output changes on every second pass that had sound.
constexpr double kTwoPi = 6.283184;
}

Fft::Fft(int sampleRate) : m_iSampleRate(sampleRate) {
  for (int i = 0; i < kPoints; ++i) {
    int r = 0;
    // Mirrors the 10 bits of the index: 1 becomes 512 and 3 becomes 768.
    for (int b = 0; b < kStages; ++b)
      if (i & (1 << b)) r |= 1 << (kStages - 1 - b);
    m_BitReverse[i] = static_cast<uint16_t>(r);
  }
  for (int s = 0; s < kStages; ++s) {
    // Stage s joins blocks of m = 2 << s points, from 2 up to 1024, and needs m / 2 factors. The
    // negative sine makes it the forward transform.
    const int m = 2 << s;
    for (int i = 0; i < m / 2; ++i) {
      m_Cos[s][i] = std::cos(kTwoPi * i / m);
      m_Sin[s][i] = -std::sin(kTwoPi * i / m);
    }
  }
}

void Fft::Process(const float* input) {
  // A count of 0 starts a new pair, which is why ClearAccumulator only has to reset the count.
  if (m_iAverageCount == 0) m_fAccumulator.fill(0.0f);
  // Storing the input in bit-reversed order lets the stages work in place and finish with the bins
  // in natural order.
  for (int i = 0; i < kPoints; ++i) m_Work[m_BitReverse[i]] = {input[i] * (1.0 / 32768.0), 0.0};
  for (int s = 0; s < kStages; ++s) {
    const int m = 2 << s, half = m / 2;
    for (int k = 0; k < kPoints; k += m) {
      for (int i = 0; i < half; ++i) {
        std::complex<double> factor(m_Cos[s][i], m_Sin[s][i]);
        std::complex<double> t = factor * m_Work[k + i + half];
        // The lower half is written first because it needs the old upper value, which the next
        // line overwrites.
        m_Work[k + i + half] = m_Work[k + i] - t;
        m_Work[k + i] += t;
      }
    }
  }
  // A full-scale sine centred on a bin has magnitude 512 and so adds 16 here.
  for (int i = 0; i < kPoints; ++i) m_fAccumulator[i] += static_cast<float>(std::abs(m_Work[i]) * (1.0 / 32.0));
  if (++m_iAverageCount == 2) {
    for (int i = 0; i < kPoints; ++i) m_fOutput[i] = m_fAccumulator[i] / m_iAverageCount;
    m_iAverageCount = 0;
  }
}

// ---------------------------------------------------------------------------------------------

SpectrumAnalyzer::SpectrumAnalyzer() : m_Fft(44100) {}

int SpectrumAnalyzer::Start() {
  if (m_Thread.joinable()) return 1;
  {
    // The flags are reset before the thread exists; after an earlier Stop, m_bStop would otherwise
    // end the new thread at once.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bStop = false;
    m_bSuspendRequest = true;
    m_bSuspended = false;
  }
  try {
    m_Thread = std::thread(&SpectrumAnalyzer::ThreadMain, this);
  } catch (...) {
    return 0;
  }
  return 1;
}

int SpectrumAnalyzer::SetRunning(int flag) {
  if (!m_Thread.joinable()) return 0;
  std::unique_lock<std::mutex> lock(m_Lock);
  if (flag) {
    m_bSuspendRequest = false;
    m_Wake.notify_all();
    return 1;
  }
  m_bSuspendRequest = true;
  m_Wake.notify_all();
  // The wait releases m_Lock so that the thread can report the hold. A timeout also returns 1, so
  // the result does not prove that the thread is held.
  m_Ack.wait_for(lock, std::chrono::milliseconds(1000), [&] { return m_bSuspended || m_bStop; });
  return 1;
}

bool SpectrumAnalyzer::IsRunning() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Thread.joinable() && !m_bSuspendRequest;
}

void SpectrumAnalyzer::SetOutput(std::atomic<int32_t>* bands, int maximum) {
  if (maximum <= 0) return;
  // Bands are written only under this lock, so once this returns the thread no longer touches the
  // previous array.
  std::lock_guard<std::mutex> lock(m_Lock);
  m_pOutput = bands;
  m_fMaximum = static_cast<float>(maximum);
  if (bands)
    for (int k = 0; k < kBands; ++k) bands[k].store(0, std::memory_order_relaxed);
}

void SpectrumAnalyzer::SetChannel(const SoundBuffer* buffer, int channel) {
  if (channel < 0 || channel >= kChannels) return;
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Channels[channel] = buffer ? buffer->GetShared() : nullptr;
}

void SpectrumAnalyzer::ClearChannels() {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto& c : m_Channels) c.reset();
}

void SpectrumAnalyzer::ClearAccumulators() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Fft.ClearAccumulator();
}

void SpectrumAnalyzer::Stop() {
  if (m_Thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_bStop = true;
      m_Wake.notify_all();
    }
    m_Thread.join();
  }
  ClearChannels();
}

void SpectrumAnalyzer::ThreadMain() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_Lock);
      // This wait sets the pace: only a stop cuts it short, and a hold request is noticed when the
      // 10 ms are over.
      m_Wake.wait_for(lock, std::chrono::milliseconds(10), [&] { return m_bStop; });
      if (m_bStop) return;
      if (m_bSuspendRequest) {
        // Held between two computations until running again or stopped.
        m_bSuspended = true;
        m_Ack.notify_all();
        m_Wake.wait(lock, [&] { return m_bStop || !m_bSuspendRequest; });
        m_bSuspended = false;
        continue;
      }
    }
    Compute();
  }
}

void SpectrumAnalyzer::Compute() {
  // The buffers are taken under the lock and kept alive while their samples are read.
  std::array<std::shared_ptr<plat::AudioBuffer>, kChannels> channels;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    channels = m_Channels;
  }
  // m_fSum and m_Samples are used by this thread alone and need no lock. Floats let many loud
  // channels add up beyond the 16-bit range without wrapping.
  m_fSum.fill(0.0f);
  bool any = false;
  for (const auto& buffer : channels) {
    if (!buffer || !buffer->ReadPlayedSamples(m_Samples.data(), Fft::kPoints)) continue;
    for (int i = 0; i < Fft::kPoints; ++i) m_fSum[i] += m_Samples[i];
    any = true;
  }
  // References are dropped before locking, so a buffer whose last owner is this copy is destroyed
  // outside m_Lock.
  channels = {};

  std::lock_guard<std::mutex> lock(m_Lock);
  ++m_uPasses;
  // Without any sound the bands fall to 0 at once and the transform is skipped, leaving a
  // half-gathered average as it was.
  if (!any) {
    if (m_pOutput)
      for (int k = 0; k < kBands; ++k) m_pOutput[k].store(0, std::memory_order_relaxed);
    return;
  }
  m_Fft.Process(m_fSum.data());
  const float* magnitudes = m_Fft.GetOutput();
  int from = 0;
  for (int k = 0; k < kBands; ++k) {
    float band = 0.0f;
    // Each edge is exclusive and starts the next band: band 0 covers bins 0 and 1, band 1 bins 2
    // to 4, and the last one bins 237 to 278.
    for (int bin = from; bin < kBandEdges[k]; ++bin) band = std::max(band, magnitudes[bin]);
    from = kBandEdges[k];
    // A peak of 7.3 becomes 29.2 and is stored as 29, or as 20 when the maximum is 20.
    band *= 4.0f;
    if (band > m_fMaximum) band = m_fMaximum;
    if (m_pOutput) m_pOutput[k].store(static_cast<int32_t>(std::floor(band)), std::memory_order_relaxed);
  }
}
