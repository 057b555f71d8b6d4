// Tests of the error box: where a report goes with and without a state manager, and the result
// code texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/MessageBox.h"
#include "Utility/AppServices.h"
#include "Utility/ErrorBox.h"

namespace {

// Application services whose notice hook answers as a running state manager would (true) or as a
// start-up without one (false), with or without a main window.
class FakeServices : public AppServices {
 public:
  // noticeResult is what RequestNotice answers, and so decides whether a report ends there or goes
  // on to the message box.
  explicit FakeServices(bool noticeResult, bool window = false) : m_bNoticeResult(noticeResult), m_bWindow(window) {}
  bool RequestNotice(int code, const char* text) override {
    m_Codes.push_back(code);
    // text must not be null here, since a std::string is built from it.
    m_Notices.push_back(text);
    return m_bNoticeResult;
  }
  void SetExitCode(int) override {}
  void RequestScreen(int) override {}
  bool IsActive() const override { return true; }
  void CloseMainWindow() override {
    ++m_nCloses;
    // The window is gone after the first close, so a second report finds none and must not close
    // again.
    m_bWindow = false;
  }
  bool HasMainWindow() const override { return m_bWindow; }
  void SetCursorType(int) override {}

  bool m_bNoticeResult;
  bool m_bWindow;
  int m_nCloses = 0;
  std::vector<int> m_Codes;
  std::vector<std::string> m_Notices;
};

class ErrorBoxTest : public ::testing::Test {
 protected:
  // Starts without services, so a test that wants them installs its own. The hook keeps reports in
  // m_Boxes instead of opening a real box.
  void SetUp() override {
    SetAppServices(nullptr);
    plat::SetMessageBoxHook([this](const char* caption, const char* text) { m_Boxes.push_back({caption, text}); });
  }
  void TearDown() override {
    // Tests install services that are locals of their body and already destroyed by now, so the
    // pointer has to be dropped. The hook holds this and must go before the fixture does.
    SetAppServices(nullptr);
    plat::SetMessageBoxHook(nullptr);
  }
  // Caption and text of each box, in the order shown.
  std::vector<std::pair<std::string, std::string>> m_Boxes;
};

constexpr char kOutOfMemory[] = "DirectDraw does not have enough memory to perform the operation.";

TEST_F(ErrorBoxTest, ShowFlagZeroAndCodeZeroReportNothing) {
  FakeServices services(true);
  // Runs once without services and once with a set that would accept a notice, so silence is
  // checked on both routes.
  for (AppServices* installed : {static_cast<AppServices*>(nullptr), static_cast<AppServices*>(&services)}) {
    SetAppServices(installed);
    EXPECT_EQ(ReportError(0, "caption", "never shown"), 0);
    EXPECT_EQ(ReportDxError(0, "caption"), 0);
  }
  EXPECT_TRUE(m_Boxes.empty());
  EXPECT_TRUE(services.m_Notices.empty());
}

TEST_F(ErrorBoxTest, WithoutServicesAMessageBoxShowsTheCaption) {
  EXPECT_EQ(ReportError(1, "caption", "the text"), 1);
  ASSERT_EQ(m_Boxes.size(), 1u);
  EXPECT_EQ(m_Boxes[0].first, "caption");
  EXPECT_EQ(m_Boxes[0].second, "the text");
}

TEST_F(ErrorBoxTest, AStateManagerTakesTheNoticeAndNoBoxIsShown) {
  // Answering true means the notice was taken, which must keep the box from appearing as well.
  FakeServices services(true);
  SetAppServices(&services);
  EXPECT_EQ(ReportError(1, "caption", "the text"), 1);
  EXPECT_EQ(services.m_Notices, std::vector<std::string>{"the text"});
  EXPECT_EQ(services.m_Codes, std::vector<int>{NOTICE_CODE_QUIT});  // confirming it ends the program
  EXPECT_TRUE(m_Boxes.empty());
}

TEST_F(ErrorBoxTest, WithoutAStateManagerTheWindowClosesASecondBeforeTheBox) {
  plat::ManualClock clock;
  // The wait shows up as clock time: 5000 plus one second is 6000, and the second report must
  // leave it there.
  clock.ms = 5000;
  plat::InstallManualClock(&clock);
  FakeServices services(false, true);
  SetAppServices(&services);
  EXPECT_EQ(ReportError(1, "caption", "the text"), 1);
  EXPECT_EQ(services.m_nCloses, 1);
  EXPECT_EQ(clock.ms.load(), 6000u);
  EXPECT_EQ(m_Boxes.size(), 1u);
  // Without a window nothing is closed and nothing waited for.
  EXPECT_EQ(ReportError(1, "caption", "again"), 1);
  EXPECT_EQ(services.m_nCloses, 1);
  EXPECT_EQ(clock.ms.load(), 6000u);
  EXPECT_EQ(m_Boxes.size(), 2u);
  // The clock is a local, so it must be taken out before the test returns. The checks above are
  // all EXPECT, which do not leave early; a failing ASSERT would skip this line.
  plat::InstallManualClock(nullptr);
}

TEST_F(ErrorBoxTest, WithoutAStateManagerTheNoticeFallsBackToTheBox) {
  FakeServices services(false);
  SetAppServices(&services);
  // The notice is tried first and gets only the text for the code; the caption reaches the box
  // alone.
  EXPECT_EQ(ReportDxError(0x8876017Cu, "m_pDD->CreateSurface Failed"), 1);
  EXPECT_EQ(services.m_Notices, std::vector<std::string>{kOutOfMemory});
  ASSERT_EQ(m_Boxes.size(), 1u);
  EXPECT_EQ(m_Boxes[0].first, "m_pDD->CreateSurface Failed");
  EXPECT_EQ(m_Boxes[0].second, kOutOfMemory);
}

TEST_F(ErrorBoxTest, LongMessagesAreCutAtACharacterBoundary) {
  std::string message;
  for (int i = 0; i < 150; ++i) message += "\xB0\xA1";  // 300 bytes of double-byte characters
  // The limit is 255 bytes. With two bytes per character, 127 whole characters make 254, and byte
  // 255 would be the first half of the next one.
  EXPECT_EQ(ReportError(1, "c", message.c_str()), 1);
  ASSERT_EQ(m_Boxes.size(), 1u);
  EXPECT_EQ(m_Boxes[0].second, message.substr(0, 254));  // 255 would split a character

  m_Boxes.clear();
  // Single-byte text has no character to split, so it uses the full 255.
  const std::string plain(400, 'e');
  ReportError(1, "c", plain.c_str());
  EXPECT_EQ(m_Boxes[0].second, plain.substr(0, 255));
}

TEST(DxErrorTextTest, KnownCodesAndTheDefault) {
  struct Case {
    uint32_t code;
    const char* text;
  };
  // Besides known codes, the list holds neighbours just outside them: 0xC8770BDB is 3035, the end
  // of a run, 0xC8770BDC is 3036, and 0xC8770BB7 is 2999, just before the run starts at 3000.
  const Case cases[] = {
      {0x80004001u, "Action not supported."},
      {0x80004005u, "Generic failure."},
      {0x8007000Eu, kOutOfMemory},
      {0x8876017Cu, kOutOfMemory},
      {0x80070057u, "One or more of the parameters passed to the function are incorrect."},
      {0x88760005u, "This object is already initialized."},
      {0x8876005Au, "Support is currently not available."},
      {0xC8770BDAu, "The file format is invalid."},
      {0xC8770BDBu, "No suitable match found."},
      {0u, "Unrecognized error value."},
      {0x88760001u, "Unrecognized error value."},
      {0x8876024Eu, "Unrecognized error value."},  // 590, just past the run 560 to 589
      {0xC8770BB7u, "Unrecognized error value."},
      {0xC8770BDCu, "Unrecognized error value."},
      {0xFFFFFFFFu, "Unrecognized error value."},
  };
  for (const Case& c : cases) EXPECT_STREQ(DxErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(DxErrorTextTest, ExactlyTheListedCodesHaveATextOfTheirOwn) {
  // The full list of codes with a text of their own, kept apart from the function under test; a
  // code added there within the scanned ranges has to be added here too.
  std::set<uint32_t> expected = {0x80004001u, 0x80004005u, 0x8007000Eu, 0x80070057u};
  for (uint32_t n :
       {5,   10,  20,  40,  55,  90,  95,  100, 110, 120, 130, 145, 150, 160, 170, 180, 205,  210,  212, 215,
        220, 225, 230, 240, 250, 255, 260, 280, 290, 310, 316, 317, 320, 330, 335, 340, 350,  360,  380, 382,
        384, 387, 400, 410, 420, 430, 440, 450, 460, 470, 480, 490, 510, 520, 537, 540, 2078, 2081, 2086})
    expected.insert(0x88760000u + n);
  for (uint32_t n = 560; n <= 589; ++n) expected.insert(0x88760000u + n);
  for (uint32_t n = 3000; n <= 3035; ++n) expected.insert(0xC8770000u + n);
  // 4 + 59 + 30 + 36 = 129. A set swallows duplicates, so a number typed twice or falling into a
  // run would show up here as a smaller count.
  ASSERT_EQ(expected.size(), 129u);

  // Code 0 has no text of its own, so its answer serves as the mark of an unlisted code. Held as a
  // std::string, it is compared by content and not by address.
  const std::string fallback = DxErrorText(0);
  std::set<uint32_t> found;
  auto scan = [&](uint32_t from, uint32_t to) {
    // The upper bound is included, so to must stay below 0xFFFFFFFF, or code would wrap to 0 and
    // the loop would not end.
    for (uint32_t code = from; code <= to; ++code)
      if (fallback != DxErrorText(code)) found.insert(code);
  };
  // Only these four ranges are searched, 139264 codes in all; a text given to a code outside them
  // would go unnoticed.
  scan(0x80004000u, 0x80004FFFu);
  scan(0x80070000u, 0x80070FFFu);
  scan(0x88760000u, 0x8876FFFFu);
  scan(0xC8770000u, 0xC877FFFFu);
  // Equality works both ways: a listed code that falls back to the default fails, and so does an
  // unlisted one with its own text.
  EXPECT_EQ(found, expected);
}

}  // namespace
