// rivva-drive: the script reader's refusals, and the whole client driven by scripts in its own
// process against the demo installation and the loopback test server, checked by its event lines,
// its exit status and the PNG shots it writes.
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/BrowserChromium.h"
#include "TestSupport/TempDir.h"
#include "drive/PngFile.h"
#include "drive/Script.h"
#include "server/ServerScript.h"
#include "server/TestServer.h"
#include "server/WebSite.h"

extern char** environ;

namespace {

using drive::Step;

// ---- the script reader ---------------------------------------------------------------------

TEST(DriveScriptTest, ReadsEveryWord) {
  const std::string script =
      "# a comment\n"
      "\n"
      "wait 500   # client milliseconds\n"
      "key down 0x1C\nkey up 28\nkey tap 0x9C\n"
      "type \"登录 \\\"x\\\" \\\\\"\n"
      "move 400 300\npress 0 0\nrelease 799 599\nclick 1 2\ndblclick 3 4\nwheel -1\n"
      "close\nshot login.PNG\nnotice \"soon\" closing 5000\n"
      "expect screen 9 within 5000\nexpect popup 1 within 0\nexpect no popup\n"
      "compose \"wen\"\ncommit \"文\"\ncompose \"\"\ncompose \"zi\"\ncommit\nclipboard \"\"\n"
      "expect recv 4011 within 5000\nexpect song within 9000\nsong 2500\nscreen 11\ntutorial\nconnect 0\nquit\n";
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(drive::ParseScript(script, steps, error)) << error;
  using K = Step::Kind;
  const std::vector<K> kinds = {K::Wait,        K::KeyDown,       K::KeyUp,     K::KeyTap,        K::Type,
                                K::Move,        K::Press,         K::Release,   K::Click,         K::DoubleClick,
                                K::Wheel,       K::Close,         K::Shot,      K::Notice,        K::ExpectScreen,
                                K::ExpectPopup, K::ExpectNoPopup, K::Compose,   K::Commit,        K::Compose,
                                K::Compose,     K::Commit,        K::Clipboard, K::ExpectReceive, K::ExpectSong,
                                K::Song,        K::Screen,        K::Tutorial,  K::Connect,       K::Quit};
  ASSERT_EQ(steps.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(steps[i].kind, kinds[i]) << i;
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[0].value, 500);
  EXPECT_EQ(steps[0].source, "wait 500");
  EXPECT_EQ(steps[1].value, 0x1C);
  EXPECT_EQ(steps[2].value, 28);
  EXPECT_EQ(steps[3].value, 0x9C);
  EXPECT_EQ(steps[4].text, "登录 \"x\" \\");
  EXPECT_EQ(steps[7].x, 799);
  EXPECT_EQ(steps[7].y, 599);
  EXPECT_EQ(steps[10].value, -1);
  EXPECT_EQ(steps[12].text, "login.PNG");
  EXPECT_EQ(steps[13].text, "soon");
  EXPECT_EQ(steps[13].value, 5000);
  EXPECT_EQ(steps[14].value, 9);
  EXPECT_EQ(steps[14].within, 5000u);
  EXPECT_EQ(steps[18].text, "文");
  EXPECT_EQ(steps[19].text, "");  // a composition given up
  EXPECT_EQ(steps[21].text, "");  // the composition as it is
  EXPECT_EQ(steps[23].value, 4011);
  EXPECT_EQ(steps[23].within, 5000u);
  EXPECT_EQ(steps[24].within, 9000u);
  EXPECT_EQ(steps[25].value, 2500);
  EXPECT_EQ(steps[26].value, 11);
  EXPECT_EQ(steps[28].value, 0);
}

TEST(DriveScriptTest, ReadsThePopupAndTheShowSteps) {
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(
      drive::ParseScript("popup 7 10\nshow lanes\nshow option Sound NoteBGVolume\nshow registry 3D_Mode\nshow sound\n"
                         "popup 10 18 \"Input room password\"\nroom 4 2\nshow room\n",
                         steps, error))
      << error;
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[5].kind, Step::Kind::Popup);
  EXPECT_EQ(steps[5].value, 10);
  EXPECT_EQ(steps[5].text, "Input room password");
  EXPECT_TRUE(steps[0].text.empty());
  EXPECT_EQ(steps[0].kind, Step::Kind::Popup);
  EXPECT_EQ(steps[0].value, 7);
  EXPECT_EQ(steps[0].x, 10);
  EXPECT_EQ(steps[1].kind, Step::Kind::ShowLanes);
  EXPECT_EQ(steps[2].kind, Step::Kind::ShowOption);
  EXPECT_EQ(steps[2].text, "Sound");
  EXPECT_EQ(steps[2].key, "NoteBGVolume");
  EXPECT_EQ(steps[3].kind, Step::Kind::ShowRegistry);
  EXPECT_EQ(steps[3].key, "3D_Mode");
  EXPECT_EQ(steps[4].kind, Step::Kind::ShowSound);
  EXPECT_EQ(steps[6].kind, Step::Kind::Room);
  EXPECT_EQ(steps[6].value, 4);
  EXPECT_EQ(steps[6].x, 2);
  EXPECT_EQ(steps[7].kind, Step::Kind::ShowRoom);
}

TEST(DriveScriptTest, RefusesMistakesWithTheirLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 10\npresss 1 2\n", "line 2: unknown word \"presss\" (rivva-drive --help lists the words)"},
      {"wait\n", "line 1: expected: wait MS"},
      {"wait -5\n", "line 1: the time must be 0 to 3600000, not -5"},
      {"wait 10ms\n", "line 1: the time must be a number, not \"10ms\""},
      {"key press 0x1C\n", "line 1: expected: key down|up|tap SCANCODE"},
      {"key tap 0x00\n", "line 1: the scan code must be 1 to 255, not 0"},
      {"key tap 0x7F\n", "line 1: the keyboard has no key with the scan code 0x7f"},
      {"type demo\n", "line 1: expected: type \"TEXT\""},
      {"type \"open\n", "line 1: the text has no closing quote"},
      {"type \"a\\nb\"\n", "line 1: only \\\" and \\\\ may follow a backslash in a text"},
      {"type \"\xC3\x28\"\n", "line 1: the text is not UTF-8"},
      {"click 800 10\n", "line 1: x must be 0 to 799, not 800"},
      {"move 10 -1\n", "line 1: y must be 0 to 599, not -1"},
      {"wheel 0\n", "line 1: the notches must not be 0"},
      {"close now\n", "line 1: expected: close"},
      {"shot ../up.png\n", "line 1: the shot's name must be a plain file name ending in .png, not \"../up.png\""},
      {"shot frame.bmp\n", "line 1: the shot's name must be a plain file name ending in .png, not \"frame.bmp\""},
      {"expect screen 9\n", "line 1: expected: expect screen N within MS"},
      {"expect popup 23 within 10\n", "line 1: the popup kind must be 1 to 22, not 23"},
      {"notice \"x\" after 10\n", "line 1: expected: notice \"TEXT\" closing MS"},
      {"notice \"x\" closing -1\n", "line 1: the time must be 0 to 3600000, not -1"},
      {"popup 0 10\n", "line 1: the popup kind must be 1 to 22, not 0"},
      {"popup 7\n", "line 1: expected: popup KIND CODE or popup KIND CODE \"TEXT\""},
      {"popup 10 18 secret\n", "line 1: expected: popup KIND CODE or popup KIND CODE \"TEXT\""},
      {"popup 13 0 8\n", "line 1: expected: popup KIND CODE or popup KIND CODE \"TEXT\""},
      {"room 9 1\n", "line 1: the planet must be 0 to 8, not 9"},
      {"room 4 0\n", "line 1: the players must be 1 to 8, not 0"},
      {"room 4\n", "line 1: expected: room PLANET PLAYERS"},
      {"popup 7 70000\n", "line 1: the code must be 0 to 65535, not 70000"},
      {"show option Key\n",
       "line 1: expected: show lanes, show option SECTION KEY, show registry NAME, show sound or show room"},
      {"show registry \"EQ\"\n",
       "line 1: expected: show lanes, show option SECTION KEY, show registry NAME, show sound or show room"},
      {"commit\n", "line 1: commit needs a composition: compose \"TEXT\" before it"},
      {"compose \"a\"\ncompose \"\"\ncommit\n", "line 3: commit needs a composition: compose \"TEXT\" before it"},
      {"compose wen\n", "line 1: expected: compose \"TEXT\""},
      {"commit \"\"\n", "line 1: expected: commit or commit \"TEXT\""},
      {"clipboard\n", "line 1: expected: clipboard \"TEXT\""},
      {"expect window 1 within 10\n",
       "line 1: expected: expect screen N within MS, expect popup N within MS, expect no popup, expect recv OPCODE "
       "within MS or expect song within MS"},
      {"expect recv 4011\n", "line 1: expected: expect recv OPCODE within MS"},
      {"expect song 10\n", "line 1: expected: expect song within MS"},
      {"screen 20\n", "line 1: the screen must be 1 to 19, not 20"},
      {"connect\n", "line 1: expected: connect PLANET"},
      {"connect 8\n", "line 1: the planet must be 0 to 7, not 8"},
      {"song -1\n", "line 1: the time must be 0 to 3600000, not -1"},
      {"tutorial now\n", "line 1: expected: tutorial"},
  };
  for (const auto& c : cases) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(drive::ParseScript(c.script, steps, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
    EXPECT_TRUE(steps.empty());
  }
}

// ---- shots ----------------------------------------------------------------------------------

TEST(DrivePngTest, WritesThePixelsAsRgb) {
  testsupport::TempDir dir;
  const std::vector<uint32_t> frame = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  std::string error;
  ASSERT_TRUE(drive::WritePng(dir.Join("f.png"), frame, 3, 2, error)) << error;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, dir.Join("f.png").c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  for (size_t i = 0; i < frame.size(); ++i) {
    const uint32_t got = static_cast<uint32_t>(rgb[i * 3]) << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    EXPECT_EQ(got, frame[i]) << i;
  }
  EXPECT_FALSE(drive::WritePng(dir.Join("no/such/folder/f.png"), frame, 3, 2, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(drive::WritePng(dir.Join("g.png"), frame, 4, 2, error));  // not width x height pixels
}

// ---- the client driven in its own process ---------------------------------------------------

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs a program with the given standard input, in this environment without the variables named
// in unset; its output goes through files, so nothing blocks.
Outcome RunProgram(const std::vector<std::string>& args, const std::string& input, const testsupport::TempDir& dir,
                   const std::vector<std::string>& unset = {}) {
  const std::string in = dir.WriteFile("stdin.txt", input), out = dir.Join("stdout.txt"), err = dir.Join("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const bool dropped = std::any_of(unset.begin(), unset.end(),
                                     [&entry](const std::string& name) { return entry.rfind(name + "=", 0) == 0; });
    if (!dropped) env.push_back(*e);
  }
  env.push_back(nullptr);
  Outcome outcome;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid)
      outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = dir.ReadFile("stdout.txt");
  outcome.err = dir.ReadFile("stderr.txt");
  return outcome;
}

// An event line without its time, and the time.
struct Event {
  uint32_t t = 0;
  std::string text;
};

std::vector<Event> ParseEvents(const std::string& out) {
  std::vector<Event> events;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    Event e;
    size_t space = line.find(' ');
    EXPECT_EQ(line.rfind("t=", 0), 0u) << line;
    if (line.rfind("t=", 0) != 0 || space == std::string::npos) continue;
    e.t = static_cast<uint32_t>(std::stoul(line.substr(2, space - 2)));
    e.text = line.substr(space + 1);
    events.push_back(e);
  }
  return events;
}

// The pixels of a PNG file as 0x00RRGGBB, row by row; empty when it does not decode.
std::vector<uint32_t> ReadPng(const std::string& path, int* width = nullptr) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint32_t>(rgb[i * 3]) << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
  if (width) *width = static_cast<int>(image.width);
  return pixels;
}

// Width and height of a PNG file that decodes completely; 0 x 0 when it does not.
std::pair<int, int> PngSize(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {0, 0};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {0, 0};
  return {static_cast<int>(image.width), static_cast<int>(image.height)};
}

class DriveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TempDir scratch;
    const Outcome demo = RunProgram({RIVVA_ASSETS_PATH, "demo", Install()}, "", scratch);
    ASSERT_EQ(demo.status, 0) << demo.err;
    ASSERT_TRUE(StartServer({}));
    // The payment pages' carts are the test server's orders, as on the demo's server.
    m_Web.SetPostHandler(
        [this](const std::string& path, const srv::FormFields& fields) { m_Server.PlaceShopOrder(path, fields); });
    ASSERT_TRUE(m_Web.Start(Install() + "/site"));
    // The outside sites' pages come from the demo site too (the client inherits the setting).
    setenv("RIVVA_OUTSIDE_WEB", ("http://" + m_Web.GetHostWord()).c_str(), 1);
  }
  // The test server with the demo account and a script of its own (a drive script's companion).
  // With lobby, the server plays the demo's lobby (its rooms and its scripted player).
  bool StartServer(std::vector<srv::ScriptStep> script, bool lobby = false) {
    m_Server.Stop();
    srv::ServerOptions options;
    options.accounts = {{"demo", "demo"}};
    // Eight planets on ports of their own, 60 channels each (three pages on planet 0, which the
    // launcher line gives three servers), and the demo's songs as the channels' music list.
    options.planets = 8;
    for (int k = 0; k < 8; ++k) options.planetChannels.push_back(srv::PlanetChannels(k, 60));
    options.music = srv::ReadMusicFolder(Install() + "/Music");
    options.timeoutMs = 300000;
    options.script = std::move(script);
    if (lobby) srv::AddDemoLobby(options);
    return m_Server.Start(options);
  }
  void TearDown() override {
    unsetenv("RIVVA_OUTSIDE_WEB");
    m_Web.Stop();
    m_Server.Stop();
  }

  std::string Install() const { return m_Dir.Join("install"); }
  std::string Shots() const { return m_Dir.Join("shots"); }

  // rivva-drive with a script (a file, or "-" with the text on standard input) and the demo's
  // launcher line with the web site's address and the test server's port.
  Outcome Drive(const std::string& script, const std::string& input = "", bool launcherLine = true,
                const std::vector<std::string>& options = {}, const std::vector<std::string>& unset = {}) {
    std::vector<std::string> args = {RIVVA_DRIVE_PATH, "--folder", Install(), "--settings", m_Dir.Join("settings"),
                                     "--script",       script,     "--shots", Shots()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    if (launcherLine) {
      args.insert(args.end(), {"0", "demo", m_Web.GetHostWord()});
      for (const char* word : {"3", "1", "1", "1", "1", "1", "1", "1"}) args.emplace_back(word);
      for (int k = 0; k < 8; ++k)
        for (int server = 0; server < (k == 0 ? 3 : 1); ++server)
          args.insert(args.end(), {"127.0.0.1", std::to_string(m_Server.GetPlanetPort(k))});
    }
    return RunProgram(args, input, m_Dir, unset);
  }

  testsupport::TempDir m_Dir;
  srv::TestServer m_Server;
  srv::WebSite m_Web;
};

// The event lines a script expects ("#= " lines), in order; the others may come between them.
void ExpectInOrder(const std::vector<Event>& events, const std::vector<std::string>& wanted, const std::string& out) {
  size_t next = 0;
  for (const Event& e : events)
    if (next < wanted.size() && e.text == wanted[next]) ++next;
  EXPECT_EQ(next, wanted.size()) << "missing \"" << (next < wanted.size() ? wanted[next] : "") << "\" in:\n" << out;
}

TEST_F(DriveRunTest, AFailingExpectPrintsWhatWasSeenAndEndsTheClient) {
  const Outcome run = Drive("-", "expect screen 8 within 5000\nwait 50\nexpect screen 9 within 200\nshot never.png\n");
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<Event> events = ParseEvents(run.out);
  ExpectInOrder(events, {"screen 8", "expect screen 9 within 200 failed (line 3): seen screen 8", "exit 0"}, run.out);
  ASSERT_GE(events.size(), 2u);
  const Event& failed = events[events.size() - 2];
  // Failed once its time had passed on the client's clock, counted from when the expect began.
  EXPECT_GE(failed.t, events.front().t + 250) << run.out;
  EXPECT_FALSE(std::filesystem::exists(Shots() + "/never.png"));
}

TEST_F(DriveRunTest, TheClientEndingBeforeTheScriptIsAFailure) {
  // Without a launcher line the client only tells the player to start it through the launcher.
  const Outcome run = Drive("-", "expect screen 8 within 5000\n", false);
  EXPECT_EQ(run.status, 1);
  ExpectInOrder(ParseEvents(run.out),
                {"box \"Info\" \"请运行Rivva.exe!\"",
                 "expect screen 8 within 5000 failed (line 1): the client ended first; seen no screen", "exit 0"},
                run.out);
}

TEST_F(DriveRunTest, AMissingArchiveEndsTheClientWithItsBoxAndExitReason) {
  ASSERT_TRUE(std::filesystem::remove(Install() + "/Image/Interface1.vqi"));
  const Outcome run = Drive("-", "expect screen 19 within 5000\n");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  ExpectInOrder(ParseEvents(run.out), {"screen 19", "box \"警告\" \"无法找到界面相关图片.\"", "exit 3"}, run.out);
}

TEST_F(DriveRunTest, WithoutADisplayTheClientSaysOnceThatItRunsWithoutAWindow) {
  // A window is asked for, but there is no display and nobody chose a video driver.
  const Outcome run = Drive("-", "expect screen 8 within 5000\n", true, {"--window"},
                            {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "RIVVA_TEST"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string line = "running without a window\n";
  const size_t first = run.err.find(line);
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(line, first + 1), std::string::npos) << run.err;
}

TEST_F(DriveRunTest, TheDemoStartsWithItsTablesLoadedAndFetchesItsNoticeText) {
  const Outcome run = Drive("-", "expect screen 8 within 5000\nwait 1500\nexpect no popup\n");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("popup"), std::string::npos) << run.out;  // no notice of any kind
  // The download thread asked the demo site for the notice text once, and got it (the site counts
  // a request once its answer is out, which the client may have read a moment before).
  for (int i = 0; i < 200 && m_Web.CountRequests("/Patch/b.txt") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(m_Web.CountRequests("/Patch/b.txt"), 1);
  EXPECT_EQ(m_Web.LastStatus("/Patch/b.txt"), 200);
  // The songs found in the music folder are still there (none was deleted by the scan).
  for (const char* song : {"song1001", "song1002", "song1003"})
    EXPECT_TRUE(std::filesystem::exists(Install() + "/Music/" + song + ".kxn")) << song;
}

TEST_F(DriveRunTest, MistakesAreRefusedBeforeTheClientStarts) {
  Outcome run = Drive("-", "wait 10\nclick 900 10\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("standard input: line 2: x must be 0 to 799, not 900"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  run = RunProgram({RIVVA_DRIVE_PATH, "--folder", Install(), "--", "0"}, "", m_Dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage: rivva-drive"), std::string::npos) << run.err;
  run = RunProgram({RIVVA_DRIVE_PATH, "--help"}, "", m_Dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("expect screen N within MS"), std::string::npos) << run.out;
}

// What some scripts' shots must show, checked after the run: the script's name, and the check with
// the run's events and the shots folder.
using ShotCheck = void (*)(const std::vector<Event>& events, const std::string& shots);

uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[static_cast<size_t>(y) * 800 + x]; }

uint32_t TimeOf(const std::vector<Event>& events, const std::string& text) {
  for (const Event& e : events)
    if (e.text == text) return e.t;
  return 0;
}

// The intro's white rule (100..699, 460..479) has red and blue at 255 (green at 251: the picture's
// five bits widened to the screen's six), presented as 255 * level / 256, that is level - 1 for the
// levels 1 to 255 of the fade, which steps up by 3 every 30 ms and more.
void CheckIntroFade(const std::vector<Event>& events, const std::string& shots) {
  const std::vector<uint32_t> early = ReadPng(shots + "/intro-early.png");
  const std::vector<uint32_t> later = ReadPng(shots + "/intro-later.png");
  ASSERT_EQ(early.size(), 800u * 600u);
  ASSERT_EQ(later.size(), 800u * 600u);
  const uint32_t a = At(early, 400, 470), b = At(later, 400, 470);
  // The ramp is the same for every channel.
  EXPECT_EQ(a >> 16, a & 0xFF);
  EXPECT_EQ(b >> 16, b & 0xFF);
  const int first = static_cast<int>(a & 0xFF) + 1, second = static_cast<int>(b & 0xFF) + 1;
  EXPECT_EQ(first % 3, 0) << first;
  EXPECT_EQ(second % 3, 0) << second;
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_LT(second, 256);
  // No more steps than the time between the shots allows.
  const uint32_t between = TimeOf(events, "shot intro-later.png") - TimeOf(events, "shot intro-early.png");
  EXPECT_LE((second - first) / 3, static_cast<int>(between / 30) + 1) << between;
  // The login screen comes at full brightness: its footer is drawn in the panel edge colour.
  const std::vector<uint32_t> login = ReadPng(shots + "/login.png");
  ASSERT_EQ(login.size(), 800u * 600u);
  EXPECT_NE(At(login, 400, 470), b);
}

// No leaves the screen exactly as it was, but for the caret blinking in the focused id box; the
// question's frame was over it.
void CheckQuitQuestion(const std::vector<Event>&, const std::string& shots) {
  std::vector<uint32_t> before = ReadPng(shots + "/before-question.png");
  const std::vector<uint32_t> asked = ReadPng(shots + "/question.png");
  std::vector<uint32_t> after = ReadPng(shots + "/after-no.png");
  ASSERT_EQ(before.size(), 800u * 600u);
  ASSERT_EQ(after.size(), 800u * 600u);
  for (int y = 404; y < 424; ++y)
    for (int x = 334; x < 504; ++x) before[static_cast<size_t>(y) * 800 + x] = after[static_cast<size_t>(y) * 800 + x];
  EXPECT_TRUE(before == after);
  EXPECT_NE(At(asked, 300, 300), At(before, 300, 300));
}

// The drawn arrow: its black edge at the pointer and its white inside below it.
bool ArrowAt(const std::vector<uint32_t>& frame, int x, int y) {
  if (frame.size() != 800u * 600u || At(frame, x, y) != 0) return false;
  const uint32_t inside = At(frame, x + 1, y + 3);
  return (inside >> 16) >= 0xF0 && ((inside >> 8) & 0xFF) >= 0xF0 && (inside & 0xFF) >= 0xF0;
}

void CheckCursorMode(const std::vector<Event>&, const std::string& shots) {
  EXPECT_TRUE(ArrowAt(ReadPng(shots + "/cursor-drawn.png"), 600, 150));
  EXPECT_FALSE(ArrowAt(ReadPng(shots + "/cursor-system.png"), 600, 150));
  EXPECT_TRUE(ArrowAt(ReadPng(shots + "/cursor-drawn-again.png"), 600, 150));
}

// The notice's text is drawn in its label (white on the frame).
void CheckNotice(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> frame = ReadPng(shots + "/notice.png");
  ASSERT_EQ(frame.size(), 800u * 600u);
  int white = 0;
  for (int y = 264; y < 324; ++y)
    for (int x = 266; x < 534; ++x) white += At(frame, x, y) == 0xFFFFFF;  // the label's own colour
  EXPECT_GT(white, 50);
}

// The option dialogs' lit colour (a choice that is the current one, a lane lit in test mode).
bool IsLit(uint32_t pixel) {
  const uint32_t r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return r >= 0xF0 && g >= 0xB0 && g <= 0xDC && b <= 0x58;
}

// The texts after a prefix of every event line that starts with it, in order.
std::vector<std::string> Values(const std::vector<Event>& events, const std::string& prefix) {
  std::vector<std::string> values;
  for (const Event& e : events)
    if (e.text.rfind(prefix, 0) == 0) values.push_back(e.text.substr(prefix.size()));
  return values;
}

// The new keys on the caps; the held key's lane lit below its cap, dark again once released.
void CheckKeyConfig(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> open = ReadPng(shots + "/keys-open.png");
  const std::vector<uint32_t> changed = ReadPng(shots + "/keys-new.png");
  const std::vector<uint32_t> held = ReadPng(shots + "/keys-test.png");
  const std::vector<uint32_t> released = ReadPng(shots + "/keys-test-released.png");
  for (const auto* frame : {&open, &changed, &held, &released}) ASSERT_EQ(frame->size(), 800u * 600u);
  int differing = 0;  // lane 1's cap: S, then Z
  for (int y = 216; y < 264; ++y)
    for (int x = 174; x < 222; ++x) differing += At(open, x, y) != At(changed, x, y);
  EXPECT_GT(differing, 20);
  EXPECT_TRUE(IsLit(At(held, 305, 310))) << std::hex << At(held, 305, 310);
  EXPECT_FALSE(IsLit(At(held, 240, 310)));  // lane 2 stays dark
  EXPECT_EQ(At(released, 305, 310), At(open, 305, 310));
}

// The offline device heard the menu music at full volume and then at the effect volume the held
// arrow left, by as much as that volume's attenuation (1000 ln(v / 255) hundredths of a decibel).
void CheckSoundOptions(const std::vector<Event>& events, const std::string&) {
  std::vector<std::string> levels = Values(events, "sound ");
  std::erase_if(levels, [](const std::string& v) { return v.rfind("effect ", 0) == 0; });
  const std::vector<std::string> volumes = Values(events, "option Sound BGVolume ");
  ASSERT_EQ(levels.size(), 2u);
  ASSERT_EQ(volumes.size(), 3u);
  const double full = std::stod(levels[0]), lower = std::stod(levels[1]);
  const int v = std::stoi(volumes[1]);
  EXPECT_EQ(volumes[2], volumes[1]);  // kept by Save
  EXPECT_GT(full, 1000.0);
  EXPECT_LT(v, 255);
  EXPECT_GE(v, 150);
  const double gain = std::pow(10.0, 1000.0 * std::log(v / 255.0) / 2000.0);
  EXPECT_NEAR(lower / full, gain, 0.05) << full << " " << lower << " at " << v;
}

// The chosen pictures lit after Save, and again after the tabs brought the dialog back.
void CheckDisplayOptions(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> open = ReadPng(shots + "/display-open.png");
  const std::vector<uint32_t> changed = ReadPng(shots + "/display-changed.png");
  const std::vector<uint32_t> again = ReadPng(shots + "/display-again.png");
  for (const auto* frame : {&open, &changed, &again}) ASSERT_EQ(frame->size(), 800u * 600u);
  const struct {
    int x, y;
    bool before, after;
  } choices[] = {{521, 179, true, true},    // 2D
                 {313, 179, false, false},  // level 2
                 {313, 253, false, true},   // equaliser on
                 {417, 253, true, false},   // equaliser off
                 {313, 303, false, true},   // note type 1
                 {393, 353, true, false},   // note tail 2
                 {553, 353, false, true}};  // note tail 0
  for (const auto& c : choices) {
    EXPECT_EQ(IsLit(At(open, c.x, c.y)), c.before) << c.x << "," << c.y;
    EXPECT_EQ(IsLit(At(changed, c.x, c.y)), c.after) << c.x << "," << c.y;
    EXPECT_EQ(IsLit(At(again, c.x, c.y)), c.after) << c.x << "," << c.y;
  }
}

// The inked runs of a row of a box's text with the fixed-cell font: 4 pixels wide for a narrow
// character, 10 for a double-byte one, in white, or in black on the selection's highlight.
std::vector<int> InkRuns(const std::vector<uint32_t>& frame, int y, int x0, int x1) {
  std::vector<int> runs;
  int run = 0;
  for (int x = x0; x < x1; ++x) {
    const uint32_t p = At(frame, x, y);
    if (p == 0xFFFFFF || p == 0) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run > 0) runs.push_back(run);
  return runs;
}

// The caret, when the shot fell in a half-second that shows it, joins the last character's run.
void ExpectText(std::vector<int> runs, std::vector<int> cells, const std::string& what) {
  if (!runs.empty() && !cells.empty() && runs.back() == cells.back() + 4) runs.back() = cells.back();
  EXPECT_EQ(runs, cells) << what;
}

// The id box's text starts at 339 (its rectangle 6 pixels left of the layout's, 5 inside), its
// characters' ink in rows 410 to 418; the password box's 40 pixels lower.
void CheckEditBoxes(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> composing = ReadPng(shots + "/composing.png");
  const std::vector<uint32_t> committed = ReadPng(shots + "/committed.png");
  const std::vector<uint32_t> pasted = ReadPng(shots + "/pasted.png");
  ASSERT_EQ(composing.size(), 800u * 600u);
  ASSERT_EQ(committed.size(), 800u * 600u);
  ASSERT_EQ(pasted.size(), 800u * 600u);
  // "demo" and the composition "文字" behind it, highlighted or plain as the blink has it.
  EXPECT_EQ(InkRuns(composing, 414, 336, 500), (std::vector<int>{4, 4, 4, 4, 10, 10}));
  int highlight = 0;
  for (int x = 363; x < 387; ++x) highlight += At(composing, x, 407) == 0x9CBADE;  // COLORREF 0xDEBA9C
  EXPECT_TRUE(highlight == 0 || highlight == 24) << highlight;
  ExpectText(InkRuns(committed, 414, 336, 500), {4, 4, 4, 4, 10, 10}, "committed");
  EXPECT_NE(At(committed, 370, 407), 0x9CBADE);  // part of the text now: no highlight
  // "粘贴 x" pasted over the whole text; the password box shows a star for every byte of "pw中".
  ExpectText(InkRuns(pasted, 414, 336, 500), {10, 10, 4}, "pasted");
  EXPECT_EQ(InkRuns(pasted, 454, 336, 500), (std::vector<int>{4, 4, 4, 4}));
}

// Whether a pixel is within 12 of the colour in each channel.
bool Near(uint32_t pixel, uint32_t colour) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 12)
      return false;
  return true;
}

constexpr uint32_t kDemoPageBody = 0x101830;  // the demo site's page background
constexpr uint32_t kPageArea = 0xC6CEFF;      // the edge of the area where the page would be

// With Chromium the community's page shows its own pixels over the page area (the frame of the
// area is covered); without an engine the area shows.
void CheckWebScreens(const std::vector<Event>&, const std::string& shots) {
  const bool chromium = !plat::FindChromium().empty();
  for (const char* shot : {"community.png", "payment.png", "webfeature.png"}) {
    const std::vector<uint32_t> frame = ReadPng(shots + "/" + shot);
    ASSERT_EQ(frame.size(), 800u * 600u) << shot;
    EXPECT_EQ(Near(At(frame, 400, 400), kDemoPageBody), chromium) << shot;
    EXPECT_NE(Near(At(frame, 21, 300), kPageArea), chromium) << shot;
  }
}

void CheckWebScreensNoBrowser(const std::vector<Event>&, const std::string& shots) {
  for (const char* shot : {"community-no-browser.png", "payment-no-browser.png", "webfeature-no-browser.png"}) {
    const std::vector<uint32_t> frame = ReadPng(shots + "/" + shot);
    ASSERT_EQ(frame.size(), 800u * 600u) << shot;
    EXPECT_FALSE(Near(At(frame, 400, 400), kDemoPageBody)) << shot;
    EXPECT_TRUE(Near(At(frame, 21, 300), kPageArea)) << shot;
  }
}

// Ink: pixels of a box that differ from the colour at its top-left corner.
int InkIn(const std::vector<uint32_t>& frame, int left, int top, int right, int bottom) {
  int ink = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ink += At(frame, x, y) != At(frame, left, top) ? 1 : 0;
  return ink;
}

// The lobby's six rows (the demo layout: 596 x 40 at (14, 62), 44 apart) show the first six of the
// server's seven rooms: their background, a title and the players; the next page only the seventh.
void CheckLobbyRooms(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> rooms = ReadPng(shots + "/lobby-rooms.png");
  const std::vector<uint32_t> next = ReadPng(shots + "/lobby-next.png");
  ASSERT_EQ(rooms.size(), 800u * 600u);
  ASSERT_EQ(next.size(), 800u * 600u);
  const uint32_t background = At(rooms, 300, 62 + 37);
  for (int i = 0; i < 6; ++i) {
    const int top = 62 + 44 * i;
    EXPECT_EQ(At(rooms, 300, top + 37), background) << i;
    EXPECT_GT(InkIn(rooms, 78, top + 4, 360, top + 18), 20) << "title of row " << i;
    EXPECT_GT(InkIn(rooms, 384, top + 4, 450, top + 18), 20) << "players of row " << i;
  }
  EXPECT_GT(InkIn(next, 78, 66, 360, 80), 20);
  EXPECT_NE(At(next, 300, 62 + 44 + 37), background);  // the second row is empty
}

// The chat log's line k (the demo layout: 580 x 168 at (14, 366), 17-pixel lines) has ink.
int ChatLineInk(const std::vector<uint32_t>& frame, int k) { return InkIn(frame, 16, 367 + 17 * k, 592, 381 + 17 * k); }

// The chat log holds the player's line and the other player's answer, and nothing more.
void CheckLobbyChat(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> chat = ReadPng(shots + "/lobby-chat.png");
  ASSERT_EQ(chat.size(), 800u * 600u);
  EXPECT_GT(ChatLineInk(chat, 0), 20);
  EXPECT_GT(ChatLineInk(chat, 1), 20);
  EXPECT_EQ(ChatLineInk(chat, 2), 0);
}

// One whisper went out: the one to oneself never left the client.
void CheckLobbyWhisper(const std::vector<Event>& events, const std::string& shots) {
  int whispers = 0;
  for (const Event& e : events) whispers += e.text == "send 2017" ? 1 : 0;
  EXPECT_EQ(whispers, 1);
  const std::vector<uint32_t> log = ReadPng(shots + "/lobby-whisper.png");
  ASSERT_EQ(log.size(), 800u * 600u);
  // The echo, the answer, the next line and its echo.
  for (int line = 0; line < 4; ++line) EXPECT_GT(ChatLineInk(log, line), 20) << line;
  EXPECT_EQ(ChatLineInk(log, 4), 0);
}

// The password dialog's join names the locked room 1; the join that quick join sent names room 0,
// the only one its rules allow.
void CheckQuickJoinRoom(const srv::TestServer& server) {
  std::vector<uint32_t> rooms;
  for (const srv::Received& r : server.GetReceived())
    if (r.message.opcode == 3002 && r.message.payload.size() >= 4)
      rooms.push_back(static_cast<uint32_t>(r.message.payload[0]) | r.message.payload[1] << 8 |
                      r.message.payload[2] << 16 | static_cast<uint32_t>(r.message.payload[3]) << 24);
  EXPECT_EQ(rooms, (std::vector<uint32_t>{1, 0}));
}

bool Bright(uint32_t pixel) { return (pixel >> 16) >= 0xC0 && ((pixel >> 8) & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0; }

// A digit of the demo's note-count sheet (seven segments, 8 x 9, white) with its top-left at
// (x, y): its value; -2 for a blank place, -1 for anything else.
int SegmentDigit(const std::vector<uint32_t>& frame, int x, int y) {
  static const int kPoints[7][2] = {{4, 0}, {7, 2}, {7, 6}, {4, 8}, {0, 6}, {0, 2}, {4, 4}};  // a to g
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  uint8_t bits = 0;
  for (int s = 0; s < 7; ++s)
    if (Bright(At(frame, x + kPoints[s][0], y + kPoints[s][1]))) bits |= static_cast<uint8_t>(1 << s);
  for (int d = 0; d < 10; ++d)
    if (kSegments[d] == bits) return d;
  return bits == 0 ? -2 : -1;
}

// A count as the digit renderer draws it: the units at x, each further digit 10 pixels to the left,
// a 1 one pixel to the right of its place. -1 when no number stands there.
int ReadCount(const std::vector<uint32_t>& frame, int x, int y) {
  int value = 0, scale = 1;
  for (int place = 0; place < 4; ++place, scale *= 10) {
    int digit = SegmentDigit(frame, x - 10 * place, y);
    if (digit == -2 && SegmentDigit(frame, x - 10 * place + 1, y) == 1) digit = 1;
    if (digit < 0) return place == 0 ? -1 : value;
    value += digit * scale;
  }
  return value;
}

// Pixels of the lanes (above the judgement line) in the colours of the demo's note pictures.
int NotePixels(const std::vector<uint32_t>& frame) {
  static const int kEdges[3][3] = {{154, 151, 154}, {80, 113, 170}, {170, 140, 80}};
  int n = 0;
  for (int y = 0; y < 470; ++y)
    for (int x = 5; x < 192; ++x) {
      const uint32_t p = At(frame, x, y);
      const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
      for (const auto& c : kEdges)
        if (std::abs(r - c[0]) <= 10 && std::abs(g - c[1]) <= 10 && std::abs(b - c[2]) <= 10) ++n;
    }
  return n;
}

// The play screen: notes in the lanes, the judgement line with its glow, and the HUD's score.
void CheckPlayFrame(const std::vector<uint32_t>& frame) {
  ASSERT_EQ(frame.size(), 800u * 600u);
  EXPECT_GT(NotePixels(frame), 20);
  const uint32_t line = At(frame, 100, 481);  // below the glow
  EXPECT_GE(line >> 16, 0xC0u);
  EXPECT_LT(line & 0xFF, 0x80u);
  const uint32_t glow = At(frame, 100, 444);
  EXPECT_GT((glow >> 8) & 0xFF, glow >> 16);  // teal, brightest at its middle row
  int score = 0;                              // the score's yellow digits
  for (int y = 567; y < 595; ++y)
    for (int x = 157; x < 194; ++x) score += (At(frame, x, y) >> 16) >= 0xE0 && (At(frame, x, y) & 0xFF) < 0xC0;
  EXPECT_GT(score, 20);
}

// The notes' shot and the counts of the HUD at the end: the script's taps made 9 COOL, 2 GOOD,
// 1 BAD and left 4 notes to pass; the longest run of hits was five (shown as four).
void CheckTutorialShots(const std::string& shots, const std::string& notes, const std::string& last) {
  CheckPlayFrame(ReadPng(shots + "/" + notes));
  const std::vector<uint32_t> end = ReadPng(shots + "/" + last);
  ASSERT_EQ(end.size(), 800u * 600u);
  EXPECT_EQ(ReadCount(end, 305, 534), 9);  // COOL
  EXPECT_EQ(ReadCount(end, 375, 534), 2);  // GOOD
  EXPECT_EQ(ReadCount(end, 305, 544), 1);  // BAD
  EXPECT_EQ(ReadCount(end, 375, 544), 4);  // MISS
  EXPECT_EQ(ReadCount(end, 375, 515), 4);  // maximum combo
}

void CheckTutorial(const std::vector<Event>&, const std::string& shots) {
  CheckTutorialShots(shots, "tutorial-notes.png", "tutorial-end.png");
}

// The same counts with the lane keys the key dialog saved.
void CheckTutorialWithNewKeys(const std::vector<Event>&, const std::string& shots) {
  CheckTutorialShots(shots, "keys-play-notes.png", "keys-play-end.png");
}

// The result screen of a versus game of two after its slide: the outcome picture (yellow) and a
// row for each player, in their teams' colour boxes.
void CheckTwoPlayerResult(const std::vector<uint32_t>& result) {
  ASSERT_EQ(result.size(), 800u * 600u);
  int outcome = 0;
  for (int y = 160; y < 200; ++y)
    for (int x = 40; x < 240; ++x) outcome += (At(result, x, y) >> 16) >= 0xE0 && (At(result, x, y) & 0xFF) < 0x80;
  EXPECT_GT(outcome, 100);
  // Two rows with their boxes; none below them.
  const uint32_t first = At(result, 720, 320), second = At(result, 720, 342), none = At(result, 720, 380);
  EXPECT_NE(first, none);
  EXPECT_NE(second, none);
  EXPECT_NE(first, second);  // two teams, two colours
}

// The versus game's frame and its result.
void CheckRoomGame(const std::vector<Event>&, const std::string& shots) {
  CheckPlayFrame(ReadPng(shots + "/room-play.png"));
  CheckTwoPlayerResult(ReadPng(shots + "/room-result.png"));
}

// The pixels of a box of two shots that differ.
int ChangedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right,
                  int bottom) {
  int changed = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) changed += At(a, x, y) != At(b, x, y);
  return changed;
}

// The item shop: the preview avatar wears the jeans it tried on (the legs change, nothing beside
// the avatar view), the cart row names them, and the sold cap's bag slot is empty afterwards.
void CheckItemShop(const std::vector<Event>&, const std::string& shots) {
  if (const char* keep = std::getenv("RIVVA_TEST_SHOTS"))
    for (const char* name : {"shop-sets", "shop-tried", "shop-cart", "shop-sell", "shop-sold", "shop-payment",
                             "shop-bought", "shop-items", "shop-worn"})
      std::filesystem::copy_file(shots + "/" + name + ".png", std::string(keep) + "/" + name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
  const std::vector<uint32_t> sets = ReadPng(shots + "/shop-sets.png"), tried = ReadPng(shots + "/shop-tried.png");
  const std::vector<uint32_t> cart = ReadPng(shots + "/shop-cart.png"), sold = ReadPng(shots + "/shop-sold.png");
  const std::vector<uint32_t> sell = ReadPng(shots + "/shop-sell.png");
  for (const auto* shot : {&sets, &tried, &cart, &sold, &sell}) ASSERT_EQ(shot->size(), 800u * 600u);
  EXPECT_GT(ChangedPixels(sets, tried, 20, 180, 232, 290), 200);  // the legs of the preview
  EXPECT_GT(ChangedPixels(tried, cart, 254, 502, 504, 521), 20);  // the first cart row
  EXPECT_GT(ChangedPixels(sell, sold, 250, 520, 294, 564), 100);  // the cap left the bag's first slot
  // Bought: the jeans came into the bag's fourth slot; worn on the my-items screen they leave it.
  const std::vector<uint32_t> payment = ReadPng(shots + "/shop-payment.png"),
                              bought = ReadPng(shots + "/shop-bought.png");
  const std::vector<uint32_t> items = ReadPng(shots + "/shop-items.png"), worn = ReadPng(shots + "/shop-worn.png");
  for (const auto* shot : {&payment, &bought, &items, &worn}) ASSERT_EQ(shot->size(), 800u * 600u);
  EXPECT_GT(ChangedPixels(sets, bought, 400, 520, 444, 564), 100);
  EXPECT_GT(ChangedPixels(items, worn, 400, 440, 444, 484), 100);
  EXPECT_GT(ChangedPixels(items, worn, 40, 150, 130, 210), 100);  // the avatar's legs wear them
}

// The music shop: the song picked on the page fills the first cart row; once paid, the page
// offers one song fewer (its list moves up by a row).
void CheckMusicShop(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> page = ReadPng(shots + "/mshop-page.png"), picked = ReadPng(shots + "/mshop-picked.png");
  const std::vector<uint32_t> bought = ReadPng(shots + "/mshop-bought.png");
  for (const auto* shot : {&page, &picked, &bought}) ASSERT_EQ(shot->size(), 800u * 600u);
  EXPECT_GT(ChangedPixels(page, picked, 400, 400, 780, 419), 20);  // the first cart row
  EXPECT_GT(ChangedPixels(page, bought, 4, 44, 384, 420), 200);    // the song list
}

// My items: the worn cap shows on the avatar's head and in its box, and has left the bag.
void CheckMyItems(const std::vector<Event>&, const std::string& shots) {
  if (const char* keep = std::getenv("RIVVA_TEST_SHOTS"))
    for (const char* name : {"items-before", "items-worn"})
      std::filesystem::copy_file(shots + "/" + name + ".png", std::string(keep) + "/" + name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
  const std::vector<uint32_t> before = ReadPng(shots + "/items-before.png");
  const std::vector<uint32_t> worn = ReadPng(shots + "/items-worn.png");
  ASSERT_EQ(before.size(), 800u * 600u);
  ASSERT_EQ(worn.size(), 800u * 600u);
  EXPECT_GT(ChangedPixels(before, worn, 360, 60, 450, 140), 100);   // the hat's box
  EXPECT_GT(ChangedPixels(before, worn, 250, 440, 294, 484), 100);  // the bag's first slot
}

// Pixels in the box in the colour of the channel rows' lit lamps.
int LampPixels(const std::vector<uint32_t>& frame, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t p = At(frame, x, y);
      n += ((p >> 8) & 0xFF) > 200 && (p >> 16) < 100 && (p & 0xFF) < 130;
    }
  return n;
}

// Before a planet is chosen no rows show and the notice board stands where the page would (no
// browser engine runs); once the list has come the rows light their lamps by their users; the next
// page shows other rows.
void CheckChannelRows(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> planets = ReadPng(shots + "/channel-planets.png");
  const std::vector<uint32_t> rows = ReadPng(shots + "/channel-rows.png");
  const std::vector<uint32_t> page2 = ReadPng(shots + "/channel-page2.png");
  ASSERT_EQ(planets.size(), 800u * 600u);
  ASSERT_EQ(rows.size(), 800u * 600u);
  ASSERT_EQ(page2.size(), 800u * 600u);
  EXPECT_EQ(LampPixels(planets, 560, 40, 780, 564), 0);
  int yellow = 0;  // the notice board's title
  for (int y = 180; y < 230; ++y)
    for (int x = 200; x < 360; ++x) yellow += (At(planets, x, y) >> 16) > 200 && (At(planets, x, y) & 0xFF) < 120;
  EXPECT_GT(yellow, 100);
  EXPECT_GT(LampPixels(rows, 570, 76, 770, 496), 500);
  int changed = 0;
  for (int y = 76; y < 496; ++y)
    for (int x = 570; x < 600; ++x) changed += At(rows, x, y) != At(page2, x, y);
  EXPECT_GT(changed, 200);
}

// With the browser engine the notice page's own pixels stand over the notice area (the demo page's
// dark blue background and its light text), not the board the window-less path shows.
void CheckPatchPage(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> page = ReadPng(shots + "/patch-page.png");
  ASSERT_EQ(page.size(), 800u * 600u);
  int background = 0, light = 0, yellow = 0;
  for (int y = 172; y < 498; ++y)
    for (int x = 22; x < 538; ++x) {
      const uint32_t p = At(page, x, y);
      const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      background += r < 0x20 && g >= 0x10 && g < 0x28 && b >= 0x28 && b < 0x40;  // #101830
      light += r > 200 && g > 200 && b > 200;
      yellow += r > 200 && g > 180 && b < 120;
    }
  EXPECT_GT(background, 100000);  // most of the 516 x 326 area
  EXPECT_GT(light, 50);           // its text
  EXPECT_EQ(yellow, 0);
}

// The whole game: the room's play frame near the song's end shows the counts the script's presses
// make (27 COOL, 2 GOOD, 1 BAD, 2 MISS; the longest run, notes 16 to 26, shown as 10); the result
// screen has the outcome picture and a row for each of the two players, in their teams' colours;
// after the purchase the shop's bag shows the beret in its first slot.
void CheckGame(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> end = ReadPng(shots + "/game-play-end.png");
  ASSERT_EQ(end.size(), 800u * 600u);
  EXPECT_EQ(ReadCount(end, 305, 534), 27);  // COOL
  EXPECT_EQ(ReadCount(end, 375, 534), 2);   // GOOD
  EXPECT_EQ(ReadCount(end, 305, 544), 1);   // BAD
  EXPECT_EQ(ReadCount(end, 375, 544), 2);   // MISS
  EXPECT_EQ(ReadCount(end, 375, 515), 10);  // maximum combo
  CheckTwoPlayerResult(ReadPng(shots + "/game-result.png"));
  // The approval's emoticon (the demo's balloon, white inside) over the host's card (slot 0 of the
  // demo layout at (10, 64), the emoticon 75 to the right and 5 up), and not there before.
  auto white = [](const std::vector<uint32_t>& frame) {
    int n = 0;
    for (int y = 59; y < 83; ++y)
      for (int x = 85; x < 145; ++x) n += Near(At(frame, x, y), 0xFFFFFF) ? 1 : 0;
    return n;
  };
  const std::vector<uint32_t> room = ReadPng(shots + "/game-room.png");
  const std::vector<uint32_t> said = ReadPng(shots + "/game-emoticon.png");
  ASSERT_EQ(said.size(), 800u * 600u);
  EXPECT_GT(white(said), 600);
  EXPECT_LT(white(room), 100);
  const std::vector<uint32_t> cart = ReadPng(shots + "/game-shop-cart.png");
  const std::vector<uint32_t> bought = ReadPng(shots + "/game-shop-bought.png");
  ASSERT_EQ(cart.size(), 800u * 600u);
  ASSERT_EQ(bought.size(), 800u * 600u);
  EXPECT_GT(ChangedPixels(cart, bought, 250, 520, 294, 564), 100);  // the bag's first slot
}

// The music selection's hover frame over the row under the mouse: the second row's when the pick
// was made, the third row's after the move (the demo rows: x 100, from y 112, 24 apart; the frame
// one pixel above).
void CheckWaitingPick(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> chosen = ReadPng(shots + "/pick-chosen.png");
  const std::vector<uint32_t> hover = ReadPng(shots + "/pick-hover.png");
  ASSERT_EQ(chosen.size(), 800u * 600u);
  ASSERT_EQ(hover.size(), 800u * 600u);
  const int row2 = 112 + 24 - 1, row3 = 112 + 48 - 1;
  EXPECT_NE(At(chosen, 200, row2), At(chosen, 200, row3));
  EXPECT_EQ(At(hover, 200, row3), At(chosen, 200, row2));
  EXPECT_NE(At(hover, 200, row2), At(chosen, 200, row2));
}

// The put-out player's card is empty afterwards (his avatar at (80, 120) of the demo layout is gone),
// the closed slot 2 shows its closed picture and shows the open card again once opened.
void CheckWaitingKick(const std::vector<Event>&, const std::string& shots) {
  const std::vector<uint32_t> joined = ReadPng(shots + "/kick-joined.png"), done = ReadPng(shots + "/kick-done.png");
  const std::vector<uint32_t> closed = ReadPng(shots + "/kick-closed.png"),
                              opened = ReadPng(shots + "/kick-opened.png");
  for (const auto* frame : {&joined, &done, &closed, &opened}) ASSERT_EQ(frame->size(), 800u * 600u);
  EXPECT_NE(At(joined, 80, 120), At(done, 80, 120));
  EXPECT_EQ(At(done, 80, 120), At(done, 372, 120));  // as empty as the open slot 2
  EXPECT_NE(At(closed, 340, 120), At(done, 340, 120));
  EXPECT_EQ(At(opened, 340, 120), At(done, 340, 120));
}

ShotCheck CheckOf(const std::string& script) {
  if (script == "waiting-kick.drive") return CheckWaitingKick;
  if (script == "waiting-pick.drive") return CheckWaitingPick;
  if (script == "web-screens.drive") return CheckWebScreens;
  if (script == "web-screens-no-browser.drive") return CheckWebScreensNoBrowser;
  if (script == "lobby-rooms.drive") return CheckLobbyRooms;
  if (script == "lobby-chat.drive") return CheckLobbyChat;
  if (script == "lobby-whisper.drive") return CheckLobbyWhisper;
  if (script == "item-shop.drive") return CheckItemShop;
  if (script == "music-shop.drive") return CheckMusicShop;
  if (script == "my-items.drive") return CheckMyItems;
  if (script == "edit-boxes.drive") return CheckEditBoxes;
  if (script == "tutorial.drive") return CheckTutorial;
  if (script == "tutorial-keys.drive") return CheckTutorialWithNewKeys;
  if (script == "room-game.drive") return CheckRoomGame;
  if (script == "intro-fade.drive") return CheckIntroFade;
  if (script == "quit-question.drive") return CheckQuitQuestion;
  if (script == "cursor-mode.drive") return CheckCursorMode;
  if (script == "notices.drive") return CheckNotice;
  if (script == "key-config.drive") return CheckKeyConfig;
  if (script == "sound-options.drive") return CheckSoundOptions;
  if (script == "display-options.drive") return CheckDisplayOptions;
  if (script == "login-channel.drive") return CheckChannelRows;
  if (script == "patch-page.drive") return CheckPatchPage;
  if (script == "game.drive") return CheckGame;
  return nullptr;
}

// Every script in the scripts folder runs to its end (status 0), prints the event lines it
// expects in its "#= " lines, and each of its shots is an 800 x 600 PNG; the shots of some scripts
// are checked for what they show.
class DriveScriptRun : public DriveRunTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DriveScriptRun, RunsToItsEnd) {
  const std::string path = std::string(RIVVA_DRIVE_SCRIPTS) + "/" + GetParam();
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::vector<std::string> wanted, shots;
  std::vector<Step> steps;
  std::string line, text, error;
  bool noBrowser = false;
  while (std::getline(file, line)) {
    if (line.rfind("#= ", 0) == 0) wanted.push_back(line.substr(3));
    // "#browser none": the client runs without a browser engine, as where none is installed.
    if (line == "#browser none") noBrowser = true;
    // "#browser chromium": the script needs a page in the browser engine.
    if (line == "#browser chromium" && plat::FindChromium().empty()) GTEST_SKIP() << "no Chromium installed";
    text += line + "\n";
  }
  ASSERT_TRUE(drive::ParseScript(text, steps, error)) << error;
  for (const Step& s : steps)
    if (s.kind == Step::Kind::Shot) shots.push_back(s.text);
  // A script's companion NAME.server is the test server's script for the run.
  // A line "#server lobby" has the server play the demo's lobby.
  const std::filesystem::path companion = std::filesystem::path(path).replace_extension(".server");
  const bool lobby = text.find("#server lobby\n") != std::string::npos;
  if (std::filesystem::exists(companion) || lobby) {
    std::vector<srv::ScriptStep> serverSteps;
    if (std::filesystem::exists(companion)) {
      std::ifstream serverFile(companion);
      std::stringstream serverText;
      serverText << serverFile.rdbuf();
      ASSERT_TRUE(srv::ParseScript(serverText.str(), serverSteps, error)) << companion << ": " << error;
    }
    ASSERT_TRUE(StartServer(std::move(serverSteps), lobby));
  }

  if (noBrowser) setenv("RIVVA_BROWSER", "none", 1);
  const Outcome run = Drive(path);
  if (noBrowser) unsetenv("RIVVA_BROWSER");
  EXPECT_TRUE(m_Server.GetErrors().empty()) << m_Server.GetErrors().front();
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<Event> events = ParseEvents(run.out);
  ExpectInOrder(events, wanted, run.out);
  for (size_t i = 1; i < events.size(); ++i) EXPECT_GE(events[i].t, events[i - 1].t) << run.out;
  for (const std::string& shot : shots) {
    EXPECT_EQ(PngSize(Shots() + "/" + shot), std::make_pair(800, 600)) << shot;
  }
  if (ShotCheck check = CheckOf(GetParam())) check(events, Shots());
  if (GetParam() == "lobby-join.drive") CheckQuickJoinRoom(m_Server);
  // RIVVA_DRIVE_KEEP_SHOTS=DIR keeps the shots of every run for a look.
  if (const char* keep = std::getenv("RIVVA_DRIVE_KEEP_SHOTS")) {
    std::error_code ec;
    std::filesystem::create_directories(keep, ec);
    for (const std::string& shot : shots)
      std::filesystem::copy_file(Shots() + "/" + shot, std::filesystem::path(keep) / shot,
                                 std::filesystem::copy_options::overwrite_existing, ec);
  }
}

std::vector<std::string> ScriptNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(RIVVA_DRIVE_SCRIPTS, ec))
    if (entry.path().extension() == ".drive") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : std::filesystem::path(info.param).stem().string())
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, DriveScriptRun, ::testing::ValuesIn(ScriptNames()), TestName);

}  // namespace
