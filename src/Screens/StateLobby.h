// StateLobby: screen 3, the lobby of a channel: the rooms six at a time with their filter and
// pages, joining by click or by quick join, room creation, the tutorial, the ways to the shops and
// pages, the player's avatar, level, name and rank, the lobby chat and the announcement balloons,
// and the gifts. The rules live in LobbyRules and ChatInput; this is the shell that wires them to
// the controls, the popups and the connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Screens/ChatInput.h"
#include "Screens/LobbyRules.h"
#include "Screens/State.h"
#include "Utility/HitRectFile.h"

class DXSurface;
class EditBox;
class RoomRow;

class StateLobby : public State, public ChatHost {
 public:
  // Control ids of the lobby's layout.
  enum : uint32_t {
    ID_ROW_FIRST = 0x13012021,  // to 0x13012026
    ID_BACK = 0x13200002,
    ID_QUICK_JOIN = 0x13200005,
    ID_CREATE = 0x13200006,
    ID_MUSIC_SHOP = 0x13200007,
    ID_ITEM_SHOP = 0x13200008,
    ID_MY_ITEMS = 0x13200009,
    ID_KEY_CONFIG = 0x1320000A,
    ID_PAGE_BACK = 0x1320000B,
    ID_PAGE_FORWARD = 0x1320000C,
    ID_TUTORIAL = 0x13200043,
    ID_COMMUNITY = 0x1320004C,
    ID_COMMUNITY2 = 0x1320004D,
    ID_WEB_FEATURE = 0x1320004E,
    ID_TARGET_ALL = 0x13201014,  // to 0x13201017: everyone, friends, announcer, whisper
    ID_TARGET_FRIENDS = 0x13201015,
    ID_TARGET_ANNOUNCER = 0x13201016,
    ID_TARGET_WHISPER = 0x13201017,
    ID_FILTER_ON = 0x13202003,
    ID_FILTER_OFF = 0x13202004,
    ID_CHAT_BAR = 0x1302101C,
    ID_CHAT_PLACE = 0x1330001B,
    ID_NAME = 0x13400018,
    ID_RANK = 0x1340004B,
    ID_PLANET = 0x13500044,
    ID_CHANNEL_UNITS = 0x13500046,
    ID_CHANNEL_TENS = 0x13500047,
    ID_AVATAR = 0x13700019,
    ID_CHAT_LOG = 0x1380001A,
    ID_BALLOONS = 0x1390104F,
  };
  // Popup codes the lobby gives its popups.
  enum : uint32_t {
    CODE_ANNOUNCER = 0x016,
    CODE_WHISPER = 0x017,
    CODE_CREATE_ROOM = 6,
    CODE_KEY_CONFIG = 10,
    CODE_WELCOME = 2001,
  };

  StateLobby();
  ~StateLobby() override;

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  int Process() override;
  int OnKeyboard() override;
  int Draw() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  void OnCommand(uint32_t controlId) override;
  void OnPress(uint32_t controlId) override;
  void OnHover(uint32_t controlId) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  void OnKeyDown(uint32_t vk) override;
  void OnScrollForward(uint32_t controlId, intptr_t value, intptr_t delta) override;
  void OnScrollBack(uint32_t controlId, intptr_t value, intptr_t delta) override;
  void SendRequest(uint32_t opcode, intptr_t value) override;

  // ChatHost.
  EditBox* GetChatBox() override { return m_pChatEdit.get(); }
  ChatLog* GetChatLog() override;
  void SendChatRequest(uint32_t opcode) override { SendRequest(opcode, 0); }
  void PressAnnouncer() override { OnPress(ID_TARGET_ANNOUNCER); }

  // The chat box over 0x1330001B (50 pixels wider), 46 bytes, focused; the option dialogs take it
  // away and give it back around their lifetime.
  void CreateChatEdit();
  void DestroyChatEdit();
  void AddChatLine(const char* text, uint32_t colour);
  void RefreshRooms();
  bool MovePage(bool forward);
  // The room number, -1 refused, -2 the password popup opened.
  int CheckJoin(uint32_t rowId);
  void QuickJoin();
  void StartTutorial();
  void ShowPlayerInfo();
  // The channel's user list in a browser window at (626, 63)-(796, 565), hidden until its page has
  // loaded; only where the display can show windows over the game.
  void OpenUserList();
  void SelectGift(uint32_t giftId) { m_Gifts.Add(giftId); }
  void AcceptGifts();

  const RoomPager& GetPager() const { return m_Pager; }
  const ChatInput& GetChatInput() const { return m_Chat; }
  bool IsJoinPending() const { return m_nJoinPending != 0; }

 private:
  RoomRow* Row(int i) const { return i >= 0 && i < LOBBY_ROWS ? m_pRows[i] : nullptr; }
  void SetFilterButtons(bool filterOn);
  void ShowChannel();
  void OnMegaphone(int32_t value);
  void TakeTextLines();
  void DrawRowBackgrounds(DXSurface* back);
  void DrawRowHover(DXSurface* back);
  bool Pending() const;
  void CloseUserList();
  // Whether the notice came from the user-list window; its text when asked for.
  bool FromUserList(intptr_t ticket, std::string* text) const;
  void RequestNotice(const std::string& text, uint32_t code = 0);

  ChatInput m_Chat{ChatScreen::Lobby};
  RoomPager m_Pager;
  GiftSelection m_Gifts;
  std::unique_ptr<EditBox> m_pChatEdit;
  RoomRow* m_pRows[LOBBY_ROWS] = {};     // the rows' controls, found on entry
  const Control* m_pFirstRow = nullptr;  // the first row control in drawing order
  Rect m_RowRects[LOBBY_ROWS] = {};
  DXSurface* m_pHoverFrame = nullptr;  // "Room_MOver.kxs", the screen's image group
  DXSurface* m_pRowFrame = nullptr;    // "Room_ButtonRoom.kxs"
  int32_t m_nJoinPending = 0;
  uint32_t m_dwJoinTime = 0;
  uint32_t m_dwEnterTime = 0;  // the lobby-entry retry mark
  uint32_t m_nAnnouncer = 0;   // the announcer popup's last value
  int32_t m_bWebPending = 1;   // until the user list has been shown once
  uint32_t m_hUserList = 0;    // the user list's browser window (a WebCtrlHandle)
  char m_szWhisperName[256] = {};
};
