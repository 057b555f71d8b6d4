// What the play field, the note tails, the HUD pictures and the digit renderer draw, pixel by pixel
// in both screen formats, from fixtures whose every frame has a colour of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport/ChartFixture.h"
#include "TestSupport/ImageFixture.h"
#include "Display/ProgramImage.h"
#include "Display/SpriteSheet.h"
#include "Display/Texture.h"
#include "Play/DigitRenderer.h"
#include "Play/PlayField.h"
#include "Play/PlayHud.h"
#include "PlayFieldFixture.h"
#include "assets/Installation.h"

namespace playtest {
namespace {

using displaytest::FormatName;

// The colour of frame k of all the fixture's frames: unique in both formats, never black, never
// the note pictures' transparent colour.
struct Rgb {
  uint8_t r, g, b;
};
Rgb FrameColour(int k) {
  return {static_cast<uint8_t>(16 + 8 * (k % 28)), static_cast<uint8_t>(40 + 4 * (k % 50)),
          static_cast<uint8_t>(200 - 4 * (k % 50))};
}

// The note block: per style the heads 28, 22, 32 (3 frames of 7 rows), then the bodies 28, 22, 32
// (3 one-row frames); frame f of sheet s of style t has FrameColour(18 t + 3 s + f).
std::vector<uint8_t> NoteBlock() {
  static const int widths[3] = {28, 22, 32};
  std::vector<uint8_t> out;
  for (int style = 0; style < 2; ++style)
    for (int sheet = 0; sheet < 6; ++sheet)
      for (int f = 0; f < 3; ++f) {
        const Rgb c = FrameColour(18 * style + 3 * sheet + f);
        const int pixels = widths[sheet % 3] * (sheet < 3 ? 7 : 1);
        for (int i = 0; i < pixels; ++i) out.insert(out.end(), {c.r, c.g, c.b});
      }
  return out;
}
int SheetOf(int lane, bool body) { return (lane == 3 ? 2 : (lane == 1 || lane == 5 ? 1 : 0)) + (body ? 3 : 0); }

class PlayDrawTest : public displaytest::ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    ResetRecords();
    plat::InstallAudioDevice(std::make_shared<plat::OfflineAudioDevice>());
    m_sound = std::make_unique<SoundManager>();
    ASSERT_EQ(m_sound->InitDevice(0x60000000), 1);
    SetChartHost(&m_host);
    m_dir.MakeFolder("install/MUSIC");
    // No tails unless a test asks for them: the note pictures alone.
    plat::WriteProfileString("NOTE", "NoteTail", "0", "option.ini");
    m_block = NoteBlock();
  }
  void TearDown() override {
    SetChartHost(nullptr);
    m_sound.reset();
    plat::InstallAudioDevice(nullptr);
    ResetRecords();
    ImageTest::TearDown();
  }

  uint16_t Colour(int k) const {
    const Rgb c = FrameColour(k);
    return Rgb24ToPixel(c.r, c.g, c.b, Depth());
  }
  uint16_t NoteColour(int style, int lane, bool body, int frame) const {
    return Colour(18 * style + 3 * SheetOf(lane, body) + frame);
  }
  static uint16_t At(DXSurface* s, int x, int y) { return Read(*s->GetDDS(), x, y); }
  // True when the picture of that colour covers exactly the rows top..bottom-1 at columns x..x+w-1
  // (checked at its corners and one row and column outside).
  void ExpectBox(DXSurface* s, int x, int top, int w, int bottom, uint16_t colour, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(At(s, x, top), colour);
    EXPECT_EQ(At(s, x + w - 1, bottom - 1), colour);
    if (top > 0) EXPECT_NE(At(s, x, top - 1), colour);
    EXPECT_NE(At(s, x, bottom), colour);
    EXPECT_NE(At(s, x + w, top), colour);
  }
  void WriteSong(const gametest::Song& song) {
    const assets::Bytes chart = assets::BuildKxn(song.Finish());
    ASSERT_TRUE(assets::WriteHostFile(m_dir.Join("install/MUSIC/song.kxn"), chart));
    ASSERT_TRUE(assets::WriteHostFile(m_dir.Join("install/MUSIC/song.kxm"), song.kxm));
    m_host.m_Entries[song.spec.songId] = assets::Bytes(chart.begin(), chart.begin() + kxn::kHeaderSize);
    g_GameData.m_Room.m_nSong = song.spec.songId;
  }

  std::unique_ptr<SoundManager> m_sound;
  gametest::FakeHost m_host;
  std::vector<uint8_t> m_block;
};

TEST_P(PlayDrawTest, NotesOfEveryLaneDrawWithTheAnimationPhase) {
  // 125 BPM, 10 ms a tick; a note in each lane at tick 222 + lane (measure 1 starts at tick 192).
  gametest::Song song;
  for (int lane = 0; lane < 7; ++lane) song.Note(1, lane, 30 + lane);
  WriteSong(song);
  PlayField field;
  field.ReadNoteType();
  ASSERT_EQ(field.LoadNotePictures(m_block.data(), static_cast<uint32_t>(m_block.size())), 1);
  ASSERT_EQ(field.LoadSong("song.kxm"), 1);
  field.Start();
  m_clock.ms += KxnChart::kLeadInMs;
  field.Update();  // the lead-in ends; phase 1
  const uint32_t start = field.GetChart().GetStartTime();
  DXSurface* notes = field.GetNoteSurface();
  ASSERT_NE(notes, nullptr);
  // At 1920, 2040 and 2160 ms the song stands exactly on ticks 192, 204 and 216; each frame 100 ms or
  // more after the last moves the phase on (2, 3, 1: frames 1, 2, 0).
  const struct {
    uint32_t ms;
    int position, frame;
  } frames[] = {{1920, 192, 1}, {2040, 204, 2}, {2160, 216, 0}};
  for (const auto& f : frames) {
    m_clock.ms = start + f.ms;
    field.Update();
    EXPECT_EQ(field.GetAnimationPhase(), f.frame + 1);
    for (int lane = 0; lane < 7; ++lane) {
      // Speed index 0: 7 pixels a tick; a note at the current tick has its top at row 474.
      const int y = 474 - 7 * (222 + lane - f.position);
      ExpectBox(notes, PlayField::kLaneX[lane], y, NoteSpriteSet::LaneWidth(lane), y + 7,
                NoteColour(0, lane, false, f.frame), "lane");
    }
  }
  // The other style, once the option says so. At tick 228 the lane-6 note stands on the line (a
  // 6-row picture) and the lane-0 note, 6 ticks behind and not yet missed, is past it: no picture.
  field.ToggleNoteType();
  m_clock.ms = start + 2280;
  field.Update();
  EXPECT_EQ(field.GetAnimationPhase(), 2);
  ExpectBox(notes, 165, 474, 28, 480, NoteColour(1, 6, false, 1), "style 1 on the line");
  for (int y = 440; y < 512; ++y) EXPECT_EQ(At(notes, 5, y), 0) << y;
}

TEST_P(PlayDrawTest, NotePicturesStopAtTheJudgementLineAndRingsHideRows) {
  PlayField field;
  ASSERT_EQ(field.LoadNotePictures(m_block.data(), static_cast<uint32_t>(m_block.size())), 1);
  DXSurface* notes = field.GetNoteSurface();
  const uint32_t plain = assets::KxnNote(1);
  // A note 3 rows above the line: a 3-row picture.
  field.DrawNote(plain, 3, 477);
  ExpectBox(notes, 83, 477, 32, 480, NoteColour(0, 3, false, 0), "3 rows");
  // At and below the line nothing is drawn (no picture of zero or negative height).
  field.DrawNote(plain, 4, 480);
  field.DrawNote(plain, 5, 490);
  EXPECT_EQ(At(notes, 115, 480), 0);
  EXPECT_EQ(At(notes, 143, 490), 0);
  EXPECT_EQ(At(notes, 143, 479), 0);
  // Above the top the picture is cut; a lane outside 0..6 draws nothing.
  field.DrawNote(plain, 0, -4);
  ExpectBox(notes, 5, 0, 28, 3, NoteColour(0, 0, false, 0), "cut at the top");
  field.DrawNote(plain, 7, 100);
  field.DrawNote(plain, -1, 100);

  // A body from the tail's row to the head's.
  field.DrawLongNoteBody(1, 100, 300);
  ExpectBox(notes, 33, 100, 22, 300, NoteColour(0, 1, true, 0), "body");

  // The middle-band ring: rows 204 to 275 only.
  g_GameData.m_Room.m_vRings = {{0x200, 1, 7, 3}};
  PlayField ringed;
  ASSERT_EQ(ringed.GetVisibilityMode(), 3);
  ASSERT_EQ(ringed.LoadNotePictures(m_block.data(), static_cast<uint32_t>(m_block.size())), 1);
  DXSurface* hidden = ringed.GetNoteSurface();
  ringed.DrawNote(plain, 0, 200);
  ringed.DrawNote(plain, 2, 204);
  ringed.DrawNote(plain, 4, 276);
  EXPECT_EQ(At(hidden, 5, 200), 0);
  EXPECT_EQ(At(hidden, 55, 204), NoteColour(0, 2, false, 0));
  EXPECT_EQ(At(hidden, 115, 276), 0);
  ringed.DrawLongNoteBody(6, 100, 300);
  ExpectBox(hidden, 165, 204, 28, 275, NoteColour(0, 6, true, 0), "cut body");
  ringed.DrawLongNoteBody(5, 0, 200);  // wholly above the band
  EXPECT_EQ(At(hidden, 143, 199), 0);

  // The upper-half and lower-half rings.
  for (uint8_t effect : {5, 6}) {
    g_GameData.m_Room.m_vRings = {{0x200, 1, effect, 3}};
    PlayField half;
    ASSERT_EQ(half.LoadNotePictures(m_block.data(), static_cast<uint32_t>(m_block.size())), 1);
    half.DrawNote(plain, 0, 240);
    half.DrawNote(plain, 0, effect == 5 ? 241 : 239);
    half.DrawLongNoteBody(2, 100, 300);
    DXSurface* s = half.GetNoteSurface();
    EXPECT_EQ(At(s, 5, 240), NoteColour(0, 0, false, 0));
    EXPECT_EQ(At(s, 5, effect == 5 ? 247 : 239), 0);
    if (effect == 5)
      ExpectBox(s, 55, 100, 28, 240, NoteColour(0, 2, true, 0), "upper body");
    else
      ExpectBox(s, 55, 240, 28, 300, NoteColour(0, 2, true, 0), "lower body");
  }
}

TEST_P(PlayDrawTest, InThreeDModeTheVisibilityTexturesHideTheNotesInstead) {
  m_manager.reset();
  plat::RegWriteDword("", kReg3DMode, 3);
  plat::RegWriteDword("", kReg3DEffectLevel, 2);
  StartManager();
  ASSERT_TRUE(Device()->Is3DActive());
  g_GameData.m_Room.m_vRings = {{0x200, 1, 7, 3}};
  PlayField field;
  EXPECT_EQ(field.Get3DEffectFlags(), 2);
  ASSERT_NE(field.GetVisibilityTexture(0), nullptr);
  ASSERT_NE(field.GetVisibilityTexture(1), nullptr);
  ASSERT_EQ(field.LoadNotePictures(m_block.data(), static_cast<uint32_t>(m_block.size())), 1);
  field.DrawNote(assets::KxnNote(1), 0, 100);  // outside the band, but the texture hides it
  EXPECT_EQ(At(field.GetNoteSurface(), 5, 100), NoteColour(0, 0, false, 0));
  field.DrawLongNoteBody(2, 10, 400);
  ExpectBox(field.GetNoteSurface(), 55, 10, 28, 400, NoteColour(0, 2, true, 0), "whole body");

  // Level 0, or no visibility ring: no textures, the row tests.
  plat::RegWriteDword("", kReg3DEffectLevel, 0);
  PlayField plain;
  EXPECT_EQ(plain.Get3DEffectFlags(), 0);
  EXPECT_EQ(plain.GetVisibilityTexture(0), nullptr);
  g_GameData.m_Room.m_vRings.clear();
  plat::RegWriteDword("", kReg3DEffectLevel, 2);
  PlayField unringed;
  EXPECT_EQ(unringed.GetVisibilityTexture(0), nullptr);
}

TEST_P(PlayDrawTest, TailsTrailBothLaneBordersAndMeetHalfway) {
  NoteView tails;
  ASSERT_EQ(tails.BuildTextures(), 1);
  std::unique_ptr<DXSurface> target(CreateBlank(512));
  ASSERT_NE(target, nullptr);
  const int L = 20;
  tails.SetShownLength(L);
  // Two plain notes 10 rows apart in lane 0 (x 5, width 27); marks at rows 103 and 113.
  tails.AddNote(assets::KxnNote(1), 0, 100);
  tails.AddNote(assets::KxnNote(1), 0, 110);
  tails.DrawLane(target.get(), 0, 5, 27);
  // The lane colour faded by 0.6 x (u + 1 - v) / (u + 1) at texture column u, row v of the lower
  // triangle (the upper one mirrors it through the centre).
  auto tail = [&](int u, int v) {
    const double f = 0.6 * (u + 1 - v) / (u + 1);
    return Rgb24ToPixel(static_cast<uint8_t>(231 * f), static_cast<uint8_t>(227 * f), static_cast<uint8_t>(231 * f),
                        Depth());
  };
  // Row by row: the first note's upward line (rows 84..102, brightening towards the note), its
  // downward line to the halfway row 108, the second note's upward line from row 109, its downward
  // line to row 132; one texture column each: L - 1 going down, 120 - L (mirrored) going up.
  for (int x : {5, 32}) {
    for (int r = 84; r <= 132; ++r) {
      uint16_t want;
      if (r < 103)
        want = tail(L - 1, 103 - r);  // column 100, row r - 84 + 101 mirrored
      else if (r <= 108)
        want = tail(L - 1, r - 103);
      else if (r < 113)
        want = tail(L - 1, 113 - r);
      else
        want = tail(L - 1, r - 113);
      EXPECT_EQ(At(target.get(), x, r), want) << x << " " << r;
    }
    EXPECT_EQ(At(target.get(), x, 83), 0);
    EXPECT_EQ(At(target.get(), x, 133), 0);
    EXPECT_EQ(At(target.get(), x + 1, 103), 0);
  }
  // A head leaves only the downward line, a tail only the upward one; no length, no lines.
  target->Fill(0, nullptr);
  tails.ClearMarks();
  tails.AddNote(assets::KxnNote(1, 0, 2), 3, 200);
  tails.AddNote(assets::KxnNote(1, 0, 3), 1, 200);
  tails.DrawLane(target.get(), 3, 83, 31);
  tails.DrawLane(target.get(), 1, 33, 21);
  EXPECT_EQ(At(target.get(), 83, 202), 0);
  EXPECT_NE(At(target.get(), 83, 204), 0);
  EXPECT_NE(At(target.get(), 33, 202), 0);
  EXPECT_EQ(At(target.get(), 33, 204), 0);
  // Lines are cut at the target's edges: at the top, at the bottom and past the right side.
  target->Fill(0, nullptr);
  tails.ClearMarks();
  tails.AddNote(assets::KxnNote(1), 2, -3);  // its upward line lies wholly above the target
  tails.AddNote(assets::KxnNote(1), 2, 505);
  tails.DrawLane(target.get(), 2, 500, 27);
  EXPECT_EQ(At(target.get(), 500, 0), tail(L - 1, 0));
  EXPECT_EQ(At(target.get(), 500, 511), tail(L - 1, 3));
  EXPECT_EQ(At(target.get(), 500, 489), tail(L - 1, 19));

  target->Fill(0, nullptr);
  tails.SetShownLength(0);
  tails.DrawLane(target.get(), 3, 83, 31);
  EXPECT_EQ(At(target.get(), 83, 204), 0);
}

// The program image with every frame of the glow, the indicator and the measure line in its own
// colour (the indicator's top-left pixel transparent).
std::vector<uint8_t> HudImage() {
  std::vector<uint8_t> image(kProgramImageSize, 0);
  auto fill = [&](uint32_t offset, int frames, int w, int h, int base, bool keyCorner) {
    for (int f = 0; f < frames; ++f)
      for (int i = 0; i < w * h; ++i) {
        const Rgb c = keyCorner && i == 0 ? Rgb{0xF8, 0x50, 0xF8} : FrameColour(base + f);
        uint8_t* p = &image[offset + (static_cast<size_t>(f) * w * h + i) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
  };
  fill(kGlowOffset, 3, 190, 73, 40, false);
  fill(kIndicatorOffset, 8, 17, 25, 43, true);
  fill(kMeasureOffset, 3, 188, 3, 51, false);
  return image;
}

TEST_P(PlayDrawTest, HudPicturesAndMeasureLines) {
  const std::vector<uint8_t> image = HudImage();
  PlayHud hud;
  ASSERT_EQ(hud.Load(image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(hud.Load(image.data(), 1000), 0);
  FillBack(1);
  hud.glow.SetFrame(2);
  hud.glow.Draw();
  ExpectBox(BackBuffer(), 3, 408, 190, 481, Colour(42), "glow");
  hud.indicator.SetOptions(2, 1);
  EXPECT_EQ(hud.indicator.GetFrame(), 6);
  hud.indicator.SetOptions(9, 9);
  EXPECT_EQ(hud.indicator.GetFrame(), 7);
  hud.indicator.Draw(false);
  EXPECT_EQ(At(BackBuffer(), 298, 566), 1);  // the transparent corner
  EXPECT_EQ(At(BackBuffer(), 299, 566), Colour(50));
  hud.indicator.SetFrame(8);  // ignored
  EXPECT_EQ(hud.indicator.GetFrame(), 7);

  // Measure lines go on the measure surface at their rows with the beat timer's frame.
  PlayField field;
  field.SetHud(&hud);
  field.OnPosition(192.0f, 1920);
  MeasureRecord measure{2, 0, 200};
  hud.beat.Start(120.0f);
  field.OnMeasure(measure);
  DXSurface* lines = field.GetMeasureSurface();
  const int y = 0 - 7 * (200 - 192) + 480;
  ExpectBox(lines, 5, y, 188, y + 3, Colour(51), "beat 0");
  m_clock.ms += 255;
  hud.beat.Tick();
  EXPECT_EQ(hud.beat.GetState(), 0);
  m_clock.ms += 1;
  hud.beat.Tick();
  EXPECT_EQ(hud.beat.GetState(), 1);
  field.OnMeasure(measure);
  EXPECT_EQ(At(lines, 5, y), Colour(52));
  EXPECT_EQ(hud.beat.GetInterval(), 256u);
}

// Six digit sheets whose frames are 4 x 5 solid colours, frame f of sheet s colour 60 + 10 s + f.
class DigitTest : public PlayDrawTest {
 protected:
  void SetUp() override {
    PlayDrawTest::SetUp();
    std::vector<std::pair<std::string, assets::Bytes>> entries;
    for (int s = 0; s < DigitRenderer::SHEET_COUNT; ++s) {
      std::vector<assets::ImageFrame> frames;
      const int count = s == DigitRenderer::EQUALIZER ? 8 : (s == DigitRenderer::BUFFER_GAUGE ? 6 : 10);
      for (int f = 0; f < count; ++f) {
        const Rgb c = FrameColour(60 + 10 * s + f);
        frames.push_back(assets::SolidFrame(4, 5, assets::Rgb555(c.r, c.g, c.b), assets::Rgb555(c.r, c.g, c.b)));
      }
      entries.emplace_back(DigitRenderer::kSheetNames[s], assets::WriteImage(frames));
    }
    WriteArchive(2, entries);
    m_digits = std::make_unique<DigitRenderer>();
    m_digits->Init(DIGIT_RENDERER_GROUP, 0);
    ASSERT_EQ(m_digits->Load(), 1);
    FillBack(1);
  }
  void TearDown() override {
    m_digits.reset();
    PlayDrawTest::TearDown();
  }
  // The stored RGB555 colour of a digit frame as the screen holds it.
  uint16_t DigitColour(int sheet, int frame) const {
    const Rgb c = FrameColour(60 + 10 * sheet + frame);
    return Screen(assets::Rgb555(c.r, c.g, c.b));
  }
  uint16_t Px(int x, int y) const { return At(BackBuffer(), x, y); }

  std::unique_ptr<DigitRenderer> m_digits;
};

TEST_P(DigitTest, NumbersAlignRightWithTheirOwnSteps) {
  EXPECT_EQ(g_pDigitRenderer, m_digits.get());
  const int S = DigitRenderer::SCORE_DIGITS;
  // The score 1000: four digits ending at x, the 1 five pixels right of its slot.
  EXPECT_EQ(m_digits->DrawScore(1000, 400, 100), 4);
  EXPECT_EQ(Px(400, 100), DigitColour(S, 0));
  EXPECT_EQ(Px(376, 100), DigitColour(S, 0));
  EXPECT_EQ(Px(352, 100), DigitColour(S, 0));
  EXPECT_EQ(Px(333, 100), DigitColour(S, 1));
  EXPECT_EQ(Px(332, 100), 1);
  EXPECT_EQ(Px(403, 104), DigitColour(S, 0));
  EXPECT_EQ(Px(404, 104), 1);

  // 75 seconds are drawn as 115: 5 at x, 1 at x - 27 + 3, 1 at x - 60 + 3; 9 seconds as one 9.
  const int T = DigitRenderer::TIME_DIGITS;
  EXPECT_EQ(m_digits->DrawPlayTime(115, 382, 200), 3);
  EXPECT_EQ(Px(382, 200), DigitColour(T, 5));
  EXPECT_EQ(Px(358, 200), DigitColour(T, 1));
  EXPECT_EQ(Px(325, 200), DigitColour(T, 1));
  EXPECT_EQ(m_digits->DrawPlayTime(9, 382, 300), 1);
  EXPECT_EQ(Px(382, 300), DigitColour(T, 9));
  EXPECT_EQ(Px(355, 300), 1);
  EXPECT_EQ(m_digits->DrawScore(0, 600, 300), 1);
  EXPECT_EQ(Px(600, 300), DigitColour(S, 0));
  EXPECT_EQ(Px(576, 300), 1);

  // Counts step 10 (a 1 one pixel right), JAM counts 26 (a 1 three pixels right).
  EXPECT_EQ(m_digits->DrawNoteCount(21, 300, 400), 2);
  EXPECT_EQ(Px(301, 400), DigitColour(DigitRenderer::NOTE_DIGITS, 1));
  EXPECT_EQ(Px(290, 400), DigitColour(DigitRenderer::NOTE_DIGITS, 2));
  EXPECT_EQ(m_digits->DrawJamCount(17, 200, 500), 2);
  EXPECT_EQ(Px(200, 500), DigitColour(DigitRenderer::JAM_DIGITS, 7));
  EXPECT_EQ(Px(177, 500), DigitColour(DigitRenderer::JAM_DIGITS, 1));

  // Single frames; a frame the sheet does not have draws nothing.
  EXPECT_EQ(m_digits->DrawEqualizerFrame(7, 700, 10), 1);
  EXPECT_EQ(Px(700, 10), DigitColour(DigitRenderer::EQUALIZER, 7));
  EXPECT_EQ(m_digits->DrawEqualizerFrame(8, 700, 20), 0);
  EXPECT_EQ(m_digits->DrawBufferGauge(-1, 700, 30), 0);
  EXPECT_EQ(m_digits->DrawBufferGauge(5, 700, 40), 1);
  EXPECT_EQ(Px(700, 20), 1);
  EXPECT_EQ(Px(700, 30), 1);
  EXPECT_EQ(Px(700, 40), DigitColour(DigitRenderer::BUFFER_GAUGE, 5));
}

TEST_P(DigitTest, ValuesWiderThanThePlacesShowTheLargestTheyHold) {
  struct Case {
    int kind;  // 0 score, 1 count, 2 JAM, 3 time
    uint32_t value;
    int places;
    int leftmostX;  // where the leftmost drawn digit stands (a 9)
    int beyondX;    // the next place to the left, left untouched
  };
  const Case cases[] = {{0, 4294967295u, 8, 600 - 168, 600 - 192},
                        {1, 12345, 4, 600 - 30, 600 - 40},
                        {2, 100, 2, 600 - 26, 600 - 52},
                        {3, 1000, 3, 600 - 60, 600 - 87}};
  int y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int sheets[] = {DigitRenderer::SCORE_DIGITS, DigitRenderer::NOTE_DIGITS, DigitRenderer::JAM_DIGITS,
                          DigitRenderer::TIME_DIGITS};
    int drawn = 0;
    switch (c.kind) {
      case 0:
        drawn = m_digits->DrawScore(c.value, 600, y);
        break;
      case 1:
        drawn = m_digits->DrawNoteCount(c.value, 600, y);
        break;
      case 2:
        drawn = m_digits->DrawJamCount(c.value, 600, y);
        break;
      default:
        drawn = m_digits->DrawPlayTime(c.value, 600, y);  // 9:59
        break;
    }
    EXPECT_EQ(drawn, c.places);
    EXPECT_EQ(Px(600, y), DigitColour(sheets[c.kind], 9));
    EXPECT_EQ(Px(c.leftmostX, y), DigitColour(sheets[c.kind], 9));
    EXPECT_EQ(Px(c.beyondX, y), 1);
    y += 20;
  }
  EXPECT_EQ(Px(573, 70), DigitColour(DigitRenderer::TIME_DIGITS, 5));  // the tens of 9:59

  // A sheet with fewer frames than digits draws nothing for the digits it lacks.
  std::vector<assets::ImageFrame> short_frames(5, assets::SolidFrame(4, 5, 0x1234, 0x1234));
  WriteArchive(2, {{"PlayTimeNum.kxs", assets::WriteImage(short_frames)}});
  m_digits->Release();
  EXPECT_EQ(m_digits->Load(), 0);
  m_digits->DrawPlayTime(47, 600, 300);
  EXPECT_EQ(Px(600, 300), 1);
  EXPECT_EQ(Px(573 + 0, 300), Screen(0x1234));
  EXPECT_EQ(m_digits->DrawScore(5, 600, 320), 1);  // the score sheet is missing now
  EXPECT_EQ(Px(600, 320), 1);
}

TEST_P(DigitTest, TheDemoInstallationsPlayArchiveHoldsTheSixSheets) {
  ASSERT_TRUE(assets::WriteInstallation(m_dir.Join("install")));
  for (auto& f : m_archives.m_Files)
    while (f.GetRefCount() > 0) f.Close();
  m_archives.m_Files[2].SetPath(m_dir.Join("install/Image/Playing1.vqi").c_str());
  m_digits->Release();
  ASSERT_EQ(m_digits->Load(), 1);
  EXPECT_EQ(m_digits->GetSheet(DigitRenderer::SCORE_DIGITS)->GetFrameCount(), 10);
  EXPECT_EQ(m_digits->GetSheet(DigitRenderer::EQUALIZER)->GetFrameCount(), 8);
  EXPECT_EQ(m_digits->GetSheet(DigitRenderer::BUFFER_GAUGE)->GetFrameCount(), 6);
  // Seven-segment placeholder digits on a transparent background: a 1 lights only its right side.
  FillBack(1);
  m_digits->DrawScore(1, 400, 100);
  EXPECT_EQ(Px(405, 101), 1);
  EXPECT_NE(Px(405 + 17, 110), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayDrawTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);
INSTANTIATE_TEST_SUITE_P(Formats, DigitTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);

}  // namespace
}  // namespace playtest
