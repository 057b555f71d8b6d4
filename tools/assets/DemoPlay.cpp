// DemoPlay: the play layout with the ids the play screens look up (PlayScreens/PlayLayout.h holds
// the same numbers), its pictures for both the plain and the 3D naming of the stage pictures, and
// the result screen's layout and pictures, each saying what it is in the placeholder font.
#include "assets/DemoPlay.h"

#include <string>
#include <vector>

#include "Utility/HitRectFile.h"
#include "Vocabulary/StateIds.h"
#include "assets/HitRectWriter.h"
#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"
#include "assets/PlaySheets.h"
#include "assets/WidgetArt.h"

namespace assets {

namespace {

const uint16_t kCyan = Rgb555(80, 230, 255);
const uint16_t kRed = Rgb555(255, 80, 80);
const uint16_t kGreen = Rgb555(80, 255, 120);
const uint16_t kGrey = Rgb555(96, 96, 112);
const uint16_t kPanel = Rgb555(32, 40, 96);
// Backgrounds, JAM sprites and note-click pictures are written in loops from 1 to this count, so
// raising it adds a numbered file of each kind without any other edit in those loops.
constexpr int kStages = 14;  // the stages a room can choose (and a random one draws)

// The play layout's ids (PlayScreens/PlayLayout.h).
constexpr uint32_t ID_EXIT = 0x1B200001, ID_BACKGROUND = 0x1B100002, ID_JUDGE_MISS = 0x1B500003;
// The numbering jumps from 3 to 7 because the play record uses ID_JUDGE_MISS + 1, + 2 and + 3 for
// bad, good and cool. A new id must not take 4, 5 or 6.
constexpr uint32_t ID_COMBO = 0x1B500007, ID_COMBO_DIGIT = 0x1B500008, ID_JAM = 0x1B500009;
constexpr uint32_t ID_JAM_GAUGE = 0x1B50000A, ID_PROGRESS = 0x1B50000B, ID_LEVEL = 0x1B50000C;
constexpr uint32_t ID_KEY_PRESS1 = 0x1B50000D, ID_KEY_PRESS2 = 0x1B50000E, ID_KEY_EFFECT = 0x1B50000F;
constexpr uint32_t ID_HIT_EFFECT = 0x1B500010, ID_HOLD_EFFECT = 0x1B500011, ID_SKILL_WINDOW = 0x1B500012;
constexpr uint32_t ID_SLOT_JAM = 0x1B500013, ID_SLOT_UNITS = 0x1B500014, ID_SLOT_TENS = 0x1B500015;
constexpr uint32_t ID_LIFE_BAR = 0x1B500016, ID_RANK = 0x1B500017, ID_LOADING_MARK = 0x1B500018;
constexpr uint32_t ID_LEVEL_ICON = 0x1B500019;

// The lanes of the play field on the screen (x, width) and where the lane effects stand.
constexpr int kLaneX[7] = {5, 33, 55, 83, 115, 143, 165}, kLaneW[7] = {27, 21, 27, 31, 27, 21, 27};
constexpr int kEffectX[7] = {18, 44, 68, 98, 128, 154, 179};
// Lanes 1 and 5 are bluer and lane 3 browner than the other four, so neighbouring lanes differ in
// colour.
const uint16_t kLaneColour[7] = {Rgb555(24, 24, 40), Rgb555(16, 28, 48), Rgb555(24, 24, 40), Rgb555(40, 28, 16),
                                 Rgb555(24, 24, 40), Rgb555(16, 28, 48), Rgb555(24, 24, 40)};

// Pictures that leave kKey pixels as empty ground have to be written with these options, since the
// options carry the colour to be treated as transparent. Pictures that fill their whole canvas are
// written without them.
ImageOptions Keyed() {
  ImageOptions options;
  options.colorKey = kKey;
  return options;
}

// A labelled box on a transparent ground.
Canvas Tag(int w, int h, uint16_t fill, const std::string& text, uint16_t ink, int scale = 1) {
  // The canvas starts in the key colour, and passing kKey as the fill means no box at all, just
  // text. Such a tag needs Keyed() when it is written as an image, or SpriteOf(), which passes the
  // key itself.
  Canvas c(w, h, kKey);
  if (fill != kKey) c.FillRect(0, 0, w, h, fill);
  // A line of text is taken as 7 pixels high times the scale. A judgement of height 28 at scale 4
  // starts at (28 - 28) / 2 = 0 and fills the height exactly; a larger scale would give a negative
  // top.
  c.TextCentred(w / 2, (h - 7 * scale) / 2, text, ink, scale);
  return c;
}

// Frames of one labelled picture in brighter and darker inks (an animation of n frames).
Bytes Flashing(int n, int w, int h, const std::string& text, uint16_t ink, int16_t x, int16_t y, int scale = 2) {
  std::vector<ImageFrame> frames;
  for (int k = 0; k < n; ++k) {
    // Even frames take the given ink and odd ones white, so three frames run ink, white, ink. Size
    // and place stay the same, and just the colour changes between frames.
    const uint16_t colour = k % 2 == 0 ? ink : kWhite;
    frames.push_back(Tag(w, h, kKey, text, colour, scale).ToFrame(x, y));
  }
  return WriteImage(frames, Keyed());
}

// Turns image frames into the sprite format. The key colour goes along with each frame here, so
// callers hand over plain frames and need no ImageOptions.
Bytes SpriteOf(const std::vector<ImageFrame>& frames) {
  std::vector<SpriteFrame> sprites;
  for (const ImageFrame& f : frames) sprites.push_back(SpriteFrameFromImage(f, kKey));
  return WriteSprite(sprites);
}

// The stage's background: the seven lanes with the judgement line, the HUD's panels and labels.
Bytes Background(int stage) {
  // Later drawing covers earlier drawing, so the order matters: gradient, dark strip, lanes,
  // judgement line, then the frame and the key boxes.
  Canvas c(800, 600, 0);
  c.VerticalGradient(0, 0, 800, 600, Rgb555(8, 16, 56), Rgb555(40, 8, 72));
  c.FillRect(0, 0, 200, 500, Rgb555(4, 4, 8));
  // Each lane is drawn one pixel narrower than its width. Lane 0 starts at 5 and is 27 wide, so it
  // covers 5 to 30, and lane 1 starts at 33; the dark strip shows through between them as a
  // divider.
  for (int lane = 0; lane < 7; ++lane) c.FillRect(kLaneX[lane], 0, kLaneW[lane] - 1, 480, kLaneColour[lane]);
  // Drawn after the lanes because it covers rows 478 to 481, and the lanes reach down to row 479;
  // drawn earlier, its upper half would be painted over.
  c.FillRect(3, 478, 192, 4, kYellow);  // the judgement line
  c.FrameRect(0, 0, 200, 500, kPanelEdge);
  // The keys under the lanes.
  for (int lane = 0; lane < 7; ++lane) c.FrameRect(kLaneX[lane], 490, kLaneW[lane] - 1, 40, kGrey);
  // The counts panel.
  c.FillRect(220, 506, 220, 52, kPanel);
  c.FrameRect(220, 506, 220, 52, kPanelEdge);
  c.Text(226, 516, "MAX COMBO", kWhite);
  c.Text(226, 535, "COOL", kCyan);
  c.Text(226, 545, "BAD", kRed);
  c.Text(322, 535, "GOOD", kGreen);
  c.Text(322, 545, "MISS", kGrey);
  c.Text(10, 548, "SCORE", kWhite);
  c.Text(250, 575, "TIME", kWhite);
  c.Text(440, 578, "BG KEY", kWhite);
  // Apart from this number the backgrounds of the stages are identical.
  c.Text(230, 12, "STAGE " + std::to_string(stage), kWhite, 2);
  return WriteImage({c.ToFrame()});
}

Bytes HitRects() {
  // An id's low byte n belongs to entry n - 1: the exit id ends in 1 and uses entry 0, the
  // background id ends in 2 and uses entry 1. The size of 73 just fits the last equaliser bar at
  // index 50 + 22 = 72, so a longer group needs a bigger table. Entries not set below stay empty
  // rectangles.
  std::vector<Rect> rects(73, Rect{0, 0, 0, 0});
  // Left, top, right, bottom: 76 by 28 pixels, the same size and corner as the EXIT faces in
  // AddPlayPictures. Move both together, or the clickable area leaves the picture.
  rects[0] = Rect{716, 560, 792, 588};  // the exit button
  rects[1] = Rect{0, 0, 800, 600};
  // The step of 40 matches that of the slots' info boxes, so place k stands just left of info box
  // k. For k = 2 this gives 282 to 314, beside the box from 280 to 316.
  for (int k = 0; k < 8; ++k) rects[30 + k] = Rect{450, 202 + 40 * k, 490, 234 + 40 * k};  // JAM places
  for (int b = 0; b < 5; ++b) rects[40 + b] = Rect{10 + 22 * b, 494, 28 + 22 * b, 504};    // buffers
  for (int e = 0; e < 23; ++e) rects[50 + e] = Rect{230 + 9 * e, 440, 237 + 9 * e, 472};   // equaliser
  return WriteHitRects(rects);
}

void AddPlayPictures(ArchiveWriter& play) {
  // The play record names this picture _Playing_BG.kxs, with an underscore and no number, while
  // the files carry the stage number: Playing_BG1.kxs to Playing_BG14.kxs.
  for (int stage = 1; stage <= kStages; ++stage)
    play.AddFile("Playing_BG" + std::to_string(stage) + ".kxs", Background(stage));
  // One rectangle file serves the play, tutorial and couple records, which all name it.
  play.AddFile("Playing_Rect.dat", HitRects());
  std::vector<Rect> avatars, infos;
  // The avatars stand in two rows of four, each 60 by 120. Slot 5 is column 1 of row 1, so its
  // rectangle is 300, 190, 360, 310. The info boxes instead run down one column, slot 5 at 500,
  // 400, 680, 436.
  for (int slot = 0; slot < 8; ++slot) {
    avatars.push_back(
        Rect{230 + 70 * (slot % 4), 60 + 130 * (slot / 4), 290 + 70 * (slot % 4), 180 + 130 * (slot / 4)});
    infos.push_back(Rect{500, 200 + 40 * slot, 680, 236 + 40 * slot});
  }
  play.AddFile("Map_Avatar.bnd", WriteHitRects(avatars));
  play.AddFile("Avatar_Info.bnd", WriteHitRects(infos));

  // The exit button's hovered and pressed faces, and the picture beside it.
  std::vector<ImageFrame> exit;
  for (uint16_t fill : {Rgb555(112, 144, 224), Rgb555(40, 48, 104)})
    exit.push_back(Tag(76, 28, fill, "EXIT", kWhite, 2).ToFrame(716, 560));
  play.AddFile("Playing_ExitButton.kxs", WriteImage(exit));
  // Kept in a variable because the same bytes are added twice, under the names of ordinary and
  // couple play.
  const Bytes exitPicture = WriteImage({Tag(76, 12, kKey, "LEAVE GAME", kGrey).ToFrame(716, 546)}, Keyed());
  play.AddFile("Playing_Exit.kxs", exitPicture);
  play.AddFile("CouplePlaying_Exit.kxs", exitPicture);  // couple play's own name for it

  // Judgements rise into place above the judgement line.
  const char* const judgements[4] = {"MISS", "BAD", "GOOD", "COOL"};
  // The names, inks and files are parallel arrays in the order of the ids from ID_JUDGE_MISS up;
  // reordering one of them alone would put the wrong word or colour into a file.
  const uint16_t inks[4] = {kGrey, kRed, kGreen, kCyan};
  const char* const files[4] = {"Judge_Miss.kxs", "Judge_Bad.kxs", "Judge_Good.kxs", "Judge_Cool.kxs"};
  // At x 25 and 150 wide, a judgement spans 25 to 175 and so is centred on the 200 pixel wide play
  // field.
  for (int j = 0; j < 4; ++j) play.AddFile(files[j], Flashing(4, 150, 28, judgements[j], inks[j], 25, 0, 4));
  play.AddFile("Combo.kxs", Flashing(3, 90, 18, "COMBO", kYellow, 0, 0, 2));
  play.AddFile("ComboNum.kxs", DigitSheet(20, 30, kYellow));
  // The JAM picture: a sprite in plain naming, a picture per stage in 3D naming.
  std::vector<ImageFrame> jam;
  for (int k = 0; k < 6; ++k) jam.push_back(Tag(160, 40, kKey, "JAM!", k % 2 ? kWhite : kYellow, 5).ToFrame(20, 60));
  // The same six frames go out under the plain name and again under one numbered name for each
  // stage, so either naming finds a picture.
  play.AddFile("Playing_Effect_Jam.kxa", SpriteOf(jam));
  for (int stage = 1; stage <= kStages; ++stage)
    play.AddFile("Playing_Effect_Jam" + std::to_string(stage) + ".kxa", SpriteOf(jam));

  Canvas bar(180, 6, kYellow);
  play.AddFile("JamGauge.kxs", WriteImage({bar.ToFrame(10, 486)}));
  Canvas progress(200, 6, kGreen);
  play.AddFile("Progress.kxs", WriteImage({progress.ToFrame(220, 30)}));
  std::vector<ImageFrame> levels;
  // The frames run through the speeds first and then the levels: counting from 0, frame 10 x d + s
  // holds level d + 1 at speed s. Frame 14 reads LV 2 SPEED 4. Changing the nesting would change
  // this numbering.
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 10; ++s)
      levels.push_back(
          Tag(120, 12, kKey, "LV " + std::to_string(d + 1) + " SPEED " + std::to_string(s), kWhite).ToFrame(230, 42));
  play.AddFile("Level.kxs", WriteImage(levels, Keyed()));

  // The pressed lane and its key: frame lane + 1 of each.
  std::vector<ImageFrame> beams, caps;
  for (int lane = 0; lane < 7; ++lane) {
    Canvas beam(kLaneW[lane] - 1, 60, kKey);
    // Filling every second row leaves key-coloured rows between, so the lane stays visible through
    // the beam.
    for (int y = 0; y < 60; y += 2) beam.FillRect(0, y, kLaneW[lane] - 1, 1, Rgb555(120, 120, 200));
    // The beam is 60 high from 420, so it ends at 480, where the lane itself ends. The key cap
    // beside it starts at 490 with the size of the key box in the background and covers it.
    beams.push_back(beam.ToFrame(static_cast<int16_t>(kLaneX[lane]), 420));
    caps.push_back(
        Canvas(kLaneW[lane] - 1, 40, Rgb555(200, 200, 255)).ToFrame(static_cast<int16_t>(kLaneX[lane]), 490));
  }
  play.AddFile("KeyPress1.kxs", WriteImage(beams, Keyed()));
  play.AddFile("KeyPress2.kxs", WriteImage(caps));
  std::vector<ImageFrame> keyEffect, hit, hold;
  for (int k = 0; k < 4; ++k) {
    keyEffect.push_back(Canvas(24, 6, k % 2 ? kWhite : kYellow).ToFrame(-12, 0));
    Canvas flash(30, 24, kKey);
    // The square grows around the point (15, 12): frame 0 is 6 wide from (12, 9), frame 3 is 24
    // wide from (3, 0) and fills the canvas height. A fifth step would start above the canvas.
    flash.FillRect(15 - 3 * (k + 1), 12 - 3 * (k + 1), 6 * (k + 1), 6 * (k + 1), k % 2 ? kWhite : kYellow);
    // The offset is minus half the picture's size, which puts its middle on the origin. The key
    // and hold effects are centred sideways alone, with their top edge at 0.
    hit.push_back(flash.ToFrame(-15, -12));
    hold.push_back(Canvas(20, 40, k % 2 ? kCyan : kWhite).ToFrame(-10, 0));
  }
  play.AddFile("Key_Effect.kxs", WriteImage(keyEffect));
  play.AddFile("Note_Click.kxa", SpriteOf(hit));
  // These are the same frames as the sprite above, now as keyed images, with two variants for each
  // stage, such as Note_Click3_2.kxt.
  for (int stage = 1; stage <= kStages; ++stage)
    for (int variant = 1; variant <= 2; ++variant)
      play.AddFile("Note_Click" + std::to_string(stage) + "_" + std::to_string(variant) + ".kxt",
                   WriteImage(hit, Keyed()));
  play.AddFile("Hold_Effect.kxs", WriteImage(hold));
  play.AddFile("Playing_SkillWindow.kxs", WriteImage({Tag(30, 30, Rgb555(40, 40, 80), "RING", kGrey).ToFrame()}));

  // A slot's JAM effect and its JAM digits: eight frames of each digit d from frame 8d + 1.
  play.AddFile("Slot_JamEffect.kxs", Flashing(6, 44, 36, "JAM", kCyan, -22, -18, 2));
  std::vector<ImageFrame> jamDigits;
  for (int d = 0; d < 10; ++d)
    for (int k = 0; k < 8; ++k)
      jamDigits.push_back(Tag(18, 24, kKey, std::to_string(d), k % 2 ? kWhite : kCyan, 3).ToFrame(-9, -12));
  // One sheet serves both digits, since the units id and the tens id name this file in the record.
  play.AddFile("Slot_JamNum.kxs", WriteImage(jamDigits, Keyed()));
  play.AddFile("LifeBar.kxs", WriteImage({Canvas(46, 8, kGrey).ToFrame(), Canvas(46, 8, kGreen).ToFrame()}));
  std::vector<ImageFrame> ranks, marks, icons;
  const char* const places[8] = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH"};
  for (const char* place : places) ranks.push_back(Tag(20, 10, kPanel, place, kYellow).ToFrame());
  play.AddFile("Rank.kxs", WriteImage(ranks));
  // The empty text leaves nothing but key colour, so the first frame is fully transparent; the
  // second reads LOADING and the third READY.
  for (const char* text : {"", "LOADING", "READY"}) marks.push_back(Tag(60, 14, kKey, text, kYellow).ToFrame());
  play.AddFile("Loading_Mark.kxs", WriteImage(marks, Keyed()));
  // The numbers start at 1, so counting frames from 0, frame n - 1 shows the number n.
  for (int n = 1; n <= 10; ++n) icons.push_back(Tag(18, 18, kPanel, std::to_string(n), kWhite).ToFrame(2, 9));
  play.AddFile("Level_Icon.kxs", WriteImage(icons));

  // The life gauge fills from the bottom; the chat window; the background animation.
  Canvas gauge(12, 380, kKey);
  gauge.VerticalGradient(0, 0, 12, 380, kRed, kGreen);
  play.AddFile("Wavegage.kxs", WriteImage({gauge.ToFrame(202, 100)}, Keyed()));
  // The same gauge at another place: 12 wide from 394, it is centred on the middle of the 800 wide
  // screen, where the plain one stands at the right edge of the play field.
  play.AddFile("CoupleWavegage.kxs", WriteImage({gauge.ToFrame(394, 100)}, Keyed()));
  Canvas chat(260, 60, Rgb555(16, 16, 40));
  chat.FrameRect(0, 0, 260, 60, kGrey);
  chat.Text(6, 4, "CHAT", kGrey);
  play.AddFile("Playing_ChatWindow.kxi", SpriteOf({chat.ToFrame(220, 376)}));
  std::vector<ImageFrame> animation;
  for (int k = 0; k < 5; ++k)
    animation.push_back(Tag(150, 90, Rgb555(24, 24, 64), "STAGE LIGHTS " + std::to_string(k), kCyan).ToFrame(620, 40));
  play.AddFile("BG_Ani01.kxs", WriteImage(animation));
  Canvas loading(800, 600, Rgb555(8, 8, 24));
  loading.TextCentred(400, 270, "NOW LOADING", kWhite, 5);
  play.AddFile("MusicLoading.kxs", WriteImage({loading.ToFrame()}));

  // The tutorial's guide: an animation, thirteen texts and the keys (frames 2 x lane + 1 blinking,
  // 2 x lane + 2 pressed).
  std::vector<ImageFrame> guide, texts, keys;
  for (int k = 0; k < 4; ++k)
    guide.push_back(Tag(160, 40, Rgb555(40, 24, 64), "GUIDE", k % 2 ? kYellow : kWhite, 3).ToFrame(230, 90));
  for (int s = 1; s <= 13; ++s)
    texts.push_back(
        Tag(300, 24, Rgb555(24, 24, 48), "PRESS THE KEY AS THE NOTE MEETS THE LINE " + std::to_string(s), kWhite)
            .ToFrame(230, 140));
  // Two frames are pushed for each lane, yellow before white, which gives the numbering above:
  // lane 3 has frames 7 and 8. Both lie exactly over the key box drawn in the background.
  for (int lane = 0; lane < 7; ++lane) {
    keys.push_back(Canvas(kLaneW[lane] - 1, 40, kYellow).ToFrame(static_cast<int16_t>(kLaneX[lane]), 490));
    keys.push_back(Canvas(kLaneW[lane] - 1, 40, kWhite).ToFrame(static_cast<int16_t>(kLaneX[lane]), 490));
  }
  play.AddFile("Guide_Ani.kxs", WriteImage(guide));
  play.AddFile("Guide_Text.kxs", WriteImage(texts));
  play.AddFile("Guide_Key.kxs", WriteImage(keys));
  // The flourish played once when the play screen is built (a textured quad).
  play.AddFile("Effect_1st.kxt", Flashing(4, 64, 32, "GO!", kYellow, 360, 250, 4));
  play.AddFile("Tutorial_Mark.kxs", WriteImage({Tag(100, 16, kKey, "TUTORIAL", kYellow, 2).ToFrame(690, 8)}, Keyed()));
  // Couple play: its two pictures and its own four.
  play.AddFile("CoupleKey_Effect.kxs",
               WriteImage({Tag(120, 12, kKey, "COUPLE KEYS", kCyan).ToFrame(340, 492)}, Keyed()));
  play.AddFile("CoupleMain_Level.kxs",
               WriteImage({Tag(120, 12, kKey, "COUPLE PLAY", kCyan).ToFrame(340, 42)}, Keyed()));
  // The numbers 1 to 4 must agree with the loop in DemoPlayRecord, which builds the same names.
  // The panels stand 150 apart, at x 150, 300, 450 and 600.
  for (int k = 1; k <= 4; ++k)
    play.AddFile("Couple_Panel" + std::to_string(k) + ".kxs",
                 WriteImage({Tag(60, 12, kKey, "PLAYER " + std::to_string(k % 2 + 1), kWhite)
                                 .ToFrame(static_cast<int16_t>(k * 150), 560)},
                            Keyed()));
}

}  // namespace

// Fills the record for the play, tutorial or couple screen and returns true. The record is reset
// first, so for another screen the caller gets false and a record with its former contents gone,
// holding just the label and the key.
bool DemoPlayRecord(int screen, LayoutRecord& record) {
  record = LayoutRecord{};
  record.label = "STATE";
  record.key = static_cast<uint32_t>(screen);
  if (screen == SCREEN_PLAY) {
    record.name = "Playing_Rect.dat";
    // Three of these names begin with an underscore: the background, the JAM effect and the note
    // click. No file is added under those exact names; AddPlayPictures writes them without the
    // underscore, with stage numbers, and for the last two also in a plain form.
    record.defs = {{ID_BACKGROUND, "_Playing_BG.kxs"},
                   {ID_EXIT, "Playing_ExitButton.kxs"},
                   {ID_JUDGE_MISS, "Judge_Miss.kxs"},
                   {ID_JUDGE_MISS + 1, "Judge_Bad.kxs"},
                   {ID_JUDGE_MISS + 2, "Judge_Good.kxs"},
                   {ID_JUDGE_MISS + 3, "Judge_Cool.kxs"},
                   {ID_COMBO, "Combo.kxs"},
                   {ID_COMBO_DIGIT, "ComboNum.kxs"},
                   {ID_JAM, "_Playing_Effect_Jam.kxa"},
                   {ID_JAM_GAUGE, "JamGauge.kxs"},
                   {ID_PROGRESS, "Progress.kxs"},
                   {ID_LEVEL, "Level.kxs"},
                   {ID_KEY_PRESS1, "KeyPress1.kxs"},
                   {ID_KEY_PRESS2, "KeyPress2.kxs"},
                   {ID_KEY_EFFECT, "Key_Effect.kxs"},
                   {ID_HIT_EFFECT, "_Note_Click.kxa"},
                   {ID_HOLD_EFFECT, "Hold_Effect.kxs"},
                   {ID_SKILL_WINDOW, "Playing_SkillWindow.kxs"},
                   {ID_SLOT_JAM, "Slot_JamEffect.kxs"},
                   {ID_SLOT_UNITS, "Slot_JamNum.kxs"},
                   {ID_SLOT_TENS, "Slot_JamNum.kxs"},
                   {ID_LIFE_BAR, "LifeBar.kxs"},
                   {ID_RANK, "Rank.kxs"},
                   {ID_LOADING_MARK, "Loading_Mark.kxs"},
                   {ID_LEVEL_ICON, "Level_Icon.kxs"}};
    return true;
  }
  if (screen == SCREEN_TUTORIAL) {
    record.name = "Playing_Rect.dat";
    record.defs = {{0x1C100001, "Tutorial_Mark.kxs"}};
    return true;
  }
  if (screen == SCREEN_PLAY_COUPLE) {
    record.name = "Playing_Rect.dat";
    // Ids 0x21100001 to 0x21100004, each with the panel file of the same number.
    for (uint32_t k = 1; k <= 4; ++k)
      record.defs.push_back({0x21100000 | k, "Couple_Panel" + std::to_string(k) + ".kxs"});
    return true;
  }
  return false;
}

// The entry point for callers, because AddPlayPictures sits in the unnamed namespace and cannot be
// reached from other source files.
void AddDemoPlayFiles(ArchiveWriter& play) { AddPlayPictures(play); }

LayoutRecord DemoResultRecord() {
  LayoutRecord record;
  record.label = "STATE";
  record.key = SCREEN_RESULT;
  record.name = "Result_Rect.dat";
  // The low byte n of each id picks the nth rectangle of Result_Rect.dat, written in
  // AddDemoResultFiles. The three ids with an empty file name have a rectangle but no picture.
  record.defs = {{0x17100001, "Result_Back.kxs"},
                 {0x17200005, "Result_Exit.kxs"},
                 {0x17202006, "Result_Again.kxs"},
                 {0x17600002, ""},
                 {0x17600003, ""},
                 {0x17600007, ""},
                 {0x17500004, "Result_StagePanel.kxs"}};
  return record;
}

void AddDemoResultFiles(ArchiveWriter& interface) {
  Canvas back(800, 600, 0);
  back.VerticalGradient(0, 0, 800, 600, Rgb555(16, 24, 72), Rgb555(8, 8, 32));
  back.TextCentred(400, 20, "RESULT", kWhite, 4);
  back.Text(300, 84, "SCORE", kWhite, 2);
  // The x values place each heading over its column of numbers, so a moved column needs its
  // heading moved here too.
  for (const auto& [x, label] : std::vector<std::pair<int, std::string>>{
           {151, "COOL"}, {240, "GOOD"}, {337, "BAD"}, {426, "MISS"}, {504, "COMBO"}, {596, "JAM"}})
    back.Text(x, 110, label, kYellow);
  back.FillRect(78, 300, 648, 6, kPanelEdge);
  for (const auto& [x, label] : std::vector<std::pair<int, std::string>>{{91, "#"},
                                                                         {128, "NAME"},
                                                                         {236, "COOL"},
                                                                         {300, "GOOD"},
                                                                         {369, "BAD"},
                                                                         {422, "MISS"},
                                                                         {479, "COMBO"},
                                                                         {544, "JAM"},
                                                                         {619, "SCORE"}})
    back.Text(x, 290, label, kWhite);
  back.Text(560, 536, "GEMS", kYellow);
  interface.AddFile("Result_Back.kxs", WriteImage({back.ToFrame()}));
  Canvas top(800, 60, Rgb555(64, 88, 168));
  top.TextCentred(400, 20, "GAME OVER", kWhite, 3);
  Canvas bottom(800, 60, Rgb555(64, 88, 168));
  bottom.TextCentred(400, 20, "PRESS ENTER", kWhite, 3);
  interface.AddFile("StateResult_Top.kxs", WriteImage({top.ToFrame(0, 0)}));
  // Both bands are 60 high: this one starts at 540 and ends at the screen's lower edge, 600, while
  // the other begins at 0.
  interface.AddFile("StateResult_Bottom.kxs", WriteImage({bottom.ToFrame(0, 540)}));
  std::vector<ImageFrame> outcome;
  // The order fixes the frame numbers: win first, then lose, then draw.
  for (const char* text : {"WIN", "LOSE", "DRAW"})
    outcome.push_back(Tag(200, 40, kKey, text, kYellow, 5).ToFrame(40, 160));
  interface.AddFile("Result_WinLose.kxs", WriteImage(outcome, Keyed()));
  std::vector<ImageFrame> exitFaces, againFaces;
  for (uint16_t fill : {Rgb555(112, 144, 224), Rgb555(40, 48, 104)}) {
    // Place and size equal the fifth rectangle of Result_Rect.dat, and those of the AGAIN face
    // below equal the sixth. A face moved alone would no longer match its clickable area.
    exitFaces.push_back(Tag(100, 28, fill, "TO ROOM", kWhite, 2).ToFrame(600, 560));
    againFaces.push_back(Tag(100, 28, fill, "AGAIN", kGrey, 2).ToFrame(480, 560));
  }
  interface.AddFile("Result_Exit.kxs", WriteImage(exitFaces));
  interface.AddFile("Result_Again.kxs", WriteImage(againFaces));
  Canvas panel(648, 220, Rgb555(16, 16, 48));
  panel.Text(10, 8, "STAGES", kWhite, 2);
  // The panel of 648 by 220 at (78, 300) fills the fourth rectangle, 78, 300, 726, 520.
  interface.AddFile("Result_StagePanel.kxs", WriteImage({panel.ToFrame(78, 300)}));
  // The order of the rectangles is the numbering the ids rely on, so a new one belongs at the end;
  // inserted earlier, it would shift the later controls onto their neighbours' places.
  interface.AddFile(
      "Result_Rect.dat",
      WriteHitRects({Rect{0, 0, 800, 600}, Rect{20, 560, 120, 588}, Rect{130, 560, 230, 588}, Rect{78, 300, 726, 520},
                     Rect{600, 560, 700, 588}, Rect{480, 560, 580, 588}, Rect{240, 560, 340, 588}}));
  // The album stage panel of the album play screen's later stages.
  Canvas album(800, 600, Rgb555(24, 16, 56));
  album.TextCentred(400, 300, "NEXT STAGE", kWhite, 4);
  interface.AddFile("AlbumLoading_Panel.kxs", WriteImage({album.ToFrame()}));
  std::vector<ImageFrame> numbers;
  // Eleven frames: STAGE 1 to STAGE 10, then LAST as the eleventh.
  for (int n = 1; n <= 11; ++n)
    numbers.push_back(Tag(80, 30, kKey, n == 11 ? "LAST" : "STAGE " + std::to_string(n), kYellow, 2).ToFrame());
  interface.AddFile("AlbumMusic_Num.kxs", WriteImage(numbers, Keyed()));
  interface.AddFile("AlbumMusic_Waiting.kxs",
                    WriteImage({Tag(200, 20, kKey, "WAITING", kWhite, 2).ToFrame(300, 500)}, Keyed()));
}

// Builds a 24-bit BMP in memory from 15-bit pixels. The input must hold at least width x height
// values, row by row from the top; its size is not checked. With a width or height of 0 the result
// is the 54 header bytes alone.
Bytes WriteBmp(int width, int height, const std::vector<uint16_t>& rgb555) {
  // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes, and (15 + 3) &
  // ~3 makes that 16.
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(stride * height);
  // The 54 bytes are the file header of 14 and the info header of 40. Starting from zeros matters:
  // the row padding and the header fields not written below, such as the compression type, have to
  // be 0.
  Bytes out(54 + dataSize, 0);
  // BMP numbers are stored low byte first, so the bytes are written one at a time, which works the
  // same whatever the machine's own byte order.
  auto put16 = [&out](size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height declares the rows as stored from the bottom up, which the row address in the
  // loop below depends on.
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, dataSize);
  for (int y = 0; y < height; ++y) {
    // The top row of the picture goes last in the file: with a height of 3, row 0 lands in stored
    // row 2 and row 2 in stored row 0.
    uint8_t* row = out.data() + 54 + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint16_t v = rgb555[static_cast<size_t>(y) * width + x];
      // Bytes go out as blue, green, red, with blue in the lowest five bits of the input. Shifting
      // by 3 widens 0 to 31 into 0 to 248, so full white becomes 248 and not 255.
      row[3 * x + 0] = static_cast<uint8_t>((v & 0x1F) << 3);
      row[3 * x + 1] = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
      row[3 * x + 2] = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
    }
  }
  return out;
}

}  // namespace assets
