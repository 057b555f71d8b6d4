// PlayField: the game engine of one play screen. It owns the chart and runs its clock, turns the
// chart's events into the local player's counts, combo, JAM, buffers, life and score, plays the key
// sounds, keeps the scroll position and draws each frame's notes, long notes, note tails and measure
// lines onto its two surfaces, which the play screen copies to the screen.
#pragma once

#include <cstdint>

#include "Game/KxnChart.h"
#include "Play/NoteSprites.h"
#include "Play/NoteView.h"

class DXSurface;
class DXNTexture;
class EventListener;
class PlayerInfo;
struct PlayHud;

// Play states of the play field.
constexpr int PLAYFIELD_IDLE = 0;
constexpr int PLAYFIELD_PLAYING = 2;
constexpr int PLAYFIELD_FINISHED = 4;

// Judgement types of AddJudgement (and the last judgement of a lane).
constexpr int JUDGEMENT_BREAK = 0;  // only breaks the combo
constexpr int JUDGEMENT_MISS = 1;
constexpr int JUDGEMENT_BAD = 2;
constexpr int JUDGEMENT_GOOD = 3;
constexpr int JUDGEMENT_COOL = 4;

// Codes of the notices (kind 17, code, a, 0) that the play field gives its play screen.
constexpr int32_t PLAYFIELD_NOTICE_JAM = 1;         // a: the local player's slot (modes 0 and 3)
constexpr int32_t PLAYFIELD_NOTICE_HEAD_HIT = 100;  // a: the lane of a long-note head judged COOL or GOOD
constexpr int32_t PLAYFIELD_NOTICE_TAIL = 101;      // a: the lane of a judged long-note tail
constexpr int32_t PLAYFIELD_NOTICE_LIFE = 102;      // the life changed (a: 0)

// The play screen's send operation, which the play field uses to report a new JAM to the server in
// versus and album rooms (REQ_GAME_SYNC with argument 1).
class PlayPacketSender {
 public:
  virtual ~PlayPacketSender() = default;
  virtual int SendPlayPacket(int32_t opcode, int32_t argument) = 0;
};

class PlayField : public ChartListener {
 public:
  static constexpr int kFieldRows = 480;  // row 480 is the judgement line
  static constexpr int kLanes = 7;
  static constexpr int kSpeedCount = 10;
  static constexpr int kJamTableSize = 400;
  static constexpr int kMaxBuffers = 5;
  // The surfaces' columns that the play screen copies to the screen outside couple play.
  static constexpr int kShownColumns = 196;

  // The lane tables of normal and couple play.
  static const int kLaneX[kLanes], kLaneWidth[kLanes];
  static const int kCoupleLaneX[kLanes], kCoupleLaneWidth[kLanes], kCoupleWiden[kLanes];
  // Speed index -> factor.
  static const float kSpeedFactors[kSpeedCount];

  PlayField();
  ~PlayField() override;
  PlayField(const PlayField&) = delete;
  PlayField& operator=(const PlayField&) = delete;

  // Back to the state before a song: clears the per-game values, reads the volumes and the NoteTail
  // option, takes couple play and the visibility ring from the room, prepares the 3D visibility
  // textures and makes the two surfaces blank.
  void Reset();
  // The play screen: its message operation receives the notices; its send operation the new JAMs of
  // versus and album rooms. Neither is owned.
  void SetOwner(EventListener* listener, PlayPacketSender* sender = nullptr);
  // The play screen's measure line and beat timer (not owned); without them no measure line is drawn.
  void SetHud(PlayHud* hud) { m_pHud = hud; }
  // The note pictures from the note block of the program image resource.
  int LoadNotePictures(const uint8_t* block, uint32_t size);

  // Loads the room's song (its sample-file name) with the room's difficulty, lane ring and the local
  // record's play seed; 1 or 0 (after the notice that the song cannot be played). The chart must
  // carry the song's catalogue id: the room names its song only by the id's key, so the screen
  // passes the id of the catalogue entry it found; without one the room's value is taken.
  int LoadSong(const char* sampleFileName, uint32_t songId);
  int LoadSong(const char* sampleFileName);
  void Start();
  // Every frame while playing: clears the surfaces, steps the note animation and the tails, runs the
  // chart clock (which judges and reports the frame's events) and draws the tails.
  void Update();
  void PauseSounds();
  void ResumeSounds(uint32_t shift);
  // A lane key (0..6) pressed or released at a time of the millisecond clock; 1 when queued.
  int PushKey(int lane, bool pressed, uint32_t time);
  // The lane's last key event was a press.
  bool IsKeyDown(int lane) const { return m_Chart.IsLaneDown(lane); }

  // The accounting of one judgement in the local player's record; 1 when it reached a new JAM.
  int AddJudgement(int lane, int type);
  // Plays (or, for a long-note tail, stops) the event's song sample on an analyser channel.
  void PlayNoteSound(uint32_t value, int channel);

  // Speed index -> factor and pixel step; an index above 9 leaves both as they were (the factor of
  // index 0 before the first speed is set).
  void SetSpeed(int index);
  float GetSpeed() const { return m_fSpeed; }
  int GetStep() const { return m_nStep; }
  void SetGaugeDeltas();
  void InitJamThresholds();
  // The gauge a JAM count must pass for the next JAM.
  int GetJamThreshold(int jamCount) const;
  int GetLifeDelta(int type) const;

  int GetState() const { return m_nState; }
  float GetPlayTime() const { return static_cast<float>(m_nSongTime) * 0.001f; }
  int32_t GetSongTime() const { return m_nSongTime; }
  void UpdateProgress();
  int GetProgress() const { return m_wProgress; }

  void ChangeNoteKeyVolume(int delta);
  void ChangeNoteBgVolume(int delta);
  int GetNoteKeyVolume() const { return m_nKeyVolume; }
  int GetNoteBgVolume() const { return m_nBgVolume; }
  // Writes the volumes of the song's start back (without touching the song slots) and frees them.
  void RestoreVolumes();
  // The record's maximum combo := the shown combo when that is larger.
  void UpdateMaxCombo(PlayerInfo& record) const;

  // option.ini [NOTE] NoteType (0 or 1); the note pictures follow it.
  void ReadNoteType();
  void WriteNoteType(int type);
  int GetNoteType() const { return m_nNoteType; }
  void ToggleNoteType();

  // What the play screen shows.
  int GetLastJudgement(int lane) const { return IsLane(lane) ? m_wLastJudge[lane] : 0; }
  void ClearLastJudgement(int lane) {
    if (IsLane(lane)) m_wLastJudge[lane] = 0;
  }
  int GetShownCombo() const { return m_wShownCombo; }
  int GetJamAtLatest() const { return m_wJamAtLatest; }
  int GetNewJamFlag() const { return m_bNewJam; }
  void ClearNewJamFlag() { m_bNewJam = 0; }
  int GetVisibilityMode() const { return m_nVisibility; }
  int Get3DEffectFlags() const { return m_n3DFlags; }
  bool IsCouple() const { return m_bCouple; }
  int GetLaneX(int lane) const { return IsLane(lane) ? m_nLaneX[lane] : 0; }
  int GetAnimationPhase() const { return m_nPhase; }
  DXSurface* GetNoteSurface() const { return m_pNoteSurface; }
  DXSurface* GetMeasureSurface() const { return m_pMeasureSurface; }
  DXNTexture* GetVisibilityTexture(int i) const { return i == 0 || i == 1 ? m_pVisibility[i] : nullptr; }
  KxnChart& GetChart() { return m_Chart; }
  NoteView& GetNoteView() { return m_NoteView; }
  NoteSpriteSet& GetNoteSprites() { return m_NoteSprites; }
  // The row of a tick for the current scroll position (notes and measure lines).
  int NoteRow(int32_t tick) const;
  int LineRow(int32_t tick) const;

  // Drawing of the chart's events (the callback calls them).
  void DrawNote(uint32_t value, int lane, int y);
  // A long note's body from the tail's row (top) to the head's row (bottom), both within 0..480.
  void DrawLongNoteBody(int lane, int top, int bottom);

  // ChartListener: the chart callback.
  void OnJudge(uint32_t value, uint16_t code, int lane) override;
  void OnSample(uint32_t value, int channel) override;
  void OnNote(int lane, const NoteRecord& note) override;
  void OnLongNote(int lane, const NoteRecord& head, const NoteRecord& tail) override;
  void OnMeasure(const MeasureRecord& measure) override;
  void OnPosition(float ticks, int32_t elapsedMs) override;
  void OnEmptyPress(uint32_t value, int lane) override;
  void OnEnd() override;
  void OnBpm(float bpm) override;

 private:
  static bool IsLane(int lane) { return lane >= 0 && lane < kLanes; }
  void Notify(int32_t code, intptr_t a);
  void ReportJam();
  // Judged COOL or GOOD (the rest of the callback's steps for both).
  void CountHit(uint32_t value, int lane, int type);
  void PrepareVisibility();
  void ReleaseVisibility();
  bool RowVisible(int y) const;

  EventListener* m_pListener = nullptr;   // the play screen's message operation
  PlayPacketSender* m_pSender = nullptr;  // the play screen's send operation
  PlayHud* m_pHud = nullptr;              // the play screen's measure line and beat timer
  int32_t m_nSongTime = 0;                // ms, the elapsed time of the last position event
  float m_fSpeed = kSpeedFactors[0];      // speed factor
  int m_nStep = 7;                        // pixels per tick, trunc(2 x factor)
  int m_nDifficulty = 0;                  // 0..2
  int m_nState = PLAYFIELD_IDLE;
  int m_nLaneX[kLanes] = {};   // inside the play field's surfaces
  int m_nPhase = 0;            // note animation phase 1, 2, 3 (0 before the first step)
  uint32_t m_nPhaseTimer = 0;  // millisecond clock of the last phase step
  int m_nVisibility = 0;       // 0 none, 1 upper half, 2 lower half, 3 middle band
  bool m_bCouple = false;      // couple play: its lane tables and wider pictures
  KxnChart m_Chart;
  uint16_t m_wLastJudge[kLanes] = {};            // 0..4 per lane
  uint16_t m_wJamThreshold[kJamTableSize] = {};  // 50 x (i + 1) once initialised
  int32_t m_nLifeDelta[4] = {};                  // COOL, GOOD, BAD, MISS
  uint16_t m_wShownCombo = 0;
  uint16_t m_wJamAtLatest = 0;  // the JAM count at the latest JAM
  int32_t m_bNewJam = 0;
  uint16_t m_wProgress = 0;  // percent
  int m_nKeyVolume = 255, m_nKeyVolumeAtStart = 255;
  int m_nBgVolume = 255, m_nBgVolumeAtStart = 255;
  int m_nNoteType = 0;
  NoteSpriteSet m_NoteSprites;
  NoteView m_NoteView;
  DXNTexture* m_pVisibility[2] = {};       // owned; the 3D visibility textures, null when not used
  DXSurface* m_pNoteSurface = nullptr;     // owned; black is transparent
  DXSurface* m_pMeasureSurface = nullptr;  // owned
  int m_n3DFlags = 0;                      // the 3D effect level when the visibility textures are used

  // The scroll position of this frame.
  int32_t m_nCurrentTick = 0;
  int m_nLineOffset = 0;
  int m_nNoteOffset = -6;
};
