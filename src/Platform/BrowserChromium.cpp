// The Chromium engine: windows are browser tabs of one headless Chromium, driven over the DevTools
// protocol. A worker thread carries out the game's requests in order (starting the browser when
// needed); the pipe thread turns the browser's events into pictures and events for the game.
#include "Platform/BrowserChromium.h"

#include <nettle/base64.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <sstream>

#include "Platform/BrowserPipe.h"
#include "Platform/Picture.h"

namespace plat {

namespace {

using Json = nlohmann::json;

// Bounded waits: a protocol answer (the first one includes the browser's start-up, so this is
// generous), and what the game waits for an element read or write.
constexpr int kAnswerMs = 30000;
// Ask uses this for the game's wait and Evaluate uses it for the protocol answer. The game's wait
// starts earlier, when the job is queued, so it also covers the jobs ahead of it.
constexpr int kQueryMs = 10000;
constexpr int kMaxSide = 4096;
// Runtime.addBinding puts a function of this name into the pages. The listeners that HookClicks
// adds call it with the element's name, which comes back as the payload of Runtime.bindingCalled.
constexpr const char* kBinding = "rivvaBridge";
constexpr const char* kFormType = "application/x-www-form-urlencoded";

// The page script that finds an element as the game names it: by id or name, first in document order.
constexpr const char* kFindElement =
    "function(n){var l=document.querySelectorAll('[id],[name]');"
    "for(var i=0;i<l.length;i++){var e=l[i];if(e.id===n||e.getAttribute('name')===n)return e;}return null;}";

// A missing key, a value of another type and a parent that is no object all give an empty string,
// so an odd message from the browser does not throw here. Callers read empty as absent.
std::string Str(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Absent members come back as one shared empty object, so calls can be nested without checks in
// between. The result refers into the object passed in and must not outlive it.
const Json& Member(const Json& object, const char* key) {
  static const Json empty = Json::object();
  if (!object.is_object()) return empty;
  auto it = object.find(key);
  return it != object.end() ? *it : empty;
}

// A text as a literal of the page's script language (JSON strings are such literals).
std::string Literal(std::string_view text) {
  // Quotes, backslashes and control characters are escaped, so the text stays a single literal:
  // a"b becomes "a\"b". Bytes that are not valid UTF-8 turn into the replacement character; the
  // default handler would throw instead.
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Base64Encode(std::string_view bytes) {
  // The raw length counts four characters for each started group of three bytes and no terminator:
  // 5 bytes give 8 characters, padding included.
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

bool Base64Decode(const std::string& text, std::vector<uint8_t>& bytes) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  // This is an upper bound taken from the text's length; the decoder reports the true length, to
  // which the buffer is cut below. Eight characters reserve 6 bytes, and if the last one is
  // padding, 5 remain.
  bytes.resize(BASE64_DECODE_LENGTH(text.size()));
  size_t length = bytes.size();
  // The final call fails when the text stops in the middle of a group, so a truncated text is
  // refused even if all its characters were valid.
  if (!base64_decode_update(&ctx, &length, bytes.data(), text.size(), text.data()) || !base64_decode_final(&ctx))
    return false;
  bytes.resize(length);
  return true;
}

// The DevTools names of a key: its "key" value and its physical "code".
struct KeyNames {
  std::string key, code;
};

KeyNames NamesOfKey(uint32_t vk, bool shift) {
  static const std::map<uint32_t, KeyNames> kNamed = {
      {0x08, {"Backspace", "Backspace"}},
      {0x09, {"Tab", "Tab"}},
      {0x0D, {"Enter", "Enter"}},
      {0x10, {"Shift", "ShiftLeft"}},
      {0x11, {"Control", "ControlLeft"}},
      {0x12, {"Alt", "AltLeft"}},
      {0x14, {"CapsLock", "CapsLock"}},
      {0x1B, {"Escape", "Escape"}},
      {0x20, {" ", "Space"}},
      {0x21, {"PageUp", "PageUp"}},
      {0x22, {"PageDown", "PageDown"}},
      {0x23, {"End", "End"}},
      {0x24, {"Home", "Home"}},
      {0x25, {"ArrowLeft", "ArrowLeft"}},
      {0x26, {"ArrowUp", "ArrowUp"}},
      {0x27, {"ArrowRight", "ArrowRight"}},
      {0x28, {"ArrowDown", "ArrowDown"}},
      {0x2D, {"Insert", "Insert"}},
      {0x2E, {"Delete", "Delete"}},
  };
  if (auto it = kNamed.find(vk); it != kNamed.end()) return it->second;
  if (vk >= 'A' && vk <= 'Z') {
    // The codes of letters equal their capital ASCII letters, so 0x41 gives "a", or "A" with
    // shift, while the physical code is "KeyA" in both cases.
    const char c = static_cast<char>(shift ? vk : vk - 'A' + 'a');
    return {std::string(1, c), std::string("Key") + static_cast<char>(vk)};
  }
  if (vk >= '0' && vk <= '9')
    return {std::string(1, static_cast<char>(vk)), std::string("Digit") + static_cast<char>(vk)};
  // Function keys run from 0x70 to 0x7B, so subtracting 0x6F gives their number: 0x70 is F1 and
  // 0x7B is F12.
  if (vk >= 0x70 && vk <= 0x7B) return {"F" + std::to_string(vk - 0x6F), "F" + std::to_string(vk - 0x6F)};
  return {"Unidentified", ""};
}

}  // namespace

std::string FindChromium() {
  auto executable = [](const std::string& path) { return access(path.c_str(), X_OK) == 0; };
  auto onPath = [&](const std::string& name) -> std::string {
    // A name with a slash is a path and is tested as it stands, without a search through PATH.
    if (name.find('/') != std::string::npos) return executable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
      // An empty PATH entry is skipped; it would otherwise yield a candidate in the root folder,
      // since the slash is put in front of the name.
      if (folder.empty()) continue;
      const std::string candidate = folder + "/" + name;
      if (executable(candidate)) return candidate;
    }
    return {};
  };
  // A setting that is not empty decides alone: when its program is not found the result is empty,
  // with no fallback to the default names.
  if (const char* setting = std::getenv("RIVVA_CHROMIUM"); setting && *setting) return onPath(setting);
  for (const char* name : {"chromium", "chromium-browser"})
    if (std::string found = onPath(name); !found.empty()) return found;
  return {};
}

// Three kinds of thread meet here: the game's thread queues jobs, the worker runs them one after
// another, and a browser's pipe thread calls OnEvent and OnExit. The first lock guards the
// windows' state, jobLock the queue. Neither is held while a protocol answer is awaited or while
// an event is pushed to the owner, because the pipe thread needs the first lock and a notifier may
// call back into the engine.
struct ChromiumEngine::Impl {
  // OpenWindow adds the entry, Open fills in target and browser and, at the very end, session. An
  // empty session therefore means that the window is not ready for requests.
  struct Tab {
    Rect rect;
    std::string target, session;                // the tab and our session on it, once made
    // Compared with the running process and not dereferenced, so it may outlast the browser it
    // points to.
    const ChromiumProcess* browser = nullptr;   // the browser that holds the tab
    bool failed = false;                        // reported Failed: nothing more is done with it
    bool closed = false;                        // closed by the game
    bool navigated = false;                     // the game asked for a page (the first blank page is not reported)
    std::string location;                       // the top document's address
    std::map<std::string, std::string> frames;  // frame id -> its document's address
    // Stays at -1 until the first context is reported and is replaced for each new top document,
    // so a click from an earlier document no longer matches.
    int mainContext = -1;                       // the top document's script context
    // Good for one request: OnRequestPaused clears it when it takes the data, so later document
    // requests are not turned into a POST again.
    bool postPending = false;                   // the next top-level document request carries postData
    std::string postData;
  };

  ChromiumEngine& owner;
  std::string program;
  std::mutex lock;  // guards tabs, sessions and process
  std::map<BrowserWindowId, Tab> tabs;
  // Leads from the session id in a browser message to the window it concerns. Messages of a
  // session that is not listed are ignored.
  std::map<std::string, BrowserWindowId> sessions;
  // Shared, so that a job which took a copy can finish its call on the process even when this
  // member is replaced meanwhile.
  std::shared_ptr<ChromiumProcess> process;
  // Set once by the engine's destructor. From then on Browser starts nothing new and no window
  // reports Failed.
  bool ending = false;

  // The worker: the game's requests in order.
  std::mutex jobLock;
  std::condition_variable jobReady;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  std::thread worker;

  Impl(ChromiumEngine& o, std::string p) : owner(o), program(std::move(p)) {
    // The thread starts in the constructor's body, when the members it uses, the queue and its
    // lock among them, are already built.
    worker = std::thread([this] { Work(); });
  }

  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> guard(jobLock);
        jobReady.wait(guard, [this] { return stopping || !jobs.empty(); });
        // Checked before the queue is looked at, so jobs still waiting at shutdown are dropped
        // without running.
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // Runs without jobLock. A job may wait up to kAnswerMs for an answer, and the game must be
      // able to queue more in the meantime.
      job();
    }
  }

  void Queue(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> guard(jobLock);
      jobs.push_back(std::move(job));
    }
    jobReady.notify_one();
  }

  // Runs a script in the window's top document on the worker, in order with the requests before
  // it, and waits a bounded time for its value; false when there is none.
  bool Ask(BrowserWindowId id, std::string expression, Json& value) {
    // Shared for two reasons: std::function needs a copyable closure, which a promise is not, and
    // Ask may give up and return before the job runs, which must then still find a promise to
    // fill.
    auto done = std::make_shared<std::promise<std::pair<bool, Json>>>();
    std::future<std::pair<bool, Json>> result = done->get_future();
    Queue([this, id, done, expression = std::move(expression)] {
      Json v;
      const bool ok = Evaluate(id, expression, v);
      done->set_value({ok, std::move(v)});
    });
    // Giving up does not withdraw the job. It stays queued, so a script such as the one of
    // SetScriptText can still take effect after false was returned.
    if (result.wait_for(std::chrono::milliseconds(kQueryMs)) != std::future_status::ready) return false;
    auto [ok, v] = result.get();
    value = std::move(v);
    return ok;
  }
  // The same for a script whose answer is true or false.
  bool AskTrue(BrowserWindowId id, std::string expression) {
    Json value;
    return Ask(id, std::move(expression), value) && value.is_boolean() && value.get<bool>();
  }

  // The browser, started when none runs (worker only).
  std::shared_ptr<ChromiumProcess> Browser() {
    std::shared_ptr<ChromiumProcess> dead;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (ending) return nullptr;
      if (process && process->IsAlive()) return process;
      // Moved out under the lock but destroyed after it is released: the process's own thread
      // takes this lock in OnExit, so ending it while holding the lock could block for good.
      dead = std::move(process);
    }
    dead.reset();  // reaps the one that died and removes its folder
    auto started = std::make_shared<ChromiumProcess>();
    // The callbacks get a plain pointer. A shared one, kept inside the process, would hold the
    // process alive through itself and it would never be destroyed.
    ChromiumProcess* raw = started.get();
    if (!started->Start(
            program, [this, raw](const Json& m) { OnEvent(*raw, m); }, [this, raw] { OnExit(raw); }))
      return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    // Stored only after a successful start, so the other jobs do not see a browser that failed to
    // come up.
    process = started;
    return started;
  }

  std::shared_ptr<ChromiumProcess> Current() {
    std::lock_guard<std::mutex> guard(lock);
    return process;
  }

  // A window's session and browser when it can be used (made, not failed, not closed, its
  // browser still the one that runs).
  bool SessionOf(BrowserWindowId id, std::string& session, std::shared_ptr<ChromiumProcess>& browser) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = tabs.find(id);
    // A window left over from a browser that died fails the last test here, so its old session id
    // is not sent to a newer browser that knows nothing of it.
    if (it == tabs.end() || it->second.failed || it->second.closed || it->second.session.empty() || !process ||
        it->second.browser != process.get())
      return false;
    session = it->second.session;
    // The caller gets a shared reference because it uses the browser after the lock is released.
    browser = process;
    return true;
  }

  void Fail(BrowserWindowId id) {
    {
      std::lock_guard<std::mutex> guard(lock);
      auto it = tabs.find(id);
      // The test and the mark below share one lock, so Failed is reported once even when the
      // worker and the pipe thread meet the same failure together. A closed window and an engine
      // that is ending report nothing.
      if (ending || it == tabs.end() || it->second.failed || it->second.closed) return;
      it->second.failed = true;
    }
    owner.PushEvent({id, BrowserEventKind::Failed, {}, {}});
  }

  // The browser has gone: every window it held has failed (one it was making fails in Open).
  void OnExit(const ChromiumProcess* gone) {
    // The windows are gathered under the lock and reported after it, as PushEvent runs the game's
    // notifier.
    std::vector<BrowserWindowId> failed;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (ending) return;
      for (auto& [id, tab] : tabs)
        if (tab.browser == gone && !tab.failed && !tab.closed) {
          tab.failed = true;
          failed.push_back(id);
        }
      for (auto it = sessions.begin(); it != sessions.end();) {
        auto tab = tabs.find(it->second);
        // Erasing yields the next iterator, keeping steps over the entry. Sessions without a
        // window go as well as those of the browser that ended.
        it = tab == tabs.end() || tab->second.browser == gone ? sessions.erase(it) : std::next(it);
      }
    }
    for (BrowserWindowId id : failed) owner.PushEvent({id, BrowserEventKind::Failed, {}, {}});
  }

  // Worker: makes the tab of a window and sets it up.
  void Open(BrowserWindowId id) {
    Rect rect;
    {
      std::lock_guard<std::mutex> guard(lock);
      auto it = tabs.find(id);
      // The game may have closed the window before this job got its turn; then no tab is made and
      // no browser is started for it.
      if (it == tabs.end() || it->second.closed) return;
      rect = it->second.rect;
    }
    std::shared_ptr<ChromiumProcess> browser = Browser();
    if (!browser) return Fail(id);
    // Limits the page and its pictures, while the window's rectangle stays as it is: a window 5000
    // wide gets a page 4096 wide.
    const int width = std::clamp(rect.Width(), 1, kMaxSide), height = std::clamp(rect.Height(), 1, kMaxSide);
    Json reply;
    if (!browser->Call("Target.createTarget", {{"url", "about:blank"}}, {}, kAnswerMs, reply)) return Fail(id);
    const std::string target = Str(Member(reply, "result"), "targetId");
    if (!browser->Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, {}, kAnswerMs, reply))
      return Fail(id);
    const std::string session = Str(Member(reply, "result"), "sessionId");
    {
      std::lock_guard<std::mutex> guard(lock);
      auto it = tabs.find(id);
      // The window was closed while the calls above waited. The job queued by CloseWindow will
      // find no stored target, so the new tab has to be closed here or it would stay open in the
      // browser.
      if (it == tabs.end() || it->second.closed) {
        browser->Send("Target.closeTarget", {{"targetId", target}}, {});
        return;
      }
      it->second.target = target;
      it->second.browser = browser.get();
      // Registered before the setup commands, because Runtime.enable already brings events that
      // have to find their window. The session in the tab entry is set only after the last
      // command, so requests cannot use a half-made window.
      sessions[session] = id;
    }
    // The setup is done before any page the game asks for, since that request is a later job.
    // Without Runtime.enable no context number would be known and clicks could not be matched;
    // without the binding HookClicks would add no listener.
    const std::pair<const char*, Json> setup[] = {
        {"Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}},
        {"Emulation.setFocusEmulationEnabled", {{"enabled", true}}},
        {"Page.enable", Json::object()},
        {"Runtime.enable", Json::object()},
        {"Runtime.addBinding", {{"name", kBinding}}},
        {"Page.startScreencast",
         {{"format", "jpeg"}, {"quality", 90}, {"maxWidth", width}, {"maxHeight", height}, {"everyNthFrame", 1}}},
    };
    // Each command is answered before the next is sent, and the first that fails ends the window:
    // its session stays empty, so SessionOf refuses it.
    for (const auto& [method, params] : setup)
      if (!browser->Call(method, params, session, kAnswerMs, reply)) return Fail(id);
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = tabs.find(id); it != tabs.end()) it->second.session = session;
  }

  // Worker: loads a page, POST data through the request interception of the protocol.
  void Load(BrowserWindowId id, const std::string& address, const std::string& postData) {
    std::string session;
    std::shared_ptr<ChromiumProcess> browser;
    // A window that failed, was closed or lost its browser drops the request without an event of
    // its own.
    if (!SessionOf(id, session, browser)) return;
    Json reply;
    if (!postData.empty()) {
      // This pauses the document requests of the whole tab, inner frames included, before they are
      // sent. Each paused one waits for an answer, which OnRequestPaused gives.
      const Json patterns =
          Json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}}});
      if (!browser->Call("Fetch.enable", {{"patterns", patterns}}, session, kAnswerMs, reply)) return Fail(id);
    }
    {
      std::lock_guard<std::mutex> guard(lock);
      auto it = tabs.find(id);
      if (it == tabs.end()) return;
      // Set before Page.navigate is sent, because the pipe thread may see the paused request or
      // the first load event at once. A plain GET also clears data left from a POST that was never
      // sent.
      it->second.navigated = true;
      it->second.postPending = !postData.empty();
      it->second.postData = postData;
    }
    // The answer comes once the request has an answer; an address the browser refuses outright
    // still completes, as an empty document.
    browser->Send("Page.navigate", {{"url", address}}, session, [this, id](const Json* r) {
      if (!r) return;
      const bool refused = r->contains("error");
      {
        std::lock_guard<std::mutex> guard(lock);
        auto it = tabs.find(id);
        // A navigation that was accepted needs nothing here; its events come through OnPageEvent.
        // For a refused one no frame events are relied on, so both load events are made below, in
        // their usual order and with empty addresses.
        if (!refused || it == tabs.end() || it->second.failed || it->second.closed) return;
        it->second.postPending = false;
        it->second.location.clear();
      }
      owner.PushEvent({id, BrowserEventKind::FrameLoaded, {}, {}});
      owner.PushEvent({id, BrowserEventKind::DocumentLoaded, {}, {}});
    });
  }

  // Worker: a script run in the top document; returns its value.
  bool Evaluate(BrowserWindowId id, const std::string& expression, Json& value) {
    std::string session;
    std::shared_ptr<ChromiumProcess> browser;
    if (!SessionOf(id, session, browser)) return false;
    Json reply;
    if (!browser->Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, session, kQueryMs,
                       reply))
      return false;
    const Json& result = Member(reply, "result");
    // A script that throws still gets a normal protocol reply; the details of the exception inside
    // it are the sign that there is no value.
    if (result.contains("exceptionDetails")) return false;
    // The value lies two results deep in the reply. A script that returns undefined has none, and
    // the empty object that Member supplies is neither a string nor a boolean, so ReadElement and
    // AskTrue both answer false.
    value = Member(Member(result, "result"), "value");
    return true;
  }

  void SendInput(BrowserWindowId id, const char* method, Json params) {
    // Input takes the same queue as the other requests, so a key pressed after Navigate is not
    // sent before it. Of method just the pointer is captured, so it must be a literal or otherwise
    // outlive the job.
    Queue([this, id, method, params = std::move(params)]() mutable {
      std::string session;
      std::shared_ptr<ChromiumProcess> browser;
      if (SessionOf(id, session, browser)) browser->Send(method, std::move(params), session);
    });
  }

  // --- the browser's events (pipe thread) ---

  // The process is the one whose pipe thread calls this; it outlives the call.
  void OnEvent(ChromiumProcess& browser, const Json& message) {
    const std::string method = Str(message, "method");
    const Json& params = Member(message, "params");
    const std::string session = Str(message, "sessionId");
    // Messages without a session come from the browser itself. The one of interest is the loss of
    // a tab, which names the lost session in its parameters.
    if (session.empty()) {
      if (method == "Target.detachedFromTarget") {
        BrowserWindowId id = 0;
        {
          std::lock_guard<std::mutex> guard(lock);
          auto it = sessions.find(Str(params, "sessionId"));
          // A tab the game closed ends here: the job of CloseWindow removes the session before it
          // asks the browser to close the tab.
          if (it == sessions.end()) return;
          id = it->second;
          sessions.erase(it);
        }
        Fail(id);
      }
      return;
    }
    BrowserWindowId id = 0;
    {
      std::lock_guard<std::mutex> guard(lock);
      auto it = sessions.find(session);
      if (it == sessions.end()) return;
      id = it->second;
    }

    if (method == "Page.screencastFrame") {
      // Acknowledged before the slow decoding, as Chromium holds back further frames until earlier
      // ones are acknowledged. The sessionId in the parameters is the number the screencast gives
      // with the frame, not the DevTools session passed last.
      browser.Send("Page.screencastFrameAck", {{"sessionId", Member(params, "sessionId")}}, session);
      std::vector<uint8_t> jpeg;
      RgbImage picture;
      // A frame that cannot be decoded is skipped, and the window keeps its last picture.
      if (Base64Decode(Str(params, "data"), jpeg) && JpegDecode(jpeg.data(), jpeg.size(), picture))
        owner.StoreFrame(id, std::move(picture));
    } else if (method == "Fetch.requestPaused") {
      OnRequestPaused(id, session, params, browser);
    } else if (method == "Page.javascriptDialogOpening") {
      // Nobody could answer a dialog of a page drawn into the game; it is accepted at once.
      browser.Send("Page.handleJavaScriptDialog", {{"accept", true}}, session);
    } else if (method == "Inspector.targetCrashed") {
      // Just this tab's page process is gone; the browser runs on, so the other windows are not
      // touched.
      Fail(id);
    } else {
      OnPageEvent(id, method, params);
    }
  }

  void OnRequestPaused(BrowserWindowId id, const std::string& session, const Json& params, ChromiumProcess& browser) {
    const std::string request = Str(params, "requestId");
    std::string body;
    bool post = false;
    {
      std::lock_guard<std::mutex> guard(lock);
      auto it = tabs.find(id);
      // The tab's target id is also the id of its top frame, so this comparison leaves out
      // documents of inner frames, which are paused by the same pattern.
      if (it != tabs.end() && it->second.postPending && Str(params, "frameId") == it->second.target &&
          Str(params, "resourceType") == "Document") {
        post = true;
        body = std::move(it->second.postData);
        it->second.postPending = false;
      }
    }
    // Everything else goes on unchanged. It must still be answered, as a paused request would
    // otherwise hang and its document never finish loading.
    if (!post) {
      browser.Send("Fetch.continueRequest", {{"requestId", request}}, session);
      return;
    }
    // The list given to Fetch.continueRequest replaces the request's headers, so the old ones are
    // copied. Content-Type is left out whatever its case, because header names ignore case and the
    // form type is added once below.
    Json headers = Json::array();
    for (const auto& [name, value] : Member(Member(params, "request"), "headers").items()) {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      if (lower != "content-type" && value.is_string()) headers.push_back({{"name", name}, {"value", value}});
    }
    headers.push_back({{"name", "Content-Type"}, {"value", kFormType}});
    browser.Send("Fetch.continueRequest",
                 {{"requestId", request}, {"method", "POST"}, {"postData", Base64Encode(body)}, {"headers", headers}},
                 session);
    // Sent after the paused request was continued. Interception is needed for the one POST, and
    // without this later documents would keep stopping here.
    browser.Send("Fetch.disable", Json::object(), session);
  }

  void OnPageEvent(BrowserWindowId id, const std::string& method, const Json& params) {
    std::vector<BrowserEvent> events;
    {
      std::lock_guard<std::mutex> guard(lock);
      auto it = tabs.find(id);
      if (it == tabs.end() || it->second.failed || it->second.closed) return;
      Tab& tab = it->second;
      if (method == "Page.frameNavigated") {
        const Json& frame = Member(params, "frame");
        // The protocol gives the address without its fragment, which comes separately with its #
        // sign: page.html and #top are joined to page.html#top.
        const std::string address = Str(frame, "url") + Str(frame, "urlFragment");
        tab.frames[Str(frame, "id")] = address;
        // A frame without a parent is the top one. Its address is also kept in location, which
        // DocumentLoaded reports.
        if (Str(frame, "parentId").empty()) tab.location = address;
      } else if (method == "Page.navigatedWithinDocument") {
        const std::string frame = Str(params, "frameId");
        tab.frames[frame] = Str(params, "url");
        if (frame == tab.target) tab.location = Str(params, "url");
      } else if (method == "Page.frameDetached") {
        tab.frames.erase(Str(params, "frameId"));
      } else if (method == "Page.frameStoppedLoading") {
        // Drops the load of the blank page the tab was created with, which the game did not ask
        // for.
        if (!tab.navigated) return;
        const std::string frame = Str(params, "frameId");
        auto known = tab.frames.find(frame);
        // An inner frame that finishes gives this event alone; the top frame gives it first and
        // DocumentLoaded after it. A frame whose navigation was not seen is reported with an empty
        // address.
        events.push_back({id, BrowserEventKind::FrameLoaded, known != tab.frames.end() ? known->second : "", {}});
        if (frame == tab.target) events.push_back({id, BrowserEventKind::DocumentLoaded, tab.location, {}});
      } else if (method == "Runtime.executionContextCreated") {
        const Json& context = Member(params, "context");
        const Json& aux = Member(context, "auxData");
        const Json& isDefault = Member(aux, "isDefault");
        const Json& number = Member(context, "id");
        // A frame can have several script contexts. The default one is where the page's own
        // scripts and the expressions of Evaluate run, so the listeners of HookClicks belong to
        // it.
        if (Str(aux, "frameId") == tab.target && isDefault.is_boolean() && isDefault.get<bool>() &&
            number.is_number_integer())
          tab.mainContext = number.get<int>();
      } else if (method == "Runtime.bindingCalled") {
        // Only the top document's own hooks count, not a frame inside it.
        const Json& context = Member(params, "executionContextId");
        if (Str(params, "name") == kBinding && context.is_number_integer() && context.get<int>() == tab.mainContext)
          events.push_back({id, BrowserEventKind::Click, {}, Str(params, "payload")});
      }
    }
    // Pushed once the lock is released, in the order they were gathered.
    for (BrowserEvent& event : events) owner.PushEvent(std::move(event));
  }
};

ChromiumEngine::ChromiumEngine(std::string program) : m(std::make_unique<Impl>(*this, std::move(program))) {}

ChromiumEngine::~ChromiumEngine() {
  std::shared_ptr<ChromiumProcess> browser;
  {
    std::lock_guard<std::mutex> guard(m->lock);
    // Comes before the kill, so that the browser's end is not reported as a failure of its windows
    // and the worker does not start another browser in its place.
    m->ending = true;
    browser = m->process;
  }
  // Killing the browser first ends any wait of the worker at once.
  if (browser) browser->Kill();
  {
    std::lock_guard<std::mutex> guard(m->jobLock);
    m->stopping = true;
  }
  m->jobReady.notify_all();
  // The worker's jobs use this object and Impl, so it has to end before either is torn down.
  if (m->worker.joinable()) m->worker.join();
  {
    std::lock_guard<std::mutex> guard(m->lock);
    browser = std::move(m->process);
  }
  browser.reset();  // reaps the browser and removes its profile folder (outside the lock its thread takes)
}

BrowserWindowId ChromiumEngine::OpenWindow(const Rect& rect) {
  // An empty rectangle gets no window: 0 is the id that stands for none.
  if (rect.IsEmpty()) return 0;
  const BrowserWindowId id = AddSurface(rect);
  {
    std::lock_guard<std::mutex> guard(m->lock);
    // The entry has to exist before the job is queued, because Open gives up when it finds none.
    // Surface and tab share the same id.
    m->tabs[id].rect = rect;
  }
  m->Queue([this, id] { m->Open(id); });
  return id;
}

void ChromiumEngine::CloseWindow(BrowserWindowId window) {
  // The surface goes at once, so the window is no longer drawn and late pictures are dropped. The
  // tab follows on the worker after the requests made earlier. Events already queued for the
  // window stay there and can still be polled.
  RemoveSurface(window);
  {
    std::lock_guard<std::mutex> guard(m->lock);
    auto it = m->tabs.find(window);
    if (it == m->tabs.end()) return;
    it->second.closed = true;
  }
  m->Queue([this, window] {
    std::string target;
    std::shared_ptr<ChromiumProcess> browser;
    {
      std::lock_guard<std::mutex> guard(m->lock);
      auto it = m->tabs.find(window);
      if (it == m->tabs.end()) return;
      // The tab is closed only in the browser that made it; when that one has been replaced, the
      // tab is gone already and its target id means nothing to the new one.
      if (m->process && it->second.browser == m->process.get()) browser = m->process;
      target = it->second.target;
      for (auto s = m->sessions.begin(); s != m->sessions.end();)
        s = s->second == window ? m->sessions.erase(s) : std::next(s);
      m->tabs.erase(it);
    }
    if (browser && !target.empty()) browser->Send("Target.closeTarget", {{"targetId", target}}, {});
  });
}

void ChromiumEngine::Navigate(BrowserWindowId window, std::string_view address, std::string_view postData) {
  // Both texts are copied into the job, because the caller's buffers need not last until the
  // worker gets to it.
  m->Queue([this, window, a = std::string(address), p = std::string(postData)] { m->Load(window, a, p); });
}

void ChromiumEngine::CallFunction(BrowserWindowId window, std::string_view name) {
  const std::string expression =
      "(function(n){var f=window[n];if(typeof f==='function')f.call(window);})(" + Literal(name) + ")";
  m->Queue([this, window, expression] {
    std::string session;
    std::shared_ptr<ChromiumProcess> browser;
    // Sent without waiting for an answer, so an error thrown by the page's function goes unnoticed
    // here.
    if (m->SessionOf(window, session, browser))
      browser->Send("Runtime.evaluate", {{"expression", expression}}, session);
  });
}

bool ChromiumEngine::ReadElement(BrowserWindowId window, std::string_view name, ElementRead what, std::string& value) {
  // Each variant returns null when the element does not fit, and null fails the string test below.
  // An empty text is a string, so it counts as a successful read.
  const char* read = what == ElementRead::HiddenInputValue
                         ? "if(!(e instanceof HTMLInputElement)||e.type!=='hidden')return null;return String(e.value);"
                     : what == ElementRead::Value ? "if(!('value' in e))return null;return String(e.value);"
                                                  : "return String(e.textContent);";
  const std::string expression = std::string("(function(n){var e=(") + kFindElement + ")(n);if(!e)return null;" + read +
                                 "})(" + Literal(name) + ")";
  Json result;
  // On failure value keeps what the caller had in it.
  if (!m->Ask(window, expression, result) || !result.is_string()) return false;
  value = result.get<std::string>();
  return true;
}

bool ChromiumEngine::SetScriptText(BrowserWindowId window, std::string_view name, std::string_view text) {
  // The element keeps the text, and a fresh script element runs it (a script element that has run
  // once never runs again).
  const std::string expression =
      std::string("(function(n,t){var e=(") + kFindElement +
      ")(n);if(!e||e.tagName!=='SCRIPT')return false;e.text=t;var s=document.createElement('script');s.text=t;"
      "(document.head||document.documentElement).appendChild(s);s.remove();return true;})(" +
      Literal(name) + "," + Literal(text) + ")";
  return m->AskTrue(window, expression);
}

bool ChromiumEngine::HookClicks(BrowserWindowId window, std::string_view name) {
  // The mark on the element keeps a second call from adding a second listener; that call still
  // returns true. An element hooked by its id and later by its name therefore goes on reporting
  // the first. A new document has new elements and must be hooked again.
  const std::string expression = std::string("(function(n){var e=(") + kFindElement +
                                 ")(n);if(!e)return false;var b=window." + kBinding +
                                 ";if(!e.__rivvaHooked&&b){e.__rivvaHooked=true;e.addEventListener('click',"
                                 "function(){b(n);});}return true;})(" +
                                 Literal(name) + ")";
  return m->AskTrue(window, expression);
}

void ChromiumEngine::SendMouse(BrowserWindowId window, const BrowserMouseEvent& event) {
  // Both tables are indexed by the values of Kind and Button, so their order has to follow those
  // enums in Browser.h.
  static const char* const kTypes[] = {"mouseMoved", "mousePressed", "mouseReleased", "mouseWheel"};
  static const char* const kButtons[] = {"none", "left", "right", "middle"};
  Json params = {{"type", kTypes[event.kind]},
                 {"x", event.x},
                 {"y", event.y},
                 {"button", kButtons[event.button]},
                 {"buttons", event.buttons},
                 {"modifiers", event.modifiers},
                 {"clickCount", event.clickCount}};
  if (event.kind == BrowserMouseEvent::Wheel) {
    params["deltaX"] = 0;
    // One notch away from the player is 120 and is sent as -120, since a positive deltaY scrolls
    // the page down.
    params["deltaY"] = -event.wheelDelta;  // a turn away from the player scrolls up
  }
  m->SendInput(window, "Input.dispatchMouseEvent", std::move(params));
}

void ChromiumEngine::SendKey(BrowserWindowId window, const BrowserKeyEvent& event) {
  // Shift decides only the case of letters here; the modifiers are also sent along as bits below.
  const KeyNames names = NamesOfKey(event.vk, (event.modifiers & BROWSER_MOD_SHIFT) != 0);
  Json params = {{"windowsVirtualKeyCode", event.vk},
                 {"nativeVirtualKeyCode", event.vk},
                 {"key", names.key},
                 {"code", names.code},
                 {"modifiers", event.modifiers}};
  if (!event.down) {
    params["type"] = "keyUp";
  } else if (event.vk == 0x0D) {
    // Enter carries its character, so that forms are sent.
    params["type"] = "keyDown";
    params["text"] = "\r";
    params["unmodifiedText"] = "\r";
  } else {
    params["type"] = "rawKeyDown";  // the characters come as text
  }
  m->SendInput(window, "Input.dispatchKeyEvent", std::move(params));
}

void ChromiumEngine::SendText(BrowserWindowId window, std::string_view text) {
  // Goes through the same queue as the keys, so text and key events reach the page in the order
  // the game sent them.
  if (!text.empty()) m->SendInput(window, "Input.insertText", {{"text", std::string(text)}});
}

int ChromiumEngine::GetProcessId() const {
  std::shared_ptr<ChromiumProcess> browser = m->Current();
  // Gives 0 while no browser is held: the first window starts it, not the engine's constructor.
  // The local reference keeps the process object alive during the question.
  return browser ? browser->GetPid() : 0;
}

std::string ChromiumEngine::GetProfileFolder() const {
  std::shared_ptr<ChromiumProcess> browser = m->Current();
  return browser ? browser->GetProfileFolder() : std::string();
}

std::unique_ptr<BrowserEngine> MakeChromiumEngine(const std::string& program) {
  // This starts just the worker thread. Whether the program really runs shows when the first
  // window is opened, and a failure then arrives as that window's Failed event.
  return std::make_unique<ChromiumEngine>(program);
}

}  // namespace plat
