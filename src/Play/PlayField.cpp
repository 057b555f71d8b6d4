// The play field: song loading with the room's rings, the chart callback, the judgement accounting,
// key sounds, volumes, options and the drawing of each frame's notes and measure lines.
#include "Play/PlayField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/ImageFile.h"
#include "Display/Texture.h"
#include "Game/ChartHost.h"
#include "Play/PlayHud.h"
#include "Vocabulary/StateIds.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Platform/Clock.h"
#include "Platform/Settings.h"
#include "Platform/Text.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Utility/EventListener.h"

using namespace kxn;

// Runs a song for the local player: it loads the chart, advances it each frame, books judgements
// in g_MyInfo, plays key sounds and draws the notes. LoadSong comes before Start, which registers
// the field as the chart's listener; Update then clears the surfaces, ticks the chart and draws
// the tails from the marks the note callbacks left. Position callbacks set the tick and pixel
// offsets from which the rows of notes and measure lines are computed. Results leave through the
// listener or the packet sender, both set by SetOwner.
const int PlayField::kLaneX[kLanes] = {5, 33, 55, 83, 115, 143, 165};
// One less than the picture widths 28, 22 and 32, so x + width is the lane's last column: lane 0
// covers 5 to 32 and lane 1 starts at 33. The tails are drawn on these two columns.
const int PlayField::kLaneWidth[kLanes] = {27, 21, 27, 31, 27, 21, 27};
const int PlayField::kCoupleLaneX[kLanes] = {5, 55, 92, 141, 607, 657, 693};
const int PlayField::kCoupleLaneWidth[kLanes] = {48, 34, 48, 51, 48, 34, 48};
// Pixels added to the normal pictures to fill the couple lanes: 28 + 21 = 49 for lane 0, one more
// than its entry in kCoupleLaneWidth, as in the normal table.
const int PlayField::kCoupleWiden[kLanes] = {21, 13, 21, 20, 21, 13, 21};
// Indexed by the room's speed number and not sorted by value, so the order must stay as it is.
const float PlayField::kSpeedFactors[kSpeedCount] = {3.75f, 3.4f, 2.9f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 3.9f, 3.25f};

namespace {

constexpr const char* kIni = "option.ini";
constexpr int kRoomCouple = 3;
constexpr int kRoomVersus = 1;
constexpr int kRoomAlbum = 2;
constexpr uint8_t kPlayStateWatching = 6;  // the life reached 0 and the player keeps watching
// Life change per difficulty: COOL, GOOD, BAD, MISS.
constexpr int32_t kLifeDeltas[3][4] = {{3, 2, -10, -50}, {2, 1, -7, -40}, {1, 0, -5, -30}};

// The effect byte of the room's first ring of that list kind: -1 when there is none, 0 when its count
// is 0 (an entry not in use has count 0). The entry's list kind and effect byte are the item's, as the
// room handlers took them from the item catalogue.
int RingEffect(int listKind) {
  for (const RingEntry& ring : g_GameData.m_Room.m_vRings)
    if (ring.m_byListKind == listKind) return ring.m_wCount != 0 ? ring.m_byCounted : 0;
  return -1;
}

// The difficulty class of the room's album in the planet's album list; -1 when it is not there.
int CurrentAlbumClass() {
  const AlbumRecord* album = g_GameData.FindAlbum(g_GameData.m_Room.m_nAlbumId);
  return album != nullptr ? album->m_byClass : -1;
}

// Keeps rows within about a billion either way, so later int sums such as y + 3 or kFieldRows - y
// cannot overflow.
int32_t ClampRow(int64_t row) { return static_cast<int32_t>(std::clamp<int64_t>(row, -(1 << 30), 1 << 30)); }

void DeleteSurface(DXSurface*& surface) {
  if (surface == nullptr) return;
  surface->ReleaseAll();
  delete surface;
  surface = nullptr;
}

}  // namespace

PlayField::PlayField() { Reset(); }

PlayField::~PlayField() {
  ReleaseVisibility();
  DeleteSurface(m_pMeasureSurface);
  DeleteSurface(m_pNoteSurface);
  m_NoteView.ReleaseTextures();
  m_NoteSprites.Release();
  m_Chart.SetListener(nullptr);
}

// Also clears the owner pointers, so SetOwner has to follow it. The note style goes back to 0
// until ReadNoteType runs, while the NoteTail setting is read here.
void PlayField::Reset() {
  m_nSongTime = 0;
  m_pListener = nullptr;
  m_pSender = nullptr;
  m_nDifficulty = 0;
  m_nState = PLAYFIELD_IDLE;
  m_nPhase = 0;
  m_nPhaseTimer = 0;
  m_bCouple = g_GameData.m_Room.m_byMode == kRoomCouple;
  std::copy_n(m_bCouple ? kCoupleLaneX : kLaneX, kLanes, m_nLaneX);
  std::fill(std::begin(m_wLastJudge), std::end(m_wLastJudge), 0);
  m_wShownCombo = 0;
  m_wJamAtLatest = 0;
  m_bNewJam = 0;
  m_wProgress = 0;
  std::fill(std::begin(m_wJamThreshold), std::end(m_wJamThreshold), 0);
  if (g_pSoundManager != nullptr) {
    // The volumes found here are the ones RestoreVolumes puts back later.
    m_nKeyVolume = m_nKeyVolumeAtStart = g_pSoundManager->GetNoteKeyVolume();
    m_nBgVolume = m_nBgVolumeAtStart = g_pSoundManager->GetNoteBgVolume();
  }
  m_nNoteType = 0;
  m_NoteSprites.SetStyle(0);

  const int effect = RingEffect(3);
  m_nVisibility = effect == 5 ? 1 : (effect == 6 ? 2 : (effect == 7 ? 3 : 0));
  PrepareVisibility();

  const int width = m_bCouple ? 800 : 512;
  for (DXSurface** s : {&m_pNoteSurface, &m_pMeasureSurface}) {
    // A surface of the right width is kept and only blanked; switching between couple and normal
    // play replaces it.
    if (*s != nullptr && (*s)->GetFrameWidth() != width) DeleteSurface(*s);
    if (*s == nullptr)
      *s = CreateBlank(width);
    else
      (*s)->Fill(0, nullptr);
  }
  m_NoteView.BuildTextures();
  m_NoteView.ReadNoteTail();
  m_nCurrentTick = 0;
  m_nLineOffset = 0;
  m_nNoteOffset = -6;
}

// When no texture is made, m_pVisibility[0] stays null, and DrawNote and DrawLongNoteBody hide
// rows themselves. The flags are set last, so they are nonzero only when the textures for that
// level exist.
void PlayField::PrepareVisibility() {
  ReleaseVisibility();
  Display* display = CurrentDisplay();
  const int level = display != nullptr && display->Is3DActive() ? Display::Read3DEffectLevel() : 0;
  if (level == 0 || m_nVisibility == 0) return;
  const int width = m_bCouple ? 800 : 512;
  m_pVisibility[0] = new DXNTexture();
  if (m_pVisibility[0]->Create(m_nVisibility, width) != plat::DD_OK) {
    ReleaseVisibility();
    return;
  }
  if (level == 2) {
    m_pVisibility[1] = new DXNTexture();
    if (m_pVisibility[1]->Create(NTEX_BLACK, width) != plat::DD_OK) {
      ReleaseVisibility();
      return;
    }
  }
  m_n3DFlags = level;
}

void PlayField::ReleaseVisibility() {
  for (DXNTexture*& t : m_pVisibility) {
    if (t == nullptr) continue;
    t->Release();
    delete t;
    t = nullptr;
  }
  m_n3DFlags = 0;
}

void PlayField::SetOwner(EventListener* listener, PlayPacketSender* sender) {
  m_pListener = listener;
  m_pSender = sender;
}

int PlayField::LoadNotePictures(const uint8_t* block, uint32_t size) {
  const int r = m_NoteSprites.Load(block, size);
  m_NoteSprites.SetStyle(m_nNoteType);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The song and its clock

int PlayField::LoadSong(const char* sampleFileName) {
  // The top four bits are masked off the room's song number before it is used as an id.
  return LoadSong(sampleFileName, g_GameData.m_Room.m_nSong & 0x0FFFFFFF);
}

int PlayField::LoadSong(const char* sampleFileName, uint32_t songId) {
  const CurrentRoom& room = g_GameData.m_Room;
  int laneMode = LANE_MODE_NORMAL;
  switch (RingEffect(2)) {
    case 2:
      laneMode = LANE_MODE_MIRROR;
      break;
    case 3:
      laneMode = LANE_MODE_RANDOM;
      break;
    case 4:
      laneMode = LANE_MODE_RANDOM_MEASURE;
      break;
    default:
      break;
  }
  // Must precede SetGaugeDeltas, which picks its row of life changes by this difficulty.
  m_nDifficulty = room.m_byDifficulty;
  InitJamThresholds();
  SetGaugeDeltas();
  char path[KxnChart::kMaxPathSize];
  const bool named = sampleFileName != nullptr &&
                     KxnChart::BuildChartPath(sampleFileName, std::strlen(sampleFileName) + 1, path, sizeof path);
  // The path is filled only when named is true, so the short circuit keeps Load from reading an
  // unset buffer.
  if (!named || !m_Chart.Load(path, songId, m_nDifficulty, laneMode, g_MyInfo.m_nPlaySeed & 0xFFF)) {
    RequestNotice(NOTICE_CODE_PLAIN, plat::Lit("파일이 손상되었거나, 등록되지 않은 곡입니다."));
    return 0;
  }
  return 1;
}

void PlayField::Start() {
  // Comes first because the tail length and the scroll window below are both computed from
  // m_fSpeed.
  SetSpeed(g_GameData.m_Room.m_bySpeed);
  m_nSongTime = 0;
  m_nState = PLAYFIELD_PLAYING;
  m_NoteView.SetTempo(m_Chart.GetHeaderView().Bpm(), m_fSpeed);
  m_Chart.SetListener(this);
  // The window grows as the speed falls: 64 at factor 3.75, and 240 / 3.4 = 70.6 rounded up to 71
  // at factor 3.4.
  m_Chart.SetScrollWindow(static_cast<int>(std::ceil(240.0f / m_fSpeed)), 0);
  m_Chart.Start();
}

void PlayField::Update() {
  if (m_nState != PLAYFIELD_PLAYING) return;
  // Only the columns the play screen shows (all of them in couple play) need clearing.
  const plat::Rect shown{0, 0, m_bCouple ? 800 : kShownColumns, 512};
  if (m_pNoteSurface != nullptr) m_pNoteSurface->Fill(0, &shown);
  if (m_pMeasureSurface != nullptr) m_pMeasureSurface->Fill(0, &shown);
  const uint32_t now = plat::GetMilliseconds();
  if (now - m_nPhaseTimer >= 100) {
    m_nPhaseTimer = now;
    // Cycles 1, 2, 3, one step per 100 ms at most. The drawing code subtracts 1 to get frames 0 to
    // 2.
    m_nPhase = m_nPhase % 3 + 1;
  }
  m_NoteView.Update();
  // Last frame's marks must go before the tick adds new ones; the tails are drawn after it, over
  // the note pictures.
  m_NoteView.ClearMarks();
  m_Chart.Tick(now);
  const int* widths = m_bCouple ? kCoupleLaneWidth : kLaneWidth;
  for (int lane = 0; lane < kLanes; ++lane) m_NoteView.DrawLane(m_pNoteSurface, lane, m_nLaneX[lane], widths[lane]);
}

void PlayField::PauseSounds() {
  if (g_pSoundManager != nullptr) g_pSoundManager->PauseAllKeySounds();
  m_Chart.Pause();
}

void PlayField::ResumeSounds(uint32_t shift) {
  m_Chart.Resume(shift);
  if (g_pSoundManager != nullptr) g_pSoundManager->ResumeAllKeySounds();
}

int PlayField::PushKey(int lane, bool pressed, uint32_t time) {
  if (!IsLane(lane)) return 0;
  return m_Chart.PushKeyEvent(static_cast<uint32_t>(lane), pressed ? KeyEventRing::kPressed : KeyEventRing::kReleased,
                              time);
}

// ---------------------------------------------------------------------------------------------
// Tables

void PlayField::SetSpeed(int index) {
  // An index outside the table keeps the speed already set.
  if (index < 0 || index >= kSpeedCount) return;
  m_fSpeed = kSpeedFactors[index];
  // Whole pixel rows per tick, with the fraction dropped: 3.75 gives 7, 3.4 gives 6.
  m_nStep = static_cast<int>(2.0f * m_fSpeed);
}

void PlayField::SetGaugeDeltas() {
  const int d = std::clamp(m_nDifficulty, 0, 2);
  std::copy_n(kLifeDeltas[d], 4, m_nLifeDelta);
}

void PlayField::InitJamThresholds() {
  for (int i = 0; i < kJamTableSize; ++i) m_wJamThreshold[i] = static_cast<uint16_t>(50 * (i + 1));
}

int PlayField::GetJamThreshold(int jamCount) const {
  if (jamCount < 0) return 0;
  // Beyond the table the thresholds go on in the same steps.
  return jamCount < kJamTableSize ? m_wJamThreshold[jamCount] : 50 * (jamCount + 1);
}

int PlayField::GetLifeDelta(int type) const {
  // The table runs from COOL down to MISS, so the index is the distance below JUDGEMENT_COOL. This
  // relies on the four values being consecutive; a BREAK falls outside and changes no life.
  return type >= JUDGEMENT_MISS && type <= JUDGEMENT_COOL ? m_nLifeDelta[JUDGEMENT_COOL - type] : 0;
}

void PlayField::UpdateProgress() {
  const double playTime = m_Chart.GetHeaderView().PlayTime(std::clamp(m_nDifficulty, 0, 2));
  if (playTime == 0.0) {
    m_wProgress = 0;
    return;
  }
  // Milliseconds over seconds times 0.1 is a percentage: 61000 ms of a 120 second song gives 50.8,
  // stored as 50. The upper clamp only fits the value into 16 bits, so it may pass 100.
  const double percent = std::trunc(static_cast<double>(m_nSongTime) / playTime * 0.1);
  m_wProgress = static_cast<uint16_t>(std::clamp(percent, 0.0, 65535.0));
}

// ---------------------------------------------------------------------------------------------
// Volumes and options

void PlayField::ChangeNoteKeyVolume(int delta) {
  m_nKeyVolume = std::clamp(m_nKeyVolume + delta, 0, 255);
  if (g_pSoundManager != nullptr) g_pSoundManager->SetNoteKeyVolume(m_nKeyVolume, 1);
}

void PlayField::ChangeNoteBgVolume(int delta) {
  // The background volume stops at 51, whereas the key volume can go down to 0.
  m_nBgVolume = std::clamp(m_nBgVolume + delta, 51, 255);
  if (g_pSoundManager != nullptr) g_pSoundManager->SetNoteBgVolume(m_nBgVolume, 1);
}

// Also frees the song's samples, so it belongs at the end of a song.
void PlayField::RestoreVolumes() {
  if (g_pSoundManager == nullptr) return;
  g_pSoundManager->SetNoteKeyVolume(m_nKeyVolumeAtStart, 0);
  g_pSoundManager->SetNoteBgVolume(m_nBgVolumeAtStart, 0);
  g_pSoundManager->FreeSongSamples();
}

void PlayField::UpdateMaxCombo(PlayerInfo& record) const {
  if (m_wShownCombo > record.m_wMaxCombo) record.SetMaxCombo(m_wShownCombo);
}

void PlayField::ReadNoteType() {
  // Values above 1 fall back to style 0.
  const uint32_t n = plat::GetProfileInt("NOTE", "NoteType", 0, kIni);
  m_nNoteType = n <= 1 ? static_cast<int>(n) : 0;
  m_NoteSprites.SetStyle(m_nNoteType);
}

void PlayField::WriteNoteType(int type) {
  if (type != 0 && type != 1) return;
  plat::WriteProfileString("NOTE", "NoteType", type == 0 ? "0" : "1", kIni);
  m_nNoteType = type;
  m_NoteSprites.SetStyle(type);
}

void PlayField::ToggleNoteType() { WriteNoteType(m_nNoteType == 0 ? 1 : 0); }

// ---------------------------------------------------------------------------------------------
// Judgement accounting

void PlayField::Notify(int32_t code, intptr_t a) {
  if (m_pListener != nullptr) m_pListener->OnMessage(MSG_PACKET, code, a, 0);
}

// Versus and album rooms send the JAM as a packet; other modes only tell the listener, with the
// player's slot.
void PlayField::ReportJam() {
  const uint8_t mode = g_GameData.m_Room.m_byMode;
  if (mode == kRoomVersus || mode == kRoomAlbum) {
    if (m_pSender != nullptr) m_pSender->SendPlayPacket(REQ_GAME_SYNC, 1);
  } else {
    Notify(PLAYFIELD_NOTICE_JAM, g_MyInfo.m_bySlot);
  }
}

// Returns 1 only when the hit completes a JAM, which the caller may then report. Without life a
// hit still counts towards COOL or GOOD and the combo, but earns no score, life or JAM gauge.
int PlayField::AddJudgement(int lane, int type) {
  if (!IsLane(lane) || type < JUDGEMENT_BREAK || type > JUDGEMENT_COOL) return 0;
  PlayerInfo& me = g_MyInfo;
  // Taken before any change, so the judgement that uses up the last life is still booked as that
  // of a living player, and the life notice goes out only on a real change.
  const uint16_t lifeBefore = me.m_wLife;
  const bool alive = lifeBefore != 0;
  m_wLastJudge[lane] = static_cast<uint16_t>(type);
  // In albums of difficulty class 0 a player without life counts nothing.
  if (g_GameData.m_Room.m_byMode == kRoomAlbum && !alive && CurrentAlbumClass() == 0) return 0;

  if (type == JUDGEMENT_COOL || type == JUDGEMENT_GOOD) {
    const bool cool = type == JUDGEMENT_COOL;
    if (cool)
      me.AddCool(1);
    else
      me.AddGood(1);
    if (alive) {
      me.AddLife(GetLifeDelta(type));
      // The score grows with the JAM count: at 5 JAMs a COOL is worth 10 x 25 = 250 and a GOOD 5 x
      // 25 = 125.
      me.AddScore((cool ? 10 : 5) * (me.m_wJamCount + 20));
      me.AddJamGauge(cool ? 2 : 1);
    }
    me.AddCombo(1);
    // The shown combo is one behind the run, so the first hit after a break shows 0.
    m_wShownCombo = static_cast<uint16_t>(me.m_wCombo - 1);
    if (m_wShownCombo > me.m_wMaxCombo) me.SetMaxCombo(m_wShownCombo);
    if (!alive) return 0;
    // The gauge must exceed the threshold, not just reach it. From an empty gauge with no JAM the
    // threshold is 50, so 25 COOLs are not enough and the 26th, at 52, completes one.
    if (me.m_wJamGauge > GetJamThreshold(me.m_wJamCount)) {
      me.AddJamCount(1);
      me.AddJamTotal(1);
      m_bNewJam = 1;
      m_wJamAtLatest = me.m_wJamCount;
      return 1;
    }
    if (me.m_wLife != lifeBefore) Notify(PLAYFIELD_NOTICE_LIFE, 0);
    return 0;
  }

  if (type == JUDGEMENT_BAD) {
    me.AddBad(1);
    if (alive) {
      me.AddLife(GetLifeDelta(type));
      me.AddScore(4);
    }
  } else if (type == JUDGEMENT_MISS && alive) {
    me.AddMiss(1);
    me.SetCoolStreak(0);
    me.AddLife(GetLifeDelta(type));
    // The score stops at 0 instead of going below: 10 becomes 0 and 11 becomes 1.
    me.SetScore(me.m_nScore <= 10 ? 0 : me.m_nScore - 10);
  }
  // The run breaks.
  me.SetComboCount(0);
  m_wShownCombo = 0;
  if (!alive) {
    m_wLastJudge[lane] = 0;
    return 0;
  }
  me.SetJamGauge(0);
  // The JAM run is compared with the best one before the next line clears it.
  if (me.m_wJamCount > me.m_wMaxJamCombo) me.SetJamCombo(me.m_wJamCount);
  me.SetJamCount(0);
  if (me.m_wLife != lifeBefore) Notify(PLAYFIELD_NOTICE_LIFE, 0);
  return 0;
}

void PlayField::PlayNoteSound(uint32_t value, int channel) {
  // A sample number names a slot of its bank only from 1 to 1000.
  if (g_pSoundManager == nullptr || !IsValidSampleNumber(value)) return;
  const int slot = SampleSlot(value);
  if (IsTailForPlay(value)) {
    // A long note's tail carries no new sound; it stops its slot on the given channel.
    g_pSoundManager->StopKeySound(slot, channel);
    return;
  }
  // Defaults for a volume or pan stored as 0, and for samples of any bank other than 0, whose own
  // values are not read.
  int volume = 16, pan = 8;
  if (SampleBank(value) == 0) {
    if (NoteVolume(value) != 0) volume = static_cast<int>(NoteVolume(value));
    if (NotePan(value) != 0) pan = static_cast<int>(NotePan(value));
  }
  g_pSoundManager->PlayKeySound(slot, volume, pan, channel);
}

// The sound and notices follow the booking, and a new JAM is reported last. Key sounds use channel
// lane + 2, as in the other judgement paths.
void PlayField::CountHit(uint32_t value, int lane, int type) {
  const bool tail = IsTailForPlay(value);
  const int newJam = AddJudgement(lane, type);
  if (!tail) PlayNoteSound(value, lane + 2);
  if (IsHead(value)) Notify(PLAYFIELD_NOTICE_HEAD_HIT, lane);
  if (tail) Notify(PLAYFIELD_NOTICE_TAIL, lane);
  if (newJam) ReportJam();
}

void PlayField::OnJudge(uint32_t value, uint16_t code, int lane) {
  if (!IsLane(lane)) return;
  PlayerInfo& me = g_MyInfo;
  const bool tail = IsTailForPlay(value);
  switch (code) {
    case JUDGE_GOOD:
      me.SetCoolStreak(0);
      CountHit(value, lane, JUDGEMENT_GOOD);
      break;
    case JUDGE_COOL:
      // Fifteen COOLs in a row bank a buffer, up to five.
      if (me.m_nStreakBonus < kMaxBuffers) me.AddCoolStreak(1);
      // The fifteenth COOL banks the buffer and restarts the count. At the limit COOLs no longer
      // add to the streak, and a watching player banks none.
      if (me.m_nCoolStreak > 14 && me.m_byPlayState != kPlayStateWatching && me.m_nStreakBonus < kMaxBuffers) {
        me.AddStreakBonus(1);
        me.SetCoolStreak(0);
      }
      CountHit(value, lane, JUDGEMENT_COOL);
      break;
    case JUDGE_BAD:
      // The streak ends even if a buffer saves the note, and the COOL booked in its place does not
      // start a new one.
      me.SetCoolStreak(0);
      if (me.m_nStreakBonus > 0) {
        // A banked buffer turns the BAD into a COOL (whose JAM is not reported).
        if (me.m_byPlayState != kPlayStateWatching) {
          me.AddStreakBonus(-1);
          AddJudgement(lane, JUDGEMENT_COOL);
          if (!tail) PlayNoteSound(value, lane + 2);
        }
      } else {
        AddJudgement(lane, JUDGEMENT_BAD);
        if (!tail) PlayNoteSound(value, lane + 2);
      }
      if (tail) Notify(PLAYFIELD_NOTICE_TAIL, lane);
      break;
    case JUDGE_MISS:
      AddJudgement(lane, JUDGEMENT_MISS);
      if (tail) Notify(PLAYFIELD_NOTICE_TAIL, lane);
      break;
    case JUDGE_TAIL_MISS:
      // Booked like a MISS, but without the tail notice.
      AddJudgement(lane, JUDGEMENT_MISS);
      break;
    default:
      break;
  }
}

void PlayField::OnSample(uint32_t value, int channel) {
  // Tails are skipped, since PlayNoteSound would stop a sound for them.
  if (!IsTailForPlay(value)) PlayNoteSound(value, channel);
}

void PlayField::OnEmptyPress(uint32_t value, int lane) { PlayNoteSound(value, lane + 2); }

// From here on Update returns at once, so the surfaces keep their last picture.
void PlayField::OnEnd() { m_nState = PLAYFIELD_FINISHED; }

void PlayField::OnBpm(float bpm) { m_NoteView.SetTempo(bpm, m_fSpeed); }

// ---------------------------------------------------------------------------------------------
// Drawing

void PlayField::OnPosition(float ticks, int32_t elapsedMs) {
  m_nSongTime = elapsedMs;
  // Floor and the limits below keep the conversion defined for ticks outside the int32 range.
  const float whole = std::floor(ticks);
  m_nCurrentTick =
      whole < 2147483648.0f ? (whole >= -2147483648.0f ? static_cast<int32_t>(whole) : INT32_MIN) : INT32_MAX;
  const float fraction = ticks - static_cast<float>(m_nCurrentTick);
  // The part of a tick already passed, in rows, rounded to the nearest: half a tick at step 7 is
  // 3.5 and becomes 4.
  m_nLineOffset = static_cast<int>(std::floor(fraction * static_cast<float>(m_nStep) + 0.5f));
  // A note's top row lies 6 above its line row, so the last of its 7 rows falls on the line.
  m_nNoteOffset = m_nLineOffset - 6;
}

int PlayField::NoteRow(int32_t tick) const {
  // Later ticks lie higher up. With step 7 and note offset -2, a note 10 ticks ahead is at
  // kFieldRows - 72. The 64-bit sums keep distant ticks from overflowing before the clamp.
  return ClampRow(int64_t(m_nNoteOffset) - (int64_t(tick) - m_nCurrentTick) * m_nStep + kFieldRows);
}

int PlayField::LineRow(int32_t tick) const {
  return ClampRow(int64_t(m_nLineOffset) - (int64_t(tick) - m_nCurrentTick) * m_nStep + kFieldRows);
}

void PlayField::OnNote(int lane, const NoteRecord& note) {
  // Notes hit COOL or GOOD are gone; the others scroll on.
  if (note.wJudge & (JUDGE_COOL | JUDGE_GOOD)) return;
  DrawNote(note.dwValue, lane, NoteRow(note.nTick));
}

void PlayField::OnLongNote(int lane, const NoteRecord& head, const NoteRecord& tail) {
  const int headRow = NoteRow(head.nTick), tailRow = NoteRow(tail.nTick);
  // Only the body is cut to the field; the ends keep their true rows. It is drawn first so that
  // the head and tail pictures lie over it.
  DrawLongNoteBody(lane, std::clamp(tailRow, 0, kFieldRows), std::clamp(headRow, 0, kFieldRows));
  DrawNote(head.dwValue, lane, headRow);
  DrawNote(tail.dwValue, lane, tailRow);
}

void PlayField::OnMeasure(const MeasureRecord& measure) {
  if (m_pHud == nullptr || m_pMeasureSurface == nullptr) return;
  m_pHud->measureLine.SetFrame(m_pHud->beat.GetState());
  m_pHud->measureLine.Draw(m_pMeasureSurface, LineRow(measure.nTick));
}

// Tests only a note's top row, so in mode 1 a note at row 240 is still drawn whole.
bool PlayField::RowVisible(int y) const {
  switch (m_nVisibility) {
    case 1:
      return y <= 240;
    case 2:
      return y >= 240;
    case 3:
      return y >= 204 && y <= 275;
    default:
      return true;
  }
}

void PlayField::DrawNote(uint32_t value, int lane, int y) {
  if (!IsLane(lane)) return;
  if (m_pVisibility[0] == nullptr && !RowVisible(y)) return;
  plat::Rect src;
  const bool picture = m_NoteSprites.GetFrameRect(lane, false, src);
  // The picture never passes the judgement line.
  if (kFieldRows - y < NoteSpriteSet::kHeadHeight) src.bottom = src.top + (kFieldRows - y);
  // Added before the height check, so a note past the judgement line still leaves its tail line
  // although its picture is gone. A note hidden by RowVisible leaves none.
  m_NoteView.AddNote(value, lane, y);
  // A note at or below the judgement line has no rows left to draw.
  if (!picture || src.Height() <= 0 || m_pNoteSurface == nullptr) return;
  m_NoteSprites.Draw(m_pNoteSurface, lane, m_nLaneX[lane], y, m_nPhase - 1, &src, false,
                     m_bCouple ? kCoupleWiden[lane] : 0);
}

void PlayField::DrawLongNoteBody(int lane, int top, int bottom) {
  plat::Rect body;
  if (!IsLane(lane) || m_pNoteSurface == nullptr || !m_NoteSprites.GetFrameRect(lane, true, body)) return;
  // Without a cut, source rows equal screen rows, which works because the body sheet is as tall as
  // 480 rows.
  int from = top, to = bottom, sheetTop = top;
  if (m_nVisibility != 0 && m_pVisibility[0] == nullptr) {
    // Cut to the visible rows and drawn from the top of the sheet.
    switch (m_nVisibility) {
      case 1:
        if (top > 240) return;
        to = std::min(to, 240);
        break;
      case 2:
        if (bottom < 240) return;
        from = std::max(from, 240);
        break;
      default:
        from = std::max(from, 204);
        to = std::min(to, 275);
        break;
    }
    sheetTop = 0;
  }
  if (to <= from) return;
  // The first frame's rectangle gives only the left and right edges. In mode 3 a body from 100 to
  // 400 is cut to 204 to 275 and takes sheet rows 0 to 71, the end not included.
  const plat::Rect src{body.left, sheetTop, body.right, sheetTop + (to - from)};
  m_NoteSprites.Draw(m_pNoteSurface, lane, m_nLaneX[lane], from, m_nPhase - 1, &src, true,
                     m_bCouple ? kCoupleWiden[lane] : 0);
}
