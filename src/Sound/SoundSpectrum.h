// SpectrumAnalyzer and Fft: every 10 ms, on a thread of its own, the sum of what the key-sound
// channels just played goes through a 1024-point FFT and is reduced to 23 band values.
#pragma once

#include <array>
#include <atomic>
#include <complex>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Sound/SoundDevice.h"

class Fft {
 public:
  static constexpr int kPoints = 1024;
  static constexpr int kStages = 10;

  explicit Fft(int sampleRate);
  void ClearAccumulator() { m_iAverageCount = 0; }
  // Adds one spectrum of the 1024 input samples (signed 16-bit scale) to the running average of
  // two; the output magnitudes change when two have been gathered.
  void Process(const float* input);
  const float* GetOutput() const { return m_fOutput.data(); }

 private:
  int m_iSampleRate;
  std::array<uint16_t, kPoints> m_BitReverse;
  std::array<std::array<double, kPoints / 2>, kStages> m_Cos;
  std::array<std::array<double, kPoints / 2>, kStages> m_Sin;
  std::array<std::complex<double>, kPoints> m_Work;
  std::array<float, kPoints> m_fAccumulator{};
  int m_iAverageCount = 0;
  std::array<float, kPoints> m_fOutput{};
};

class SpectrumAnalyzer {
 public:
  static constexpr int kChannels = 34;
  static constexpr int kBands = 23;
  static constexpr int kBandEdges[kBands] = {2,  5,  8,  12, 15, 19, 22,  26,  30,  35,  39, 44,
                                             49, 53, 58, 65, 72, 79, 111, 144, 190, 237, 279};

  SpectrumAnalyzer();
  ~SpectrumAnalyzer() { Stop(); }
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

  // Creates the thread, held (not computing) until SetRunning(1); 1 or 0.
  int Start();
  // 1: the thread computes. 0: waits (at most 1000 ms) until it is between two computations and
  // holds it there. 0 without a thread.
  int SetRunning(int flag);
  // The play screen's array of 23 values and the level they are held to; ignored for maximum <= 0.
  void SetOutput(std::atomic<int32_t>* bands, int maximum);
  // The buffer (or none) of channel 0..33; the analyser keeps it alive while it reads it.
  void SetChannel(const SoundBuffer* buffer, int channel);
  void ClearChannels();
  void ClearAccumulators();
  void Stop();

  bool IsRunning() const;
  // Computations done since Start; tests wait on it instead of on time.
  uint32_t GetPassCount() const { return m_uPasses.load(); }

 private:
  void ThreadMain();
  void Compute();

  mutable std::mutex m_Lock;
  std::condition_variable m_Wake;  // stop or a change of the hold request
  std::condition_variable m_Ack;   // the thread has reached the hold
  std::array<std::shared_ptr<plat::AudioBuffer>, kChannels> m_Channels;
  std::atomic<int32_t>* m_pOutput = nullptr;
  float m_fMaximum = 0.0f;
  bool m_bStop = false;
  bool m_bSuspendRequest = true;
  bool m_bSuspended = false;
  std::thread m_Thread;
  Fft m_Fft;  // under m_Lock while computing
  std::array<float, Fft::kPoints> m_fSum{};
  std::array<int16_t, Fft::kPoints> m_Samples{};
  std::atomic<uint32_t> m_uPasses{0};
};
