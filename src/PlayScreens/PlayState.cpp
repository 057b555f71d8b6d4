// The play-screen base: entering and leaving, the play states of every frame, the messages all
// play screens share, the game's requests, the start of the game, the rings, the cover and album
// pictures and the level mission banner.
#include "PlayScreens/PlayState.h"

#include "PlayScreens/PlayLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Avatar/AvatarView.h"
#include "Controls/ControlImage.h"
#include "Controls/EditBox.h"
#include "Controls/TextPopup.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Game/KxnChart.h"
#include "Game/KxnFormat.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolRoom.h"
#include "Platform/Clock.h"
#include "Platform/Text.h"
#include "Screens/LevelMissions.h"
#include "Songs/SongList.h"
#include "Songs/SongSelection.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Utility/ClientObserver.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

// The banner's colours (0x00BBGGRR).
constexpr uint32_t kBannerRed = 0x1919FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// An entry whose count is 0 is passed over, so a kind that is still listed but has none left
// answers false.
bool HasRingOfKind(uint8_t kind) {
  for (const RingEntry& ring : g_GameData.m_Room.m_vRings)
    if (ring.m_wCount != 0 && ring.m_byCounted == kind) return true;
  return false;
}

// Whether the played difficulty's level and the room meet the mission's requirement of level L.
bool MeetsRequirement(int64_t L, int level, int speed) {
  // Levels are whole numbers, so "level > 14" begins at 15 and "level > 16" at 17. An L without a
  // case answers false, which ShowMissionBanner treats like an unmet requirement.
  switch (L) {
    case 3:
    // These three ask nothing of the song here. For 11 the caller still tests the room's mode
    // first, because its own rule starts at L = 10.
    case 7:
    case 11:
      return true;
    case 15:
      return level >= 5;
    case 19:
      return level >= 6;
    case 23:
      return level >= 8;
    case 27:
      return level >= 10;
    case 31:
      return level >= 11;
    case 35:
      return level >= 12;
    case 39:
      return level >= 14;
    case 43:
      return level > 14 && HasRingOfKind(5);
    case 47:
      return level >= 16 && speed == 0;
    case 51:
      return level > 16 && speed == 7;
    case 55:
    case 95:
      return level >= 18;
    case 59:
      return level > 16 && speed == 9 && HasRingOfKind(2);
    case 63:
      return level > 16 && HasRingOfKind(6);
    case 67:
      return level >= 18 && HasRingOfKind(5);
    case 71:
      return level >= 18 && HasRingOfKind(3);
    case 75:
      return level >= 19 && HasRingOfKind(4);
    case 79:
      return level >= 19 && HasRingOfKind(7);
    case 83:
      return level >= 18 && speed == 0;
    case 87:
      return level >= 20;
    case 91:
      return level >= 25;
    case 99:
      return level > 30;
    default:
      return false;
  }
}

}  // namespace

// With background 3 and variant 1, "_Note_Click.kxs" becomes "Note_Click3_2.kxt" in 3D mode and
// "Note_Click.kxa" otherwise. A null name is treated as an empty one and gives an empty result.
std::string PlayPictureName(const char* layoutName, int background, int variant, bool mode3d) {
  const std::string name = layoutName ? layoutName : "";
  if (name.empty() || name[0] != '_') return name.substr(0, 255);
  std::string base = name.substr(1);
  std::string extension;
  // The last dot splits the name, so "a.b.kxs" has the base "a.b". Without a dot the extension
  // stays empty, which outside 3D mode leads to the final branch and its fixed "kxs".
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) {
    extension = base.substr(dot + 1);
    base.erase(dot);
  }
  // These cuts keep the longest result within the buffer: 200 bytes of base, at most 11 characters
  // for the number, a dot and 16 bytes of extension make 228 of the 256.
  base = base.substr(0, 200);
  extension = extension.substr(0, 16);
  char out[256];
  if (mode3d) {
    if (base == "Note_Click")
      std::snprintf(out, sizeof out, "%s%d_%d.kxt", base.c_str(), background, variant + 1);
    else
      std::snprintf(out, sizeof out, "%s%d.%s", base.c_str(), background, extension.c_str());
  } else if (base == "Note_Click" || base == "Playing_Effect_Jam") {
    // These two names end in "kxa" without a number, whatever extension the layout gave them, so
    // they are tested before the extension is.
    std::snprintf(out, sizeof out, "%s.kxa", base.c_str());
  } else if (extension == "kxs") {
    std::snprintf(out, sizeof out, "%s%d.kxs", base.c_str(), background);
  } else {
    std::snprintf(out, sizeof out, "%s.kxs", base.c_str());
  }
  return out;
}

std::string ReplaceLastThree(const char* field, size_t width, const char* ending) {
  if (!field) return std::string();
  const void* nul = std::memchr(field, 0, width);
  // The search stops at the field's width: an 8-byte field filled completely has length 8, and no
  // byte after it is read.
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : width;
  if (length < 3) return std::string();
  // The dot before the old ending is kept, so the new ending is passed without one. A null ending
  // only removes the three letters.
  return std::string(field, length - 3) + (ending ? ending : "");
}

PlayState::PlayState(Variant variant) : m_eVariant(variant) {
  // The header gives the bands no initial value, and before C++20 a default-constructed atomic
  // holds none, so each one is stored here before anything reads it.
  for (auto& band : m_Bands) band.store(0);
}

PlayState::~PlayState() {
  // The manager leaves a screen before deleting it; this catches one that was not.
  if (m_pField) ReleasePlay();
}

int PlayState::Enter(int32_t screen, intptr_t arg) {
  // The play layout is built when the song loads (state 2), from the play archive.
  if (!StateBase::Enter(screen, arg)) return 0;
  // The queues are switched on only after the base has accepted the entry. A refused entry returns
  // 0 with the queues untouched.
  EnableInputQueues(1, 0);
  return 1;
}

int PlayState::Leave() {
  ReleasePlay();
  return State::Leave();
}

uint32_t PlayState::Now() const { return g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

// The three marks start at the same moment. Process measures both the loading time-out and the
// start fallback from m_dwLoadMark, so setting it again postpones both.
void PlayState::SetTimers() { m_dwLoadMark = m_dwSyncMark = m_dwWatchMark = Now(); }

int PlayState::LocalSlot() { return g_MyInfo.m_bySlot < ROOM_SLOTS ? g_MyInfo.m_bySlot : 0; }

PlayerInfo& PlayState::LocalSlotRecord() { return g_RoomPlayers[LocalSlot()]; }

// The counts go from g_MyInfo to the slot record. REQ_GAME_RESULT is built from the slot record,
// so a result sent without this copy would not pick up counts held only in g_MyInfo.
void PlayState::CopyCountsToSlot() { LocalSlotRecord().CopyScore(g_MyInfo); }

bool PlayState::NobodyStillPlaying() {
  const CurrentRoom& room = g_GameData.m_Room;
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
    // Only slots in state 1 count, and of those only a player in PLAY_STATE_PLAYING blocks the
    // answer. One who is still loading or is watching does not, and a player alone in the room
    // gets true at once.
    if (slot == LocalSlot() || room.m_bySlotState[slot] != 1) continue;
    if (g_RoomPlayers[slot].m_byPlayState == PLAY_STATE_PLAYING) return false;
  }
  return true;
}

void PlayState::StopKeySounds() {
  if (g_pSoundManager) g_pSoundManager->StopAllKeySounds();
}

const AlbumRecord* PlayState::RoomAlbum() { return g_GameData.FindAlbum(g_GameData.m_Room.m_nAlbumId); }

const SongEntry* PlayState::GetSong() const {
  // The index is -1 until a song is found, and the catalogue is checked again on each call. The
  // pointer returned below points into the vector, so it must not be kept across a change of the
  // catalogue.
  if (m_nSongIndex < 0 || static_cast<size_t>(m_nSongIndex) >= g_GameData.m_vSongs.size()) return nullptr;
  return &g_GameData.m_vSongs[static_cast<size_t>(m_nSongIndex)];
}

const std::string& PlayState::GetChatLine(int i) const {
  static const std::string kNone;
  if (i < 0 || i >= m_nChatLines) return kNone;
  return m_ChatLines[(m_nChatNext - m_nChatLines + i + 6) % 6];
}

// ---- entering ----------------------------------------------------------------------------------

void PlayState::CreateFontsAndField() {
  if (g_pDisplayManager && !m_pTextFont) m_pTextFont = g_pDisplayManager->CreateFont("Arial", 7, 14, 400);
  if (!m_pField) m_pField = new PlayField();
  // The owner is set on each call, also for a play field that already existed.
  m_pField->SetOwner(GetListener(), this);
}

void PlayState::SetLoadingPicture(const char* fallback) {
  // The fallback is loaded only when no cover has been set, so callers try their own pictures
  // first.
  if (!m_pLoadingImage && g_pSurfaceManager && fallback) {
    if (g_pStateManager) g_pStateManager->OpenArchive(kPlayArchive);
    if (DXSurface* surface = controls::LoadSurface(fallback, kPlayArchive, SURFACE_GROUP_SCREEN))
      m_pLoadingImage = surface;
    if (g_pStateManager) g_pStateManager->CloseArchive(kPlayArchive);
  }
  if (!m_pLoadingImage) return;
  // A cover smaller than the screen stands in its middle.
  const plat::Rect frame = m_pLoadingImage->GetFirstFrameRect();
  int x = 0, y = 0;
  // A 640 x 480 frame goes to (80, 60). The width alone decides: a frame 800 wide stays at (0, 0)
  // even if it is lower than 600, and so does one that does not begin at its surface's corner.
  if (frame.right - frame.left < 800 && frame.left == 0 && frame.top == 0) {
    x = (800 - (frame.right - frame.left)) / 2;
    y = (600 - (frame.bottom - frame.top)) / 2;
  }
  ShowSurface(&m_pLoadingView, m_pLoadingImage, x, y, DRAWMODE_OPAQUE, nullptr);
  m_pLoadingView->SetPlayMode(PLAY_STILL_FIRST);
}

DXSurface* PlayState::LoadInterfacePicture(const char* name) {
  if (!g_pStateManager) return nullptr;
  // An entry the archive does not hold is not asked for, so that nothing reports it missing.
  PackEntry entry = {};
  // The archive stays open over both the lookup and the load, and is closed whether or not the
  // entry was found.
  g_pStateManager->OpenArchive(kInterfaceArchive);
  DXSurface* surface = g_pStateManager->FindArchiveEntry(kInterfaceArchive, name, &entry)
                           ? controls::LoadSurface(name, kInterfaceArchive, SURFACE_GROUP_SCREEN)
                           : nullptr;
  g_pStateManager->CloseArchive(kInterfaceArchive);
  return surface;
}

bool PlayState::TakeRoomSong(const char* albumCover) {
  CurrentRoom& room = g_GameData.m_Room;
  // The room names its song by the song key, which the catalogue's id may carry with higher bits.
  m_nSongIndex = SongList::FindSongIndex(room.m_nSong & 0x0FFFFFFF);
  SongEntry* song = m_nSongIndex >= 0 ? &g_GameData.m_vSongs[static_cast<size_t>(m_nSongIndex)] : nullptr;
  // An unknown song ends here, before the room, the title or the loading picture has been touched.
  // Only m_nSongIndex has changed.
  if (!song) return false;
  song->m_bPlayed = 1;
  const kxn::HeaderView header(song->m_Header);
  // A difficulty beyond the last one is read as the last, which keeps the header lookups within
  // their range.
  const int difficulty = std::min<int>(room.m_byDifficulty, kxn::kDifficulties - 1);
  // Clamping comes before the narrowing: 70000 notes are stored as 65535, where a bare cast would
  // give 4464. The level below is held at 255 in the same way, and the mission banner later tests
  // that stored level.
  room.m_wPlay = static_cast<uint16_t>(std::min<uint32_t>(header.NoteCount(difficulty), 0xFFFF));
  room.m_byPlay = static_cast<uint8_t>(std::min<uint32_t>(header.Level(difficulty), 0xFF));
  const std::string_view title = header.Title();
  // The title is cut to leave room for the terminator, and at a character boundary, so that a
  // multi-byte character is not split.
  const size_t n = plat::CutAtCharBoundary(title, sizeof m_szTitle - 1);
  std::memcpy(m_szTitle, title.data(), n);
  m_szTitle[n] = 0;
  bool cover =
      LoadCoverImage(reinterpret_cast<const char*>(song->m_Header + kxn::OFS_SAMPLE_FILE), kxn::kSampleFileSize) != 0;
  if (!cover && albumCover && g_pSurfaceManager && g_pStateManager) {
    // An album without a picture of its own shows the usual loading picture.
    if (DXSurface* surface = LoadInterfacePicture(albumCover)) m_pLoadingImage = surface;
  }
  SetLoadingPicture("MusicLoading.kxs");
  return true;
}

int PlayState::LoadCoverImage(const char* sampleFile, size_t width) {
  if (m_eVariant == VARIANT_ALBUM) {
    // The interface archive's picture of the sample file's name with "kxs".
    const std::string name = ReplaceLastThree(sampleFile, width, "kxs");
    if (name.empty() || !g_pStateManager || !g_pSurfaceManager) return 0;
    DXSurface* surface = LoadInterfacePicture(name.c_str());
    if (!surface) return 0;
    m_pLoadingImage = surface;
    return 1;
  }
  // The chart the play field loads for this sample file (a field without its terminator ends at its
  // width).
  if (!sampleFile) return 0;
  const void* nul = std::memchr(sampleFile, 0, width);
  const std::string name(sampleFile, nul ? static_cast<const char*>(nul) - sampleFile : width);
  char chart[KxnChart::kMaxPathSize];
  if (!KxnChart::BuildChartPath(name.c_str(), name.size() + 1, chart, sizeof chart)) return 0;
  const std::vector<uint8_t> bytes = songsel::ReadChartPicture(chart, songsel::ChartPicture::Cover);
  if (bytes.empty()) return 0;
  auto* picture = new DXPictureSurface();
  // Until the surface manager takes the picture it belongs to this function, so both failures
  // delete it. After Add the manager holds it, and StartGame removes it through the manager.
  if (!picture->LoadFromMemory(bytes.data(), bytes.size()) || !g_pSurfaceManager) {
    delete picture;
    return 0;
  }
  g_pSurfaceManager->Add(picture, SURFACE_GROUP_SCREEN);
  m_pLoadingImage = picture;
  return 1;
}

void PlayState::BuildAlbumStagePanel() {
  const AlbumRecord* album = RoomAlbum();
  const int stage = g_GameData.m_AlbumPlay.m_nStage;
  if (!album || !g_pSurfaceManager || !g_pStateManager) return;
  g_pStateManager->OpenArchive(kInterfaceArchive);
  DXSurface* panel = controls::LoadSurface("AlbumLoading_Panel.kxs", kInterfaceArchive, SURFACE_GROUP_SCREEN);
  if (panel) {
    ShowSurface(&m_pStagePanel, panel, 0, 0, DRAWMODE_OPAQUE, nullptr);
    m_pStagePanel->SetFrame(1, 0);
    char name[sizeof album->m_szName + 1] = {};
    std::memcpy(name, album->m_szName, sizeof album->m_szName);
    // The buffer is one byte longer than the record's field, so a name that fills the field is
    // still terminated. The cut then drops a character that the field's end had split.
    name[plat::CutAtCharBoundary(name, sizeof album->m_szName)] = 0;
    panel->DrawTextOutlined(name, 30, 14, kWhite, 0x323232, 3, 4, m_pTextFont);
    panel->DrawTextOutlined(m_szTitle, 14, 130, kWhite, 0x323232, 3, 4, m_pTextFont);
    if (DXSurface* number = controls::LoadSurface("AlbumMusic_Num.kxs", kInterfaceArchive, SURFACE_GROUP_SCREEN)) {
      // The last song has a picture of its own: with five songs, stages 0 to 3 show frames 0 to 3
      // and stage 4 shows frame 10.
      number->SetFrame(stage < album->m_bySongCount - 1 ? stage : 10);
      number->Draw(panel, 410, 210);
    }
    if (DXSurface* waiting = controls::LoadSurface("AlbumMusic_Waiting.kxs", kInterfaceArchive, SURFACE_GROUP_SCREEN)) {
      waiting->SetFrame(0);
      waiting->Draw(panel, 0, 0);
    }
  }
  g_pStateManager->CloseArchive(kInterfaceArchive);
  // This keeps the index into the album's songs in range. The panel with its texts is already
  // built, so a stage outside the range only goes without the preview.
  if (!panel || stage < 0 || stage >= ALBUM_STAGES) return;
  // The stage song's preview picture, right after the cover in its chart.
  const std::vector<uint8_t> bytes = songsel::ReadChartPreview(songsel::ChartFileName(album->m_Songs[stage].m_nSongId));
  if (bytes.empty()) return;
  DXPictureSurface preview;
  // The preview is drawn into the panel's own surface, so the local picture can be destroyed on
  // return.
  if (preview.LoadFromMemory(bytes.data(), bytes.size())) preview.Draw(panel, 512, 254);
}

// ---- the frame --------------------------------------------------------------------------------

int PlayState::Process() {
  AppServices* app = GetAppServices();
  const uint8_t state = g_MyInfo.m_byPlayState;
  // An inactive window ends the game, and the early return keeps the steps below from running in
  // such a frame.
  if (app && !app->IsActive()) {
    // Once the result or the exit is sent (7), or the room is left (8), there is nothing to leave.
    if (state != PLAY_STATE_NONE && state != PLAY_STATE_DONE && state != PLAY_STATE_LEFT) LeaveGame();
    return 0;
  }
  TakeChatLines();
  // Loading is tested before the announcement, so an announced game only becomes due in this call
  // and loads in the next one. In the other order the load would begin in the same call, before a
  // frame could show the loading picture and the banner.
  if (g_MyInfo.m_byPlayState == PLAY_STATE_LOADING) {
    m_bLoadedOnce = true;
    if (StartLoad())
      OnLoaded();
    else
      OnLoadFailed();
  }
  if (g_MyInfo.m_byPlayState == PLAY_STATE_ANNOUNCED) {
    g_MyInfo.SetPlayState(PLAY_STATE_LOADING);
    if (ShowsMissionBanner()) ShowMissionBanner();
  }
  if (m_eVariant != VARIANT_TUTORIAL) {
    const uint8_t now = g_MyInfo.m_byPlayState;
    // Both waits count from the same mark. A song loaded after 20 seconds waits at most 10 more
    // for the start, and one that took 32 seconds starts in the same call that loaded it.
    if (now < PLAY_STATE_LOADED && now != PLAY_STATE_NONE && g_pTickTimer &&
        g_pTickTimer->Elapsed(m_dwLoadMark, kLoadingTimeoutMs, 0)) {
      RequestNotice(NOTICE_CODE_PLAIN, LoadingTimeoutText());
      LeaveGame();
    } else if (now == PLAY_STATE_LOADED && g_pTickTimer && g_pTickTimer->Elapsed(m_dwLoadMark, kStartFallbackMs, 0)) {
      StartGame();
    }
  }
  // The rules run only while the play field itself is playing, so a state of 5 or more is not
  // enough. In room mode 4 none of the three is called.
  if (m_pField && g_MyInfo.m_byPlayState >= PLAY_STATE_PLAYING && m_pField->GetState() == PLAYFIELD_PLAYING &&
      g_GameData.m_Room.m_byMode != 4) {
    if (g_MyInfo.m_wLife > 0)
      UpdateAlive();
    else if (g_MyInfo.m_byPlayState == PLAY_STATE_PLAYING)
      UpdateLifeZero();
    // This is a test of its own and no further else: if UpdateLifeZero has just moved the player
    // to watching, UpdateWatching already runs in the same frame.
    if (g_MyInfo.m_byPlayState == PLAY_STATE_WATCHING) UpdateWatching();
  }
  // The play state is read again here, so a step above that has just left the game or sent the
  // result prevents a second ending. Only states 5 and 6 pass.
  if (m_pField && m_pField->GetState() == PLAYFIELD_FINISHED && g_MyInfo.m_byPlayState < PLAY_STATE_DONE &&
      g_MyInfo.m_byPlayState >= PLAY_STATE_PLAYING)
    UpdateFinished();
  UpdateExtra();
  return 0;
}

const char* PlayState::LoadingTimeoutText() const { return "Loading time too long. "; }

const char* PlayState::SampleFile() const {
  // The next call on the same thread overwrites this buffer, so a caller that needs the name for
  // longer has to copy it.
  static thread_local char name[kxn::kSampleFileSize + 1];
  const SongEntry* song = GetSong();
  if (!song) return nullptr;
  std::memcpy(name, song->m_Header + kxn::OFS_SAMPLE_FILE, kxn::kSampleFileSize);
  name[kxn::kSampleFileSize] = 0;
  return name;
}

int PlayState::StartLoad() {
  // The layout and the resources are prepared before the chart, and a result of 0 leaves them in
  // place for the release when the screen is left.
  BuildPlayUi();
  LoadPlayResources();
  const char* sample = SampleFile();
  if (!m_pField || !sample) return 0;
  // The catalogue's entry names the chart's id; the tutorial's chart has none and goes by the room's.
  const SongEntry* song = GetSong();
  return (song ? m_pField->LoadSong(sample, song->GetSongId()) : m_pField->LoadSong(sample)) ? 1 : 0;
}

void PlayState::OnLoaded() {
  if (m_pLoadingView) m_pLoadingView->SetVisible(0);
  // The panel appears from the second stage on: stage 0 hides it, stage 1 and later show it until
  // StartGame hides it again.
  if (m_pStagePanel) m_pStagePanel->SetVisible(g_GameData.m_AlbumPlay.m_nStage != 0 ? 1 : 0);
  g_MyInfo.SetPlayState(PLAY_STATE_LOADED);
  // The state is kept twice. NobodyStillPlaying and the other code that walks the slots read the
  // room's records, not g_MyInfo.
  LocalSlotRecord().SetPlayState(PLAY_STATE_LOADED);
  SendPlayPacket(REQ_GAME_LOADED, 0);
}

int PlayState::StartGame() {
  // The start can be asked for more than once, by a message and by the fallback timer. The second
  // call returns 0 and resets neither the counters nor the running chart.
  if (g_MyInfo.m_byPlayState == PLAY_STATE_PLAYING) return 0;
  g_MyInfo.SetPlayState(PLAY_STATE_PLAYING);
  // The view goes before the surface it shows, so that no drawable is left pointing at a removed
  // picture.
  if (m_pLoadingView) {
    m_pLoadingView->SetVisible(0);
    if (g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&m_pLoadingView, 0);
  }
  if (m_pLoadingImage && g_pSurfaceManager) g_pSurfaceManager->Remove(&m_pLoadingImage, SURFACE_GROUP_SCREEN);
  m_pLoadingImage = nullptr;
  if (m_pStagePanel) m_pStagePanel->SetVisible(0);
  if (m_pPlayView) m_pPlayView->SetVisible(1);
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
    SlotView& view = m_Slots[slot];
    if (g_GameData.m_Room.m_bySlotState[slot] != 1) continue;
    // The slot's avatar is drawn by the draw hook from now on.
    if (view.loadingMark && g_pDisplayManager) g_pDisplayManager->DeleteDrawable(&view.loadingMark, 0);
    view.loadingMark = nullptr;
  }
  if (g_pDisplayManager) g_pDisplayManager->SetScreenShotLimit(10);
  if (m_pField) m_Hud.beat.Start(m_pField->GetChart().GetHeaderView().Bpm());
  g_MyInfo.SetRank(255);
  for (PlayerInfo& record : g_RoomPlayers) record.SetRank(255);
  // SendPlayPacket raises the count before it builds a sync, so the first sync of a game with
  // several players carries 1.
  g_MyInfo.SetSyncCount(0);
  // The number is fixed at the start, and REQ_GAME_SYNC uses it to tell whether the syncs are
  // counted.
  g_GameData.m_Room.m_nPlayersInGame = g_GameData.m_Room.m_nPlayerCount;
  m_nGauge = 0;
  m_bGaugeFilled = false;
  m_dwGaugeTimer = Now();
  if (m_pField) {
    m_pField->Start();
    ObserveSongStart(m_pField->GetChart().GetStartTime());
  }
  return 1;
}

void PlayState::ShowMissionBanner() {
  CurrentRoom& room = g_GameData.m_Room;
  // Both flags are cleared first, so a return below leaves no banner from an earlier game.
  room.m_byMissionShown = 0;
  m_bBanner = false;
  const int64_t L = g_MyInfo.m_nLevel;
  // The banner needs a mission level and also enough experience for the next level. At L = 15 it
  // then announces "LEVEL 16 MISSION".
  if (!IsMissionLevel(L) || static_cast<int64_t>(g_GameData.m_nExp) < NextLevelExp(L)) return;
  char line[128];
  std::snprintf(line, sizeof line, "LEVEL %d MISSION", static_cast<int>(L + 1));
  m_Banner[0] = line;
  m_Banner[1] = MissionTitle(L);
  m_Banner[2] = MissionText(L);
  m_Banner[3].clear();
  // The mode comes first: at L = 15 in mode 0 the player sees only the VS line, even if the song's
  // level is also too low. At L = 7 the mode does not matter and the requirement is tested.
  if (room.m_byMode == 0 && L >= 10)
    m_Banner[3] = "Play VS Mode to clear the mission.";
  else if (!MeetsRequirement(L, room.m_byPlay, room.m_bySpeed))
    m_Banner[3] = "Does not fulfill requirement";
  m_bBanner = true;
  room.m_byMissionShown = 1;
}

int PlayState::Draw() {
  AppServices* app = GetAppServices();
  if (app && !app->IsActive()) return 1;
  // Until the layout is built the loading picture stands on black.
  if (!m_bLoadedOnce)
    if (DXSurface* back = BackBuffer()) back->Fill(0, nullptr);
  State::Draw();
  // Until the start the avatars stand over the loading picture.
  if (g_MyInfo.m_byPlayState < PLAY_STATE_PLAYING)
    for (int slot = 0; slot < ROOM_SLOTS; ++slot) DrawAvatar(slot);
  if (m_bBanner && g_MyInfo.m_byPlayState < PLAY_STATE_PLAYING && g_pDisplayManager) {
    g_pDisplayManager->DrawText(m_Banner[0].c_str(), 420, 480, kBannerRed, m_pTextFont);
    g_pDisplayManager->DrawText(m_Banner[1].c_str(), 360, 500, kWhite, m_pTextFont);
    g_pDisplayManager->DrawText(m_Banner[2].c_str(), 380, 530, kWhite, m_pTextFont);
    // The first letter tells the two hints apart, "Play VS Mode..." at 420 and "Does not..." at
    // 450. Rewording either text in ShowMissionBanner can therefore move it.
    if (!m_Banner[3].empty())
      g_pDisplayManager->DrawText(m_Banner[3].c_str(), m_Banner[3][0] == 'P' ? 420 : 450, 550, kBannerRed, m_pTextFont);
  }
  return 1;
}

bool PlayState::RunsPopup() const {
  AppServices* app = GetAppServices();
  return m_pPlayView && m_pPlayView->IsVisible() && (!app || app->IsActive());
}

void PlayState::OnCommand(uint32_t controlId) {
  // The button takes the same path as LeaveGame, so leaving is handled in one place.
  if (controlId == playlayout::ID_EXIT) OnPacket(17, PLAY_CODE_LEAVE, 0, 0);
}

// ---- messages ---------------------------------------------------------------------------------

void PlayState::OnPacket(int32_t kind, intptr_t code, intptr_t a, intptr_t b) {
  if (kind != MSG_PACKET) return;
  // The screen sees each message first and can keep it from the base. PLAY_CODE_LEAVE has no case
  // below, so leaving depends entirely on the screen's own handler.
  if (OnScreenPacket(static_cast<int32_t>(code), a, b)) return;
  switch (code) {
    case PLAY_CODE_JAM: {
      if (a < 0 || a >= ROOM_SLOTS) return;
      const int slot = static_cast<int>(a);
      // In couple play and in the tutorial the JAM count is read from g_MyInfo whatever the slot,
      // since one local record serves there.
      const bool local = slot == g_MyInfo.m_bySlot || m_eVariant == VARIANT_COUPLE || m_eVariant == VARIANT_TUTORIAL;
      ShowJamNumber(local ? g_MyInfo.m_wJamCount : g_RoomPlayers[slot].m_wJamCount, slot);
      return;
    }
    case PLAYFIELD_NOTICE_HEAD_HIT:
      if (a < 0 || a >= 7) return;
      // Only 3D mode starts the hold effect, while the tail below stops it in either mode.
      if (m_bMode3d && m_pHoldEffects[a]) {
        m_pHoldEffects[a]->SetVisible(1);
        m_pHoldEffects[a]->Play(0, 40, 0, 0);
      }
      return;
    case PLAYFIELD_NOTICE_TAIL:
      if (a < 0 || a >= 7) return;
      if (m_pHoldEffects[a]) {
        m_pHoldEffects[a]->Stop();
        m_pHoldEffects[a]->SetVisible(0);
      }
      return;
    case EVT_SCREENSHOT_LIMIT:
      // Play goes on: the notice is drawn over the game for two seconds.
      m_Notice = "No more screenshots in this game.";
      m_dwNoticeTime = Now();
      return;
    default:
      return;
  }
}

// ---- requests ---------------------------------------------------------------------------------

int PlayState::SendPlayPacket(int32_t opcode, int32_t argument) {
  Packet packet;
  const CurrentRoom& room = g_GameData.m_Room;
  switch (opcode) {
    case REQ_GAME_LOADED: {
      uint32_t ring = 0;
      const SongEntry* song = GetSong();
      // Only the room's master names a ring, and only for a song without a cash price or one not
      // in the catalogue. The first matching entry is taken, and otherwise 0 is sent.
      if (g_MyInfo.m_byMaster == 1 && (!song || song->m_nCashPrice == 0)) {
        for (const RingEntry& entry : room.m_vRings) {
          if (entry.m_byCounted == playlayout::RING_FREE_PLAY) {
            ring = entry.m_nValue & 0x0FFFFFFF;
            break;
          }
        }
      }
      MakeGameLoaded(packet, ring);
      break;
    }
    case REQ_GAME_SYNC: {
      if (room.m_nPlayersInGame > 1) g_MyInfo.IncSyncCount();
      // Argument 0 reports the life, any other value the JAM count.
      const uint16_t value = argument == 0 ? g_MyInfo.m_wLife : g_MyInfo.m_wJamCount;
      uint32_t score = g_MyInfo.m_nScore;
      // An album reports a running total: 50000 from m_AlbumPlay and 1200 in this stage are sent
      // as 51200, while g_MyInfo keeps the 1200.
      if (m_eVariant == VARIANT_ALBUM) score += g_GameData.m_AlbumPlay.m_nTotalScore;
      MakeGameSync(packet, static_cast<uint16_t>(argument), value, g_MyInfo.m_nSyncCount, score);
      break;
    }
    case REQ_GAME_RESULT:
      // The slot record's maxima are taken while still playing, in single play and in couple play.
      PrepareResult(m_eVariant == VARIANT_COUPLE || g_MyInfo.m_byPlayState == PLAY_STATE_PLAYING || room.m_byMode == 0);
      // The packet is built after PrepareResult, which may still raise the maxima in the record it
      // reads.
      MakeGameResult(packet, LocalSlotRecord());
      break;
    case REQ_ROOM_CHAT:
    case REQ_WHISPER:
      // The chat edit box's text (room and album screens).
      if (!m_pChatEdit) return 0;
      SendChatText(opcode, m_pChatEdit->GetText());
      return 1;
    case REQ_GAME_EXIT:
    case REQ_ROOM_LEAVE:
    case REQ_LOBBY_RETURN:
      MakeEmpty(packet, static_cast<uint16_t>(opcode));
      break;
    default:
      return 0;
  }
  return ::SendRequest(packet) ? 1 : 0;
}

void PlayState::PrepareResult(bool takeMaxima) {
  if (!takeMaxima || !m_pField) return;
  PlayerInfo& record = LocalSlotRecord();
  m_pField->UpdateMaxCombo(record);
  // The maximum only rises: a count of 5 replaces 3, while a count of 2 leaves it alone.
  if (g_MyInfo.m_wJamCount > record.m_wMaxJamCombo) record.SetJamCombo(g_MyInfo.m_wJamCount);
}
