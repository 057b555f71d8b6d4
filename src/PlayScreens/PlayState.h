// PlayState: the base of the four play screens. Everything a game needs besides the engine: the
// play layout's pictures, the program's own image resource, the slots' info panels, the HUD drawn
// every frame by the draw hook (judgements, digits, gauges, combo and JAM numbers, buffers, volume
// bars, equaliser), the keys during play (lanes, volumes, note options, chat, screenshots), the
// start of the game, the per-frame synchronisation with the server through the local play state,
// and the release of all of it. The draw hook runs the play field inside the display manager's
// rendering, so the chart clock advances exactly once per drawn frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Play/PlayField.h"
#include "Play/PlayHud.h"
#include "Screens/State.h"

class AvatarView;
class DXSurface;
class Drawable;
class EditBox;
class TextPopup;
class SurfaceBase;
class SurfaceFont;
struct AlbumRecord;
struct SongEntry;

// The local player's play states (the record's play-state byte).
constexpr uint8_t PLAY_STATE_NONE = 0;       // not in a game
constexpr uint8_t PLAY_STATE_ANNOUNCED = 1;  // the game was announced
constexpr uint8_t PLAY_STATE_LOADING = 2;    // loading is due
constexpr uint8_t PLAY_STATE_LOADED = 4;     // loaded, REQ_GAME_LOADED sent, waiting for the start
constexpr uint8_t PLAY_STATE_PLAYING = 5;
constexpr uint8_t PLAY_STATE_WATCHING = 6;  // the life reached 0 and the player keeps watching
constexpr uint8_t PLAY_STATE_DONE = 7;      // the result or the exit was sent
constexpr uint8_t PLAY_STATE_LEFT = 8;      // left the game room

// The codes of the play field's and the exit button's messages to the play screen (kind 17).
constexpr int32_t PLAY_CODE_SLOT_LIFE = 0;  // a slot's life changed (EVT_PLAYER_SYNC, kind 0)
constexpr int32_t PLAY_CODE_JAM = 1;        // a JAM (EVT_PLAYER_SYNC kind 1, or the play field's own)
constexpr int32_t PLAY_CODE_LEAVE = 103;    // the exit button, a failed load, an inactive window

// The archives the play screens read: the interface archive and the play archive.
constexpr int kInterfaceArchive = 1;
constexpr int kPlayArchive = 2;

// How long the play screens wait: the loading time-out and the start without the server.
constexpr uint32_t kLoadingTimeoutMs = 35000;
constexpr uint32_t kStartFallbackMs = 30000;
constexpr uint32_t kSyncIntervalMs = 1000;

// The name of a play-layout picture: a name that begins with "_" takes the stage's background
// number (in 3D mode "Note_Click" also the variant + 1); any other name stays. Bounded to 255 bytes.
std::string PlayPictureName(const char* layoutName, int background, int variant, bool mode3d);
// A name less its last three letters followed by a new ending ("song.kxm" -> "song.kxn"): empty for
// a name of fewer than three bytes, and a name is read only within its field (a field without its
// terminator ends at its width).
std::string ReplaceLastThree(const char* field, size_t width, const char* ending);

class PlayState : public State, public PlayPacketSender {
 public:
  // The variants of the resources: the tutorial adds its own definitions, the couple screen its own
  // and the couple pictures.
  enum Variant { VARIANT_ROOM = 0, VARIANT_TUTORIAL = 1, VARIANT_ALBUM = 2, VARIANT_COUPLE = 5 };

  explicit PlayState(Variant variant);
  ~PlayState() override;

  int Enter(int32_t screen, intptr_t arg) override;
  // Releases everything of the game, then the screen base's Leave.
  int Leave() override;
  // The per-frame synchronisation (the play states; Update of the play screens).
  int Process() override;
  // The screen's key queue: lanes, volumes, note options, chat and the screenshot.
  int OnKeyboard() override;
  int Draw() override;
  void OnCommand(uint32_t controlId) override;
  void OnPacket(int32_t kind, intptr_t code, intptr_t a, intptr_t b) override;
  // While the play view is drawn the draw hook runs the popup (last, so that it stays on top).
  bool RunsPopup() const override;

  // PlayPacketSender: builds and sends a request of the game (the screens restrict which).
  int SendPlayPacket(int32_t opcode, int32_t argument) override;

  // The play screen's parts, public for the tests.
  int StartGame();
  void ProcessKeys();
  // Enter in chat mode: the text (the chat edit box takes it first) goes as room chat, or as a
  // whisper for "/w NAME TEXT".
  void SubmitChat(const char* text);
  void DrawHook();
  void ShowJamNumber(int value, int slot);
  // Uses up the room's rings at the start of the game (priced: the song has a cash price).
  void UseRoomRings(bool priced);
  // The loading picture from the chart's cover (or, in album rooms, the interface archive's picture
  // of the sample file's name with "kxs"); 1 when a picture was loaded.
  int LoadCoverImage(const char* sampleFile, size_t width);
  void BuildAlbumStagePanel();
  // The level mission banner (room and couple): shown when the play state goes 1 -> 2.
  void ShowMissionBanner();

  PlayField* GetPlayField() const { return m_pField; }
  Drawable* GetPlayView() const { return m_pPlayView; }
  bool IsChatMode() const { return m_bChatMode; }
  // The chat edit box (room and album screens, once the layout is built) and the balloon that shows
  // the chat lines; null otherwise.
  EditBox* GetChatEdit() const { return m_pChatEdit.get(); }
  TextPopup* GetChatBalloon() const { return m_pChatBalloon.get(); }
  AvatarView* GetAvatar(int slot) const { return slot >= 0 && slot < 8 ? m_pAvatars[slot].get() : nullptr; }
  const SongEntry* GetSong() const;
  int GetSongIndex() const { return m_nSongIndex; }
  const char* GetTitle() const { return m_szTitle; }
  const std::string& GetBannerLine(int i) const { return m_Banner[i]; }
  bool IsBannerShown() const { return m_bBanner; }
  const std::string& GetNoticeText() const { return m_Notice; }
  int GetChatLineCount() const { return m_nChatLines; }
  const std::string& GetChatLine(int i) const;

 protected:
  // What the four screens do differently.
  virtual bool TakesChat() const { return false; }
  virtual bool ShowsMissionBanner() const { return false; }
  // Loading: the resources, the draw hook, the song; 0 after the notices of a failure.
  virtual int StartLoad();
  virtual const char* SampleFile() const;
  virtual void OnLoadFailed() {}
  // State 2 finished: local play state 4, REQ_GAME_LOADED (the tutorial starts at once instead).
  virtual void OnLoaded();
  virtual const char* LoadingTimeoutText() const;
  // The per-frame rules while the play field is playing and when it has finished.
  virtual void UpdateAlive() {}
  virtual void UpdateLifeZero() {}
  virtual void UpdateWatching() {}
  virtual void UpdateFinished() {}
  // The tutorial's guide steps; its extra drawing step of the draw hook.
  virtual void UpdateExtra() {}
  virtual void DrawExtra() {}
  // The messages each screen handles on its own; true when handled.
  virtual bool OnScreenPacket(int32_t code, intptr_t a, intptr_t b) { return false; }
  // Presses still count in play state 6 (versus rooms; the tutorial, where the player keeps
  // playing).
  virtual bool PressesWhileWatching() const;

  // A picture of the play layout's definition (its "_" name resolved) at (x, y), owned by the
  // screen and drawn by the draw hook; null when the layout has no such definition or picture.
  Drawable* MakePicture(uint32_t id, int x = 0, int y = 0);
  Drawable* MakeNamedPicture(const char* name, int archive, int x, int y);

  // Common steps of the screens' Enter: fonts and the play field (the room must be set).
  void CreateFontsAndField();
  // Finds the room's song in the catalogue, sets its played flag and the room's note count and
  // level, takes the title and the cover; false when the song is not in the catalogue.
  bool TakeRoomSong(const char* albumCover);
  void SetTimers();
  // The screen leaves the game (the exit code 103 to itself).
  void LeaveGame() { OnPacket(17, PLAY_CODE_LEAVE, 0, 0); }
  // The record of the local player's slot in the room (slot 0 when the record holds no valid one).
  static PlayerInfo& LocalSlotRecord();
  static int LocalSlot();
  // REQ_GAME_RESULT prepared: the slot record's maximum combo and JAM when the rule asks for it.
  void PrepareResult(bool takeMaxima);
  void CopyCountsToSlot();
  // Every slot that is in the game (slot state 1) other than the local one has left play state 5.
  static bool NobodyStillPlaying();
  uint32_t Now() const;
  void StopKeySounds();
  // The album of the room in the planet's album list; null when there is none.
  static const AlbumRecord* RoomAlbum();
  void SetLoadingPicture(const char* fallback);
  // A picture of the interface archive, looked up in the archive first; null when it has none.
  static DXSurface* LoadInterfacePicture(const char* name);
  // A slot that left the game: its info panel, marks and effects go.
  void HideSlot(int slot);
  // Another player reported loaded: the slot's loading mark shows the loaded picture.
  void MarkSlotLoaded(int slot);
  // The game's result arrived: the slots' marks go.
  void HideSlotMarks();

  Variant m_eVariant;
  PlayField* m_pField = nullptr;  // owned
  PlayHud m_Hud;
  char m_szTitle[64] = {};
  int m_nSongIndex = -1;       // in the catalogue
  uint32_t m_dwLoadMark = 0;   // the loading time-outs count from here
  uint32_t m_dwSyncMark = 0;   // the syncs every second
  uint32_t m_dwWatchMark = 0;  // the watch after the life reached 0
  bool m_bLoadedOnce = false;  // StartLoad ran

 private:
  struct Picture {
    Drawable* view = nullptr;  // owned
    bool texture = false;
  };
  struct SlotView {
    Drawable* panel = nullptr;        // layer 0: the info panel (its own surface)
    Drawable* loadingMark = nullptr;  // layer 0 until the start
    Drawable* lifeBar = nullptr;
    Drawable* rank = nullptr;
    Drawable* jamEffect = nullptr;  // the slot's three effect pictures
    Drawable* jamUnits = nullptr;
    Drawable* jamTens = nullptr;
    int panelX = 0, panelY = 0, panelW = 0, panelH = 0;
    bool shown = false;
  };

  // The display's back buffer, which the draw hook draws into; null without a display.
  static DXSurface* BackBuffer();

  // Resources and the HUD (PlayState.cpp).
  void LoadPlayResources();
  void BuildPlayUi();
  void BuildSlot(int slot, const std::vector<Rect>& infoRects);
  void ReleasePlay();
  // The screen whose layout record adds its own definitions (tutorial, couple play); 0 for none.
  int32_t OwnLayoutScreen() const;
  const ControlDef* FindDefinition(uint32_t id) const;
  void BuildPlayControls(const UiNode* layout);
  void RegisterVisibilityTextures();

  // The draw hook's steps (PlayDraw.cpp).
  void DrawLanes();
  void DrawJudgements();
  void StepRisingPictures();
  void DrawNewJam();
  void DrawGauges();
  void DrawNumbers();
  void DrawVolumeBars();
  void DrawSlots();
  void DrawLaneEffects();
  void DrawRings();
  void RunPopup();
  void ShowCombo(int combo, bool couple, bool right);
  void PlayJudgement(int judgement);
  void UpdateIndicator();

  // Keys (PlayKeys.cpp).
  void HandleLane(const InputEvent& e);
  void HandleKey(int key);
  void TakeScreenShot();

  void TakeChatLines();
  // The slots' avatars (PlayAvatars.cpp).
  void BuildAvatar(int slot, const Rect& place);
  void DrawAvatar(int slot);
  void ReleaseAvatar(int slot);
  // The room's rings: their pictures (the screen holds the items' sprites while it shows them).
  void LoadRingIcons();
  void DrawRingIcons();
  void ReleaseRingIcons();
  // The chat: the edit box over the chat window and the balloon above it (room and album screens).
  void BuildChat(const Drawable* window);
  void AddChatLine(const std::string& line);
  // Room chat or a whisper (with the current whisper target) of the text, through the word filter;
  // the edit box is emptied.
  void SendChatText(int32_t opcode, const std::string& text);
  void EnterChatMode(bool on);

  bool m_bMode3d = false;
  int m_nBackground = 1, m_nBackgroundVariant = 0;
  std::vector<Rect> m_vAvatarRects;      // the slots' avatar places
  std::vector<Picture> m_vPictures;      // owned drawables (and the textures' drawables)
  Drawable* m_pPlayView = nullptr;       // layer 0: carries the draw hook
  Drawable* m_pLoadingView = nullptr;    // layer 0: the loading picture
  Drawable* m_pStagePanel = nullptr;     // layer 0: the album stage panel
  DXSurface* m_pLoadingImage = nullptr;  // group 0
  SlotView m_Slots[8];
  std::unique_ptr<AvatarView> m_pAvatars[8];
  Drawable* m_pJudge[4] = {};  // MISS, BAD, GOOD, COOL
  Drawable* m_pCombo = nullptr;
  Drawable* m_pComboDigits[4] = {};
  Drawable* m_pComboRight = nullptr;  // couple play: the right player's combo
  Drawable* m_pComboRightDigits[4] = {};
  Drawable* m_pJam = nullptr;
  Drawable* m_pJamGauge = nullptr;
  Drawable* m_pProgress = nullptr;
  Drawable* m_pLevel = nullptr;
  Drawable* m_pLifeGauge = nullptr;
  Drawable* m_pKeyPress[2] = {};
  Drawable* m_pKeyEffects[7] = {};
  Drawable* m_pHitEffects[7] = {};
  Drawable* m_pHoldEffects[7] = {};
  Drawable* m_pSkillWindows[4] = {};
  Drawable* m_pFirstEffect = nullptr;
  Drawable* m_pBgAnimation = nullptr;
  Drawable* m_pBg19Animation = nullptr;
  Drawable* m_pExitPicture = nullptr;
  Drawable* m_pChatWindow = nullptr;
  Drawable* m_pCoupleKeys = nullptr;   // couple play: "CoupleKey_Effect.kxs"
  Drawable* m_pCoupleLevel = nullptr;  // couple play: "CoupleMain_Level.kxs"
  int m_nJamGaugeWidth = 0, m_nProgressWidth = 0, m_nLifeGaugeHeight = 0;
  int m_nBufferX[5] = {}, m_nBufferY[5] = {};
  int m_nEqX[23] = {}, m_nEqY[23] = {};
  int m_nJamX[8] = {}, m_nJamY[8] = {};  // the JAM places' centres
  std::atomic<int32_t> m_Bands[23];      // the equaliser's output
  bool m_bEqualizer = false;
  bool m_bTexturesRegistered = false;

  // The rising judgement picture and combo number, and their times.
  int m_nJudgeShown = -1;  // 0..3, -1 none
  int m_nJudgeRow = 265, m_nComboRow = 265;
  uint32_t m_dwRiseTimer = 0, m_dwJudgeInPlace = 0, m_dwComboInPlace = 0;
  bool m_bJudgeInPlace = false, m_bComboInPlace = false, m_bComboShown = false;
  int m_nCombo = 0;
  bool m_bComboRight = false;  // couple play: the number shows the right player's combo
  int m_nLastJamCount = 0;     // the JAM count at the latest JAM, for the JAM picture
  bool m_bJamShown = false;

  // The life gauge fills in the first second.
  int m_nGauge = 0;
  uint32_t m_dwGaugeTimer = 0;
  bool m_bGaugeFilled = false;

  struct RingIcon {
    uint32_t id = 0;
    int x = 0, y = 0;
  };
  std::vector<RingIcon> m_vRingIcons;
  bool m_bChatMode = false;
  std::unique_ptr<EditBox> m_pChatEdit;
  std::unique_ptr<TextPopup> m_pChatBalloon;
  Rect m_ChatRect{};           // the chat window
  std::string m_ChatLines[6];  // the room's chat, a ring of six lines
  int m_nChatLines = 0, m_nChatNext = 0;
  std::string m_Banner[4];  // the mission banner's lines
  bool m_bBanner = false;
  std::string m_Notice;  // a short notice over the play field (the used-up screenshots)
  uint32_t m_dwNoticeTime = 0;
  SurfaceFont* m_pTextFont = nullptr;  // the display manager's
};
