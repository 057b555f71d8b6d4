// Tests of the browser host and the page base against the scripted engine: creation, navigation
// with POST data of any length, load messages per frame and document, event-bridge clicks, late
// messages and notices of closed windows, a failed browser, and the mouse and keys of the main
// window routed to the focused page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Vocabulary/StateIds.h"
#include "Interface/StateManager.h"
#include "Platform/BrowserFake.h"
#include "Platform/TextInput.h"
#include "Platform/Window.h"
#include "Web/WebCtrl.h"
#include "Web/WebPage.h"

namespace {

using plat::FakeBrowserEngine;
using plat::FakeDocument;
using plat::FakeElement;

// A page that writes down what happens to it; clicks on its bridge read a hidden input.
class LogPage : public WebPage {
 public:
  LogPage(std::vector<std::string>& log, bool* deleted = nullptr) : m_Log(log), m_Deleted(deleted) {}
  ~LogPage() override {
    if (m_Deleted) *m_Deleted = true;
  }
  plat::LResult OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) override {
    if (message == WM_WEBCTRL_USERPICK) {
      std::string value;
      m_Log.push_back("pick:" + (ReadHiddenInput("SelectedUserNickName", value) ? value : std::string("-")));
      return 0;
    }
    if (message == plat::WM_DESTROY) m_Log.push_back("destroy");
    return WebPage::OnMessage(window, message, wParam, lParam);
  }
  void OnFrameComplete(const char* address) override { m_Log.push_back(std::string("frame:") + address); }
  void OnDocumentComplete() override { m_Log.push_back("doc:" + GetLocation()); }

 private:
  std::vector<std::string>& m_Log;
  bool* m_Deleted;
};

constexpr plat::Rect kRect{100, 50, 300, 250};

class WebHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto engine = std::make_unique<FakeBrowserEngine>();
    m_Fake = engine.get();
    plat::InstallBrowserEngine(std::move(engine));
  }
  void TearDown() override { WebCtrlModule::Shutdown(); }

  WebCtrlHandle Open(const char* address, const char* post = nullptr) {
    return CreateWebCtrl(kRect, address, post, new LogPage(m_Log));
  }

  FakeBrowserEngine* m_Fake = nullptr;
  std::vector<std::string> m_Log;
};

TEST_F(WebHostTest, CreationNeedsAnAddressAndAnEngineWithWindows) {
  bool deleted = false;
  auto* page = new LogPage(m_Log, &deleted);
  EXPECT_EQ(CreateWebCtrl(kRect, nullptr, nullptr, page), 0u);
  EXPECT_EQ(CreateWebCtrl(kRect, "", nullptr, page), 0u);
  EXPECT_EQ(m_Fake->GetOpenCount(), 0u);
  EXPECT_FALSE(deleted);  // the caller still owns it

  plat::InstallBrowserEngine(nullptr);  // no engine: no windows
  EXPECT_EQ(CreateWebCtrl(kRect, "http://host/a.html", nullptr, page), 0u);
  EXPECT_FALSE(deleted);
  delete page;
  EXPECT_TRUE(deleted);
}

TEST_F(WebHostTest, AWindowIsHiddenAtItsRectangleAndOwnsItsPage) {
  bool deleted = false;
  const WebCtrlHandle window = CreateWebCtrl(kRect, "http://host/a.html", nullptr, new LogPage(m_Log, &deleted));
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(IsWebCtrl(window));
  EXPECT_FALSE(IsWebCtrlVisible(window));
  EXPECT_EQ(GetWebCtrlRect(window).right, 300);
  ShowWebCtrl(window, true);
  EXPECT_TRUE(IsWebCtrlVisible(window));

  SendWebCtrlMessage(window, plat::WM_CLOSE, 0, 0);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWebCtrl(window));
  EXPECT_EQ(m_Fake->GetOpenCount(), 0u);
  EXPECT_EQ(m_Log.back(), "destroy");
  EXPECT_EQ(SendWebCtrlMessage(window, plat::WM_CLOSE, 0, 0), 0);  // a closed window is nothing
}

TEST_F(WebHostTest, PostDataAndLongTextsReachTheBrowserWhole) {
  // A song list of a few hundred songs makes a POST text far longer than 2048 bytes.
  std::string post = "mids=";
  for (int i = 0; i < 900; ++i) post += std::to_string(1000 + i) + ",";
  std::string address = "http://host/gamemusic/gamemusic.asp?x=" + std::string(3000, 'a');
  auto* page = new LogPage(m_Log);
  const WebCtrlHandle window = CreateWebCtrl(kRect, address.c_str(), post.c_str(), page);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(page->GetNavigatedAddress(), address);
  ASSERT_EQ(m_Fake->GetNavigations().size(), 1u);
  EXPECT_EQ(m_Fake->GetNavigations()[0].address, address);
  EXPECT_EQ(m_Fake->GetNavigations()[0].postData, post);

  // Navigation by message, with and without POST data; an empty address does nothing.
  WebCtrlParams params{nullptr, "http://host/b.asp?", "gameid=abc"};
  EXPECT_EQ(SendWebCtrlMessage(window, WM_WEBCTRL_NAVIGATE, 0, reinterpret_cast<plat::LParam>(&params)), 0);
  params = {nullptr, "http://host/c.asp", ""};
  SendWebCtrlMessage(window, WM_WEBCTRL_NAVIGATE, 0, reinterpret_cast<plat::LParam>(&params));
  params = {nullptr, "", "x=1"};
  SendWebCtrlMessage(window, WM_WEBCTRL_NAVIGATE, 0, reinterpret_cast<plat::LParam>(&params));
  const auto& nav = m_Fake->GetNavigations();
  ASSERT_EQ(nav.size(), 3u);
  EXPECT_EQ(page->GetNavigatedAddress(), "http://host/c.asp");
  EXPECT_EQ(nav[1].postData, "gameid=abc");
  EXPECT_EQ(nav[2].address, "http://host/c.asp");
  EXPECT_EQ(nav[2].postData, "");
}

TEST_F(WebHostTest, EachDocumentReportsItsFrameAndTheTopOneCompletesOnce) {
  FakeDocument redirected;
  redirected.location = "https://pay.example/landing";
  redirected.frames = {"http://host/menu.html", "http://host/gamefind_user_list.asp"};
  m_Fake->AddDocument("http://host/pay.asp", redirected);
  const WebCtrlHandle window = Open("http://host/pay.asp");
  EXPECT_TRUE(m_Log.empty());  // nothing before the host delivers
  WebCtrlModule::Pump();
  const std::vector<std::string> expected = {"frame:http://host/menu.html", "frame:http://host/gamefind_user_list.asp",
                                             "frame:https://pay.example/landing", "doc:https://pay.example/landing"};
  EXPECT_EQ(m_Log, expected);
  EXPECT_TRUE(IsWebCtrl(window));
}

TEST_F(WebHostTest, GameTextsAreConvertedAtTheEdge) {
  // "中" in code page 936 and UTF-8; addresses and element reads cross the edge both ways.
  const std::string cp936 = "\xD6\xD0", utf8 = "\xE4\xB8\xAD";
  FakeDocument doc;
  doc.elements["SelectedUserNickName"] = {"input", "hidden", utf8, {}};
  m_Fake->AddDocument("http://host/u?n=" + utf8, doc);
  const WebCtrlHandle window = Open(("http://host/u?n=" + cp936).c_str());
  WebCtrlModule::Pump();
  EXPECT_EQ(m_Log.back(), "doc:http://host/u?n=" + cp936);
  m_Log.clear();
  SendWebCtrlMessage(window, WM_WEBCTRL_USERPICK, 0, 0);
  EXPECT_EQ(m_Log, std::vector<std::string>{"pick:" + cp936});
  EXPECT_EQ(ToBstr(cp936.c_str()), utf8);
  EXPECT_EQ(ToBstr(""), "");
  EXPECT_EQ(ToBstr(nullptr), "");
}

// A page that hooks its bridge as the user-list page does.
class BridgePage : public LogPage {
 public:
  using LogPage::LogPage;
  void OnDocumentComplete() override {
    LogPage::OnDocumentComplete();
    hooked = HookElementClicks("EventBridge", WM_WEBCTRL_USERPICK);
  }
  bool hooked = false;
};

TEST_F(WebHostTest, BridgeClicksArriveAsThePagesMessage) {
  FakeDocument doc;
  doc.elements["EventBridge"] = {"a", {}, {}, "pick"};
  doc.elements["SelectedUserNickName"] = {"input", "hidden", "nick", {}};
  m_Fake->AddDocument("http://host/users", doc);
  auto* page = new BridgePage(m_Log);
  const WebCtrlHandle window = CreateWebCtrl(kRect, "http://host/users", nullptr, page);
  WebCtrlModule::Pump();
  ASSERT_TRUE(page->hooked);
  m_Log.clear();
  m_Fake->Click(1, "EventBridge");
  m_Fake->Click(1, "SelectedUserNickName");  // not hooked: nothing
  WebCtrlModule::Pump();
  EXPECT_EQ(m_Log, std::vector<std::string>{"pick:nick"});

  // A document without the bridge hooks nothing.
  m_Fake->AddDocument("http://host/plain", FakeDocument{});
  WebCtrlParams params{nullptr, "http://host/plain", ""};
  SendWebCtrlMessage(window, WM_WEBCTRL_NAVIGATE, 0, reinterpret_cast<plat::LParam>(&params));
  WebCtrlModule::Pump();
  EXPECT_FALSE(page->hooked);
}

TEST_F(WebHostTest, WhatIsStillOnItsWayToAClosedWindowIsDropped) {
  FakeDocument doc;
  doc.elements["EventBridge"] = {"a", {}, {}, {}};
  m_Fake->AddDocument("http://host/users", doc);
  bool deleted = false;
  auto* page = new BridgePage(m_Log, &deleted);
  const WebCtrlHandle window = CreateWebCtrl(kRect, "http://host/users", nullptr, page);
  WebCtrlModule::Pump();
  ASSERT_TRUE(page->hooked);

  m_Fake->Click(1, "EventBridge");                      // still with the engine
  PostWebCtrlMessage(window, WM_WEBCTRL_MUSICPICK, 0);  // queued by the host
  PostWebCtrlMessage(window, WM_WEBCTRL_FRAMECOMPLETE, 0, "http://host/late");
  SendWebCtrlMessage(window, plat::WM_CLOSE, 0, 0);
  ASSERT_TRUE(deleted);
  m_Log.clear();
  WebCtrlModule::Pump();  // nothing reaches anyone, nothing leaks
  EXPECT_TRUE(m_Log.empty());
  EXPECT_FALSE(PostWebCtrlMessage(window, WM_WEBCTRL_USERPICK, 0));
}

TEST_F(WebHostTest, NoticesBelongToTheirWindow) {
  StateManager manager;
  const WebCtrlHandle other = Open("http://host/b.html");
  // A page's notice: kind 17 with the code, a ticket and the text's length.
  struct Sender : public WebPage {
    void OnDocumentComplete() override { PostNotice(7102, "nick"); }
  };
  const WebCtrlHandle picker = CreateWebCtrl(kRect, "http://host/c.html", nullptr, new Sender);
  WebCtrlModule::Pump();
  std::string text;
  WebCtrlHandle sender = 0;
  StateMessage m = manager.PopMessage(MSG_PACKET);
  ASSERT_EQ(m.kind, MSG_PACKET);
  EXPECT_EQ(m.a, 7102);
  EXPECT_EQ(m.c, 4);
  ASSERT_TRUE(GetWebNotice(m.b, &text, &sender));
  EXPECT_EQ(text, "nick");
  EXPECT_EQ(sender, picker);

  // Once the page's window has closed, a notice that arrives late reads as nothing.
  SendWebCtrlMessage(picker, plat::WM_CLOSE, 0, 0);
  EXPECT_FALSE(GetWebNotice(m.b, &text));
  EXPECT_FALSE(GetWebNotice(0, &text));
  EXPECT_TRUE(IsWebCtrl(other));
}

TEST_F(WebHostTest, AFailedBrowserCompletesThePageWithoutALocation) {
  m_Fake->SetAutoLoad(false);
  const WebCtrlHandle window = Open("http://host/a.html");
  m_Fake->Fail(1);
  WebCtrlModule::Pump();
  EXPECT_EQ(m_Log, std::vector<std::string>{"doc:"});
  EXPECT_TRUE(IsWebCtrl(window));  // the screen still closes it as usual
  SendWebCtrlMessage(window, plat::WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWebCtrl(window));
}

TEST_F(WebHostTest, PageFunctionsScriptTextAndReadsGoToTheCurrentDocument) {
  FakeDocument doc;
  doc.elements["GlobalBlock"] = {"script", {}, {}, {}};
  doc.elements["mark"] = {"input", "hidden", "orig", {}};
  doc.elements["name"] = {"input", "text", "typed", {}};
  doc.functions["ReloadConnUserList"] = [](FakeDocument& d) { d.elements["mark"].value = "reloaded"; };
  m_Fake->AddDocument("http://host/users", doc);
  auto* page = new WebPage;
  CreateWebCtrl(kRect, "http://host/users", nullptr, page);
  WebCtrlModule::Pump();

  EXPECT_TRUE(page->SetScriptText("GlobalBlock", "var My_planet = \"1\";\n"));
  EXPECT_FALSE(page->SetScriptText("mark", "x"));  // not a script
  EXPECT_FALSE(page->SetScriptText("missing", "x"));
  EXPECT_TRUE(page->CallPageFunction("ReloadConnUserList"));
  page->CallPageFunction("NoSuchFunction");  // nothing happens
  std::string value;
  ASSERT_TRUE(page->ReadHiddenInput("mark", value));
  EXPECT_EQ(value, "reloaded");
  EXPECT_FALSE(page->ReadHiddenInput("name", value));  // not hidden
  ASSERT_TRUE(page->ReadElement("name", plat::ElementRead::Value, value));
  EXPECT_EQ(value, "typed");
  const auto& calls = m_Fake->GetCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].text, "var My_planet = \"1\";\n");
  EXPECT_EQ(calls[1].name, "ReloadConnUserList");
}

TEST(WebScript, UnsafeCharactersAreFoundOutsideDoubleByteCharacters) {
  const struct {
    const char* text;
    bool unsafe;
  } cases[] = {
      {"player01", false},
      {"a\"b", true},
      {"a#b", true},
      {"50%", true},
      {"a&b", true},
      {"it's", true},
      {"<b>", true},
      {"a>b", true},
      {"", false},
      {nullptr, false},
      // Second bytes of double-byte characters are skipped ("\x81\x40" and "\xB0\xA1" are characters).
      {"\xB0\xA1\x81\x40zz", false},
      {"\xFE\xFE", false},
      // A byte that cannot be a second byte is no part of a character, and the page sees it as
      // itself: a lone lead byte does not hide a quote.
      {"\x81\"", true},
      {"\xB0'a", true},
      {"\x80<", true},
      {"\xB0\x7F&", true},
  };
  for (const auto& c : cases) EXPECT_EQ(HasScriptUnsafeChars(c.text), c.unsafe) << (c.text ? c.text : "(null)");
}

// The engine is chosen at start by the setting and what is installed.
TEST(WebEngineChoice, TheSettingForcesAnEngineAndChromiumIsFoundOnThePath) {
  const struct {
    const char* browser;   // RIVVA_BROWSER, null for unset
    const char* chromium;  // RIVVA_CHROMIUM
    const char* engine;
  } cases[] = {
      {"none", "true", "none"},       // forced off, even with a program there
      {nullptr, "true", "chromium"},  // a program on PATH under that name counts as installed
      {"chromium", "true", "chromium"},
      {"chromium", "rivva-no-such-program", "none"},
      {nullptr, "rivva-no-such-program", "none"},
      {"other", "true", "none"},  // an unknown engine is none
  };
  for (const auto& c : cases) {
    if (c.browser)
      setenv("RIVVA_BROWSER", c.browser, 1);
    else
      unsetenv("RIVVA_BROWSER");
    setenv("RIVVA_CHROMIUM", c.chromium, 1);
    plat::StartBrowserEngine();
    EXPECT_STREQ(plat::GetBrowserEngine().GetName(), c.engine)
        << (c.browser ? c.browser : "(unset)") << " " << c.chromium;
  }
  unsetenv("RIVVA_BROWSER");
  unsetenv("RIVVA_CHROMIUM");
  plat::StopBrowserEngine();
  EXPECT_FALSE(plat::GetBrowserEngine().CanShowWindows());
}

// The mouse and keys of the main window, routed to the page under the mouse and to the focused one.
class WebInputTest : public WebHostTest {
 protected:
  static plat::LResult Proc(plat::WindowHandle w, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
    if (message == plat::WM_KEYDOWN || message == plat::WM_CHAR) s_GameKeys.push_back(static_cast<int>(wParam));
    return plat::DefWindowProc(w, message, wParam, lParam);
  }
  void SetUp() override {
    WebHostTest::SetUp();
    ASSERT_TRUE(plat::InitVideo());
    plat::WindowDesc desc;
    desc.proc = &Proc;
    m_Main = plat::CreateMainWindow(desc);
    ASSERT_NE(m_Main, nullptr);
    WebCtrlModule::Startup(m_Main);  // keeps the fake
    s_GameKeys.clear();
  }
  void TearDown() override {
    WebCtrlModule::Shutdown();
    plat::DestroyWindow(m_Main);
  }
  void Send(uint32_t message, plat::WParam wParam, int x = 0, int y = 0) {
    plat::SendMessage(m_Main, message, wParam, plat::MakeMousePos(x, y));
  }

  plat::WindowHandle m_Main = nullptr;
  static std::vector<int> s_GameKeys;
};
std::vector<int> WebInputTest::s_GameKeys;

TEST_F(WebInputTest, ClicksFocusThePageAndKeysThenGoToItAlone) {
  const WebCtrlHandle window = Open("http://host/form.html");
  ASSERT_EQ(std::string(plat::GetBrowserEngine().GetName()), "fake");
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, 150, 60);  // hidden: the game's
  EXPECT_TRUE(m_Fake->GetMouseEvents().empty());
  ShowWebCtrl(window, true);

  Send(plat::WM_MOUSEMOVE, 0, 150, 60);
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, 150, 60);
  Send(plat::WM_LBUTTONUP, 0, 150, 60);
  const auto& mouse = m_Fake->GetMouseEvents();
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[1].kind, plat::BrowserMouseEvent::Press);
  EXPECT_EQ(mouse[1].x, 50);  // in the window
  EXPECT_EQ(mouse[1].y, 10);
  EXPECT_EQ(mouse[1].clickCount, 1);
  EXPECT_EQ(mouse[2].kind, plat::BrowserMouseEvent::Release);
  EXPECT_EQ(GetFocusedWebCtrl(), window);

  Send(plat::WM_KEYDOWN, 'A');
  Send(plat::WM_CHAR, 'a');
  Send(plat::WM_CHAR, 0xD6D0);  // "中", whole
  Send(plat::WM_CHAR, 8);       // control characters came as keys
  Send(plat::WM_KEYUP, 'A');
  // What an input method commits reaches the page as its characters.
  plat::InjectTextEditing(m_Main, "wen");
  plat::InjectTextInput(m_Main, "文");
  plat::Message msg;
  while (plat::PeekMessage(msg, true)) plat::DispatchMessage(msg);
  EXPECT_TRUE(s_GameKeys.empty());
  ASSERT_EQ(m_Fake->GetKeyEvents().size(), 2u);
  EXPECT_EQ(m_Fake->GetKeyEvents()[0].vk, static_cast<uint32_t>('A'));
  EXPECT_TRUE(m_Fake->GetKeyEvents()[0].down);
  EXPECT_EQ(m_Fake->GetTexts(), (std::vector<std::string>{"a", "\xE4\xB8\xAD", "\xE6\x96\x87"}));

  // A click on the game gives the keyboard back.
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, 10, 10);
  EXPECT_EQ(GetFocusedWebCtrl(), 0u);
  Send(plat::WM_KEYDOWN, 'B');
  EXPECT_EQ(s_GameKeys, std::vector<int>{'B'});
  EXPECT_EQ(m_Fake->GetKeyEvents().size(), 2u);
}

TEST_F(WebInputTest, TheHeldMouseStaysWithItsPageAndWheelAndDoubleClicksPass) {
  const WebCtrlHandle window = Open("http://host/a.html");
  ShowWebCtrl(window, true);
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, 120, 60);
  Send(plat::WM_MOUSEMOVE, plat::MK_LBUTTON, 400, 400);  // dragged out: still the page's
  Send(plat::WM_LBUTTONUP, 0, 400, 400);
  Send(plat::WM_LBUTTONDBLCLK, plat::MK_LBUTTON, 120, 60);
  Send(plat::WM_LBUTTONUP, 0, 120, 60);
  Send(plat::WM_MOUSEWHEEL, static_cast<plat::WParam>(static_cast<uint16_t>(-120)) << 16, 120, 60);
  Send(plat::WM_MOUSEWHEEL, plat::WParam{120} << 16, 500, 500);  // over the game
  const auto& mouse = m_Fake->GetMouseEvents();
  ASSERT_EQ(mouse.size(), 6u);
  EXPECT_EQ(mouse[1].kind, plat::BrowserMouseEvent::Move);
  EXPECT_EQ(mouse[1].x, 300);
  EXPECT_EQ(mouse[2].kind, plat::BrowserMouseEvent::Release);
  EXPECT_EQ(mouse[3].clickCount, 2);
  EXPECT_EQ(mouse[4].clickCount, 2);
  EXPECT_EQ(mouse[5].kind, plat::BrowserMouseEvent::Wheel);
  EXPECT_EQ(mouse[5].wheelDelta, -120);
}

TEST_F(WebInputTest, ActivationShowsAndFocusesTheProcessWindows) {
  g_hWebCtrl = Open("http://host/a.html");
  g_hWebCtrl2 = Open("about:blank");
  ShowWebCtrlWindows();
  EXPECT_TRUE(IsWebCtrlVisible(g_hWebCtrl));
  EXPECT_TRUE(IsWebCtrlVisible(g_hWebCtrl2));
  EXPECT_EQ(GetFocusedWebCtrl(), g_hWebCtrl2);
  ShowWebCtrl(g_hWebCtrl2, false);  // hiding gives the keyboard back
  EXPECT_EQ(GetFocusedWebCtrl(), 0u);
}

}  // namespace
