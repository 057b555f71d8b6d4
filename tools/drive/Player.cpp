// The player of rivva-drive: steps against the client's clock, SDL events, shots and event lines.
#include "drive/Player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "Display/Display.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Platform/Clock.h"
#include "Platform/Settings.h"
#include "Platform/Text.h"
#include "Platform/Video.h"
#include "Platform/Window.h"
#include "Platform/WindowSdl.h"
#include "Screens/ScreenApp.h"
#include "Screens/TutorialStart.h"
#include "Songs/SongList.h"
#include "System/System.h"
#include "Utility/Timer.h"
#include "drive/KeyMap.h"
#include "drive/PngFile.h"

namespace drive {

namespace {

// How long a shot waits for the first presented frame.
constexpr uint32_t kFirstFrameWait = 5000;
// The chart clock's lead-in before the song's time 0.
constexpr uint32_t kLeadInMs = 2000;

// A code page 936 text of the client as a quoted UTF-8 text of a line.
std::string Quote(const std::string& utf8) {
  // Keeps an event on one line whatever the text holds: a tab becomes \x09 and a line feed \n.
  // Bytes from 0x80 up pass unchanged, so UTF-8 characters stay whole.
  std::string out = "\"";
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string QuoteCp936(const char* text) { return Quote(plat::Cp936ToUtf8(text != nullptr ? text : "")); }

// The modifier bit an SDL scancode holds, 0 for other keys.
uint16_t ModifierOf(int scancode) {
  // Left and right keys have bits of their own, so releasing one Shift while the other is held
  // leaves the other's bit set in Push.
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
      return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
      return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL:
      return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL:
      return KMOD_RCTRL;
    case SDL_SCANCODE_LALT:
      return KMOD_LALT;
    case SDL_SCANCODE_RALT:
      return KMOD_RALT;
    default:
      return 0;
  }
}

// The SDL window id of the client's main window; 0 while there is none.
uint32_t MainWindowId() {
  // SDL uses 0 for no window, so FrameToWindow then finds no renderer and leaves its coordinates
  // as they are.
  if (g_pSystem == nullptr) return 0;
  SDL_Window* window = plat::GetSdlWindow(g_pSystem->GetWindowHandle());
  return window != nullptr ? SDL_GetWindowID(window) : 0;
}

// The window position that SDL maps back to the frame position (x, y): full screen on a larger
// desktop the window shows the frame scaled, and SDL turns a pointer event's window position into
// a frame position (truncating) before the client sees it.
void FrameToWindow(int& x, int& y) {
  SDL_Window* window = SDL_GetWindowFromID(MainWindowId());
  SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
  if (renderer == nullptr) return;
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  // Looks for a window position near SDL's own answer that truncates back to the wanted frame
  // position. With a frame of 800 shown 1280 wide, x = 1 lies at 1.6; window position 1 maps back
  // to 0.625, which truncates to 0, while 2 maps to 1.25, which gives 1. If no candidate fits,
  // SDL's answer is used.
  const auto pick = [renderer](int w, int want, bool horizontal) {
    for (int c : {w, w + 1, w + 2, w - 1}) {
      float lx = 0, ly = 0;
      SDL_RenderWindowToLogical(renderer, horizontal ? c : 0, horizontal ? 0 : c, &lx, &ly);
      if (static_cast<int>(horizontal ? lx : ly) == want) return c;
    }
    return w;
  };
  x = pick(wx, x, true);
  y = pick(wy, y, false);
}

// The UTF-8 characters of a text, one string each.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xE4, for instance, starts a character of three bytes. The
    // text must be valid UTF-8 for the steps to land on lead bytes; at the end substr cuts a
    // character short rather than reading past the text.
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

Player::Player(std::vector<Step> steps, std::string shotsFolder, std::FILE* out)
    : m_Steps(std::move(steps)), m_ShotsFolder(std::move(shotsFolder)), m_Out(out) {}

// Must run before the first frame: it sets the zero of the printed times. The clipboard and its
// callback point into this object, so the player must stay where it is in memory until End takes
// the clipboard out again.
void Player::Begin() {
  m_nStart = plat::GetMilliseconds();
  m_Clipboard.onSet = [this](const std::string& utf8) { Print("clipboard " + Quote(utf8)); };
  plat::InstallTestClipboard(&m_Clipboard);
}

// Before the client has created its tick timer the platform clock stands in. Begin takes its start
// from the platform clock, so times since the start rely on both counting from the same origin.
uint32_t Player::Clock() const { return g_pTickTimer != nullptr ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

uint32_t Player::Now() const { return Clock() - m_nStart; }

// Never prints a time below the line before: if the last line said 1200 and the clock now gives
// 1199, this one says 1200 as well.
void Player::Print(const std::string& event) { Print(event, std::max(m_nLastPrinted, Now())); }

// The time is taken as given, so a caller that passes its own keeps the lines in order. The flush
// lets a reader follow the run live and keeps the lines if the client dies.
void Player::Print(const std::string& event, uint32_t at) {
  m_nLastPrinted = at;
  std::fprintf(m_Out, "t=%u %s\n", m_nLastPrinted, event.c_str());
  std::fflush(m_Out);
}

// Clearing the flag makes OnFrame take a new start time for the next step and queue that step's
// events. The step list itself does not change, so a reference to the finished step stays valid.
void Player::Advance() {
  ++m_nNext;
  m_bStepStarted = false;
}

// Compares with the position last pushed, not last queued. That is enough because a step queues
// its events when the queue is empty, and moves the pointer before it adds button events.
void Player::QueuePointerTo(int x, int y) {
  if (x == m_nPointerX && y == m_nPointerY) return;
  Atom a;
  a.kind = Atom::Kind::Motion;
  a.x = x;
  a.y = y;
  m_Atoms.push_back(a);
}

// Turns an input step into the events that OnFrame pushes one by one. Other steps leave the queue
// empty, which is how OnFrame knows to handle them itself. It runs once per step, on an empty
// queue.
void Player::QueueAtoms(const Step& step) {
  using K = Step::Kind;
  auto key = [this](int scancode, bool down) {
    Atom a;
    a.kind = Atom::Kind::Key;
    a.code = scancode;
    a.down = down;
    m_Atoms.push_back(a);
  };
  auto button = [this, &step](bool down, int clicks) {
    Atom a;
    a.kind = Atom::Kind::Button;
    a.down = down;
    a.code = clicks;
    a.x = step.x;
    a.y = step.y;
    m_Atoms.push_back(a);
  };
  switch (step.kind) {
    case K::KeyDown:
    case K::KeyUp:
    case K::KeyTap: {
      const int scancode = SdlScancodeOf(static_cast<uint8_t>(step.value));
      // A tap passes both tests and queues the press before the release, so the client sees them
      // in different frames.
      if (step.kind != K::KeyUp) key(scancode, true);
      if (step.kind != K::KeyDown) key(scancode, false);
      break;
    }
    case K::Type:
      // One event per character, so typing takes a frame for each, unlike Commit, which packs
      // several characters into an event.
      for (std::string& c : Characters(step.text)) {
        Atom a;
        a.kind = Atom::Kind::Text;
        a.text = std::move(c);
        m_Atoms.push_back(std::move(a));
      }
      break;
    case K::Compose: {
      // Kept so that a Commit step without text can commit what was composed last.
      m_Composition = step.text;
      Atom a;
      a.kind = Atom::Kind::Editing;
      a.text = step.text;
      m_Atoms.push_back(std::move(a));
      break;
    }
    case K::Commit: {
      // Committed text comes in pieces that fit a text event, as SDL splits it.
      const std::string text = step.text.empty() ? m_Composition : step.text;
      m_Composition.clear();
      Atom a;
      a.kind = Atom::Kind::Text;
      for (std::string& c : Characters(text)) {
        // The comparison is >= because the event's array also needs room for the closing zero.
        // With an array of 32 bytes, ten characters of three bytes fill 30; the eleventh would
        // make 33, so it starts a new piece. Cutting between characters keeps each piece valid
        // UTF-8.
        if (a.text.size() + c.size() >= sizeof(SDL_TextInputEvent::text)) {
          m_Atoms.push_back(a);
          a.text.clear();
        }
        a.text += c;
      }
      // The last piece goes out even when it is empty, so a commit of nothing still produces one
      // event.
      m_Atoms.push_back(std::move(a));
      break;
    }
    case K::Move:
      QueuePointerTo(step.x, step.y);
      if (m_Atoms.empty()) {  // already there: the mouse still reports a move
        Atom a;
        a.kind = Atom::Kind::Motion;
        a.x = step.x;
        a.y = step.y;
        m_Atoms.push_back(a);
      }
      break;
    case K::Press:
    case K::Release:
    case K::Click:
    case K::DoubleClick:
      QueuePointerTo(step.x, step.y);
      if (step.kind != K::Release) button(true, 1);
      // A double click becomes press 1, release 1, press 2, release 2, with a move first if the
      // pointer is elsewhere: up to five events and as many frames. The second pair carries the
      // click count 2, which is how SDL marks a double click.
      if (step.kind == K::Release || step.kind == K::Click || step.kind == K::DoubleClick) button(false, 1);
      if (step.kind == K::DoubleClick) {
        button(true, 2);
        button(false, 2);
      }
      break;
    case K::Wheel: {
      Atom a;
      a.kind = Atom::Kind::Wheel;
      a.code = step.value;
      m_Atoms.push_back(a);
      break;
    }
    case K::Close: {
      Atom a;
      a.kind = Atom::Kind::Close;
      m_Atoms.push_back(a);
      break;
    }
    default:
      break;
  }
}

// Each event goes into SDL's queue; the platform layer takes it when the message loop next pumps,
// stamps it with the client's clock and turns it into the device items and window messages.
void Player::Push(const Atom& atom) {
  SDL_Event ev;
  // SDL_Event is a union, so clearing it gives the fields that a case leaves unset a value of
  // zero.
  SDL_zero(ev);
  const uint32_t window = MainWindowId();
  const uint32_t now = SDL_GetTicks();
  switch (atom.kind) {
    case Atom::Kind::Key: {
      const uint16_t modifier = ModifierOf(atom.code);
      // The held modifiers are tracked here because pushing an event does not update SDL's own
      // keyboard state. The bit changes before the event is filled in, so a Shift press already
      // carries its own bit and its release no longer does; SDL_SetModState gives code that asks
      // SDL directly the same answer.
      if (modifier != 0) m_nModifiers = atom.down ? (m_nModifiers | modifier) : (m_nModifiers & ~modifier);
      SDL_SetModState(static_cast<SDL_Keymod>(m_nModifiers));
      ev.type = atom.down ? SDL_KEYDOWN : SDL_KEYUP;
      ev.key.timestamp = now;
      ev.key.windowID = window;
      ev.key.state = atom.down ? SDL_PRESSED : SDL_RELEASED;
      ev.key.keysym.scancode = static_cast<SDL_Scancode>(atom.code);
      ev.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(atom.code));
      ev.key.keysym.mod = m_nModifiers;
      break;
    }
    case Atom::Kind::Text:
      ev.type = SDL_TEXTINPUT;
      ev.text.timestamp = now;
      ev.text.windowID = window;
      std::snprintf(ev.text.text, sizeof ev.text.text, "%s", atom.text.c_str());
      break;
    case Atom::Kind::Editing:
      // The cursor at the composition's end; a composition too long for the event's own text goes
      // as the extended event, whose text SDL's reader frees.
      if (atom.text.size() < sizeof(ev.edit.text)) {
        ev.type = SDL_TEXTEDITING;
        ev.edit.timestamp = now;
        ev.edit.windowID = window;
        std::snprintf(ev.edit.text, sizeof ev.edit.text, "%s", atom.text.c_str());
        // The cursor counts characters, not bytes: two Chinese characters take six bytes but give
        // a start of 2.
        ev.edit.start = static_cast<Sint32>(Characters(atom.text).size());
      } else {
        ev.type = SDL_TEXTEDITING_EXT;
        ev.editExt.timestamp = now;
        ev.editExt.windowID = window;
        // The copy must come from SDL's allocator, since whoever ends up with the event releases
        // it with SDL_free. The atom's own string is gone after the push.
        ev.editExt.text = SDL_strdup(atom.text.c_str());
        ev.editExt.start = static_cast<Sint32>(Characters(atom.text).size());
      }
      break;
    case Atom::Kind::Motion:
      ev.type = SDL_MOUSEMOTION;
      ev.motion.timestamp = now;
      ev.motion.windowID = window;
      // Carries the left button's state, so moves between a Press and a Release arrive as a drag.
      ev.motion.state = m_bButtonDown ? SDL_BUTTON_LMASK : 0;
      ev.motion.x = atom.x;
      ev.motion.y = atom.y;
      FrameToWindow(ev.motion.x, ev.motion.y);
      // The step from the previous position must be worked out before that position is overwritten
      // below. It is in frame pixels, not window ones; a negative stored position means there was
      // no earlier move, and the step is then 0.
      ev.motion.xrel = m_nPointerX < 0 ? 0 : atom.x - m_nPointerX;
      ev.motion.yrel = m_nPointerY < 0 ? 0 : atom.y - m_nPointerY;
      m_nPointerX = atom.x;
      m_nPointerY = atom.y;
      break;
    case Atom::Kind::Button:
      ev.type = atom.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      ev.button.timestamp = now;
      ev.button.windowID = window;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = atom.down ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = static_cast<uint8_t>(atom.code);
      ev.button.x = atom.x;
      ev.button.y = atom.y;
      FrameToWindow(ev.button.x, ev.button.y);
      // Remembered for the moves that follow, which report the button as held or not.
      m_bButtonDown = atom.down;
      break;
    case Atom::Kind::Wheel:
      ev.type = SDL_MOUSEWHEEL;
      ev.wheel.timestamp = now;
      ev.wheel.windowID = window;
      ev.wheel.y = atom.code;
      ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 0, 18)
      ev.wheel.preciseY = static_cast<float>(atom.code);
#endif
#if SDL_VERSION_ATLEAST(2, 26, 0)
      ev.wheel.mouseX = m_nPointerX < 0 ? 0 : m_nPointerX;
      ev.wheel.mouseY = m_nPointerY < 0 ? 0 : m_nPointerY;
#endif
      break;
    case Atom::Kind::Close:
      ev.type = SDL_WINDOWEVENT;
      ev.window.timestamp = now;
      ev.window.windowID = window;
      ev.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
  }
  // SDL returns 1 for a queued event, 0 for one that a filter dropped and a negative number on an
  // error. In the last two cases no reader takes over the extended text, so it is freed here.
  const int pushed = SDL_PushEvent(&ev);
  if (pushed != 1 && ev.type == SDL_TEXTEDITING_EXT) SDL_free(ev.editExt.text);  // nobody will read it
  if (pushed < 0) std::fprintf(stderr, "rivva-drive: cannot queue an event: %s\n", SDL_GetError());
}

// Must name the same kinds as the expect cases in OnFrame; OnExit uses it to tell which steps may
// still be met when the client ends.
bool Player::IsExpect(const Step& step) {
  return step.kind == Step::Kind::ExpectScreen || step.kind == Step::Kind::ExpectPopup ||
         step.kind == Step::Kind::ExpectNoPopup || step.kind == Step::Kind::ExpectReceive ||
         step.kind == Step::Kind::ExpectSong;
}

// Only tests and changes nothing; OnFrame takes the message or song off the counts once a step is
// met. Kinds that expect nothing count as met.
bool Player::Holds(const Step& step) const {
  switch (step.kind) {
    case Step::Kind::ExpectScreen:
      return m_nScreen == step.value;
    case Step::Kind::ExpectPopup:
      // The upper 16 bits of the id are the popup's number and the lower 16 a code: 0x00030005 is
      // popup 3 with code 5, and a step that expects 3 accepts it whatever the code. The test for
      // 0 keeps "no popup" from matching a step that expects 0.
      return m_nPopup != 0 && static_cast<int32_t>(m_nPopup >> 16) == step.value;
    case Step::Kind::ExpectNoPopup:
      return m_nPopup == 0;
    case Step::Kind::ExpectReceive: {
      const auto it = m_Received.find(static_cast<uint16_t>(step.value));
      // An entry stays in the map after its messages have been taken, so finding it is not enough:
      // the count must be above 0.
      return it != m_Received.end() && it->second > 0;
    }
    case Step::Kind::ExpectSong:
      return m_nSongsStarted > 0;
    default:
      return true;
  }
}

// Words the state that a failed expect met. OnPopupChanged prints the same text as its event line,
// so a change of the popup wording here changes both.
std::string Player::Seen(const Step& step) const {
  if (step.kind == Step::Kind::ExpectReceive) return "no recv " + std::to_string(step.value);
  if (step.kind == Step::Kind::ExpectSong) return "no song start";
  if (step.kind == Step::Kind::ExpectScreen)
    return m_nScreen != 0 ? "screen " + std::to_string(m_nScreen) : "no screen";
  if (m_nPopup == 0) return "no popup";
  std::string seen = "popup " + std::to_string(m_nPopup >> 16);
  if (!m_PopupText.empty()) seen += " " + Quote(m_PopupText);
  if ((m_nPopup & 0xFFFF) != 0) seen += " code " + std::to_string(m_nPopup & 0xFFFF);
  return seen;
}

// Records the failure, which End turns into the exit status, but does not stop the run; callers
// follow it with Quit.
void Player::Fail(const Step& step, const std::string& why) {
  Print(step.source + " failed (line " + std::to_string(step.line) + "): " + why);
  m_bFailed = true;
}

// False means that no frame has been presented yet and the caller may try again later. True means
// the attempt is over, with error filled in if it failed.
bool Player::TakeShot(const Step& step, std::string& error) {
  plat::VideoDevice* device = g_pDisplay != nullptr ? g_pDisplay->GetDirectDraw() : nullptr;
  if (device == nullptr || device->GetPresentCount() == 0) return false;
  const std::vector<uint32_t>& frame = device->GetPresentedFrame();
  if (frame.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight) {
    error = "the presented frame is not 800 x 600";
    return true;
  }
  const std::string path = (std::filesystem::path(m_ShotsFolder) / step.text).string();
  if (WritePng(path, frame, kFrameWidth, kFrameHeight, error)) Print("shot " + step.text);
  return true;
}

// Marks the script as finished first, so OnFrame does nothing more than pull audio while the
// client closes, and OnExit does not report the remaining steps as failures.
void Player::Quit() {
  m_bFinished = true;
  m_Atoms.clear();
  // The game ends itself the same way: the main window is asked to close.
  if (g_pSystem != nullptr) {
    const plat::WindowHandle window = g_pSystem->GetWindowHandle();
    if (window != nullptr && plat::IsWindow(window)) plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
  }
}

// The offline device plays what the client's clock says has passed, as a sound card would.
void Player::PullAudio() {
  if (!m_pAudio) return;
  constexpr uint64_t kSecond = plat::kMixRate;
  // Reckoned from the whole time since the start rather than frame by frame, so rounding does not
  // add up. The product needs 64 bits: at a rate of 44100 it would pass 32 bits after about 97
  // seconds.
  const uint64_t due = static_cast<uint64_t>(Now()) * kSecond / 1000;
  if (due <= m_nPulledFrames) return;
  // A client that stood still for longer than a second has only its last second heard.
  const uint64_t frames = std::min<uint64_t>(due - m_nPulledFrames, kSecond);
  // Moves to the full due count even when the pull was cut to a second, so after a gap of three
  // seconds one is pulled and the other two are dropped, not made up later.
  m_nPulledFrames = due;
  const std::vector<int16_t> samples = m_pAudio->Pull(static_cast<uint32_t>(frames));
  // A ring holding the last second of samples for the channels together. It starts as silence, so
  // a level measured early in the run counts the part not yet filled as zeros.
  if (m_Played.empty()) m_Played.assign(kSecond * plat::kMixChannels, 0);
  for (int16_t v : samples) {
    m_Played[m_nPlayedPos] = v;
    m_nPlayedPos = (m_nPlayedPos + 1) % m_Played.size();
  }
}

void Player::Show(const Step& step) {
  switch (step.kind) {
    case Step::Kind::ShowLanes: {
      // For each lane the lowest scan code whose lane-mode entry is that lane (0: none).
      Input* input = g_pInputManager != nullptr ? g_pInputManager->GetInput() : nullptr;
      std::string line = "lanes";
      for (int lane = 1; lane <= INPUT_LANE_COUNT; ++lane) {
        int code = 0;
        for (int s = 1; s < 256 && input != nullptr && code == 0; ++s)
          if (input->GetScanCodeEntry(s) == lane) code = s;
        line += " " + std::to_string(code);
      }
      Print(line);
      break;
    }
    case Step::Kind::ShowOption: {
      char value[256] = {};
      // A default that no ordinary setting holds, to tell a missing key from an empty value: the
      // first prints "-", the second nothing.
      const char* kAbsent = "\x01";
      plat::GetProfileString(step.text.c_str(), step.key.c_str(), kAbsent, value, sizeof value, "option.ini");
      Print("option " + step.text + " " + step.key + " " + (std::string(value) == kAbsent ? "-" : value));
      break;
    }
    case Step::Kind::ShowRoom: {
      const CurrentRoom& room = g_GameData.m_Room;
      Print("room song " + std::to_string(room.m_nSong) + " difficulty " + std::to_string(room.m_byDifficulty) +
            " speed " + std::to_string(room.m_bySpeed) + " album " + std::to_string(room.m_nAlbumId));
      break;
    }
    case Step::Kind::ShowRegistry: {
      uint32_t value = 0;
      const bool present = plat::RegReadDword("", step.key.c_str(), value);
      Print("registry " + step.key + " " + (present ? std::to_string(value) : "-"));
      break;
    }
    case Step::Kind::ShowSound: {
      double sum = 0;
      for (int16_t v : m_Played) sum += static_cast<double>(v) * v;
      // The root mean square over the whole ring, so silence lowers it: samples of 1000 in half
      // the ring and zeros in the rest give 707. The order of the samples does not matter, so the
      // ring is read from its start whatever the write position.
      const double rms = m_Played.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(m_Played.size()));
      Print("sound " + std::to_string(std::lround(rms)));
      break;
    }
    default:
      break;
  }
}

// Runs the script from the client's frame loop. Steps that finish at once follow one another
// within the same frame; the loop returns when a step has to wait, when an event was pushed or
// when the script ends.
void Player::OnFrame() {
  PullAudio();
  while (!m_bFinished) {
    if (!m_Atoms.empty()) {
      Push(m_Atoms.front());
      m_Atoms.pop_front();
      // The step is over once its last event is pushed, but the next one starts a frame later
      // because of the return, after the client has had a chance to act on the event.
      if (m_Atoms.empty()) Advance();
      return;  // one event per frame: the client sees each before the next
    }
    if (m_nNext >= m_Steps.size()) {
      Quit();
      return;
    }
    const Step& step = m_Steps[m_nNext];
    const uint32_t now = Now();
    if (!m_bStepStarted) {
      m_bStepStarted = true;
      // Taken on the step's first frame, so waits and time limits count from when the step is
      // reached, not from the start of the script.
      m_nStepStart = now;
      QueueAtoms(step);
      // Back to the top, where the first event is pushed in this same frame.
      if (!m_Atoms.empty()) continue;
    }
    const uint32_t elapsed = now - m_nStepStart;
    switch (step.kind) {
      case Step::Kind::Wait:
        if (elapsed < static_cast<uint32_t>(step.value)) return;
        Advance();
        break;
      case Step::Kind::ExpectScreen:
      case Step::Kind::ExpectPopup:
      case Step::Kind::ExpectNoPopup:
      case Step::Kind::ExpectReceive:
      case Step::Kind::ExpectSong:
        // The counts run from the start of the script, so a message or song that came before this
        // step was reached also meets it. Taking one off means a second expect of the same message
        // needs a second message.
        if (Holds(step)) {
          // An expect of a message or a song takes the one it saw.
          if (step.kind == Step::Kind::ExpectReceive) --m_Received[static_cast<uint16_t>(step.value)];
          if (step.kind == Step::Kind::ExpectSong) --m_nSongsStarted;
          Advance();
          break;
        }
        // ExpectNoPopup does not wait: an open popup fails it at once. The others are tested again
        // on each frame until their time limit is reached.
        if (step.kind == Step::Kind::ExpectNoPopup || elapsed >= step.within) {
          Fail(step, "seen " + Seen(step));
          Quit();
        }
        return;
      case Step::Kind::Shot: {
        std::string error;
        if (!TakeShot(step, error)) {
          // The wait applies only to the first presented frame; once there has been one, a shot is
          // taken or fails in the frame that reaches it.
          if (elapsed >= kFirstFrameWait) {
            Fail(step, "no frame was presented");
            Quit();
          }
          return;
        }
        if (!error.empty()) {
          Fail(step, error);
          Quit();
          return;
        }
        Advance();
        break;
      }
      case Step::Kind::Notice:
        if (g_pStateManager)
          g_pStateManager->RequestPopup(POPUP_MESSAGE, 0, plat::Utf8ToCp936(step.text).c_str(), step.value);
        Advance();
        break;
      case Step::Kind::Room:
        g_GameData.m_nPlanet = step.value;
        g_GameData.m_Room.m_nPlayerCount = step.x;
        SongList::ComputePermissions();
        // Copied after ComputePermissions so that the room flags take over the song flags as that
        // call leaves them.
        for (SongEntry& entry : g_GameData.m_vSongs) entry.m_nRoomFlags = entry.m_nFlags;
        Advance();
        break;
      case Step::Kind::Popup:
        if (g_pStateManager)
          g_pStateManager->RequestPopup(static_cast<uint32_t>(step.value), static_cast<uint32_t>(step.x),
                                        step.text.empty() ? nullptr : plat::Utf8ToCp936(step.text).c_str(), 0);
        Advance();
        break;
      case Step::Kind::ShowLanes:
      case Step::Kind::ShowOption:
      case Step::Kind::ShowRegistry:
      case Step::Kind::ShowSound:
      case Step::Kind::ShowRoom:
        Show(step);
        Advance();
        break;
      case Step::Kind::Clipboard:
        m_Clipboard.hasText = true;
        m_Clipboard.utf8 = step.text;
        Advance();
        break;
      case Step::Kind::Song: {
        // A Song step does not wait for a song to begin, so a script puts an ExpectSong before it.
        // The flag stays set when that expect takes the song off the count.
        if (!m_bSongStarted) {
          Fail(step, "no song has started");
          Quit();
          return;
        }
        // The signed cast makes times before the song's zero negative instead of huge. With a song
        // clock of 10000 the zero is at 12000: at 11500 the song time is -500, and a step for 1500
        // goes on at 13500. A negative step value picks a moment within the lead-in.
        if (static_cast<int32_t>(Clock() - (m_nSongClock + kLeadInMs)) < step.value) return;
        Advance();
        break;
      }
      case Step::Kind::Screen:
        if (g_pStateManager) g_pStateManager->RequestScreen(step.value);
        Advance();
        break;
      case Step::Kind::Tutorial:
        StartTutorial();
        Advance();
        break;
      case Step::Kind::Lobby:
        g_GameData.m_nPlanet = step.value;
        SongList::UpdatePermissions();
        Advance();
        break;
      case Step::Kind::Connect:
        // The planet becomes the chosen one, as the planet screen's choice makes it.
        g_GameData.m_nPlanet = step.value;
        if (ScreenApp* app = GetScreenApp(); app == nullptr || app->ConnectToPlanet(step.value) == 0) {
          Fail(step, "no connection could be started");
          Quit();
          return;
        }
        Advance();
        break;
      case Step::Kind::Quit:
        Quit();
        return;
      default:  // an input step whose events are all pushed
        Advance();
        break;
    }
  }
}

void Player::OnScreenChanged(int32_t screen) {
  m_nScreen = screen;
  Print("screen " + std::to_string(screen));
}

void Player::OnPopupChanged(uint32_t id, const char* text) {
  // Closing when nothing is open is ignored, so "popup closed" is printed once per popup.
  if (id == 0 && m_nPopup == 0) return;
  m_nPopup = id;
  m_PopupText = text != nullptr ? plat::Cp936ToUtf8(text) : std::string();
  if (id == 0) {
    Print("popup closed");
    return;
  }
  Step seen;
  seen.kind = Step::Kind::ExpectPopup;
  Print(Seen(seen));
}

void Player::OnPacketSent(uint16_t opcode) { Print("send " + std::to_string(opcode)); }

void Player::OnPacketReceived(uint16_t opcode) {
  // Counted rather than flagged, so that several messages of one opcode can meet as many expects.
  ++m_Received[opcode];
  Print("recv " + std::to_string(opcode));
}

void Player::OnSongStarted(uint32_t clock) {
  m_bSongStarted = true;
  // The zero point for Song steps, which add the lead-in to it.
  m_nSongClock = clock;
  ++m_nSongsStarted;
  // At the song's own start: loading it may have taken a while of the frame.
  // The chart's tick clock and the client clock may differ by a millisecond: the line stays
  // between the last one printed and now.
  Print("song start", std::clamp(clock - m_nStart, m_nLastPrinted, std::max(m_nLastPrinted, Now())));
}

void Player::OnEffectPlayed(int slot) { Print("sound effect " + std::to_string(slot)); }

void Player::OnBox(const char* caption, const char* text) {
  Print("box " + QuoteCp936(caption) + " " + QuoteCp936(text));
}

void Player::OnExit(int reason) {
  // A client that ends before its script is a failure, unless the next step is Quit or no step is
  // left. Events still queued stop the loop below from advancing, so their step is the one
  // reported.
  if (!m_bFinished) {
    // Expectations the ending itself fulfils (the quit screen, say) still count.
    while (m_nNext < m_Steps.size() && m_Atoms.empty() && IsExpect(m_Steps[m_nNext]) && Holds(m_Steps[m_nNext]))
      Advance();
    if (m_nNext < m_Steps.size() && m_Steps[m_nNext].kind != Step::Kind::Quit) {
      const Step& step = m_Steps[m_nNext];
      Fail(step, "the client ended first" + (IsExpect(step) ? "; seen " + Seen(step) : std::string()));
    }
    m_bFinished = true;
  }
  Print("exit " + std::to_string(reason));
  m_bExitPrinted = true;
}

int Player::End() {
  // Taken out first, since the platform layer holds a pointer to a member of this object.
  plat::InstallTestClipboard(nullptr);
  // If the client never reported its end, it is reported here, so the output still gets its exit
  // line and unmet steps still count towards the status returned below.
  if (!m_bExitPrinted) OnExit(0);
  return m_bFailed ? 1 : 0;
}

}  // namespace drive
