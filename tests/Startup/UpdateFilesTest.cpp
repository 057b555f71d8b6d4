// Tests of the update files: "Temp" moved over the installation, "Image\Temp" applied to Image.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "TestSupport/ArchiveFixture.h"
#include "TestSupport/TempDir.h"
#include "Startup/UpdateFiles.h"
#include "Utility/AppServices.h"

namespace fs = std::filesystem;
using namespace startup_test;

namespace {

// Records the exit reasons the update code reports.
class FakeServices : public AppServices {
 public:
  bool RequestNotice(int, const char*) override { return false; }
  void SetExitCode(int code) override { codes.push_back(code); }
  void RequestScreen(int) override {}
  bool IsActive() const override { return true; }
  void CloseMainWindow() override {}
  void SetCursorType(int) override {}
  std::vector<int> codes;
};

// An installation folder inside a temporary root (so that escapes to the parent can be seen),
// made the current folder, with fake application services installed.
class UpdateFilesTest : public testing::Test {
 protected:
  UpdateFilesTest() : m_install(m_root.Path() / "install") {
    fs::create_directories(m_install);
    m_current = std::make_unique<CurrentFolder>(m_install);
    SetAppServices(&m_services);
  }
  ~UpdateFilesTest() override {
    SetAppServices(nullptr);
    m_current.reset();
  }

  void Write(const std::string& relative, const std::string& bytes) { m_root.WriteFile("install/" + relative, bytes); }
  std::string Read(const std::string& relative) { return m_root.ReadFile("install/" + relative); }
  bool Exists(const std::string& relative) { return fs::exists(m_install / relative); }
  void MakeReadOnly(const std::string& relative) {
    fs::permissions(m_install / relative, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  testsupport::TempDir m_root;
  fs::path m_install;
  std::unique_ptr<CurrentFolder> m_current;
  FakeServices m_services;
};

TEST_F(UpdateFilesTest, NoTempFolderReportsDone) {
  EXPECT_EQ(ApplyTempFolder(1), 1);
  EXPECT_EQ(ApplyTempFolder(0), 1);
  EXPECT_TRUE(m_services.codes.empty());
}

TEST_F(UpdateFilesTest, TempFilesReplaceInstalledCopiesAndRecordExitReason) {
  Write("Game.dll", "old");
  MakeReadOnly("Game.dll");
  Write("Temp/game.DLL", "new");  // letter case of the installed file does not matter
  Write("Temp/Added.txt", "added");
  Write("Temp/.hidden", "dot");  // names starting with '.' are not moved

  EXPECT_EQ(ApplyTempFolder(1), 0);  // ".hidden" keeps the folder
  EXPECT_EQ(m_services.codes, (std::vector<int>{1, 1}));
  EXPECT_FALSE(Exists("Game.dll"));
  EXPECT_EQ(Read("game.DLL"), "new");
  EXPECT_EQ(Read("Added.txt"), "added");
  EXPECT_EQ(Read("Temp/.hidden"), "dot");
  EXPECT_FALSE(Exists(".hidden"));
}

// The result is the remove flag AND whether "Temp" is gone; the folder is removed either way
// when it is empty, and kept when a file could not be moved.
TEST_F(UpdateFilesTest, TempFolderRemovedOnlyWhenEmpty) {
  struct Row {
    int flag;
    bool blocked;
    int result;
    bool tempGone;
  };
  for (Row row : {Row{1, false, 1, true}, Row{0, false, 0, true}, Row{1, true, 0, false}, Row{0, true, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "flag " << row.flag << " blocked " << row.blocked);
    m_current.reset();
    fs::remove_all(m_install);
    fs::create_directories(m_install);
    m_current = std::make_unique<CurrentFolder>(m_install);
    Write("Temp/a.txt", "a");
    if (row.blocked) {
      Write("Data/keep.txt", "folder in the way");
      Write("Temp/Data", "file");  // cannot replace a folder: stays in Temp
    }
    EXPECT_EQ(ApplyTempFolder(row.flag), row.result);
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_EQ(!Exists("Temp"), row.tempGone);
    if (row.blocked) EXPECT_EQ(Read("Temp/Data"), "file");
  }
}

TEST_F(UpdateFilesTest, WithoutServicesFilesAreStillMoved) {
  SetAppServices(nullptr);
  Write("Temp/a.txt", "a");
  EXPECT_EQ(ApplyTempFolder(1), 1);
  EXPECT_EQ(Read("a.txt"), "a");
}

// A listed name holding separators would reach outside the installation folder: here
// "x\..\..\outside.txt" names the parent's file as target and the installed one as source.
TEST_F(UpdateFilesTest, UnsafeTempNamesAreLeftInPlace) {
  Write("x/keep.txt", "k");
  Write("Temp/x/keep.txt", "k");
  Write("outside.txt", "installed");
  m_root.WriteFile("outside.txt", "parent's own");
  Write("Temp/x\\..\\..\\outside.txt", "evil");
  EXPECT_EQ(ApplyTempFolder(1), 0);
  EXPECT_TRUE(m_services.codes.empty());
  EXPECT_EQ(Read("outside.txt"), "installed");
  EXPECT_EQ(m_root.ReadFile("outside.txt"), "parent's own");
  EXPECT_EQ(Read("Temp/x\\..\\..\\outside.txt"), "evil");
}

TEST(UpdateTargetName, FollowsUnderscoreAndDotRule) {
  struct Row {
    const char* name;
    const char* target;
  };
  for (Row row : {Row{"Interface1_0203.vqi", "Interface1.vqi"},
                  Row{"Avatar_v2.1.vqa", "Avatar.vqa"},  // extension after the last dot
                  Row{"_patch.vqi", ".vqi"},             // leading underscore
                  Row{"a_b.vqi", "a_b.vqi"},             // underscore second
                  Row{"a.b_c.vqi", "a.b_c.vqi"},         // dot second
                  Row{"KXNList.dat", "KXNList.dat"},     // no underscore
                  Row{"Playing1_x", "Playing1_x"},       // no dot
                  Row{"", ""}}) {
    EXPECT_EQ(UpdateTargetName(row.name), row.target) << row.name;
  }
}

TEST_F(UpdateFilesTest, ImageFolderWithoutTempIsLeftAlone) {
  Write("Image/KXNList.dat", "catalogue");
  UpdateImageFolder();
  EXPECT_EQ(Read("Image/KXNList.dat"), "catalogue");
}

TEST_F(UpdateFilesTest, UpdatesWithoutCounterpartMoveInUnderTargetName) {
  Write("Image/Temp/Playing1_0301.vqi", "whole archive");
  Write("Image/Temp/a_b.kxi", "keeps its name");
  UpdateImageFolder();
  EXPECT_EQ(Read("Image/Playing1.vqi"), "whole archive");
  EXPECT_EQ(Read("Image/a_b.kxi"), "keeps its name");
  EXPECT_FALSE(Exists("Image/Temp"));
}

TEST_F(UpdateFilesTest, CatalogueIsReplacedNotMerged) {
  Write("Image/KXNList.dat", "old catalogue");
  MakeReadOnly("Image/KXNList.dat");
  Write("Image/Temp/KXNList.dat", "new catalogue");
  UpdateImageFolder();
  EXPECT_EQ(Read("Image/KXNList.dat"), "new catalogue");
  EXPECT_FALSE(Exists("Image/Temp"));
}

// Two updates of one archive are merged in ascending byte order of their names ('B' < 'a'), so
// the later one's entry wins; both are deleted afterwards.
TEST_F(UpdateFilesTest, UpdatesForOneTargetApplyInAscendingNameOrder) {
  Write("Image/Interface1.vqi", BuildArchive({{"pic.kxi", "orig", 8}, {"layout.txt", "SCRIPT"}}));
  MakeReadOnly("Image/Interface1.vqi");
  Write("Image/Temp/Interface1_a.vqi", BuildArchive({{"pic.kxi", "from a"}}));
  Write("Image/Temp/Interface1_B.vqi", BuildArchive({{"pic.kxi", "from B"}}));
  UpdateImageFolder();

  const std::string bytes = Read("Image/Interface1.vqi");
  const ParsedArchive merged = ParseArchive(bytes);
  ASSERT_TRUE(merged.valid);
  ASSERT_EQ(merged.entries.size(), 2u);
  EXPECT_EQ(DataOf(bytes, merged.entries[0]), "from a");
  EXPECT_EQ(DataOf(bytes, merged.entries[1]), "SCRIPT");
  EXPECT_FALSE(Exists("Image/Temp"));
  EXPECT_FALSE(Exists("Image/Interface1.vqi.merge"));
}

TEST_F(UpdateFilesTest, DamagedUpdateIsDeletedAndArchiveKept) {
  const std::string installed = BuildArchive({{"pic.kxi", "orig"}, {"layout.txt", "SCRIPT"}});
  Write("Image/Interface1.vqi", installed);
  Write("Image/Temp/Interface1_1.vqi", std::string("\0\0\0\0\xff\xff\0\0", 8) + std::string(8, '\0'));
  UpdateImageFolder();
  EXPECT_EQ(Read("Image/Interface1.vqi"), installed);
  EXPECT_FALSE(Exists("Image/Temp"));
}

// A merge that fails while writing keeps its update, and the later updates of the same archive,
// for the next start, which applies them in their order; other updates go on meanwhile.
TEST_F(UpdateFilesTest, UpdateWhoseMergeFailsWaitsForTheNextStart) {
  const std::string installed = BuildArchive({{"pic.kxi", "orig", 8}, {"layout.txt", "SCRIPT"}});
  Write("Image/Interface1.vqi", installed);
  Write("Image/Temp/Interface1_1.vqi", BuildArchive({{"pic.kxi", std::string(16 * 1024, 'A')}}));
  Write("Image/Temp/Interface1_2.vqi", BuildArchive({{"pic.kxi", "from 2"}}));  // small enough to merge
  Write("Image/Temp/Playing1_1.vqi", "moved in");
  {
    FileSizeLimit limit(4 * 1024);
    UpdateImageFolder();
  }
  EXPECT_EQ(Read("Image/Interface1.vqi"), installed);
  EXPECT_TRUE(Exists("Image/Temp/Interface1_1.vqi"));
  EXPECT_TRUE(Exists("Image/Temp/Interface1_2.vqi"));
  EXPECT_FALSE(Exists("Image/Interface1.vqi.merge"));
  EXPECT_EQ(Read("Image/Playing1.vqi"), "moved in");

  UpdateImageFolder();
  const std::string bytes = Read("Image/Interface1.vqi");
  const ParsedArchive merged = ParseArchive(bytes);
  ASSERT_TRUE(merged.valid);
  // The large picture did not fit its entry: that became a free slot and the picture was appended;
  // the second update then replaced it there.
  ASSERT_EQ(merged.entries.size(), 3u);
  EXPECT_EQ(merged.entries[0].kind, 0u);
  EXPECT_EQ(NameOf(merged.entries[1]), "pic.kxi");
  EXPECT_EQ(DataOf(bytes, merged.entries[1]), "from 2");
  EXPECT_EQ(DataOf(bytes, merged.entries[2]), "SCRIPT");
  EXPECT_FALSE(Exists("Image/Temp"));
}

// A copy left by a merge that never ended goes at the next start, without an update waiting; a
// file of that form with no archive beside it is not such a copy.
TEST_F(UpdateFilesTest, LeftoverMergeCopyIsRemovedAtTheNextStart) {
  const std::string installed = BuildArchive({{"pic.kxi", "orig"}, {"layout.txt", "SCRIPT"}});
  Write("Image/Interface1.vqi", installed);
  Write("Image/interface1.VQI.merge", "half a copy");
  Write("Image/Notes.merge", "not a copy");
  UpdateImageFolder();
  EXPECT_FALSE(Exists("Image/interface1.VQI.merge"));
  EXPECT_EQ(Read("Image/Interface1.vqi"), installed);
  EXPECT_EQ(Read("Image/Notes.merge"), "not a copy");
}

// "x\..\..\x.vqi" in "Image\Temp" would move "Image\x.vqi" out of Image.
TEST_F(UpdateFilesTest, UnsafeUpdateNamesAreLeftInPlace) {
  Write("Image/x/keep.txt", "k");
  Write("Image/Temp/x/keep.txt", "k");
  Write("Image/x.vqi", "installed");
  Write("Image/Temp/x\\..\\..\\x.vqi", "evil");
  UpdateImageFolder();
  EXPECT_EQ(Read("Image/x.vqi"), "installed");
  EXPECT_FALSE(Exists("x.vqi"));
  EXPECT_EQ(Read("Image/Temp/x\\..\\..\\x.vqi"), "evil");
}

// The name table holds 1000 names: the rest stay in "Image\Temp" for the next start.
TEST_F(UpdateFilesTest, MoreThanThousandUpdatesWaitForNextStart) {
  for (int n = 0; n <= kMaxUpdateNames; ++n) {
    char name[32];
    std::snprintf(name, sizeof(name), "Image/Temp/f%04d.dat", n);
    Write(name, "x");
  }
  UpdateImageFolder();
  EXPECT_TRUE(Exists("Image/f0000.dat"));
  EXPECT_TRUE(Exists("Image/f0999.dat"));
  EXPECT_FALSE(Exists("Image/f1000.dat"));
  EXPECT_TRUE(Exists("Image/Temp/f1000.dat"));
  UpdateImageFolder();
  EXPECT_TRUE(Exists("Image/f1000.dat"));
  EXPECT_FALSE(Exists("Image/Temp"));
}

}  // namespace
