// InterfaceScript: layout scripts from archives and from memory into the layout tables.
#include <gtest/gtest.h>

#include <string>

#include "FileFixtures.h"
#include "ByteStream/ByteStream.h"
#include "Utility/InterfaceScript.h"
#include "Utility/PackFormat.h"
#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace {

using filetest::FileTest;

// Runs layout scripts through InterfaceScript and checks the UiNode trees it builds in the screen
// and popup tables. A script comes either from an archive made by WriteArchive and read with Load,
// or from a string that Parse hands to LoadFromText. A load returns 1 or 0, and a malformed text
// also raises one error box, which FileTest records and ExpectFormatError takes. The tables are
// members of the fixture, so several loads within one test work on the same nodes.
class InterfaceScriptTest : public FileTest {
 protected:
  std::string WriteArchive(const std::string& name, const std::string& script) {
    // The layout goes in as the archive's table entry, beside an ordinary file that the loader has
    // to leave aside.
    assets::ArchiveWriter writer;
    writer.AddFile("bg.kxs", std::string("pixels"));
    writer.SetTable("layout.txt", script);
    std::string path = dir.Join(name);
    // This cannot be an ASSERT, which needs a function returning void; after a failed write the
    // path is still returned and the load fails too.
    EXPECT_TRUE(writer.WriteTo(path));
    return path;
  }
  // Lines of the test texts end in CR LF as in the scripts the assets command writes (a "{" line
  // without its carriage return would be a one-character line, skipped as blank).
  int Parse(const std::string& lfText) {
    // Each line feed gets a carriage return before it, so a text that already has CR LF reaches
    // the parser with CR CR LF.
    std::string text;
    for (char c : lfText) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return script.LoadFromText(text.data(), static_cast<uint32_t>(text.size()), screens, kScreenLayoutCount, popups);
  }
  // TakeBox fails unless exactly one box is waiting and then empties the list, so this also proves
  // that the error was reported once, and the next case starts clean.
  void ExpectFormatError() {
    EXPECT_EQ(TakeBox(),
              std::make_pair(std::string("주의"), std::string("파일 포맷이 맞지 않아 로딩되지 못했습니다.")));
  }

  InterfaceScript script;
  UiNode screens[kScreenLayoutCount];
  UiNode popups[kPopupLayoutCount];
};

// The ids are made from the key, so records with different high bytes stay distinct: key
// 0x11000000 gives 0x11100001, 0x11200002 and 0x11300003. The three texts cover a plain word, one
// with blanks and an empty one.
assets::LayoutRecord SampleRecord(uint32_t key, const std::string& name) {
  assets::LayoutRecord record;
  record.name = name;
  record.key = key;
  record.defs = {{key | 0x100001, "bg.kxs"}, {key | 0x200002, "a text with blanks"}, {key | 0x300003, ""}};
  assets::LayoutGroup inside{0x2000, {{0x10, "one.kxi"}, {0x11, "two.kxi"}}, 1};
  assets::LayoutGroup after{0x3000, {{0x20, "three.kxi"}}, -1};
  record.groups = {inside, after};
  return record;
}

// Definitions are expected in m_pRecords and groups in m_ppChildren, each in script order. The
// ASSERTs guard the indexing and dereferencing after them; a failing one leaves only this helper,
// and the calling test goes on.
void ExpectSample(const UiNode& node, uint32_t key, const char* name) {
  EXPECT_EQ(node.m_nKey, key);
  EXPECT_STREQ(node.m_szName, name);
  ASSERT_EQ(node.m_nRecordCount, 3u);
  EXPECT_EQ(node.m_pRecords[0].id, key | 0x100001);
  EXPECT_STREQ(node.m_pRecords[0].text, "bg.kxs");
  EXPECT_STREQ(node.m_pRecords[1].text, "a text with blanks");
  EXPECT_EQ(node.m_pRecords[2].id, key | 0x300003);
  EXPECT_STREQ(node.m_pRecords[2].text, "");
  ASSERT_EQ(node.m_nChildCount, 2u);
  ASSERT_NE(node.m_ppChildren[0], nullptr);
  ASSERT_NE(node.m_ppChildren[1], nullptr);
  const UiNode& inside = *node.m_ppChildren[0];
  EXPECT_EQ(inside.m_nKey, 0x2000u);
  ASSERT_EQ(inside.m_nRecordCount, 2u);
  EXPECT_EQ(inside.m_pRecords[1].id, 0x11u);
  EXPECT_STREQ(inside.m_pRecords[1].text, "two.kxi");
  EXPECT_EQ(inside.m_nChildCount, 0u);
  EXPECT_EQ(node.m_ppChildren[1]->m_nKey, 0x3000u);
  EXPECT_STREQ(node.m_ppChildren[1]->m_pRecords[0].text, "three.kxi");
}

TEST_F(InterfaceScriptTest, LoadsBothArchivesIntoTheTables) {
  assets::LayoutScript interface1;
  interface1.comment = "interface layouts";
  // The empty middle record must still take up a slot, so that "lobby" lands in screens[2] and not
  // in screens[1].
  interface1.states = {SampleRecord(0x11000000, "Login screen"), {}, SampleRecord(0x13000000, "lobby")};
  interface1.dialogs = {SampleRecord(0x21000000, "message")};
  std::string path1 = WriteArchive("Interface1.vqi", assets::WriteLayout(interface1));
  assets::LayoutScript playing;
  playing.states = {SampleRecord(0x1B000000, "play")};
  std::string path2 = WriteArchive("Playing1.vqi", assets::WriteLayout(playing));

  EXPECT_EQ(script.Load(path1.c_str(), screens, kScreenLayoutCount, popups), 1);
  // The second archive fills the same table from index 10 on, so the capacity passed must shrink
  // by 10 as well. Its null popup table leaves the popups of the first load in place.
  EXPECT_EQ(script.Load(path2.c_str(), screens + 10, kScreenLayoutCount - 10, nullptr), 1);
  EXPECT_TRUE(boxes.empty());

  ExpectSample(screens[0], 0x11000000, "Login screen");
  EXPECT_EQ(screens[1].m_nRecordCount, 0u);
  EXPECT_EQ(screens[1].m_pRecords, nullptr);
  ExpectSample(screens[2], 0x13000000, "lobby");
  ExpectSample(popups[0], 0x21000000, "message");
  ExpectSample(screens[10], 0x1B000000, "play");
  EXPECT_EQ(screens[11].m_nRecordCount, 0u);
}

TEST_F(InterfaceScriptTest, HandWrittenScriptWithCommentsCountZeroAndLooseGroups) {
  // A record line gives the number of definitions and then of groups, so "REC 2 3" announces two
  // and three. A SET line between the definitions opens a group and gives its definition count
  // before its key: "SET 1 1000" has one definition and key 0x1000. With a count of 0, neither a
  // record nor a group has a block in braces.
  const std::string text =
      "// layout of the test\r\n"
      "x\r\n"
      "NUMBER_OF_STATE 3  // three records\r\n"
      "EMPTY 0 2\r\n"  // one line, counts kept
      "\r\n"
      "REC 2 3\r\n"
      "{\r\n"
      "NAME \"My Screen\"\r\n"
      "KEY 12000000\r\n"
      "DEF 12100001 \"file name.kxs\"\r\n"
      "SET 1 1000\r\n"
      "{\r\n"
      "SET 12300001 inner\r\n"  // inside a group: an ordinary definition
      "}\r\n"
      "DEF 12100002\r\n"
      "skipped line\r\n"  // counts towards the groups
      "SET 0 2000\r\n"
      "}\r\n"
      "REC2 1 0\r\n"
      "{\r\n"
      "NAME plain\r\n"
      "KEY 13000000\r\n"
      "DEF 1 a\r\n"
      "}\r\n";
  EXPECT_EQ(Parse(text), 1);
  EXPECT_TRUE(boxes.empty());

  EXPECT_EQ(screens[0].m_nRecordCount, 0u);
  // "EMPTY 0 2" gets two child slots although no group follows, so readers of a node must expect
  // null children.
  EXPECT_EQ(screens[0].m_nChildCount, 2u);
  EXPECT_EQ(screens[0].m_nKey, 0u);
  // The first word of a record line is not the name; that comes from the line after the brace.
  EXPECT_STREQ(screens[0].m_szName, "");

  const UiNode& rec = screens[1];
  EXPECT_STREQ(rec.m_szName, "My Screen");
  // Keys are read as hexadecimal without a prefix.
  EXPECT_EQ(rec.m_nKey, 0x12000000u);
  ASSERT_EQ(rec.m_nRecordCount, 2u);
  EXPECT_STREQ(rec.m_pRecords[0].text, "file name.kxs");
  EXPECT_EQ(rec.m_pRecords[1].id, 0x12100002u);
  // The three slots are used up by the group 1000, the skipped line and the group 2000, in that
  // order.
  ASSERT_EQ(rec.m_nChildCount, 3u);
  ASSERT_NE(rec.m_ppChildren[0], nullptr);
  EXPECT_EQ(rec.m_ppChildren[0]->m_nKey, 0x1000u);
  ASSERT_EQ(rec.m_ppChildren[0]->m_nRecordCount, 1u);
  EXPECT_EQ(rec.m_ppChildren[0]->m_pRecords[0].id, 0x12300001u);
  EXPECT_STREQ(rec.m_ppChildren[0]->m_pRecords[0].text, "inner");
  EXPECT_EQ(rec.m_ppChildren[1], nullptr);  // the skipped line
  ASSERT_NE(rec.m_ppChildren[2], nullptr);
  EXPECT_EQ(rec.m_ppChildren[2]->m_nKey, 0x2000u);
  EXPECT_EQ(rec.m_ppChildren[2]->m_nRecordCount, 0u);

  EXPECT_EQ(screens[2].m_nKey, 0x13000000u);
  EXPECT_STREQ(screens[2].m_szName, "plain");
}

TEST_F(InterfaceScriptTest, ScriptEndingWithoutLineFeedReportsButKeepsTheLastDefinition) {
  // The text stops without a closing brace or a final line feed. The last definition is stored
  // before the end is reported, so the result is 0 although both definitions are there.
  EXPECT_EQ(Parse("NUMBER_OF_STATE 1\nREC 2 0\n{\nNAME n\nKEY 5\nDEF 1 first\nDEF 2 last"), 0);
  ExpectFormatError();  // once
  ASSERT_EQ(screens[0].m_nRecordCount, 2u);
  EXPECT_STREQ(screens[0].m_pRecords[0].text, "first");
  EXPECT_EQ(screens[0].m_pRecords[1].id, 2u);
  EXPECT_STREQ(screens[0].m_pRecords[1].text, "last");
}

TEST_F(InterfaceScriptTest, ScriptEndingInsideARecordKeepsWhatWasRead) {
  // Record B announces two definitions but ends after its name. The finished record A and B's name
  // stay in the table, so a result of 0 does not mean untouched tables.
  EXPECT_EQ(Parse("NUMBER_OF_STATE 3\nA 1 0\n{\nNAME a\nKEY 1\nDEF 1 x\n}\nB 2 0\n{\nNAME b\n"), 0);
  ExpectFormatError();
  EXPECT_EQ(screens[0].m_nKey, 1u);
  EXPECT_STREQ(screens[1].m_szName, "b");
  EXPECT_EQ(screens[2].m_nRecordCount, 0u);

  // A last line at the very end of the top level ends the reading quietly.
  EXPECT_EQ(Parse("NUMBER_OF_STATE 0\nNUMBER_OF_DIALOG 1"), 1);
  EXPECT_TRUE(boxes.empty());
}

// The top level tests the read position after each line: a line that ends at the very end of the
// text is not looked at, while the lines of a record are read to the end of the text.
TEST_F(InterfaceScriptTest, TopLevelLineEndingTheTextIsNotLookedAt) {
  // In the first case the text ends together with the count line, so the promised record is never
  // missed and the result is 1. Once a record line follows, the count is taken and that line is
  // read as part of a record: "REC 0 3" with its line feed gives three child slots, without it a
  // format error.
  const struct {
    const char* text;
    int result;
    bool formatError;
    uint32_t childCount;  // of the first screen record
  } cases[] = {
      {"NUMBER_OF_STATE 1\n", 1, false, 0},          {"// layouts\nNUMBER_OF_STATE 1\n", 1, false, 0},
      {"NUMBER_OF_STATE 1\nREC 0 3\n", 1, false, 3}, {"NUMBER_OF_STATE 1\n\n  \nREC 0 2\n", 1, false, 2},
      {"NUMBER_OF_STATE 1\nREC 0 3", 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), c.result);
    if (c.formatError)
      ExpectFormatError();
    else
      EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(screens[0].m_nRecordCount, 0u);
    // The case before the last leaves two children in this node, so the 0 expected last also shows
    // that a load clears what an earlier one left.
    EXPECT_EQ(screens[0].m_nChildCount, c.childCount);
  }
}

TEST_F(InterfaceScriptTest, CountsBeyondTheLimitOrTheTextAreRefused) {
  // Counts are hexadecimal. The refused ones are, in turn, the definitions of a record (twice),
  // its groups (twice, 10000 being 65,536) and the definitions of a group.
  const char* scripts[] = {
      "NUMBER_OF_STATE 1\nREC FFFFFFFF 0\n{\nNAME n\nKEY 1\n}\n",
      "NUMBER_OF_STATE 1\nREC 1001 0\n",  // more definitions than lines left
      "NUMBER_OF_STATE 1\nREC 1 FFFF\n{\nNAME n\nKEY 1\nDEF 1 a\n}\n",
      "NUMBER_OF_STATE 1\nREC 0 10000\n",
      "NUMBER_OF_STATE 1\nREC 1 1\n{\nNAME n\nKEY 1\nSET 7FFFFFFF 1\n{\n}\n}\n",
  };
  for (const char* text : scripts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Parse(text), 0);
    ExpectFormatError();
    // The refused count is not kept.
    EXPECT_LE(screens[0].m_nRecordCount, 1u);
    // 1 is allowed because a script may pair a good count of 1 with the refused one, as "REC 1
    // FFFF" does.
    EXPECT_LE(screens[0].m_nChildCount, 1u);
    // Only the last script gets as far as a group; its child may exist, but must have neither a
    // count nor an array.
    if (screens[0].m_nChildCount == 1 && screens[0].m_ppChildren[0] != nullptr) {
      EXPECT_EQ(screens[0].m_ppChildren[0]->m_nRecordCount, 0u);
      EXPECT_EQ(screens[0].m_ppChildren[0]->m_pRecords, nullptr);
    }
  }
}

TEST_F(InterfaceScriptTest, MoreRecordsThanTheTableStopAtItsEnd) {
  assets::LayoutScript layout;
  for (int i = 0; i < 25; ++i) layout.states.push_back(SampleRecord(0x11000000u + i, "s" + std::to_string(i)));
  for (int i = 0; i < 25; ++i) layout.dialogs.push_back(SampleRecord(0x21000000u + i, "d" + std::to_string(i)));
  std::string text = assets::WriteLayout(layout);
  UiNode few[2];
  // 25 screen records meet a table of two. The surplus is no error, but the reader must get past
  // it to find the dialogs.
  EXPECT_EQ(script.LoadFromText(text.data(), static_cast<uint32_t>(text.size()), few, 2, popups), 1);
  EXPECT_EQ(few[1].m_nKey, 0x11000001u);
  // The records after the table's end are not read as records; the dialogs still are.
  EXPECT_EQ(popups[21].m_nKey, 0x21000015u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InterfaceScriptTest, LongTextsAreCutToTheirFields) {
  std::string name(240, 'n'), text(245, 't');
  // The line's first word is "N" here instead of "NAME": the name is found by its place after the
  // brace, not by that word.
  std::string source = "NUMBER_OF_STATE 1\nREC 1 0\n{\nN " + name + "\nKEY 1\nDEF 1 " + text + "\n}\n";
  EXPECT_EQ(Parse(source), 1);
  EXPECT_EQ(std::string(screens[0].m_szName), name);
  EXPECT_EQ(std::string(screens[0].m_pRecords[0].text), text);
  // The last eight bytes of a definition's text stay free for the words of records built in code.
  for (int i = 272; i < 280; ++i) EXPECT_EQ(screens[0].m_pRecords[0].text[i], 0);
}

TEST_F(InterfaceScriptTest, DialogsWithoutAPopupTableAreIgnored) {
  UiNode table[8];
  std::string text =
      "NUMBER_OF_DIALOG 1\r\nD 1 0\r\n{\r\nNAME d\r\nKEY 1\r\nDEF 1 a\r\n}\r\nNUMBER_OF_STATE 1\r\nS 0 0\r\n";
  // The dialog comes first and has a name and a definition, so either would show up in table[0] if
  // dialogs without a table spilled over into the screens.
  EXPECT_EQ(script.LoadFromText(text.data(), static_cast<uint32_t>(text.size()), table, 8, nullptr), 1);
  EXPECT_EQ(table[0].m_nRecordCount, 0u);
  EXPECT_STREQ(table[0].m_szName, "");
}

TEST_F(InterfaceScriptTest, MissingArchiveRecordsTheExitReasonAndLeavesTablesAlone) {
  // A value that no load would give this node shows whether a failed load has touched it.
  screens[0].m_nKey = 0x77;
  EXPECT_EQ(script.Load(dir.Join("Image/Interface1.vqi").c_str(), screens, kScreenLayoutCount, popups), 0);
  // A missing archive is reported through the application services that SetUp installed: one exit
  // code and one screen request.
  EXPECT_EQ(services.exitCodes, std::vector<int>{3});
  EXPECT_EQ(services.screens, std::vector<int>{19});
  EXPECT_EQ(screens[0].m_nKey, 0x77u);
}

TEST_F(InterfaceScriptTest, TableEntryOutsideTheFileLoadsNothing) {
  assets::ArchiveWriter writer;
  writer.SetTable("layout.txt", std::string("NUMBER_OF_STATE 1\nS 0 0\n"));
  assets::Bytes bytes = writer.Build();
  // The directory stands at the end of the archive and layout.txt is its only entry, so this is
  // where that entry starts.
  const size_t last = bytes.size() - pack::kEntrySize;
  struct Case {
    uint32_t offset, size;
  } cases[] = {{16, 0xFFFFFFF0u}, {0xFFFFFFF0u, 16}, {static_cast<uint32_t>(bytes.size()), 1}};
  for (const Case& c : cases) {
    ByteWriter(bytes).U32At(last + pack::OFS_ENTRY_OFFSET, c.offset);
    ByteWriter(bytes).U32At(last + pack::OFS_ENTRY_SIZE, c.size);
    std::string path = dir.Join("broken.vqi");
    ASSERT_TRUE(assets::WriteHostFile(path, bytes));
    screens[0].m_nKey = 0x77;
    EXPECT_EQ(script.Load(path.c_str(), screens, kScreenLayoutCount, popups), 0);
    EXPECT_EQ(screens[0].m_nKey, 0x77u);
  }
  std::string tiny = dir.WriteFile("tiny.vqi", "short");
  EXPECT_EQ(script.Load(tiny.c_str(), screens, kScreenLayoutCount, popups), 0);
  EXPECT_TRUE(boxes.empty());
  // Unlike a missing archive, a damaged one asks for no screen; the result of 0 is what the caller
  // has to go by.
  EXPECT_TRUE(services.screens.empty());
}

TEST(UiNodeTest, DestroyTreeFreesAndTheDestructorMayFollow) {
  UiNode node;
  node.m_nRecordCount = 2;
  node.m_pRecords = new ControlDef[2]();
  node.m_nChildCount = 3;
  // The parentheses zero the array. Slot 1 is never filled, so DestroyTree must cope with a null
  // child.
  node.m_ppChildren = new UiNode*[3]();
  node.m_ppChildren[0] = new UiNode;
  node.m_ppChildren[0]->m_nRecordCount = 1;
  node.m_ppChildren[0]->m_pRecords = new ControlDef[1]();
  node.m_ppChildren[2] = new UiNode;
  // The node owns its arrays and children, which therefore have to come from new. Pointers and
  // child count are reset as they are freed, which is what makes a second call harmless.
  node.DestroyTree();
  EXPECT_EQ(node.m_pRecords, nullptr);
  EXPECT_EQ(node.m_ppChildren, nullptr);
  EXPECT_EQ(node.m_nChildCount, 0u);
  node.DestroyTree();  // twice, and then the destructor: nothing is freed again
}

}  // namespace
