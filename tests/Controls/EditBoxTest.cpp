// Edit boxes on a window of their own: the editor core's keys over double-byte characters, the
// length limit and the filters of the window hook, the clipboard, the focus, the input method's
// composition, drawing pixel for pixel with the fixed-cell font, the multi-line box, and the
// boxes following the back buffer.
#include "Controls/EditBox.h"

#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "Platform/Clipboard.h"
#include "Platform/Text.h"
#include "Platform/TextInput.h"

namespace controlstest {
namespace {

std::vector<plat::Message> g_Reached;  // what got past the hooks to the window's procedure

plat::LResult RecordingProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::WM_CHAR || message == plat::WM_IME_STARTCOMPOSITION || message == plat::WM_IME_COMPOSITION)
    g_Reached.push_back(plat::Message{window, message, wParam, lParam});
  return plat::DefWindowProc(window, message, wParam, lParam);
}

class EditBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(plat::InitVideo());
    plat::WindowDesc desc;
    desc.proc = &RecordingProc;
    m_Window = plat::CreateMainWindow(desc);
    ASSERT_NE(m_Window, nullptr);
    Core().display->SetBackBufferHook(&EditBox::SetTargetSurface);
    plat::InstallTestClipboard(&m_Clipboard);
    Pump();
    g_Reached.clear();
  }
  void TearDown() override {
    m_Boxes.clear();
    EXPECT_EQ(g_pFocusedEdit, nullptr);
    EXPECT_TRUE(EditBox::GetAll().empty());
    plat::InstallTestClipboard(nullptr);
    plat::DestroyWindow(m_Window);
    Pump();
    ControlsTest::TearDown();
  }

  // The message loop's part: every waiting message translated and dispatched.
  static void Pump() {
    plat::Message msg;
    while (plat::PeekMessage(msg, true)) {
      plat::TranslateMessage(msg);
      plat::DispatchMessage(msg);
    }
  }

  template <class T = EditBox>
  T* NewBox(Rect rect, uint32_t flags, int max = 20) {
    auto box = std::make_unique<T>();
    T* raw = box.get();
    raw->Create(m_Window, rect, flags, 0xFFFFFF, EditBox::kTransparent, 12, 0, 400);
    raw->SetMaxLength(max);
    m_Boxes.push_back(std::move(box));
    return raw;
  }
  void Drop(EditBox* box) {
    for (auto it = m_Boxes.begin(); it != m_Boxes.end(); ++it)
      if (it->get() == box) {
        m_Boxes.erase(it);
        return;
      }
  }

  void Type(const char* utf8) {
    plat::InjectTextInput(m_Window, utf8);
    Pump();
  }
  void Compose(const char* utf8) {
    plat::InjectTextEditing(m_Window, utf8);
    Pump();
  }
  void Hold(uint32_t vk, bool down) {
    plat::PostMessage(m_Window, down ? plat::WM_KEYDOWN : plat::WM_KEYUP, vk, 0);
    Pump();
  }
  void Key(uint32_t vk) {
    Hold(vk, true);
    Hold(vk, false);
  }
  // The key with a modifier held.
  void Chord(uint32_t modifier, uint32_t vk) {
    Hold(modifier, true);
    Key(vk);
    Hold(modifier, false);
  }
  void Click(int x, int y) {
    plat::PostMessage(m_Window, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakeMousePos(x, y));
    Pump();
  }
  static std::string Text(EditBox* box) { return plat::Cp936ToUtf8(box->GetText()); }
  static std::string CoreText(EditBox* box) { return plat::Cp936ToUtf8(box->GetCore()->GetText()); }
  // The WM_CHAR codes that reached the procedure since the last look.
  static std::vector<plat::WParam> ReachedChars() {
    std::vector<plat::WParam> out;
    for (const plat::Message& m : g_Reached)
      if (m.message == plat::WM_CHAR) out.push_back(m.wParam);
    g_Reached.clear();
    return out;
  }

  plat::WindowHandle m_Window = nullptr;
  plat::TestClipboard m_Clipboard;
  std::vector<std::unique_ptr<EditBox>> m_Boxes;
};

const Rect kBox{100, 100, 300, 120};

TEST_P(EditBoxTest, EditingKeysStepOverWholeCharacters) {
  EditBox* box = NewBox(kBox, 0, 40);
  EditCore& core = *box->GetCore();
  Type("ab中c");
  Key(plat::VK_LEFT);
  Key(plat::VK_LEFT);
  EXPECT_EQ(core.GetCaret(), 2);  // before the double-byte character
  Key(plat::VK_BACK);
  EXPECT_EQ(Text(box), "a中c");
  Key(plat::VK_RIGHT);
  Key(plat::VK_BACK);  // both bytes go
  EXPECT_EQ(Text(box), "ac");
  Key(plat::VK_DELETE);
  EXPECT_EQ(Text(box), "a");

  // Shift+Home selects back to the start; a typed character replaces it all.
  Type("xyz");
  Chord(plat::VK_SHIFT, plat::VK_HOME);
  EXPECT_EQ(core.GetAnchor(), 4);
  EXPECT_EQ(core.GetCaret(), 0);
  Type("Q");
  EXPECT_EQ(Text(box), "Q");
  // Backspace with a selection deletes the selection only.
  Type("12345");
  Key(plat::VK_HOME);
  Chord(plat::VK_SHIFT, plat::VK_RIGHT);
  Chord(plat::VK_SHIFT, plat::VK_RIGHT);
  Key(plat::VK_BACK);
  EXPECT_EQ(Text(box), "2345");
  // A selection grows by whole characters.
  Key(plat::VK_END);
  Type("中");
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  int32_t start = 0, end = 0;
  core.GetSelection(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 6);
  // Up and Down do nothing.
  Key(plat::VK_UP);
  core.GetSelection(start, end);
  EXPECT_EQ(end - start, 2);
}

TEST_P(EditBoxTest, TheLengthLimitKeepsWholeCharactersOnly) {
  EditBox* box = NewBox(kBox, 0, 5);
  Type("abcd");
  Type("中");  // one byte of room: the character is refused whole
  EXPECT_EQ(Text(box), "abcd");
  Type("ef");
  EXPECT_EQ(Text(box), "abcde");  // at the limit: nothing more...
  EXPECT_EQ(ReachedChars(), (std::vector<plat::WParam>{'a', 'b', 'c', 'd', 'e'}));
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  Type("中");  // ...a selection of one byte is no room for two
  EXPECT_EQ(Text(box), "abcde");
  Type("x");  // but for one
  EXPECT_EQ(Text(box), "abcdx");
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  Type("中");
  EXPECT_EQ(Text(box), "abc中");

  // SetText keeps at most the maximum, cut at a character boundary, and selects it.
  box->SetText(plat::Lit("ab中中x"));
  EXPECT_EQ(Text(box), "ab中");
  int32_t start = 0, end = 0;
  box->GetCore()->GetSelection(start, end);
  EXPECT_EQ(end - start, 4);
  box->SetText(nullptr);
  EXPECT_EQ(Text(box), "");

  // A paste longer than the room keeps its first bytes, ending on a character boundary.
  box->SetMaxLength(20);
  EXPECT_EQ(box->GetMaxLength(), 20);
  m_Clipboard.hasText = true;
  m_Clipboard.utf8 = std::string(200, '7');
  Chord(plat::VK_CONTROL, 'V');
  EXPECT_EQ(Text(box), std::string(20, '7'));
  box->SetText(nullptr);
  m_Clipboard.utf8 = "a";
  for (int i = 0; i < 100; ++i) m_Clipboard.utf8 += "中";
  Chord(plat::VK_CONTROL, 'V');
  EXPECT_EQ(std::string(box->GetText()).size(), 19u);
}

TEST_P(EditBoxTest, TypingAndPastingGoThroughTheSameFilters) {
  struct Case {
    uint32_t flags;
    const char* typed;   // what stays of "aB1 中"
    const char* pasted;  // of "xY\t2\r\n中" pasted
  };
  const Case cases[] = {
      {EDIT_UPPERCASE, "AB1 中", "XY2中"},
      {EDIT_LOWERCASE, "ab1 中", "xy2中"},
      {EDIT_UPPERCASE | EDIT_LOWERCASE, "aB1 中", "xY2中"},  // two filters: none applies
      {0, "aB1 中", "xY2中"},
  };
  for (const Case& c : cases) {
    EditBox* box = NewBox(kBox, c.flags);
    Type("aB1 中");
    EXPECT_EQ(Text(box), c.typed) << c.flags;
    // The procedure sees the characters as the filter left them.
    const std::vector<plat::WParam> reached = ReachedChars();
    ASSERT_EQ(reached.size(), 5u);
    EXPECT_EQ(reached[1], static_cast<plat::WParam>(static_cast<unsigned char>(c.typed[1])));
    box->SetText(nullptr);
    m_Clipboard.hasText = true;
    m_Clipboard.utf8 = "xY\t2\r\n中";
    Chord(plat::VK_CONTROL, 'V');
    EXPECT_EQ(Text(box), c.pasted) << c.flags;  // no control bytes
    Drop(box);
  }

  // Digits only: anything else is eaten whole (the procedure never sees it); backspace and the
  // input method's result still work, and Ctrl combinations do nothing.
  EditBox* digits = NewBox(kBox, EDIT_DIGITS);
  Type("a1b2中");
  EXPECT_EQ(Text(digits), "12");
  EXPECT_EQ(ReachedChars(), (std::vector<plat::WParam>{'1', '2'}));
  Key(plat::VK_BACK);
  EXPECT_EQ(Text(digits), "1");
  Compose("yi");
  Type("一");
  EXPECT_EQ(Text(digits), "1一");
  m_Clipboard.utf8 = "99";
  Chord(plat::VK_CONTROL, 'V');
  EXPECT_EQ(Text(digits), "1一");
}

TEST_P(EditBoxTest, CopyCutAndPasteThroughTheClipboard) {
  std::vector<std::string> set;
  m_Clipboard.onSet = [&set](const std::string& utf8) { set.push_back(utf8); };
  EditBox* box = NewBox(kBox, 0, 40);
  Type("copy 中me");
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  Chord(plat::VK_CONTROL, 'C');
  EXPECT_EQ(set, std::vector<std::string>{"中me"});
  Key(plat::VK_END);
  Chord(plat::VK_CONTROL, 'V');
  EXPECT_EQ(Text(box), "copy 中me中me");
  Chord(plat::VK_SHIFT, plat::VK_HOME);
  Chord(plat::VK_CONTROL, 'X');
  EXPECT_EQ(set.back(), "copy 中me中me");
  EXPECT_EQ(Text(box), "");
  Chord(plat::VK_CONTROL, 'C');  // nothing selected: nothing copied
  EXPECT_EQ(set.size(), 2u);

  // A password box ignores Ctrl combinations: nothing leaves it, nothing is pasted in.
  EditBox* password = NewBox({100, 200, 300, 220}, EDIT_PASSWORD | EDIT_NO_IME);
  Type("secret");
  Chord(plat::VK_SHIFT, plat::VK_HOME);
  Chord(plat::VK_CONTROL, 'C');
  Chord(plat::VK_CONTROL, 'X');
  Chord(plat::VK_CONTROL, 'V');
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(Text(password), "secret");
}

TEST_P(EditBoxTest, TabAndClicksMoveTheFocusToBoxesThatMayTakeIt) {
  EditBox* a = NewBox(kBox, 0);
  EditBox* offScreen = NewBox({700, 100, 900, 120}, 0);
  EditBox* noFocus = NewBox({100, 140, 300, 160}, EDIT_NO_FOCUS);
  EditBox* d = NewBox({100, 180, 300, 200}, 0);
  EXPECT_EQ(g_pFocusedEdit, d);  // every Create takes the focus
  EXPECT_EQ(offScreen->IsEnabled(), 0);
  g_pFocusedEdit = a;
  Key(plat::VK_TAB);
  EXPECT_EQ(g_pFocusedEdit, d);
  Key(plat::VK_TAB);
  EXPECT_EQ(g_pFocusedEdit, a);
  Type("typed");
  EXPECT_EQ(Text(a), "typed");
  EXPECT_EQ(Text(d), "");

  Click(150, 150);  // the box that may not take it
  EXPECT_EQ(g_pFocusedEdit, a);
  Click(150, 190);
  EXPECT_EQ(g_pFocusedEdit, d);
  // A disabled box lying over an enabled one decides for the click: the focus stays.
  EditBox* cover = NewBox({100, 300, 300, 320}, 0);
  cover->SetEnabled(0);
  EditBox* under = NewBox({100, 300, 300, 320}, 0);
  g_pFocusedEdit = d;
  Click(150, 310);
  EXPECT_EQ(g_pFocusedEdit, d);
  (void)under;
  (void)noFocus;

  // A box that keeps the focus keeps it.
  EditBox* keeper = NewBox({100, 400, 300, 420}, EDIT_KEEP_FOCUS);
  Key(plat::VK_TAB);
  Click(150, 110);
  EXPECT_EQ(g_pFocusedEdit, keeper);
}

TEST_P(EditBoxTest, DestroyingTheFocusedBoxLeavesTheWindowItsMessages) {
  EditBox* first = NewBox(kBox, 0);
  EditBox* second = NewBox({100, 200, 300, 220}, 0);
  g_pFocusedEdit = first;
  Drop(first);
  EXPECT_EQ(g_pFocusedEdit, nullptr);
  Type("x");
  EXPECT_EQ(ReachedChars(), std::vector<plat::WParam>{'x'});
  Compose("ni");
  EXPECT_FALSE(g_Reached.empty());  // the input method's messages too
  Compose("");                      // given up
  g_Reached.clear();
  EXPECT_EQ(Text(second), "");
  g_pFocusedEdit = second;
  Type("y");
  EXPECT_EQ(Text(second), "y");
  EXPECT_TRUE(ReachedChars().size() == 1);
  // With the last box the hook goes: nothing is fed any more, everything reaches the window.
  Drop(second);
  Type("z");
  EXPECT_EQ(ReachedChars(), std::vector<plat::WParam>{'z'});
}

TEST_P(EditBoxTest, TheCompositionShowsInTheBoxUntilItsResultIsCommitted) {
  EditBox* box = NewBox(kBox, 0, 20);
  Type("a");
  g_Reached.clear();
  Compose("wen");
  EXPECT_EQ(Text(box), "awen");    // shown where it will go...
  EXPECT_EQ(CoreText(box), "a");   // ...but not part of the text yet
  EXPECT_TRUE(g_Reached.empty());  // the system shows no composition window
  box->Draw();
  // The input method's candidates open at the caret: after "a" at 105 + 6.
  const plat::Rect at = plat::GetImeCompositionRect(m_Window);
  EXPECT_EQ(at.left, 111);
  EXPECT_EQ(at.top, 102);
  Compose("文");
  Type("文");
  EXPECT_EQ(Text(box), "a文");
  EXPECT_TRUE(box->GetCore()->GetComposition().empty());
  // A composition started over a selection replaces it.
  Chord(plat::VK_SHIFT, plat::VK_HOME);
  Compose("zi");
  EXPECT_EQ(CoreText(box), "");
  Type("字");
  EXPECT_EQ(Text(box), "字");
}

TEST_P(EditBoxTest, TheInputMethodNeedsTwoBytesOfRoomAndItsResultGoesInWhole) {
  EditBox* box = NewBox(kBox, 0, 4);
  Type("abc");  // one byte of room: the composition is not taken
  Compose("x");
  EXPECT_EQ(Text(box), "abc");
  Type("x");
  EXPECT_EQ(Text(box), "abc");

  box->SetMaxLength(5);
  Compose("zhongguo");  // two bytes of room
  EXPECT_EQ(box->GetCore()->GetComposition(), "zhongguo");
  Type("中国");
  EXPECT_EQ(CoreText(box), "abc中国");  // the result goes in whole...
  Key(plat::VK_END);
  EXPECT_EQ(CoreText(box), "abc中");  // ...and the next key cuts it back, at a character boundary

  // A box that does not read the input method takes nothing of it, and neither does the window.
  EditBox* plain = NewBox({100, 200, 300, 220}, EDIT_NO_IME);
  g_Reached.clear();
  Compose("ni");
  Type("你");
  EXPECT_EQ(Text(plain), "");
  EXPECT_TRUE(g_Reached.empty());
}

TEST_P(EditBoxTest, TheMaximumFitsTheBoxAfterTheFirstCallAndSmallBoxesGrow) {
  EditBox* box = NewBox({10, 10, 12, 12}, 0, 50);
  EXPECT_EQ(box->GetRect().right, 10 + 6 + 4);  // one character and the margins
  EXPECT_EQ(box->GetRect().bottom, 10 + 12 + 4);
  EXPECT_EQ(box->GetMaxLength(), 50);  // the first call takes what it is given
  box->SetMaxLength(30);
  EXPECT_EQ(box->GetMaxLength(), 1);  // then the box decides: one character fits

  // Without the focus, SetText is what the box keeps and draws.
  EditBox* other = NewBox(kBox, 0, 20);
  g_pFocusedEdit = box;
  other->SetText("hello");
  other->Draw();
  EXPECT_EQ(Text(other), "hello");
  other->DeleteFront(2);
  other->Draw();
  EXPECT_EQ(Text(other), "llo");
  g_pFocusedEdit = other;
  EXPECT_EQ(CoreText(other), "llo");
}

TEST(EditCoreReplace, TheTextBecomesTheNewOneEvenWhenItIsTheCoresOwn) {
  EditCore core;
  core.Reset("abcd");
  core.SetSelection(1, 2);
  core.Replace(core.GetText());  // Clear empties the text the view points into
  EXPECT_EQ(core.GetText(), "abcd");
  EXPECT_EQ(core.GetCaret(), 4);
  EXPECT_FALSE(core.HasSelection());
  core.Replace(std::string_view(core.GetText()).substr(0, 2));
  EXPECT_EQ(core.GetText(), "ab");
  EXPECT_EQ(core.GetAnchor(), 2);
}

TEST(SplitTextByBytes, PiecesEndAtTheFirstBoundaryAtOrBeyondTheLimit) {
  struct Case {
    std::string text;
    int n;
    std::vector<size_t> sizes;
  };
  const std::vector<Case> cases = {
      {"0123456789", 4, {4, 4, 2}},    {"abc\xD6\xD0", 4, {5}}, {"", 4, {}}, {"ab", 4, {2}},
      {"\xD6\xD0\xD6\xD0", 1, {2, 2}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pieces;
    SplitTextByBytes(c.text, pieces, c.n);
    std::vector<size_t> sizes;
    for (const std::string& p : pieces) sizes.push_back(p.size());
    EXPECT_EQ(sizes, c.sizes) << c.text;
  }
}

// ---- drawing ----

class EditBoxDrawTest : public EditBoxTest {
 protected:
  static constexpr uint16_t kGround = 0x0421;  // what the back buffer holds before (a dark grey)
  void FillBack() { Core().Back()->Fill(kGround, nullptr); }
  // The back buffer's row y from x0 to x1 as letters: '.' the ground, 'W' white, 'K' black,
  // 'S' the selection's colour, 'R' red, '?' anything else.
  std::string Row(int y, int x0, int x1) {
    std::string out;
    for (int x = x0; x < x1; ++x) {
      const uint16_t p = Core().BackPixel(x, y);
      out += p == kGround                                        ? '.'
             : p == Core().ScreenColor(0xFFFFFF)                 ? 'W'
             : p == 0                                            ? 'K'
             : p == Core().ScreenColor(EditBox::kSelectionColor) ? 'S'
             : p == Core().ScreenColor(0x0000FF)                 ? 'R'
                                                                 : '?';
    }
    return out;
  }
};

TEST_P(EditBoxDrawTest, TextCaretAndSelectionDrawnPixelForPixel) {
  EditBox* box = NewBox(kBox, 0);
  Type("AB");
  Core().clock.ms = 1000;  // an even half-second: the caret shows
  FillBack();
  box->Draw();
  // Cells start at 105 (left + 2 + 3) every 6 pixels, inked at columns 1 to 4; the text is centred
  // in the 16 pixels between the margins, so its cells start at row 104 and are inked at rows 106
  // to 114. The caret's cell starts 2 pixels before the pen: at 115, inked 116 to 119.
  EXPECT_EQ(Row(110, 105, 125), ".WWWW..WWWWWWWW.....");
  EXPECT_EQ(Row(105, 105, 125), "....................");
  EXPECT_EQ(Row(106, 105, 125), ".WWWW..WWWWWWWW.....");
  EXPECT_EQ(Row(114, 105, 125), ".WWWW..WWWWWWWW.....");
  EXPECT_EQ(Row(115, 105, 125), "....................");
  Core().clock.ms = 1500;  // odd: no caret
  FillBack();
  box->Draw();
  EXPECT_EQ(Row(110, 105, 125), ".WWWW..WWWW.........");

  // "B" selected: its cell on the selection's box (from row 101 to 117), the text in black.
  Chord(plat::VK_SHIFT, plat::VK_LEFT);
  FillBack();
  box->Draw();
  EXPECT_EQ(Row(110, 105, 125), ".WWWW.SKKKKS........");
  EXPECT_EQ(Row(101, 105, 125), "......SSSSSS........");
  EXPECT_EQ(Row(118, 105, 125), "....................");

  // A password box shows a '*' for every byte: two for a double-byte character.
  EditBox* password = NewBox({100, 200, 300, 220}, EDIT_PASSWORD | EDIT_NO_IME);
  Type("a中");
  g_pFocusedEdit = box;  // without the focus: the whole text, no caret
  FillBack();
  password->Draw();
  EXPECT_EQ(Row(210, 105, 125), ".WWWW..WWWW..WWWW...");

  // With a back colour the box is drawn with the context's pen and brush, the text's cells in it.
  EditBox* opaque = NewBox({100, 300, 300, 320}, 0);
  opaque->Create(m_Window, {100, 300, 300, 320}, 0, 0xFFFFFF, 0x0000FF, 12, 0, 400);
  opaque->SetMaxLength(20);
  opaque->SetText("A");
  g_pFocusedEdit = box;
  FillBack();
  opaque->Draw();
  EXPECT_EQ(Row(300, 99, 103), ".KKK");
  EXPECT_EQ(Row(310, 99, 111), ".KWWWWRWWWWR");
}

TEST_P(EditBoxDrawTest, TheCompositionBlinksWhereItWillGo) {
  EditBox* box = NewBox(kBox, 0);
  Type("a");
  Compose("bc");
  Core().clock.ms = 2000;  // highlighted like a selection
  FillBack();
  box->Draw();
  EXPECT_EQ(Row(110, 105, 125), ".WWWW.SKKKKSSKKKKS..");
  Core().clock.ms = 2500;  // plain, and no caret
  FillBack();
  box->Draw();
  EXPECT_EQ(Row(110, 105, 125), ".WWWW..WWWW..WWWW...");
}

TEST_P(EditBoxDrawTest, TheBoxesDrawIntoTheBackBufferOfTheNewScreenMode) {
  NewBox(kBox, 0);
  Type("A");
  DXSurface* before = EditBox::GetTargetSurface();
  ASSERT_EQ(before, Core().Back());
  ASSERT_EQ(Core().display->ChangeScreenMode(DISPLAYMODE_FULLSCREEN), 1);
  ASSERT_EQ(EditBox::GetTargetSurface(), Core().Back());
  g_pFocusedEdit = nullptr;
  FillBack();
  EditBox::DrawAll();
  EXPECT_EQ(Row(110, 105, 113), ".WWWW...");
}

// ---- the multi-line box ----

TEST_P(EditBoxDrawTest, TheMultiLineBoxWrapsAndKeepsToItsLines) {
  auto* box = NewBox<MultiLineEditBox>({100, 100, 160, 160}, 0, 120);
  box->SetMaxLines(3);
  Type("abcdefghijklmno");
  std::vector<MultiLineEditBox::Line> lines;
  const MultiLineEditBox::Pen pen = box->Layout(100, 100, box->GetCore()->GetText(), lines);
  ASSERT_EQ(lines.size(), 2u);  // ten characters fit 60 pixels
  EXPECT_EQ(lines[0].text, "abcdefghij");
  EXPECT_EQ(lines[0].right, 160);
  EXPECT_EQ(lines[1].top, 112);
  EXPECT_EQ(pen.x, 130);
  EXPECT_EQ(pen.y, 112);

  // Enter starts a line; on the third line a further one is cut off by the next drawing.
  Key(plat::VK_RETURN);
  Type("p");
  Key(plat::VK_RETURN);
  EXPECT_EQ(box->FitLines(box->GetCore()->GetText()), 17u);
  Core().clock.ms = 1500;
  FillBack();
  box->Draw();
  EXPECT_EQ(CoreText(box), "abcdefghijklmno\rp");
  // The second line's cells start at 112: row 114 is inked; the third at 124: "p".
  EXPECT_EQ(Row(116, 100, 112), ".WWWW..WWWW.");
  EXPECT_EQ(Row(128, 100, 112), ".WWWW.......");
  EXPECT_EQ(Row(140, 100, 112), "............");
}

TEST_P(EditBoxDrawTest, TheMultiLineCaretStandsAfterTheCharacterBeforeIt) {
  auto* box = NewBox<MultiLineEditBox>({100, 100, 160, 160}, 0, 120);
  box->SetMaxLines(3);
  // The caret's place (where the input method composes) for a text and a caret offset; the
  // caret never takes the line of the character after it. A text of too many lines is cut first,
  // and the caret with it. An offset inside a double-byte character is laid out as it stands.
  struct Case {
    std::string text;
    int32_t caret;
    int x, y;
    std::string kept;
  };
  const std::string wide = plat::Utf8ToCp936("a中b");
  const Case cases[] = {
      {"abcdefghijk", 0, 100, 100, "abcdefghijk"},
      {"abcdefghijk", 10, 160, 100, "abcdefghijk"},  // 'k' wraps; the caret stays on the first line
      {"abcdefghijk", 11, 106, 112, "abcdefghijk"},
      {"ab\r\rc", 2, 112, 100, "ab\r\rc"},
      {"ab\r\rc", 3, 100, 112, "ab\r\rc"},
      {"ab\r\rc", 4, 100, 124, "ab\r\rc"},
      {"ab\r\rc", 5, 106, 124, "ab\r\rc"},
      {"ab\r\r\rc", 6, 100, 124, "ab\r\r"},
      {"abcdefghijklmnopqrstuvwxyz1234", 30, 160, 124, "abcdefghijklmnopqrstuvwxyz1234"},
      {"abcdefghijklmnopqrstuvwxyz12345", 31, 160, 124, "abcdefghijklmnopqrstuvwxyz1234"},
      {wide, 2, -1, -1, wide},
  };
  Core().clock.ms = 1000;
  for (const Case& c : cases) {
    box->GetCore()->Reset(c.text);
    box->GetCore()->SetSelection(c.caret, c.caret);
    FillBack();
    box->Draw();
    EXPECT_EQ(box->GetCore()->GetText(), c.kept) << c.caret;
    std::vector<MultiLineEditBox::Line> lines;
    const size_t at = std::min<size_t>(static_cast<size_t>(c.caret), c.kept.size());
    const MultiLineEditBox::Pen prefix = box->Layout(100, 100, std::string_view(c.kept).substr(0, at), lines);
    const plat::Rect place = plat::GetImeCompositionRect(m_Window);
    EXPECT_EQ(place.left, prefix.x) << c.caret;
    EXPECT_EQ(place.top, prefix.y) << c.caret;
    if (c.x >= 0) {
      EXPECT_EQ(place.left, c.x) << c.caret;
      EXPECT_EQ(place.top, c.y) << c.caret;
    }
  }
  // The caret's cell starts 4 pixels before the pen, here at the first line's right edge: at 156,
  // inked 157 to 160 over the 'j' (155 to 158).
  box->GetCore()->Reset("abcdefghijk");
  box->GetCore()->SetSelection(10, 10);
  FillBack();
  box->Draw();
  EXPECT_EQ(Row(106, 150, 166), "WWW..WWWWWW.....");
  EXPECT_EQ(Row(118, 100, 112), ".WWWW.......");

  // Without the focus the text is cut to the lines that fit as well, and drawn.
  box->GetCore()->Reset("ab\r\rc\rd");
  g_pFocusedEdit = nullptr;
  FillBack();
  box->Draw();
  EXPECT_EQ(CoreText(box), "ab\r\rc");
  EXPECT_EQ(Row(104, 100, 112), ".WWWW..WWWW.");
  EXPECT_EQ(Row(116, 100, 112), "............");
  EXPECT_EQ(Row(128, 100, 112), ".WWWW.......");
  EXPECT_EQ(Row(140, 100, 112), "............");
}

INSTANTIATE_TEST_SUITE_P(Formats, EditBoxTest, ::testing::Values(plat::PixelFormat::Rgb565), FormatName);
INSTANTIATE_TEST_SUITE_P(Formats, EditBoxDrawTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace controlstest
