// Fixture of the room, viewer, announcer and whisper dialogs: the demo installation's layouts and
// pictures of those dialogs over a plain screen that records the answers and messages it gets, a
// chat word filter with one listed word, a game client for the throttles and awaited replies, and
// the dialogs' requests recorded as they are sent.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Avatar/Inventory.h"
#include "Controls/Button.h"
#include "Controls/EditBox.h"
#include "Controls/Label.h"
#include "Controls/NoticePopup.h"
#include "Display/Drawable.h"
#include "Input/Input.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "Screens/ChatDialogs.h"
#include "Screens/RoomDialogs.h"
#include "Screens/ViewerDialogs.h"
#include "ScreensFixture.h"
#include "Utility/AbuseFilter.h"
#include "assets/DemoDialogs.h"
#include "assets/WordListWriter.h"

namespace screenstest {

inline std::vector<Packet> g_Sent;  // the dialogs' requests, as they went to the game client

// A dialog whose requests are recorded on their way out.
template <class T>
class Sending : public T {
 protected:
  bool Send(const Packet& packet) override {
    g_Sent.push_back(packet);
    return T::Send(packet);
  }
};

// The screen under the dialogs: every answer with its extra, and every program message.
class AnswerScreen : public RecordingScreen {
 public:
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override {
    char line[96];
    std::snprintf(line, sizeof(line), "result %d %d %d %ld", kind, code, result, static_cast<long>(extra));
    g_Calls.emplace_back(line);
    State::OnPopupResult(kind, code, result, extra);
  }
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override {
    char line[96];
    std::snprintf(line, sizeof(line), "packet %ld %lx %ld", static_cast<long>(opcode), static_cast<long>(data),
                  static_cast<long>(length));
    g_Calls.emplace_back(line);
  }
};

class DemoDialogsTest : public ScreensTest {
 protected:
  static constexpr int kKinds[] = {POPUP_CREATE_ROOM, POPUP_ROOM_PASSWORD, POPUP_ROOM_NAME,  POPUP_NOTE_SPEED,
                                   POPUP_PAGE_VIEWER, POPUP_RECORD_LIST,   POPUP_INFO_PANEL, POPUP_ITEM_INFO,
                                   POPUP_ANNOUNCER,   POPUP_WHISPER_TARGET};

  void SetUp() override {
    ScreensTest::SetUp();
    g_Sent.clear();
    g_GameData.Clear();
    g_MyInfo.Clear();
    g_Inventory.SetSelected(-1);
    Register<DialogCreateRoom>(POPUP_CREATE_ROOM);
    Register<DialogRoomPassword>(POPUP_ROOM_PASSWORD);
    Register<DialogRoomName>(POPUP_ROOM_NAME);
    Register<DialogAnnouncer>(POPUP_ANNOUNCER);
    Register<DialogWhisperTarget>(POPUP_WHISPER_TARGET);
    RegisterPopup(POPUP_NOTE_SPEED, [] { return static_cast<DialogBase*>(new DialogNoteSpeed()); });
    RegisterPopup(POPUP_PAGE_VIEWER, [] { return static_cast<DialogBase*>(new DialogPageViewer()); });
    RegisterPopup(POPUP_RECORD_LIST, [] { return static_cast<DialogBase*>(new DialogRecordList()); });
    RegisterPopup(POPUP_INFO_PANEL, [] { return static_cast<DialogBase*>(new DialogInfoPanel()); });
    RegisterPopup(POPUP_ITEM_INFO, [] { return static_cast<DialogBase*>(new DialogItemInfo()); });
    RegisterScreen(SCREEN_LOBBY, [] { return static_cast<StateBase*>(new AnswerScreen()); });
  }
  void TearDown() override {
    m_pFilter.reset();
    m_pClient.reset();
    for (int slot = 0; slot < INVENTORY_SLOT_COUNT; ++slot) g_Inventory.ClearSlot(slot);
    g_Inventory.SetSelected(-1);
    g_GameData.Clear();
    g_MyInfo.Clear();
    ScreensTest::TearDown();
  }

  template <class T>
  static void Register(int kind) {
    RegisterPopup(kind, [] { return static_cast<DialogBase*>(new Sending<T>()); });
  }

  // The demo's layouts of these dialogs over the lobby's number, the listed word "badword".
  void StartDemo() {
    Core().extraFiles = [](assets::ArchiveWriter& archive) {
      assets::AddDemoDialogFiles(archive);
      // The last word of the list takes no part in the search.
      archive.AddFile(AbuseFilter::kEntryName, assets::WriteWordList({"badword", "unused"}));
    };
    std::vector<assets::LayoutRecord> records;
    for (int kind : kKinds) {
      assets::LayoutRecord r;
      EXPECT_TRUE(assets::DemoDialogRecord(kind, r));
      records.push_back(r);
    }
    Start(records);
    m_pFilter = std::make_unique<AbuseFilter>();
    m_pClient = std::make_unique<GameClient>();
    Show(SCREEN_LOBBY);
  }

  template <class T>
  T* Open(int kind, uint32_t code = 0, const char* text = nullptr) {
    OpenPopup(kind, code, text);
    return dynamic_cast<T*>(Core().states->GetPopup());
  }
  Dialog* Popup() { return dynamic_cast<Dialog*>(Core().states->GetPopup()); }
  void Click(int x, int y) {
    Core().MoveTo(x, y);
    Core().Button(true);
    Core().Button(false);
  }
  // Enter or Escape from the keyboard ring, then the frame that closes what they closed.
  void RingKey(int key) {
    Dialog* dialog = Popup();
    ASSERT_NE(dialog, nullptr);
    dialog->GetKeyboardQueue()->Push(InputEvent::Make(key, EVK_DOWN));
    dialog->OnKeyboard();
    Core().Frame();
  }
  // A key-down of the window, then the frame.
  void WindowKey(uint32_t vk) {
    Dialog* dialog = Popup();
    ASSERT_NE(dialog, nullptr);
    dialog->OnKeyDown(vk);
    Core().Frame();
  }
  static std::string Entry(uint32_t id) {
    char text[256] = {};
    plat::LoadStringResource(id, text, sizeof text);
    return text;
  }
  static std::string LabelText(Dialog* dialog, uint32_t id) {
    auto* label = dynamic_cast<Label*>(dialog->FindControl(id));
    return label ? label->GetText() : "(none)";
  }
  static int FrameOf(Dialog* dialog, uint32_t id) {
    Control* control = dialog->FindControl(id);
    return control && control->GetDrawable() ? control->GetDrawable()->GetCurrentFrame() : -1;
  }
  // The calls the screen heard that begin with prefix.
  static std::vector<std::string> Heard(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : g_Calls)
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
  // The opcodes of the requests sent.
  static std::vector<int> SentOpcodes() {
    std::vector<int> out;
    for (const Packet& p : g_Sent) out.push_back(p.GetOpcode());
    return out;
  }
  // A sent request read back: the packet, ready to read its payload.
  static Packet Read(size_t i) {
    Packet p = g_Sent.at(i);
    p.InitPointers();
    return p;
  }

  std::unique_ptr<AbuseFilter> m_pFilter;
  std::unique_ptr<GameClient> m_pClient;
};

}  // namespace screenstest
