// Tests of the Chromium engine against a loopback web site of the test: a page loads and reports its
// frames and its location, page functions and script text change it and element reads see that,
// a click on the event bridge reaches the game as its message, typed text reaches a form, POST data
// reaches the server with its content type, the page's pixels arrive, and a killed browser is
// reported as a failed page. Every wait is bounded and generous; nothing measures time. Skipped
// when Chromium is not installed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/BrowserChromium.h"
#include "Platform/Window.h"
#include "Web/WebCtrl.h"
#include "Web/WebPage.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(90);  // the longest any single wait may take

// The test page: a page function, hidden inputs, a script block, a text field, a frame and the event
// bridge link, laid out at known places.
constexpr const char* kPage = R"(<html><head><script id="GlobalBlock"></script><script>
function setMark() { document.getElementById('mark').value = 'changed'; }
function showFromGame() { document.getElementById('mark').value = String(window.fromGame); }
</script></head>
<body style="margin:0;background:#ffffff">
<input type="hidden" id="mark" value="orig"><input type="hidden" name="SelectedUserNickName" value="">
<a id="EventBridge" href="#" onclick="document.getElementsByName('SelectedUserNickName')[0].value='nick';return false;"
   style="position:absolute;left:10px;top:10px;width:100px;height:30px;display:block;background:#e02020">pick</a>
<input type="text" id="typed" style="position:absolute;left:10px;top:60px;width:150px;height:24px">
<iframe src="/frame" style="position:absolute;left:10px;top:100px" width="100" height="40"></iframe>
</body></html>)";

// The loopback site: serves the page and the frame, writes down every POST.
class TestSite {
 public:
  struct Post {
    std::string path, contentType, body;
  };
  TestSite() {
    auto page = [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html"); };
    m_Server.Get("/page", page);
    m_Server.Post("/page", [this, page](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Posts.push_back({req.path, req.get_header_value("Content-Type"), req.body});
      }
      page(req, res);
    });
    m_Server.Get("/frame", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>frame</body></html>", "text/html");
    });
    m_Server.set_keep_alive_timeout(1);
    m_Port = m_Server.bind_to_any_port("127.0.0.1");
    m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
  }
  ~TestSite() {
    m_Server.stop();
    m_Thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
  std::vector<Post> Posts() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Posts;
  }

 private:
  httplib::Server m_Server;
  int m_Port = 0;
  std::thread m_Thread;
  std::mutex m_Lock;
  std::vector<Post> m_Posts;
};

// Polls until the condition holds or the patience runs out.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The processes of a group that still run (zombies excluded).
int LiveMembers(int group) {
  int live = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid pgrp ...; the name may hold spaces, so read after its ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0, pgrp = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 && pgrp == group &&
        state != 'Z')
      ++live;
  }
  return live;
}

class ChromiumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Program = plat::FindChromium();
    if (m_Program.empty())
      GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh installs it): the real engine is not tested";
    m_Engine = std::make_unique<plat::ChromiumEngine>(m_Program);
  }
  void TearDown() override {
    if (!m_Engine) return;
    const int group = m_Engine->GetProcessId();
    const std::string profile = m_Engine->GetProfileFolder();
    m_Engine.reset();
    // Nothing is left behind: no process of the browser's group, no profile folder.
    if (group > 0) EXPECT_TRUE(WaitFor([&] { return LiveMembers(group) == 0; }));
    if (!profile.empty()) EXPECT_FALSE(std::filesystem::exists(profile));
  }

  // Takes the engine's events until one of that kind for the window comes (false when the window
  // fails first); the others are kept.
  bool WaitEvent(plat::BrowserWindowId window, plat::BrowserEventKind kind, plat::BrowserEvent* out = nullptr) {
    bool found = false;
    WaitFor([&] {
      plat::BrowserEvent e;
      while (m_Engine->PollEvent(e)) {
        m_Events.push_back(e);
        if (e.window == window && (e.kind == kind || e.kind == plat::BrowserEventKind::Failed)) {
          if (out) *out = e;
          found = e.kind == kind;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  // The window's whole picture is not one colour (the page has drawn).
  bool HasPicture(const plat::Rect& rect) {
    std::vector<uint16_t> frame(800 * 600, 0);
    plat::SurfaceView view{frame.data(), 800, 800, 600, plat::PixelFormat::Rgb565};
    m_Engine->Compose(view);
    const uint16_t first = frame[static_cast<size_t>(rect.top) * 800 + rect.left];
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        if (frame[static_cast<size_t>(y) * 800 + x] != first) return true;
    return false;
  }
  plat::BrowserWindowId OpenPage(const plat::Rect& rect, const std::string& address, const std::string& post = {}) {
    const plat::BrowserWindowId window = m_Engine->OpenWindow(rect);
    m_Engine->Navigate(window, address, post);
    return window;
  }

  std::string m_Program;
  TestSite m_Site;
  std::unique_ptr<plat::ChromiumEngine> m_Engine;
  std::vector<plat::BrowserEvent> m_Events;
};

TEST_F(ChromiumTest, APageLoadsAndTheGameWorksItsDocument) {
  const plat::Rect rect{100, 50, 420, 290};
  const plat::BrowserWindowId window = OpenPage(rect, m_Site.Url("/page"));
  ASSERT_NE(window, 0u);
  plat::BrowserEvent loaded;
  ASSERT_TRUE(WaitEvent(window, plat::BrowserEventKind::DocumentLoaded, &loaded));
  EXPECT_EQ(loaded.address, m_Site.Url("/page"));
  // The frame completed before the top document, each with its address.
  std::vector<std::string> frames;
  for (const auto& e : m_Events)
    if (e.kind == plat::BrowserEventKind::FrameLoaded) frames.push_back(e.address);
  EXPECT_EQ(frames, (std::vector<std::string>{m_Site.Url("/frame"), m_Site.Url("/page")}));

  std::string value;
  ASSERT_TRUE(m_Engine->ReadElement(window, "mark", plat::ElementRead::HiddenInputValue, value));
  EXPECT_EQ(value, "orig");
  m_Engine->CallFunction(window, "setMark");
  m_Engine->CallFunction(window, "noSuchFunction");
  ASSERT_TRUE(m_Engine->ReadElement(window, "mark", plat::ElementRead::HiddenInputValue, value));
  EXPECT_EQ(value, "changed");
  EXPECT_FALSE(m_Engine->ReadElement(window, "typed", plat::ElementRead::HiddenInputValue, value));
  EXPECT_FALSE(m_Engine->ReadElement(window, "missing", plat::ElementRead::Value, value));

  // Script text runs in the page, and the element keeps it.
  EXPECT_TRUE(m_Engine->SetScriptText(window, "GlobalBlock", "var fromGame = \"w\\u00e9b\";\n"));
  EXPECT_FALSE(m_Engine->SetScriptText(window, "mark", "var x = 1;"));
  m_Engine->CallFunction(window, "showFromGame");
  ASSERT_TRUE(m_Engine->ReadElement(window, "mark", plat::ElementRead::HiddenInputValue, value));
  EXPECT_EQ(value,
            "w\xC3\xA9"
            "b");
  ASSERT_TRUE(m_Engine->ReadElement(window, "GlobalBlock", plat::ElementRead::Text, value));
  EXPECT_EQ(value, "var fromGame = \"w\\u00e9b\";\n");

  // A click on the hooked link comes back as its click, after the page's own handler ran.
  EXPECT_FALSE(m_Engine->HookClicks(window, "missing"));
  ASSERT_TRUE(m_Engine->HookClicks(window, "EventBridge"));
  ASSERT_TRUE(m_Engine->HookClicks(window, "EventBridge"));  // once is enough: still one click each
  plat::BrowserMouseEvent mouse;
  mouse.x = 30;
  mouse.y = 20;
  m_Engine->SendMouse(window, mouse);
  mouse.kind = plat::BrowserMouseEvent::Press;
  mouse.button = plat::BrowserMouseEvent::Left;
  mouse.buttons = plat::BROWSER_BUTTON_LEFT;
  mouse.clickCount = 1;
  m_Engine->SendMouse(window, mouse);
  mouse.kind = plat::BrowserMouseEvent::Release;
  mouse.buttons = 0;
  m_Engine->SendMouse(window, mouse);
  plat::BrowserEvent click;
  ASSERT_TRUE(WaitEvent(window, plat::BrowserEventKind::Click, &click));
  EXPECT_EQ(click.element, "EventBridge");
  ASSERT_TRUE(m_Engine->ReadElement(window, "SelectedUserNickName", plat::ElementRead::HiddenInputValue, value));
  EXPECT_EQ(value, "nick");

  // Typing into the form: a click focuses the field, text and keys go to it.
  mouse.y = 70;
  mouse.kind = plat::BrowserMouseEvent::Press;
  mouse.buttons = plat::BROWSER_BUTTON_LEFT;
  m_Engine->SendMouse(window, mouse);
  mouse.kind = plat::BrowserMouseEvent::Release;
  mouse.buttons = 0;
  m_Engine->SendMouse(window, mouse);
  m_Engine->SendText(window,
                     "ab\xE4\xB8\xAD"
                     "c");
  m_Engine->SendKey(window, {true, 0x08, 0});  // Backspace
  m_Engine->SendKey(window, {false, 0x08, 0});
  EXPECT_TRUE(WaitFor([&] {
    return m_Engine->ReadElement(window, "typed", plat::ElementRead::Value, value) && value == "ab\xE4\xB8\xAD";
  })) << value;

  // The page's pixels, once shown, at the window's rectangle.
  m_Engine->ShowWindow(window, true);
  EXPECT_TRUE(WaitFor([&] { return m_Engine->GetFrameCount(window) > 0 && HasPicture(rect); }));

  m_Engine->CloseWindow(window);
  EXPECT_FALSE(m_Engine->ReadElement(window, "mark", plat::ElementRead::HiddenInputValue, value));
}

TEST_F(ChromiumTest, PostDataReachesTheServerAsFormData) {
  std::string post = "gameid=player01&mids=";
  for (int i = 0; i < 700; ++i) post += std::to_string(1000 + i) + "%2C";  // far beyond 2048 bytes
  const plat::BrowserWindowId window = OpenPage({0, 0, 200, 150}, m_Site.Url("/page?x=1"), post);
  plat::BrowserEvent loaded;
  ASSERT_TRUE(WaitEvent(window, plat::BrowserEventKind::DocumentLoaded, &loaded));
  EXPECT_EQ(loaded.address, m_Site.Url("/page?x=1"));
  std::vector<TestSite::Post> posts = m_Site.Posts();
  ASSERT_EQ(posts.size(), 1u);  // the page only: its frame is fetched plainly
  EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(posts[0].body, post);

  // Without POST data the next page is a plain request.
  m_Engine->Navigate(window, m_Site.Url("/page?x=2"), "");
  ASSERT_TRUE(WaitEvent(window, plat::BrowserEventKind::DocumentLoaded, &loaded));
  EXPECT_EQ(loaded.address, m_Site.Url("/page?x=2"));
  EXPECT_EQ(m_Site.Posts().size(), 1u);

  // A server that is not there still completes the document (the browser's error page).
  m_Engine->Navigate(window, "http://127.0.0.1:1/none", "");
  ASSERT_TRUE(WaitEvent(window, plat::BrowserEventKind::DocumentLoaded, &loaded));
  EXPECT_NE(loaded.address, "http://127.0.0.1:1/none");
}

TEST_F(ChromiumTest, AKilledBrowserIsAFailedPageAndTheNextWindowStartsAnother) {
  const plat::BrowserWindowId window = OpenPage({0, 0, 200, 150}, m_Site.Url("/page"));
  ASSERT_TRUE(WaitEvent(window, plat::BrowserEventKind::DocumentLoaded));
  const int pid = m_Engine->GetProcessId();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  ASSERT_TRUE(WaitEvent(window, plat::BrowserEventKind::Failed));
  std::string value;
  EXPECT_FALSE(m_Engine->ReadElement(window, "mark", plat::ElementRead::HiddenInputValue, value));
  m_Engine->Navigate(window, m_Site.Url("/page"), "");  // ignored, and no hang

  const plat::BrowserWindowId next = OpenPage({0, 0, 200, 150}, m_Site.Url("/page"));
  ASSERT_TRUE(WaitEvent(next, plat::BrowserEventKind::DocumentLoaded));
  EXPECT_NE(m_Engine->GetProcessId(), pid);
  EXPECT_TRUE(WaitFor([&] { return LiveMembers(pid) == 0; }));  // the dead browser's group is gone
}

// A program that is no browser ends at once: its window fails instead of waiting.
TEST(ChromiumProgram, ABrowserThatCannotStartIsAFailedPage) {
  setenv("RIVVA_CHROMIUM", "false", 1);
  const std::string program = plat::FindChromium();
  unsetenv("RIVVA_CHROMIUM");
  if (program.empty()) GTEST_SKIP() << "no 'false' program on PATH";
  plat::ChromiumEngine engine(program);
  const plat::BrowserWindowId window = engine.OpenWindow({0, 0, 100, 100});
  ASSERT_NE(window, 0u);
  engine.Navigate(window, "http://127.0.0.1:1/", "");
  bool failed = false;
  EXPECT_TRUE(WaitFor([&] {
    plat::BrowserEvent e;
    while (engine.PollEvent(e)) failed = failed || (e.window == window && e.kind == plat::BrowserEventKind::Failed);
    return failed;
  }));
  std::string value;
  EXPECT_FALSE(engine.ReadElement(window, "x", plat::ElementRead::Value, value));
}

// A client that crashes takes its browser with it; the folder it could not remove goes with the
// next start of any client.
TEST(ChromiumCrash, TheBrowserEndsWithACrashedClientAndItsFolderWithTheNextStart) {
  const std::string program = plat::FindChromium();
  if (program.empty()) GTEST_SKIP() << "Chromium is not installed: the real engine is not tested";
  // Where the crashing client writes its browser's process and folder (the client is this test
  // program started again, which finds the name in its environment).
  if (!std::getenv("RIVVA_CRASH_NOTE")) {
    const std::string name = "rivva-crash-note-" + std::to_string(getpid());
    setenv("RIVVA_CRASH_NOTE", (std::filesystem::temp_directory_path() / name).c_str(), 1);
  }
  const std::filesystem::path note = std::getenv("RIVVA_CRASH_NOTE");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::ChromiumEngine engine(program);
        const plat::BrowserWindowId window = engine.OpenWindow({0, 0, 100, 100});
        engine.Navigate(window, "about:blank", "");
        WaitFor([&] {
          plat::BrowserEvent e;
          while (engine.PollEvent(e))
            if (e.kind == plat::BrowserEventKind::DocumentLoaded) return true;
          return false;
        });
        std::ofstream(note) << engine.GetProcessId() << "\n" << engine.GetProfileFolder() << "\n";
        kill(getpid(), SIGKILL);  // no destructor runs
      },
      ::testing::KilledBySignal(SIGKILL), "");
  int pid = 0;
  std::string profile;
  {
    std::ifstream in(note);
    in >> pid >> profile;
  }
  std::filesystem::remove(note);
  unsetenv("RIVVA_CRASH_NOTE");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitFor([&] { return LiveMembers(pid) == 0; }));
  ASSERT_FALSE(profile.empty());
  // The folder is left behind by the crash; it is not checked here, since any client that starts
  // meanwhile (other test programs run beside this one) takes it away as this start does.

  plat::ChromiumEngine engine(program);
  engine.OpenWindow({0, 0, 100, 100});
  EXPECT_TRUE(WaitFor([&] { return engine.GetProcessId() > 0; }));
  EXPECT_FALSE(std::filesystem::exists(profile));
}

// The game's side: a page of the host in a window over the main window, the click made with the
// main window's mouse, the bridge message delivered through the main window's message queue.
class BridgePage : public WebPage {
 public:
  plat::LResult OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) override {
    if (message == WM_WEBCTRL_USERPICK) {
      std::string nick;
      picked = ReadHiddenInput("SelectedUserNickName", nick) ? nick : "-";
      return 0;
    }
    return WebPage::OnMessage(window, message, wParam, lParam);
  }
  void OnDocumentComplete() override {
    ++documents;
    if (HookElementClicks("EventBridge", WM_WEBCTRL_USERPICK)) ShowWebCtrl(GetWindow(), true);
  }
  int documents = 0;
  std::string picked;
};

TEST_F(ChromiumTest, ABridgeClickOnTheGamesMouseReachesThePageAsItsMessage) {
  ASSERT_TRUE(plat::InitVideo());
  plat::WindowDesc desc;
  desc.proc = [](plat::WindowHandle w, uint32_t m, plat::WParam wp, plat::LParam lp) {
    return plat::DefWindowProc(w, m, wp, lp);
  };
  plat::WindowHandle main = plat::CreateMainWindow(desc);
  ASSERT_NE(main, nullptr);
  plat::InstallBrowserEngine(std::move(m_Engine));  // the host's engine now; ended by Shutdown
  WebCtrlModule::Startup(main);
  auto pump = [] {
    plat::Message msg;
    while (plat::PeekMessage(msg, true)) plat::DispatchMessage(msg);
  };

  auto* page = new BridgePage;
  const plat::Rect rect{300, 200, 600, 450};
  const WebCtrlHandle window = CreateWebCtrl(rect, m_Site.Url("/page").c_str(), nullptr, page);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return IsWebCtrlVisible(window);
  }));
  EXPECT_EQ(page->GetLocation(), m_Site.Url("/page"));
  EXPECT_EQ(page->documents, 1);

  const plat::LParam at = plat::MakeMousePos(rect.left + 30, rect.top + 20);
  plat::SendMessage(main, plat::WM_MOUSEMOVE, 0, at);
  plat::SendMessage(main, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
  plat::SendMessage(main, plat::WM_LBUTTONUP, 0, at);
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return !page->picked.empty();
  }));
  EXPECT_EQ(page->picked, "nick");
  EXPECT_EQ(GetFocusedWebCtrl(), window);

  WebCtrlModule::Shutdown();
  plat::DestroyWindow(main);
}

}  // namespace
