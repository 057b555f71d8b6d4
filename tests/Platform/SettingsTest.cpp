// The settings folder, the registry values and the initialization-file functions.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Platform/Settings.h"
#include "TestSupport/SettingsTestSupport.h"
#include "TestSupport/TempDir.h"

namespace {

using RegistryTest = SettingsFolderTest;
using ProfileTest = SettingsFolderTest;

TEST(SettingsFolder, ComesFromTheEnvironmentAndIsCreated) {
  testsupport::TempDir dir;
  const char* saved = getenv("RIVVA_SETTINGS_DIR");
  // The value is copied because a later setenv or unsetenv may invalidate the pointer getenv
  // returned.
  std::string savedValue = saved ? saved : "";
  // Two levels that the test does not create itself, so the is_directory check also covers making
  // the parent folder.
  std::string wanted = dir.Join("nested/settings");
  setenv("RIVVA_SETTINGS_DIR", wanted.c_str(), 1);
  plat::SetSettingsFolder("");
  EXPECT_EQ(plat::GetSettingsFolder(), wanted);
  EXPECT_TRUE(std::filesystem::is_directory(wanted));

  // There is no SetSettingsFolder call between this and the next lookup, so the folder must be
  // worked out again from the environment, not remembered from the first call.
  unsetenv("RIVVA_SETTINGS_DIR");
  std::string xdg = dir.Join("xdg");
  const char* savedXdg = getenv("XDG_CONFIG_HOME");
  std::string savedXdgValue = savedXdg ? savedXdg : "";
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  EXPECT_EQ(plat::GetSettingsFolder(), xdg + "/rivva");
  EXPECT_TRUE(std::filesystem::is_directory(xdg + "/rivva"));

  // XDG_CONFIG_HOME is still set here, so the check shows that a folder set by call wins over it.
  plat::SetSettingsFolder(dir.Join("override"));
  EXPECT_EQ(plat::GetSettingsFolder(), dir.Join("override"));
  plat::SetSettingsFolder("");

  // The environment belongs to the whole process, so later tests would see what is left here. A
  // variable that was absent is removed again, because set-but-empty is a different state. The
  // checks above are EXPECTs, which do not return early, so this part is reached even when one
  // fails.
  if (savedXdg)
    setenv("XDG_CONFIG_HOME", savedXdgValue.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (saved) setenv("RIVVA_SETTINGS_DIR", savedValue.c_str(), 1);
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFileAndAnotherProcess) {
  uint32_t d = 7;
  float f = 0;
  EXPECT_FALSE(plat::RegReadDword("", "EQ", d));
  EXPECT_EQ(d, 7u);  // untouched when absent
  ASSERT_TRUE(plat::RegWriteDword("", "EQ", 1));
  ASSERT_TRUE(plat::RegWriteDword("", "Version3", 0xFFFFFFFFu));
  // 0.1 has no exact float value, so the exact comparison in the child passes only if the stored
  // form gives back the very same float.
  ASSERT_TRUE(plat::RegWriteFloat("", "3DEffectLevel", 0.1f));
  // The same name under a subkey is a separate value: the root EQ becomes 0 on the next line,
  // while this one must still read 5 at the end.
  ASSERT_TRUE(plat::RegWriteDword("Sub", "EQ", 5));
  ASSERT_TRUE(plat::RegWriteDword("", "EQ", 0));  // overwrite keeps one line

  // A fresh process reads what this one wrote.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The start values differ from the stored ones (9 against 0, 0 against 0xFFFFFFFF), so a read
    // that reports success without storing anything is caught.
    uint32_t v = 9, big = 0;
    float level = 0;
    // The names are asked for in another letter case than they were written in. The result is
    // gathered in a bool because a gtest failure recorded in the child would stay in the child's
    // copy of memory; only the exit status reaches the parent.
    bool ok = plat::RegReadDword("", "eq", v) && v == 0 && plat::RegReadDword("", "VERSION3", big) &&
              big == 0xFFFFFFFFu && plat::RegReadFloat("", "3deffectlevel", level) && level == 0.1f;
    // _exit skips static destructors, exit handlers and the flushing of stdio, so the child
    // neither cleans up objects it shares with the parent nor prints buffered output twice.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first; a child killed
  // by a signal counts as a failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_TRUE(plat::RegReadDword("Sub", "EQ", d));
  EXPECT_EQ(d, 5u);
  EXPECT_FALSE(plat::RegReadFloat("", "EQ", f));  // another type
  EXPECT_FALSE(plat::RegReadDword("", "3DEffectLevel", d));
  EXPECT_FALSE(plat::RegReadDword("Other", "EQ", d));
  // The smallest positive float is subnormal, where a number parser may report underflow; it must
  // still be stored and read back exactly.
  ASSERT_TRUE(plat::RegWriteFloat("", "Tiny", std::numeric_limits<float>::denorm_min()));
  EXPECT_TRUE(plat::RegReadFloat("", "Tiny", f));
  EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
}

TEST_F(RegistryTest, DamagedLinesAreRefusedAndKept) {
  // One damaged value per line: letters after the digits, a sign, and 4294967296, which is 2^32
  // and so one more than 32 bits hold. The last line has no '=' at all.
  m_dir.WriteFile("registry.ini", "EQ=dword:12abc\nMouse_Cursor=dword:-1\nBig=dword:4294967296\nnonsense\n");
  uint32_t d = 3;
  EXPECT_FALSE(plat::RegReadDword("", "EQ", d));
  EXPECT_FALSE(plat::RegReadDword("", "Mouse_Cursor", d));
  EXPECT_FALSE(plat::RegReadDword("", "Big", d));
  EXPECT_EQ(d, 3u);
  // A write finds its line by name even when the old value is unreadable, and replaces it in
  // place; the other damaged lines stay byte for byte.
  ASSERT_TRUE(plat::RegWriteDword("", "Mouse_Cursor", 1));
  EXPECT_EQ(m_dir.ReadFile("registry.ini"), "EQ=dword:12abc\nMouse_Cursor=dword:1\nBig=dword:4294967296\nnonsense\n");
  // '=' ends the name in the file, so such a line would read back as the name "bad".
  EXPECT_FALSE(plat::RegWriteDword("", "bad=name", 1));
}

TEST_F(ProfileTest, GetProfileIntReadsTheLeadingDecimalNumber) {
  m_dir.WriteFile("option.ini",
                  "; comment\r\n[Key]\r\nKEY_1=31\r\nKEY_2 = 32 \r\nKEY_3=-5\r\nKEY_4=12ab\r\nKEY_5=abc\r\n"
                  "KEY_6=\r\nKEY_7=+7\r\nHuge=99999999999\r\nNegHuge=-99999999999\r\n[Sound]\r\nBGVolume=200\r\n");
  // Results are unsigned, so -5 comes back as 4294967291 and a default of -1 as 0xFFFFFFFF. The
  // default is for absent keys only: KEY_5 (no digits) and KEY_6 (empty) give 0, not 9. Numbers
  // beyond 32 bits stop at the signed limits, 2147483647 and -2147483648 (0x80000000).
  struct Case {
    const char* section;
    const char* key;
    int32_t def;
    uint32_t expected;
  } cases[] = {
      {"Key", "KEY_1", 0, 31},
      {"KEY", "key_2", 0, 32},
      {"key", "KEY_3", 0, static_cast<uint32_t>(-5)},
      {"Key", "KEY_4", 0, 12},
      {"Key", "KEY_5", 9, 0},
      {"Key", "KEY_6", 9, 0},
      {"Key", "KEY_7", 0, 7},
      {"Key", "Huge", 0, 2147483647u},
      {"Key", "NegHuge", 0, 0x80000000u},
      {"Key", "KEY_8", 38, 38},
      {"Sound", "BGVolume", 255, 200},
      {"Sound", "KEY_1", 255, 255},
      {"NOTE", "NoteType", 0, 0},
      {"Key", "BGVolume", -1, 0xFFFFFFFFu},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::GetProfileInt(c.section, c.key, c.def, "option.ini"), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(plat::GetProfileInt("Key", "KEY_1", 31, "absent.ini"), 31u);
}

// Reads are served from memory while the file stays the same; a change made outside (here in place,
// as an editor would) or by a write of this process is seen at the next read.
TEST_F(ProfileTest, ReadsFollowChangesToTheFile) {
  m_dir.WriteFile("option.ini", "[Sound]\r\nBGVolume=200\r\n");
  EXPECT_EQ(plat::GetProfileInt("Sound", "BGVolume", 255, "option.ini"), 200u);
  EXPECT_EQ(plat::GetProfileInt("Sound", "BGVolume", 255, "option.ini"), 200u);
  // Going from 200 to 7 makes the file two bytes shorter, so the change shows in its size even if
  // both writes carry the same time stamp.
  m_dir.WriteFile("option.ini", "[Sound]\r\nBGVolume=7\r\n");
  EXPECT_EQ(plat::GetProfileInt("Sound", "BGVolume", 255, "option.ini"), 7u);
  ASSERT_TRUE(plat::WriteProfileString("Sound", "BGVolume", "99", "option.ini"));
  EXPECT_EQ(plat::GetProfileInt("Sound", "BGVolume", 255, "option.ini"), 99u);
  // With the file gone the remembered 99 must not be served any more; the default is returned.
  std::remove(m_dir.Join("option.ini").c_str());
  EXPECT_EQ(plat::GetProfileInt("Sound", "BGVolume", 255, "option.ini"), 255u);
}

TEST_F(ProfileTest, GetProfileStringCopiesOrDefaultsAndCuts) {
  m_dir.WriteFile("option.ini", "[BGM]\nBGPLAYING=1\nName=\"quoted\"\n");
  char buf[8];
  EXPECT_EQ(plat::GetProfileString("bgm", "bgplaying", "0", buf, sizeof buf, "option.ini"), 1u);
  EXPECT_STREQ(buf, "1");
  // The enclosing quotes are dropped, and the result counts the six characters without the
  // terminator.
  EXPECT_EQ(plat::GetProfileString("BGM", "Name", "", buf, sizeof buf, "option.ini"), 6u);
  EXPECT_STREQ(buf, "quoted");
  // Eight bytes hold seven characters and the terminator, so the default is cut after "a long "
  // and 7 is returned.
  EXPECT_EQ(plat::GetProfileString("BGM", "None", "a long default", buf, sizeof buf, "option.ini"), 7u);
  EXPECT_STREQ(buf, "a long ");
  EXPECT_EQ(plat::GetProfileString("BGM", "None", nullptr, buf, sizeof buf, "option.ini"), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(plat::GetProfileString("BGM", "None", "x", buf, 0, "option.ini"), 0u);
}

TEST_F(ProfileTest, WriteProfileStringCreatesAndKeepsOtherLines) {
  ASSERT_TRUE(plat::WriteProfileString("Sound", "BGVolume", "200", "option.ini"));
  EXPECT_EQ(m_dir.ReadFile("option.ini"), "[Sound]\r\nBGVolume=200\r\n");
  // Section and key match in any letter case. The section line keeps its first spelling, while the
  // key line is rewritten with the spelling of this call.
  ASSERT_TRUE(plat::WriteProfileString("SOUND", "bgvolume", "150", "option.ini"));
  ASSERT_TRUE(plat::WriteProfileString("Sound", "NoteKeyVolume", "255", "option.ini"));
  ASSERT_TRUE(plat::WriteProfileString("Key", "KEY_1", "31", "option.ini"));
  EXPECT_EQ(m_dir.ReadFile("option.ini"), "[Sound]\r\nbgvolume=150\r\nNoteKeyVolume=255\r\n[Key]\r\nKEY_1=31\r\n");
  EXPECT_EQ(plat::GetProfileInt("sound", "BGVOLUME", 0, "option.ini"), 150u);
  EXPECT_EQ(plat::GetProfileInt("Key", "KEY_1", 0, "Option.ini"), 31u);  // one file whatever the case
  ASSERT_TRUE(plat::WriteProfileString("Key", "KEY_2", "32", "OPTION.INI"));
  // On a file system that tells letter case apart, a second file here would split the settings
  // between two names.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Join("OPTION.INI")));
  EXPECT_EQ(plat::GetProfileInt("Key", "KEY_2", 0, "option.ini"), 32u);
  ASSERT_TRUE(plat::WriteProfileString("Key", "KEY_2", nullptr, "option.ini"));

  // Lines the functions do not own (comments, blank lines, other line ends, a missing last line
  // end) stay as they were.
  m_dir.WriteFile("other.ini", "; keep me\n[NOTE]\nNoteType=1\n\n[BGM]\nBGPLAYING=1");
  // The new key goes after the last filled line of its section, before the blank line, and gets
  // \r\n although its neighbours end in \n.
  ASSERT_TRUE(plat::WriteProfileString("note", "NoteTail", "2", "other.ini"));
  // The last line has no line end, so one is added first; otherwise the result would be
  // "BGPLAYING=1Extra=x".
  ASSERT_TRUE(plat::WriteProfileString("BGM", "Extra", "x", "other.ini"));
  EXPECT_EQ(m_dir.ReadFile("other.ini"),
            "; keep me\n[NOTE]\nNoteType=1\nNoteTail=2\r\n\n[BGM]\nBGPLAYING=1\r\nExtra=x\r\n");
  ASSERT_TRUE(plat::WriteProfileString("NOTE", "NoteType", nullptr, "other.ini"));
  EXPECT_EQ(plat::GetProfileInt("NOTE", "NoteType", 42, "other.ini"), 42u);
  EXPECT_EQ(plat::GetProfileInt("NOTE", "NoteTail", 0, "other.ini"), 2u);
  EXPECT_TRUE(plat::WriteProfileString("NOTE", "NoteType", nullptr, "other.ini"));  // nothing to remove

  // Texts that would break the file's lines are refused, and the file is unchanged.
  std::string before = m_dir.ReadFile("other.ini");
  // Written as it is, this value would end its line and open a second [Key] section.
  EXPECT_FALSE(plat::WriteProfileString("NOTE", "NoteTail", "1\r\n[Key]", "other.ini"));
  EXPECT_FALSE(plat::WriteProfileString("NO]TE", "NoteTail", "1", "other.ini"));
  EXPECT_FALSE(plat::WriteProfileString("NOTE", "a=b", "1", "other.ini"));
  EXPECT_EQ(m_dir.ReadFile("other.ini"), before);
  // A read-only file is not written; a damaged (oversized) one is not replaced.
  std::filesystem::permissions(m_dir.Join("other.ini"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_FALSE(plat::WriteProfileString("NOTE", "NoteTail", "3", "other.ini"));
  EXPECT_EQ(plat::GetProfileInt("NOTE", "NoteTail", 0, "other.ini"), 2u);
  // 2 << 20 is 2097152 bytes, all on one line.
  std::string huge(2 << 20, 'x');
  m_dir.WriteFile("huge.ini", huge);
  EXPECT_FALSE(plat::WriteProfileString("NOTE", "NoteTail", "3", "huge.ini"));
  EXPECT_EQ(m_dir.ReadFile("huge.ini").size(), huge.size());
  EXPECT_EQ(plat::GetProfileInt("NOTE", "NoteTail", 7, "huge.ini"), 7u);
  // No temporary file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(m_dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
