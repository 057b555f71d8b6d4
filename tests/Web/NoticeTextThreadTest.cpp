// The notice text loader's thread: it fetches once, a failed fetch (no reply, a 404) is retried on
// the next poll and never taken as the text, and the lines are complete once the loader is done;
// against the fake HTTP service and against the loopback web site over real HTTP.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Http.h"
#include "TestSupport/CurrentFolder.h"
#include "TestSupport/TempDir.h"
#include "Web/NoticeText.h"
#include "server/WebSite.h"

namespace {

constexpr const char* kText = "top\n//Lightboard\nboard\n//StateRoom\nlobby 1\nlobby 2\n//StateWaiting\nroom\n";

class NoticeThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Dir.MakeFolder("Image"); }

  // Polls as a screen would, until the loader is done or the time passes.
  static bool PollUntilDone(NoticeTextLoader& loader, int attemptsAtLeast = 0) {
    for (int i = 0; i < 2000; ++i) {
      if (loader.Poll() == 1 && loader.GetAttempts() >= attemptsAtLeast) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Polls until the loader has started n downloads (each earlier one having ended).
  static bool PollUntilAttempts(NoticeTextLoader& loader, int n) {
    for (int i = 0; i < 2000 && loader.GetAttempts() < n; ++i) {
      loader.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return loader.GetAttempts() >= n;
  }

  // The status the site last recorded for the notice text, waited for: the site records a reply
  // once it has sent it, which may be after the client has read it.
  static int SiteStatus(srv::WebSite& web, int wanted) {
    for (int i = 0; i < 500 && web.LastStatus("/Patch/b.txt") != wanted; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return web.LastStatus("/Patch/b.txt");
  }

  testsupport::TempDir m_Dir;
  testsupport::CurrentFolder m_Folder{m_Dir.Path()};
};

TEST_F(NoticeThreadTest, AFailedFetchIsRetriedOnTheNextPollAndTheTextIsTakenOnce) {
  plat::FakeHttpService http;
  plat::SetHttpService(&http);
  {
    NoticeTextLoader loader("web.example:81");
    std::vector<std::string> lines;
    EXPECT_EQ(loader.GetLines(NOTICE_SECTION_LOBBY, lines), 0);
    ASSERT_TRUE(loader.Start());
    ASSERT_TRUE(PollUntilAttempts(loader, 3));  // 404 after 404: started again each time
    EXPECT_FALSE(loader.IsDone());
    EXPECT_EQ(loader.GetLines(NOTICE_SECTION_LOBBY, lines), 0);

    http.SetReply("/Patch/b.txt", 200, "");  // an empty file is no text either
    const int tries = loader.GetAttempts();
    ASSERT_TRUE(PollUntilAttempts(loader, tries + 2));
    EXPECT_FALSE(loader.IsDone());

    http.SetReply("/Patch/b.txt", 200, kText);
    ASSERT_TRUE(PollUntilDone(loader));
    EXPECT_EQ(loader.GetLines(NOTICE_SECTION_LOBBY, lines), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"lobby 1", "lobby 2"}));
    EXPECT_EQ(loader.GetLines(NOTICE_SECTION_WAITING, lines), 1);
    EXPECT_EQ(lines.back(), "room");
    std::vector<std::string> none;
    EXPECT_EQ(loader.GetLines(7, none), 0);
    EXPECT_TRUE(none.empty());

    // Done once: polls ask nothing more, and the local copy is gone.
    const size_t asked = http.CountRequests();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(loader.Poll(), 1);
    EXPECT_EQ(http.CountRequests(), asked);
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "Image/b.txt"));
    EXPECT_EQ(http.GetRequests().back().port, 81);
  }
  plat::SetHttpService(nullptr);
}

TEST_F(NoticeThreadTest, TheTextArrivesFromTheLoopbackSiteAndA404IsNotTaken) {
  testsupport::TempDir site;
  srv::WebSite web;
  ASSERT_TRUE(web.Start(site.Str()));
  NoticeTextLoader loader(web.GetHostWord());
  ASSERT_TRUE(loader.Start());
  ASSERT_TRUE(PollUntilAttempts(loader, 2));
  EXPECT_FALSE(loader.IsDone());
  EXPECT_GE(web.CountRequests("/Patch/b.txt"), 1);
  EXPECT_EQ(SiteStatus(web, 404), 404);

  site.WriteFile("Patch/b.txt", "//Lightboard\r\nWelcome to the demo\r\n");
  ASSERT_TRUE(PollUntilDone(loader));
  std::vector<std::string> lines;
  EXPECT_EQ(loader.GetLines(NOTICE_SECTION_LIGHTBOARD, lines), 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"Welcome to the demo"}));
  EXPECT_EQ(SiteStatus(web, 200), 200);
}

TEST_F(NoticeThreadTest, ALoaderGoingAwayEndsItsDownload) {
  plat::FakeHttpService http;
  plat::SetHttpService(&http);
  {
    NoticeTextLoader loader("web.example");
    ASSERT_TRUE(loader.Start());
  }  // joined here, whatever the thread was doing
  plat::SetHttpService(nullptr);
}

}  // namespace
