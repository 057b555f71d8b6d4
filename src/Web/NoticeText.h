// NoticeTextLoader: the notice texts of the light board and the two chat panes, fetched once per
// run in the background from the web host ("Patch/b.txt"), cut into lines and sorted into sections
// by their marker lines. One object, g_pNoticeTextLoader, made and started by the application
// object; screens and handlers poll it and then read a section.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Sections: -1 before the first marker, then one after each marker in this order.
enum : int32_t {
  NOTICE_SECTION_NONE = -1,
  NOTICE_SECTION_LIGHTBOARD = 0,  // after "//Lightboard"
  NOTICE_SECTION_LOBBY = 1,       // after "//StateRoom"
  NOTICE_SECTION_WAITING = 2,     // after "//StateWaiting"
};
constexpr size_t NOTICE_LINE_SIZE = 128;  // a line keeps its first 127 bytes, cut at a character boundary

struct NoticeLine {
  int32_t m_nSection = NOTICE_SECTION_NONE;
  char m_szText[NOTICE_LINE_SIZE] = {};
};

// The file's text cut at line feeds (empty pieces skipped) into lines with their sections. A
// marker is recognised without regard to case anywhere in a piece, only in its order.
std::vector<NoticeLine> SplitNoticeText(std::string_view text);

constexpr const char* NOTICE_FILE_PATH = "Patch";
constexpr const char* NOTICE_FILE_NAME = "b.txt";

class NoticeTextLoader {
 public:
  // hostText: the web host word (host, optionally ":" and a port), taken once here.
  explicit NoticeTextLoader(const std::string& hostText);
  virtual ~NoticeTextLoader();  // stops a running download and waits for the thread
  NoticeTextLoader(const NoticeTextLoader&) = delete;
  NoticeTextLoader& operator=(const NoticeTextLoader&) = delete;

  // Starts the download thread; true when it was created. Main thread only, like Poll.
  bool Start();
  // 1 once the lines are ready. Otherwise, when the thread has ended without them, it is started
  // again; 0.
  int Poll();
  // 0 while not ready; otherwise appends the section's lines in file order and returns 1 when out
  // then holds at least one text.
  int GetLines(int32_t section, std::vector<std::string>& out) const;
  bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }
  // Downloads started so far.
  int GetAttempts() const { return m_nAttempts; }

 private:
  void ThreadMain();

  std::string m_strHost;
  std::thread m_Thread;  // joinable while a thread was started and not yet joined
  std::atomic<bool> m_bThreadEnded{false};
  std::atomic<bool> m_bStop{false};  // set by the destructor: a transfer in progress ends
  std::atomic<bool> m_bDone{false};  // set after the lines, read before them
  std::vector<NoticeLine> m_vLines;  // written by the thread before the done flag, then only read
  int m_nAttempts = 0;
};

extern NoticeTextLoader* g_pNoticeTextLoader;
