// The room, album, couple and tutorial play screens: what each does differently when it enters,
// loads, plays every frame, handles a message and sends.
#include "PlayScreens/PlayScreens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Display/Drawable.h"
#include "Game/KxnFormat.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "Screens/LevelMissions.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr const char* kForcedOut = "You're forced out because of abusing.";

// Slots arrive as intptr_t message arguments, so this range test has to come before any of them
// indexes g_RoomPlayers. A negative slot and one equal to ROOM_SLOTS both fail.
bool ValidSlot(intptr_t slot) { return slot >= 0 && slot < ROOM_SLOTS; }

// A second has passed since the mark (which then moves to now): the syncs and the watch's checks.
bool SyncDue(uint32_t& mark) { return g_pTickTimer && g_pTickTimer->Elapsed(mark, kSyncIntervalMs, 1); }

// An empty text opens no popup, so a caller can pass on a built text without testing it first.
void RequestNoticePopup(const std::string& text, uint32_t code, int32_t autoClose) {
  if (g_pStateManager && !text.empty()) g_pStateManager->RequestPopup(POPUP_MESSAGE, code, text.c_str(), autoClose);
}

void RequestScreen(int32_t screen) {
  if (g_pStateManager) g_pStateManager->RequestScreen(screen);
}

// The chart file name of a sample file (its last three letters made "kxn"), for the notices.
std::string ChartName(const char* sample) { return ReplaceLastThree(sample, kxn::kSampleFileSize, "kxn"); }

// The notice of a song that could not be loaded in a room or album game: the chart to delete.
void SongFailNotice(const char* sample) {
  char text[256];
  std::snprintf(text, sizeof text, "Song fail. Please delete %s in music folder and redownload.",
                ChartName(sample).c_str());
  RequestNotice(NOTICE_CODE_PLAIN, text);
}

// A slot's life reached 0 (EVT_PLAYER_SYNC): it keeps watching.
void MarkSlotWatching(intptr_t slot) {
  // The life is read from the slot's record, not from the message, so the record must already hold
  // the new value when this runs. A slot with life left keeps its state.
  if (ValidSlot(slot) && g_RoomPlayers[slot].m_wLife == 0) g_RoomPlayers[slot].SetPlayState(PLAY_STATE_WATCHING);
}

// EVT_PLAYER_OUT: the forced-out notice for the local slot, otherwise the slot's game is over.
void PlayerOut(intptr_t slot, intptr_t value) {
  if (!ValidSlot(slot)) return;
  // Only a nonzero value for the local slot brings the notice, and the slot's state then stays as
  // it is. With value 0 the local slot is handled like the others below.
  if (slot == g_MyInfo.m_bySlot && value != 0) {
    RequestNoticePopup(kForcedOut, POPUP_CODE_QUIT, 0);
    return;
  }
  PlayerInfo& record = g_RoomPlayers[slot];
  // A record in a state below PLAY_STATE_PLAYING is left alone: its game had not begun, so there
  // is none to end.
  if (record.m_byPlayState >= PLAY_STATE_PLAYING) record.SetPlayState(PLAY_STATE_DONE);
}

bool IsHost() { return g_MyInfo.m_byMaster == 1; }

}  // namespace

// ---- the room play screen ---------------------------------------------------------------------

int StatePlayRoom::Enter(int32_t screen, intptr_t arg) {
  if (!PlayState::Enter(screen, arg)) return 0;
  CreateFontsAndField();
  SetTimers();
  // A song that can't be taken leads to LeaveGame, yet the result is still 1. 0 is kept for the
  // base class refusing the entry.
  if (!TakeRoomSong(nullptr)) LeaveGame();
  return 1;
}

void StatePlayRoom::OnLoadFailed() {
  SongFailNotice(SampleFile());
  LeaveGame();
}

void StatePlayRoom::UpdateAlive() {
  // The mode is tested first, so in mode 0 the sync mark does not move and nothing is sent.
  if (g_GameData.m_Room.m_byMode != 0 && SyncDue(m_dwSyncMark)) SendPlayPacket(REQ_GAME_SYNC, 0);
}

void StatePlayRoom::UpdateLifeZero() {
  const CurrentRoom& room = g_GameData.m_Room;
  // Life 0 has three outcomes. Mode 0 with a nonzero difficulty ends the game here. Modes 2 and 3
  // with a nonzero difficulty return below with nothing changed. The rest, such as mode 1, or mode
  // 0 on difficulty 0, go on as watchers.
  if (room.m_byMode == 0 && room.m_byDifficulty != 0) {
    // A single game on a harder difficulty is over.
    StopKeySounds();
    g_MyInfo.SetPlayState(PLAY_STATE_DONE);
    SendPlayPacket(REQ_GAME_EXIT, 0);
    return;
  }
  if ((room.m_byMode == 2 || room.m_byMode == 3) && room.m_byDifficulty != 0) return;
  // The counts go into the slot before the sync is sent and before the state turns to watching.
  // UpdateFinished does not copy them again for a watcher outside mode 0, so this copy is the one
  // that stands.
  CopyCountsToSlot();
  SendPlayPacket(REQ_GAME_SYNC, 0);
  g_MyInfo.SetPlayState(PLAY_STATE_WATCHING);
  m_dwWatchMark = Now();
}

void StatePlayRoom::UpdateWatching() {
  const CurrentRoom& room = g_GameData.m_Room;
  // The order of these tests matters: SyncDue moves the mark when it succeeds, so it is reached
  // only in mode 1, and NobodyStillPlaying is asked at most once per interval.
  if (room.m_byMode != 1 || !SyncDue(m_dwWatchMark) || !NobodyStillPlaying()) return;
  // Two or more players in the game get the result early, and so does a lone player on a nonzero
  // difficulty. A lone player on difficulty 0 goes on watching.
  if (room.m_nPlayersInGame > 1 || (room.m_nPlayersInGame == 1 && room.m_byDifficulty != 0)) {
    SendPlayPacket(REQ_GAME_RESULT, 0);
    g_MyInfo.SetPlayState(PLAY_STATE_DONE);
  }
}

void StatePlayRoom::UpdateFinished() {
  // Someone who ran out of life in mode 1 is watching by now and keeps the counts copied at that
  // moment. In mode 0 the counts are copied even for a watcher, so they cover the whole song.
  if (g_MyInfo.m_byPlayState == PLAY_STATE_PLAYING || g_GameData.m_Room.m_byMode == 0) CopyCountsToSlot();
  SendPlayPacket(REQ_GAME_RESULT, 0);
  g_MyInfo.SetPlayState(PLAY_STATE_DONE);
}

bool StatePlayRoom::OnScreenPacket(int32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case PLAY_CODE_SLOT_LIFE:
      MarkSlotWatching(a);
      return true;
    case PLAY_CODE_LEAVE:
      StopKeySounds();
      // Outside mode 0 the player leaves the room and is marked as left. In mode 0 only the game
      // is given up: the score is reset and an exit is sent instead.
      if (g_GameData.m_Room.m_byMode != 0) {
        g_MyInfo.SetPlayState(PLAY_STATE_LEFT);
        SendPlayPacket(REQ_ROOM_LEAVE, 0);
      } else {
        g_MyInfo.ResetScore(true);
        g_MyInfo.SetPlayState(PLAY_STATE_DONE);
        SendPlayPacket(REQ_GAME_EXIT, 0);
      }
      return true;
    case EVT_PLAYER_LEFT:
      // A bad slot still returns true, so the message counts as handled and goes no further.
      if (!ValidSlot(a)) return true;
      g_RoomPlayers[a].SetPlayState(PLAY_STATE_LEFT);
      g_RoomPlayers[a].SetLife(0);
      HideSlot(static_cast<int>(a));
      return true;
    case EVT_PLAYER_LOADED:
      if (ValidSlot(a) && a != g_MyInfo.m_bySlot) {
        g_RoomPlayers[a].SetPlayState(PLAY_STATE_PLAYING);
        g_RoomPlayers[a].SetReady(0);
        MarkSlotLoaded(static_cast<int>(a));
      }
      // This case does not raise the loaded count, it only compares it, so the count must be up to
      // date before the message gets here. With 4 players, a count of 3 keeps waiting and 4 starts
      // the game. The test also runs when the message names the local slot.
      if (g_GameData.m_Room.m_nLoadedCount >= g_GameData.m_Room.m_nPlayerCount) {
        const SongEntry* song = GetSong();
        // Rings are used up by the host alone, just before the start. A song with a cash price
        // also uses up the RING_FREE_PLAY rings, which UseRoomRings otherwise skips. A missing
        // song counts as unpriced.
        if (IsHost()) UseRoomRings(song && song->m_nCashPrice != 0);
        StartGame();
      }
      return true;
    case EVT_PLAYER_OUT:
      PlayerOut(a, b);
      return true;
    case EVT_GAME_RESULT:
      HideSlotMarks();
      RequestNoticePopup(MissionResultText(static_cast<int>(a), g_MyInfo.m_nLevel), 0, 5000);
      RequestScreen(SCREEN_RESULT);
      return true;
    default:
      return false;
  }
}

// ---- the album play screen --------------------------------------------------------------------

int StatePlayAlbum::Enter(int32_t screen, intptr_t arg) {
  if (!PlayState::Enter(screen, arg)) return 0;
  AlbumPlayState& album = g_GameData.m_AlbumPlay;
  const int stage = album.m_nStage;
  const AlbumRecord* record = RoomAlbum();
  if (stage == 0) {
    // A new album game: nothing of an earlier one counts.
    album.m_nLastStageMark = 0;
    album.m_nTotalScore = 0;
    album.m_nStagesPlayed = 0;
    for (AlbumStageResult& result : album.m_Results) result = AlbumStageResult{};
  }
  // Without an album record this is 0, so the room's song stays as it was and the stage is marked
  // as the last one below.
  const int songs = record ? std::min<int>(record->m_bySongCount, ALBUM_STAGES) : 0;
  if (record && stage >= 0 && stage < songs) {
    // The stage's song and difficulty replace the room's own before TakeRoomSong is called. The
    // difficulty is capped at 2, so a stored 5 becomes 2.
    g_GameData.m_Room.m_nSong = record->m_Songs[stage].m_nSongId;
    g_GameData.m_Room.m_byDifficulty =
        static_cast<uint8_t>(std::min<uint16_t>(record->m_Songs[stage].m_wDifficulty, 2));
  }
  // With 4 songs, stages 0 to 2 leave the mark at 0 and stage 3 sets it to 1, which stops
  // NextStage from going on.
  if (stage >= songs - 1) album.m_nLastStageMark = 1;
  CreateFontsAndField();
  SetTimers();
  char cover[32];
  std::snprintf(cover, sizeof cover, "ati_%u.kxs", g_GameData.m_Room.m_nAlbumId);
  if (!TakeRoomSong(cover)) {
    LeaveGame();
    return 1;
  }
  if (stage > 0) {
    BuildAlbumStagePanel();
    g_MyInfo.SetPlayState(PLAY_STATE_ANNOUNCED);
  }
  return 1;
}

void StatePlayAlbum::OnLoadFailed() {
  SongFailNotice(SampleFile());
  LeaveGame();
}

void StatePlayAlbum::UpdateAlive() {
  if (g_GameData.m_Room.m_nPlayersInGame > 1 && SyncDue(m_dwSyncMark)) SendPlayPacket(REQ_GAME_SYNC, 0);
}

void StatePlayAlbum::UpdateLifeZero() {
  CopyCountsToSlot();
  const AlbumRecord* album = RoomAlbum();
  // A lone player on an album with a nonzero class sends no sync. The watch mark is not restarted
  // on this path, so the first check in UpdateWatching may come before a full interval has passed.
  if (album && album->m_byClass != 0 && g_GameData.m_Room.m_nPlayerCount <= 1) {
    StopKeySounds();
    g_MyInfo.SetPlayState(PLAY_STATE_WATCHING);
    return;
  }
  SendPlayPacket(REQ_GAME_SYNC, 0);
  g_MyInfo.SetPlayState(PLAY_STATE_WATCHING);
  m_dwWatchMark = Now();
}

void StatePlayAlbum::UpdateWatching() {
  const AlbumRecord* album = RoomAlbum();
  // Only albums with a nonzero class can end early here. On class 0, watchers stay until the song
  // finishes.
  if (!album || album->m_byClass == 0 || !SyncDue(m_dwWatchMark) || !NobodyStillPlaying()) return;
  // Mark 2 means the album ended before its last stage. NextStage reads it when the result arrives
  // and then asks for no further stage.
  g_GameData.m_AlbumPlay.m_nLastStageMark = 2;
  SendPlayPacket(REQ_GAME_RESULT, 0);
  g_MyInfo.SetPlayState(PLAY_STATE_DONE);
}

void StatePlayAlbum::UpdateFinished() {
  if (g_MyInfo.m_byPlayState == PLAY_STATE_PLAYING || g_GameData.m_Room.m_nPlayerCount <= 1) CopyCountsToSlot();
  SendPlayPacket(REQ_GAME_RESULT, 0);
  g_MyInfo.SetPlayState(PLAY_STATE_DONE);
}

// Runs on EVT_GAME_RESULT. It stores the finished stage, then either prepares the next one and
// enters this screen again, or leaves the player where EVT_GAME_RESULT2 can bring up the result
// screen.
void StatePlayAlbum::NextStage() {
  HideSlotMarks();
  g_MyInfo.SetRank(255);
  for (PlayerInfo& record : g_RoomPlayers) record.SetRank(255);
  g_MyInfo.SetSyncCount(0);
  if (Drawable* view = GetPlayView()) view->SetVisible(0);
  AlbumPlayState& album = g_GameData.m_AlbumPlay;
  const int stage = album.m_nStage;
  if (stage >= 0 && stage < ALBUM_STAGES) {
    // The figures must be saved before ResetScore below, since they are read from the same
    // g_MyInfo that it resets.
    AlbumStageResult& result = album.m_Results[stage];
    result.m_wCool = g_MyInfo.m_wCool;
    result.m_wGood = g_MyInfo.m_wGood;
    result.m_wBad = g_MyInfo.m_wBad;
    result.m_wMiss = g_MyInfo.m_wMiss;
    result.m_wMaxCombo = g_MyInfo.m_wMaxCombo;
    result.m_wJamTotal = g_MyInfo.m_wJamTotal;
    result.m_nScore = g_MyInfo.m_nScore;
    std::snprintf(result.m_szText, sizeof result.m_szText, "%s", GetTitle());
    album.m_nTotalScore += g_MyInfo.m_nScore;
    album.m_nStagesPlayed = stage + 1;
  }
  const AlbumRecord* record = RoomAlbum();
  const int songs = record ? std::min<int>(record->m_bySongCount, ALBUM_STAGES) : 0;
  // Enter sets a mark on the last stage, so a mark of 0 means another song follows. With 4 songs,
  // stage 2 moves on to stage 3, while stage 3 carries mark 1 and takes neither branch.
  if (album.m_nLastStageMark == 0 && stage < songs) {
    album.m_nStage = stage + 1;
    const int albumClass = record ? record->m_byClass : 0;
    // Life is read before the reset so that a nonzero class can carry it into the next stage. On
    // class 1 a player with life left also gets 100 added; one at 0 gets nothing and starts the
    // next stage at 0. Class 0 keeps what the reset gives.
    const uint16_t life = g_MyInfo.m_wLife;
    g_MyInfo.ResetScore(albumClass == 0);
    if (albumClass != 0) g_MyInfo.SetLife(life);
    if (albumClass == 1 && life != 0) g_MyInfo.AddLife(100);
    // Without this, the count left from the finished stage would already satisfy the start test,
    // and the first loaded message would start the next stage too early.
    g_GameData.m_Room.m_nLoadedCount = 0;
    RequestScreen(SCREEN_PLAY_ALBUM);
  } else if (album.m_nLastStageMark == 2 && stage < songs) {
    g_MyInfo.SetPlayState(PLAY_STATE_DONE);
  }
}

bool StatePlayAlbum::OnScreenPacket(int32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case PLAY_CODE_SLOT_LIFE:
      MarkSlotWatching(a);
      return true;
    case PLAY_CODE_LEAVE:
      StopKeySounds();
      g_MyInfo.ResetScore(true);
      g_MyInfo.SetPlayState(PLAY_STATE_DONE);
      SendPlayPacket(REQ_ROOM_LEAVE, 0);
      return true;
    case EVT_PLAYER_LEFT:
      if (!ValidSlot(a)) return true;
      g_RoomPlayers[a].SetPlayState(PLAY_STATE_LEFT);
      g_RoomPlayers[a].SetLife(0);
      HideSlot(static_cast<int>(a));
      // The start test compares the loaded count with this number, so a player who left must no
      // longer be waited for. It stops at 0.
      g_GameData.m_Room.m_nPlayerCount = std::max(0, g_GameData.m_Room.m_nPlayerCount - 1);
      g_GameData.m_Room.m_bySlotState[a] = 0;
      return true;
    case EVT_PLAYER_LOADED:
      if (ValidSlot(a) && a != g_MyInfo.m_bySlot) {
        g_RoomPlayers[a].SetPlayState(PLAY_STATE_PLAYING);
        g_RoomPlayers[a].SetReady(0);
        if (g_GameData.m_AlbumPlay.m_nStage == 0) MarkSlotLoaded(static_cast<int>(a));
      }
      if (g_GameData.m_Room.m_nLoadedCount >= g_GameData.m_Room.m_nPlayerCount) StartGame();
      return true;
    case EVT_PLAYER_OUT:
      PlayerOut(a, b);
      return true;
    case EVT_GAME_RESULT:
      NextStage();
      return true;
    case EVT_GAME_RESULT2:
      RequestScreen(SCREEN_RESULT);
      return true;
    default:
      return false;
  }
}

// ---- the couple play screen -------------------------------------------------------------------

int StatePlayCouple::Enter(int32_t screen, intptr_t arg) {
  if (!PlayState::Enter(screen, arg)) return 0;
  CreateFontsAndField();
  // The right player's lanes 5 to 7 are the numeric pad's 4, 5 and 6.
  if (!plat::IsNumLockOn()) plat::SetNumLock(true);
  SetTimers();
  if (!TakeRoomSong(nullptr)) LeaveGame();
  return 1;
}

const char* StatePlayCouple::LoadingTimeoutText() const {
  return plat::Lit("로딩 시간이 초과되어서 게임을 종료합니다.");
}

void StatePlayCouple::OnLoadFailed() {
  char text[512];
  std::snprintf(text, sizeof text,
                plat::Lit("%s 곡 불러오기 실패.\n\n뮤직샵에서 %s 곡을 삭제 후\n다시 다운로드 받아 보시기 바랍니다."),
                GetTitle(), GetTitle());
  RequestNotice(NOTICE_CODE_PLAIN, text);
  LeaveGame();
}

void StatePlayCouple::UpdateLifeZero() {
  if (g_GameData.m_Room.m_byDifficulty != 0) {
    StopKeySounds();
    g_MyInfo.SetPlayState(PLAY_STATE_DONE);
    SendPlayPacket(REQ_GAME_EXIT, 0);
    return;
  }
  // The couple screen sends no sync here: its server never hears one from couple play.
  CopyCountsToSlot();
  // UpdateFinished copies counts only while the state is playing, so the copy above has to come
  // before this change and fixes the watcher's figures.
  g_MyInfo.SetPlayState(PLAY_STATE_WATCHING);
  m_dwWatchMark = Now();
}

void StatePlayCouple::UpdateFinished() {
  if (g_MyInfo.m_byPlayState == PLAY_STATE_PLAYING) CopyCountsToSlot();
  SendPlayPacket(REQ_GAME_RESULT, 0);
  g_MyInfo.SetPlayState(PLAY_STATE_DONE);
}

int StatePlayCouple::SendPlayPacket(int32_t opcode, int32_t argument) {
  // Other requests, syncs and room leaves among them, end here with 0 and do not reach the base
  // class, so shared code may ask for them without a test of its own.
  if (opcode != REQ_GAME_LOADED && opcode != REQ_GAME_RESULT && opcode != REQ_GAME_EXIT) return 0;
  return PlayState::SendPlayPacket(opcode, argument);
}

bool StatePlayCouple::OnScreenPacket(int32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case PLAY_CODE_LEAVE:
      StopKeySounds();
      g_MyInfo.ResetScore(true);
      g_MyInfo.SetPlayState(PLAY_STATE_DONE);
      SendPlayPacket(REQ_GAME_EXIT, 0);
      return true;
    // One loaded message is enough: no loaded count is compared and no host is asked for before
    // the rings are used up and the game starts.
    case EVT_PLAYER_LOADED: {
      const SongEntry* song = GetSong();
      UseRoomRings(song && song->m_nCashPrice != 0);
      StartGame();
      return true;
    }
    case EVT_GAME_RESULT:
      RequestScreen(SCREEN_RESULT);
      return true;
    // These are taken as handled with no effect, so they go no further.
    case PLAY_CODE_SLOT_LIFE:
    case EVT_PLAYER_LEFT:
    case EVT_PLAYER_OUT:
      return true;
    default:
      return false;
  }
}

// ---- the tutorial -----------------------------------------------------------------------------

int StateTutorial::Enter(int32_t screen, intptr_t arg) {
  if (!PlayState::Enter(screen, arg)) return 0;
  // The tutorial plays at full volume; 255 is also what leaving writes back.
  if (g_pSoundManager) {
    g_pSoundManager->SetNoteKeyVolume(255, 0);
    g_pSoundManager->SetNoteBgVolume(255, 0);
  }
  CreateFontsAndField();
  // MusicLoading.kxs is the fallback for a cover that does not load. The size passed includes the
  // name's closing zero, 13 in all.
  SetLoadingPicture(LoadCoverImage("Tutorial.kxm", sizeof "Tutorial.kxm") ? nullptr : "MusicLoading.kxs");
  std::snprintf(m_szTitle, sizeof m_szTitle, "%s", "Tutorial");
  SetTimers();
  return 1;
}

int StateTutorial::StartLoad() {
  // The archive is open only while the three guide pictures are made, and is closed again before
  // the base class begins its own load.
  if (g_pStateManager) g_pStateManager->OpenArchive(kPlayArchive);
  m_pGuideAnimation = MakeNamedPicture("Guide_Ani.kxs", kPlayArchive, 0, 0);
  m_pGuideText = MakeNamedPicture("Guide_Text.kxs", kPlayArchive, 0, 0);
  m_pGuideKey = MakeNamedPicture("Guide_Key.kxs", kPlayArchive, 0, 0);
  if (m_pGuideAnimation) {
    m_pGuideAnimation->SetPlayMode(PLAY_LOOP);
    m_pGuideAnimation->Play(0, 100, 0, 0);
  }
  if (g_pStateManager) g_pStateManager->CloseArchive(kPlayArchive);
  if (!PlayState::StartLoad()) return 0;
  static const float kSteps[kGuideSteps] = {0.8f,  12.3f, 25.4f, 30.8f,  39.3f, 46.3f, 53.3f,
                                            63.3f, 68.7f, 76.7f, 82.47f, 89.2f, 95.8f};
  const float bpm = GetPlayField()->GetChart().GetHeaderView().Bpm();
  // The first factor equals 240 / bpm, the seconds that four beats take. At 120 bpm it is 2, so
  // step 0.8 gives 3.0 and step 12.3 gives 26.0. The tempo comes from the chart, so this has to
  // follow the load. A tempo of 0 or less gives times of 0 instead of a division by zero.
  for (int i = 0; i < kGuideSteps; ++i) m_fGuideTimes[i] = bpm > 0.0f ? 192.0f / (bpm * 0.8f) * kSteps[i] + 1.4f : 0.0f;
  return 1;
}

void StateTutorial::OnLoadFailed() {
  LeaveGame();
  RequestNotice(NOTICE_CODE_PLAIN, "Fail to read tutorial files");
}

void StateTutorial::OnLoaded() {
  g_MyInfo.SetPlayState(PLAY_STATE_LOADED);
  LocalSlotRecord().SetPlayState(PLAY_STATE_PLAYING);
  // The tutorial starts by itself once loaded, because its OnScreenPacket ignores
  // EVT_PLAYER_LOADED.
  StartGame();
}

void StateTutorial::UpdateLifeZero() {
  CopyCountsToSlot();
  g_MyInfo.SetPlayState(PLAY_STATE_WATCHING);
}

void StateTutorial::UpdateFinished() { LeaveGame(); }

void StateTutorial::UpdateExtra() {
  PlayField* field = GetPlayField();
  if (!field || field->GetState() != PLAYFIELD_PLAYING) return;
  // The bound is tested before the array is read, since the step goes past the last index once all
  // are done. At most one step is passed per call.
  if (m_nGuideStep < kGuideSteps && field->GetPlayTime() > m_fGuideTimes[m_nGuideStep]) {
    // Frame 0 hides the text, as DrawExtra draws it only above 0. The step has already gone up
    // when the new text is set below, so passing step 0 shows frame 1 after the pause. A further
    // step within the pause restarts it, and only the newest text appears.
    if (m_pGuideText) m_pGuideText->SetFrame(0, 0);
    m_bGuideFlag = true;
    m_dwGuideTimer = Now();
    ++m_nGuideStep;
  }
  if (m_bGuideFlag && Now() - m_dwGuideTimer > 1000) {
    m_bGuideFlag = false;
    if (m_pGuideText) m_pGuideText->SetFrame(m_nGuideStep, 0);
  }
}

// The guide's extra drawing: the animation, the text, and each lane's key shown pressed, or
// blinking while its notes come.
void StateTutorial::DrawExtra() {
  if (m_pGuideAnimation && m_pGuideAnimation->IsPlaying()) m_pGuideAnimation->Update(nullptr);
  if (m_pGuideText && m_pGuideText->GetCurrentFrame() > 0)
    m_pGuideText->DrawFrame(0, m_pGuideText->GetX(), m_pGuideText->GetY(), nullptr, nullptr);
  PlayField* field = GetPlayField();
  if (!m_pGuideKey || !field) return;
  const uint32_t now = Now();
  // Each lane has two frames: lane 3 blinks with frame 7 and shows frame 8 while pressed.
  for (int lane = 0; lane < PlayField::kLanes; ++lane) {
    if (field->IsKeyDown(lane)) {
      m_pGuideKey->DrawFrame(2 * lane + 2, m_pGuideKey->GetX(), m_pGuideKey->GetY(), nullptr, nullptr);
      continue;
    }
    if (!field->GetChart().AreNotesVisible(lane)) {
      // With no notes in sight the blink is off and its timer is kept at now, so the key first
      // lights 500 after notes appear, not at once.
      m_bBlink[lane] = false;
      m_dwBlinkTimer[lane] = now;
      continue;
    }
    if (now - m_dwBlinkTimer[lane] >= 500) {
      m_bBlink[lane] = !m_bBlink[lane];
      m_dwBlinkTimer[lane] = now;
    }
    if (m_bBlink[lane])
      m_pGuideKey->DrawFrame(2 * lane + 1, m_pGuideKey->GetX(), m_pGuideKey->GetY(), nullptr, nullptr);
  }
}

int StateTutorial::SendPlayPacket(int32_t opcode, int32_t argument) {
  // Only the return to the lobby is sent. The loading, sync and result requests of the shared code
  // stop here with 0.
  if (opcode != REQ_LOBBY_RETURN) return 0;
  return PlayState::SendPlayPacket(opcode, argument);
}

bool StateTutorial::OnScreenPacket(int32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case PLAY_CODE_LEAVE:
      // The room and each song's room flags are cleared before the lobby is requested, so nothing
      // of the tutorial's room is carried into it.
      g_GameData.m_Room.Zero();
      for (SongEntry& song : g_GameData.m_vSongs) song.m_nRoomFlags = 0;
      g_MyInfo.SetPlayState(PLAY_STATE_NONE);
      g_MyInfo.ResetScore(true);
      RequestScreen(SCREEN_LOBBY);
      SendPlayPacket(REQ_LOBBY_RETURN, 0);
      return true;
    case PLAY_CODE_SLOT_LIFE:
    case EVT_PLAYER_LEFT:
    case EVT_PLAYER_LOADED:
    case EVT_PLAYER_OUT:
    case EVT_GAME_RESULT:
    case EVT_GAME_RESULT2:
      return true;  // no server game
    default:
      return false;
  }
}
