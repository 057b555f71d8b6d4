// DownloadStatus: whether a file transfer runs, which the quit questions and the window's close
// handling ask, and the request to cancel it when the player quits. One object, g_pDownloadStatus.
#pragma once

#include <atomic>
#include <cstdint>

class DownloadStatus {
 public:
  DownloadStatus() = default;
  virtual ~DownloadStatus() = default;

  bool IsBusy() const { return m_nBusy.load() != 0; }
  void SetBusy(bool busy) { m_nBusy = busy ? 1 : 0; }
  void RequestCancel() { m_nCancel = 1; }
  bool IsCancelRequested() const { return m_nCancel.load() != 0; }

 private:
  std::atomic<int32_t> m_nBusy{0};    // non-zero while a transfer runs
  std::atomic<int32_t> m_nCancel{0};  // 1 once the player quit
};

extern DownloadStatus* g_pDownloadStatus;
