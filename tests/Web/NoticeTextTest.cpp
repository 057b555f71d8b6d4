// The notice text's sections, the host word's rule and the file download through the fake HTTP
// service, and the download status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Http.h"
#include "TestSupport/CurrentFolder.h"
#include "TestSupport/TempDir.h"
#include "Web/DownloadStatus.h"
#include "Web/HttpDownload.h"
#include "Web/NoticeText.h"

namespace {

// Compares the splitter's output as plain (section, text) pairs, so a single expectation checks
// the grouping, the order and the skipped lines together. The host word cases run from a table,
// each row parsed into fresh variables. The download cases share a fixture that makes a temporary
// folder current and installs a fake HTTP service for the whole process, so the downloader's copy
// lands under that folder and its requests can be read back.
std::vector<std::pair<int, std::string>> Sections(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  for (const NoticeLine& line : SplitNoticeText(text)) out.emplace_back(line.m_nSection, line.m_szText);
  return out;
}

TEST(NoticeTextTest, MarkersOpenTheSectionsInTheirOrder) {
  using S = std::vector<std::pair<int, std::string>>;
  // Section -1 holds what comes before the first marker, and the marker lines themselves are not
  // returned: "c" and "d" both follow the second marker, so both get 1.
  EXPECT_EQ(Sections("a\n//Lightboard\nb\n//StateRoom\nc\nd\n//StateWaiting\ne"),
            (S{{-1, "a"}, {0, "b"}, {1, "c"}, {1, "d"}, {2, "e"}}));
  // Without the first marker the others are ordinary lines.
  EXPECT_EQ(Sections("a\n//StateRoom\n//StateWaiting\n"), (S{{-1, "a"}, {-1, "//StateRoom"}, {-1, "//StateWaiting"}}));
  // Any case, anywhere in the line; empty pieces are skipped.
  EXPECT_EQ(Sections("\n\n  //lightBOARD here\nx\n\n"), (S{{0, "x"}}));
  EXPECT_TRUE(Sections("").empty());
}

TEST(NoticeTextTest, LongLinesKeepTheirFirst127BytesCutAtACharacterBoundary) {
  const std::string plain(200, 'p');
  const std::string wide = std::string(126, 'w') + "\xB0\xA1" + "tail";  // a character over the 127th byte
  const auto lines = SplitNoticeText(plain + "\n" + wide);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(lines[0].m_szText), std::string(127, 'p'));
  // The two-byte character fills bytes 127 and 128, so a plain cut at 127 would keep half of it;
  // it is dropped whole and 126 bytes remain.
  EXPECT_EQ(std::string(lines[1].m_szText), std::string(126, 'w'));
}

TEST(NoticeTextTest, TheHostWordGivesHostAndPort) {
  const struct {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  } cases[] = {{"127.0.0.1:8080", true, "127.0.0.1", 8080},
               {"web.example", true, "web.example", 0},
               {"a:65535", true, "a", 65535},
               {"a:65536", false, "", 0},
               {"a:", false, "", 0},
               {"a:8x", false, "", 0},
               {"", false, "", 0},
               {"a b:80", false, "", 0},
               {"a:80:90", false, "", 0}};
  for (const auto& c : cases) {
    std::string host;
    // Starts at 1 so that the row without a port proves that 0 is written, not merely left there.
    uint16_t port = 1;
    EXPECT_EQ(HttpFileDownloader::SplitHost(c.text, host, port), c.ok) << c.text;
    // Host and port are compared only for accepted words; their values in the refused rows are
    // placeholders.
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir.MakeFolder("Image");
    plat::SetHttpService(&m_Http);
  }
  // The service is installed as a pointer to a member of this fixture, so it must be removed
  // before the fixture is destroyed.
  void TearDown() override { plat::SetHttpService(nullptr); }
  // Must stay declared before m_Folder, whose initializer reads its path.
  testsupport::TempDir m_Dir;
  testsupport::CurrentFolder m_Folder{m_Dir.Path()};
  plat::FakeHttpService m_Http;
};

TEST_F(DownloadTest, OnlyA2xxReplyCountsAndTheCopyGoesWithTheDownloader) {
  {
    HttpFileDownloader downloader("web.example", "Patch", "b.txt");
    EXPECT_EQ(downloader.Download(), 0);  // 404
    m_Http.SetReply("/Patch/b.txt", 503, "busy");
    EXPECT_EQ(downloader.Download(), 0);
    m_Http.SetReply("/Patch/b.txt", 200, "notice");
    EXPECT_EQ(downloader.Download(), 1);
    EXPECT_EQ(m_Dir.ReadFile("Image/b.txt"), "notice");
    const std::vector<plat::HttpRequest> requests = m_Http.GetRequests();
    // Failed downloads count as requests too, so index 2 is the successful one.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].host, "web.example");
    EXPECT_EQ(requests[2].port, 0);  // the service's default port
    EXPECT_EQ(requests[2].agent, "HTTPFILE");
  }
  // The end of the block destroyed the downloader, and its copy went with it.
  EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "Image/b.txt"));
  // A host word that is not a plain host asks nothing.
  HttpFileDownloader bad("a/b:80", "Patch", "b.txt");
  EXPECT_EQ(bad.Download(), 0);
  EXPECT_EQ(m_Http.CountRequests(), 3u);
}

TEST(DownloadStatusTest, IsIdleUntilATransferRunsAndRemembersACancel) {
  DownloadStatus status;
  EXPECT_FALSE(status.IsBusy());
  status.SetBusy(true);
  EXPECT_TRUE(status.IsBusy());
  // Being busy does not raise the cancel flag; only the request below does.
  EXPECT_FALSE(status.IsCancelRequested());
  status.RequestCancel();
  EXPECT_TRUE(status.IsCancelRequested());
}

}  // namespace
