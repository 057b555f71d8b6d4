// StateWaiting: screen 6, the room a player created or joined: the eight player cards, the room's
// title, number, planet and channel, its song (or random range, or album), difficulty and speed,
// stage and rings, the room chat; the host's song, stage and ring choices, slots and kicks; the
// others' teams and ready state; the countdown after the game's start and the play screen of the
// room's mode. The rules are in WaitingRoomRules.h; this screen shows them and sends what they
// decide.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Screens/ChatInput.h"
#include "Screens/SelectionHost.h"
#include "Screens/State.h"
#include "Screens/WaitingRoomRules.h"

class ChatLog;
class DXSurface;
class Drawable;
class EditBox;
class Label;
class PlayerCard;

// The layout's ids.
namespace waiting {
constexpr uint32_t ID_CARD = 0x16015022;          // + slot
constexpr uint32_t ID_CLOSED_IMAGE = 0x16500038;  // + slot
constexpr uint32_t ID_LEAVE = 0x16200002, ID_SONG = 0x16200003, ID_STAGE_BACK = 0x1620000C,
                   ID_STAGE_FORWARD = 0x1620000D, ID_TITLE_BUTTON = 0x16200042, ID_VIEWER = 0x16200043;
constexpr uint32_t ID_RING_BUTTON = 0x1620004B;  // previous / next of lists 1 to 3, then the toggle
constexpr uint32_t ID_ALBUM_INFO = 0x1620005C, ID_ALBUM = 0x1620005D, ID_NOTE_SPEED = 0x16200066;
constexpr uint32_t ID_TEAM = 0x16201004;         // + team - 1
constexpr uint32_t ID_CHAT_TARGET = 0x1620100E;  // everyone, friends, announcer, whisper
constexpr uint32_t ID_OPTION = 0x16201020;       // + option
constexpr uint32_t ID_START = 0x16202012, ID_READY = 0x16202013, ID_RING_TOGGLE = 0x16202051;
constexpr uint32_t ID_CHAT_AREA = 0x16300014;
constexpr uint32_t ID_TITLE = 0x16400016, ID_SONG_LABEL = 0x16400017, ID_STAGE_LABEL = 0x16400018;
constexpr uint32_t ID_RING_COUNT = 0x16400058;  // + list
constexpr uint32_t ID_STAGE_ICON = 0x1650001A, ID_SETTING_ICON = 0x1650001B, ID_ALBUM_MARK = 0x1650001C,
                   ID_ALBUM_MARK2 = 0x1650001D;
constexpr uint32_t ID_PLANET_ICON = 0x16500044, ID_DIGITS = 0x16500045;  // channel tens, units, room x3
constexpr uint32_t ID_RANDOM_STAGE = 0x1650004A, ID_RING_IMAGE = 0x16500052, ID_ALBUM_MARK3 = 0x16500055;
constexpr uint32_t ID_FREE_PLAY = 0x1650005B, ID_COUPLE = 0x1650005E;
constexpr uint32_t ID_CHAT_BAR = 0x1602102A, ID_CHAT_LOG = 0x1680002B, ID_BALLOONS = 0x1690105F;
constexpr uint32_t ID_STAGE_EFFECT = 0x16500040;  // and 0x16500041: the stage's two effect animations

// Popup codes of the screen.
constexpr uint32_t CODE_SONG = 3, CODE_ANNOUNCER = 0x010, CODE_WHISPER = 0x011, CODE_START = 0x012, CODE_READY = 0x013,
                   CODE_KICK = 0x022, CODE_TITLE = 0x042, CODE_VIEWER = 0x043, CODE_ALBUM = 0x05D,
                   CODE_NOTE_SPEED = 102;
}  // namespace waiting

class StateWaiting : public State, public SelectionHost, public ChatHost {
 public:
  StateWaiting();
  ~StateWaiting() override;

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  int Process() override;
  int Draw() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  int OnKeyboard() override;
  void OnKeyDown(uint32_t vk) override;
  void OnCommand(uint32_t controlId) override;
  void OnPress(uint32_t controlId) override;
  void OnDoubleClick(uint32_t controlId) override;
  void OnHover(uint32_t controlId) override;
  void OnMove(uint32_t controlId) override;
  void OnScrollForward(uint32_t controlId, intptr_t value, intptr_t delta) override;
  void OnScrollBack(uint32_t controlId, intptr_t value, intptr_t delta) override;
  void SendRequest(uint32_t opcode, intptr_t value) override;

  void RefreshCards();
  void RefreshSlot(int slot);
  void SetStage(uint32_t value);
  void AddChatLine(const char* text, uint32_t colour);
  void ShowEmoticon(uint32_t code);
  void CreateChatEdit();

  // SelectionHost: the song and album dialogs opened over the room.
  void SetListRowRects(const Rect (&rects)[kListRows]) override;
  int GetToggleSuppress() const override { return m_bToggleSuppress ? 1 : 0; }

  // ChatHost: the room chat, whispers and the room title typed into the box.
  EditBox* GetChatBox() override { return m_pChat.get(); }
  ChatLog* GetChatLog() override;
  void SendChatRequest(uint32_t opcode) override { SendRequest(opcode, 0); }
  bool IsRoomMaster() override { return m_Context.IsHost(); }
  void PressAnnouncer() override { OnPress(waiting::ID_CHAT_TARGET + 2); }

  // For tests and the drive checks.
  bool IsCountingDown() const { return m_Countdown.IsRunning(); }
  bool IsFreePlay() const { return m_bFreePlay; }
  const room::RingSelection& GetRings() const { return m_Rings; }
  const ChatInput& GetChatInput() const { return m_Chat; }
  bool HasListRowRects() const { return m_bListRowRects; }
  const Drawable* GetEmoticon(int index) const {
    return index >= 0 && index < room::kEmoticons ? m_pEmoticons[index] : nullptr;
  }
  room::RoomContext& Context() { return m_Context; }

 private:
  void EnableByRole();
  void ApplyHostSetup();
  void OnPlayerLeft(int slot);
  // The room flags by the album check (album rooms: intersection rule and the song check) or the
  // free-play flag. Either refreshes the song or album dialog when one is open; reset 0 keeps the
  // song dialog's page (after a join, a leave or an emptied slot).
  void RecomputeFlags(bool albumCheck, int reset);
  void ComputeFlagsByFreePlay(int reset);
  void IntersectFlags(int reset);
  void FreePlayFlags(int reset);
  void ShowRing(int list, int direction);
  void ShowRoomRings();
  void TakeRingsFromRoom();
  void OnRingToggle();
  void SendRings();
  void ShowDigits();
  void StartCountdown();
  void Countdown();
  void LeaveRoom(const char* notice);
  void ApplyRandomSong();
  void TeamPressed(int team);
  // StateWaitingShow.cpp: the flip-allowed flag and the IME on entering and leaving; the open
  // album-information popup shows the room's album; the stage's two effect animations; the
  // pictures of the chosen rings; the emoticons over the cards and the hover frame over the open
  // song or album dialog's rows, drawn over everything each frame.
  void ShowOverSystemWindows(bool entering);
  void RefreshAlbumInfo();
  void ShowStageEffects(uint32_t stage);
  void LoadRoomPictures();
  void ReleaseRoomPictures();
  void ShowRingPicture(int list, uint32_t itemId);
  void DrawOverlays();
  void DrawListHover();

  PlayerCard* Card(int slot);
  Label* LabelOf(uint32_t id);
  void SetFrame(uint32_t id, int frame);
  void Enable(uint32_t id, bool on);
  bool Awaiting(uint16_t opcode = 0);
  void Notice(const char* text, uint32_t code = 0);
  bool Send(class Packet& packet);
  int StageIconFrames();

  room::RoomContext m_Context;
  room::RingSelection m_Rings;
  room::Countdown m_Countdown;
  std::unique_ptr<EditBox> m_pChat;
  ChatInput m_Chat{ChatScreen::Waiting};
  intptr_t m_nAnnouncer = 0;        // the announcer dialog's value: lines << 8 | kind
  Rect m_ListRows[kListRows] = {};  // the open selection dialog's rows, for the hover frame
  bool m_bListRowRects = false;
  bool m_bRingsInUse = false, m_bRingsSent = false, m_bToggleSuppress = false;
  bool m_bFreePlay = false;
  bool m_bSongFound = false, m_bMissingNoticeShown = false;
  bool m_bPassLineDue = false;
  bool m_bReadyAtSongChange = false;
  uint32_t m_nEmoticon = 0, m_nLastSender = 0xFFFF;
  bool m_bEmoticonDue = false;  // the current emoticon waits for the draw routine to start it
  // In the display's layer 0, which the display deletes when the screen leaves.
  Drawable* m_pOverlay = nullptr;  // runs DrawOverlays every frame
  Drawable* m_pEmoticons[room::kEmoticons] = {};
  DXSurface* m_pMusicHover = nullptr;  // the screen's image group
  DXSurface* m_pAlbumHover = nullptr;
  DXSurface* m_pNoRing = nullptr;
  std::vector<uint32_t> m_vRingItems;  // the items whose sprites the ring pictures hold
};
