/*
 * Covers reading and writing of INI files and the choice between the user's settings file and the
 * shipped one. Reading is tested on one text that holds an example of each rule. Writing is tested
 * on the whole content of the file afterwards, so a change to any other line shows up. Settings
 * are looked for in the user's folder first and then in the program folder, but written only to
 * the user's.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/path.h"
#include "platform/os/profile.h"
#include "scratch_directory.h"

namespace zdk::os {
namespace {

using test::ReadTextFile;
using test::ScopedVariable;
using test::ScratchDirectory;
using test::WriteTextFile;

namespace fs = std::filesystem;

// The tests below depend on the order of these lines: datadir repeats DataDir within its section,
// and the last section repeats the first under another spelling. The DataDir line alone ends in CR
// LF and has blanks on both sides of its value.
constexpr std::string_view kSettings =
    "ignored=before any section\n"
    "; a remark\n"
    "[Defaults]\n"
    "  DataDir =  \"C:\\Data Files\"  \r\n"
    "LibDir='  lib  '\n"
    "MemExt=DBT\n"
    "datadir=second\n"
    ";ImgDir=remarked\n"
    "[ special ]\n"
    "SortPoolSize = 1200\n"
    "Size=12 pt\n"
    "Negative=-5\n"
    "Empty=\n"
    "Word=abc\n"
    "Huge=99999999999\n"
    "Half=\"open\n"
    "[DEFAULTS]\n"
    "ImgDir=of a repeated section\n";

class OsProfile : public testing::Test {
 protected:
  OsProfile() {
    // Written under one spelling and read under another, so every test of this fixture depends on
    // the lookup that ignores case.
    WriteTextFile(scratch_ / "Zdk.ini", kSettings);
    profile_ = Profile::Read(scratch_ / "ZDK.INI");
  }

  ScratchDirectory scratch_;
  Profile profile_;
};

TEST_F(OsProfile, FindsTheFirstKeyOfTheFirstSectionWhateverTheCase) {
  struct Case {
    std::string_view section, key, value;
  };
  // "absent" is the default, which tells a missing key from Empty, whose value is there but has no
  // characters. A single quotation mark is no pair and stays. ImgDir is not found, because one
  // line is a remark and the other stands in the repeated section.
  const Case cases[] = {
      {"defaults", "DATADIR", "C:\\Data Files"},  // blanks and quotes go
      {"Defaults", "LibDir", "  lib  "},          // blanks inside the quotes stay
      {"DEFAULTS", "memext", "DBT"},
      {"Special", "Empty", ""},
      {"special", "Half", "\"open"},
      {"Defaults", "ImgDir", "absent"},
      {"Defaults", ";ImgDir", "absent"},
      {"", "ignored", "absent"},
      {"Nowhere", "DataDir", "absent"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile_.Text(c.section, c.key, "absent"), c.value) << c.section << "/" << c.key;
  }
}

TEST_F(OsProfile, ReadsTheLeadingNumberOfAValue) {
  struct Case {
    std::string_view key;
    int value;
  };
  // "12 pt" gives 12, since reading stops at the first character that is no digit. 99999999999
  // does not fit an int of 32 bits, whose limit is 2147483647, and gives the default 77 instead of
  // a wrapped number.
  const Case cases[] = {{"SortPoolSize", 1200}, {"Size", 12}, {"Negative", -5}, {"Empty", 77},
                        {"Word", 77},           {"Huge", 77}, {"Missing", 77}};
  for (const Case& c : cases) EXPECT_EQ(profile_.Integer("SPECIAL", c.key, 77), c.value) << c.key;
}

TEST_F(OsProfile, ListsASectionInFileOrder) {
  const std::vector<Profile::Entry> entries = profile_.Section("defaults");
  // Both spellings of DataDir are listed, unlike in a lookup, which stops at the first. The remark
  // and the entry of the repeated section are left out.
  ASSERT_EQ(entries.size(), 4u);
  const char* expected[][2] = {{"DataDir", "C:\\Data Files"},
                               {"LibDir", "  lib  "},
                               {"MemExt", "DBT"},
                               {"datadir", "second"}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].key, expected[i][0]);
    EXPECT_EQ(entries[i].value, expected[i][1]);
  }
  EXPECT_TRUE(profile_.Section("nowhere").empty());
}

TEST_F(OsProfile, AMissingFileIsAnEmptyOne) {
  const Profile missing = Profile::Read(scratch_ / "missing.ini");
  EXPECT_EQ(missing.Text("Defaults", "DataDir", "absent"), "absent");
  EXPECT_TRUE(missing.Section("Defaults").empty());
}

TEST(OsWriteProfile, ChangesOneLineAndKeepsEveryOtherByte) {
  const ScratchDirectory scratch;
  const std::string path = scratch / "Zdk.ini";
  // Every line ends in CR LF, which added lines have to copy. The last section is a second [A] by
  // another spelling and must stay as it is.
  const std::string original =
      "; top\r\n[A]\r\nkey = 1\r\nother=2\r\n\r\n[B]\r\nkey=3\r\n[a]\r\nkey=4\r\n";
  struct Case {
    std::string_view section, key, value, expected;
  };
  // A changed line is written anew in the caller's spelling and without blanks, so "key = 1"
  // becomes "KEY=9". A new key goes after the last entry of its section, before the blank line
  // that ends it. An empty value leaves "key=" standing, and a new section follows a blank line at
  // the end.
  const Case cases[] = {
      {"a", "KEY", "9", "; top\r\n[A]\r\nKEY=9\r\nother=2\r\n\r\n[B]\r\nkey=3\r\n[a]\r\nkey=4\r\n"},
      {"A", "new", "x y",
       "; top\r\n[A]\r\nkey = 1\r\nother=2\r\nnew=x y\r\n\r\n[B]\r\nkey=3\r\n[a]\r\nkey=4\r\n"},
      {"b", "key", "", "; top\r\n[A]\r\nkey = 1\r\nother=2\r\n\r\n[B]\r\nkey=\r\n[a]\r\nkey=4\r\n"},
      {"C", "z", "1",
       "; top\r\n[A]\r\nkey = "
       "1\r\nother=2\r\n\r\n[B]\r\nkey=3\r\n[a]\r\nkey=4\r\n\r\n[C]\r\nz=1\r\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from the original text, so the cases do not build on each other.
    WriteTextFile(path, original);
    ASSERT_TRUE(WriteProfileText(scratch / "ZDK.INI", c.section, c.key, c.value));
    // Read back by the spelling on disk: a writer that made a second file ZDK.INI would leave this
    // one unchanged and fail here.
    EXPECT_EQ(ReadTextFile(path), c.expected) << c.section << "/" << c.key;
  }
}

TEST(OsWriteProfile, EndsAnOpenLastLineBeforeAdding) {
  const ScratchDirectory scratch;
  // The last line has no line end; adding straight after it would give "k=vn=1".
  WriteTextFile(scratch / "a.ini", "[A]\nk=v");
  ASSERT_TRUE(WriteProfileText(scratch / "a.ini", "A", "n", "1"));
  EXPECT_EQ(ReadTextFile(scratch / "a.ini"), "[A]\nk=v\nn=1\n");
  ASSERT_TRUE(WriteProfileText(scratch / "a.ini", "B", "m", "2"));
  EXPECT_EQ(ReadTextFile(scratch / "a.ini"), "[A]\nk=v\nn=1\n\n[B]\nm=2\n");
}

TEST(OsWriteProfile, CreatesTheFileAndItsFolders) {
  const ScratchDirectory scratch;
  ASSERT_TRUE(WriteProfileText(scratch / "new/deeper/Settings.ini", "Printer", "Port", "FILE:"));
  // The first section of a new file has no blank line before it.
  EXPECT_EQ(ReadTextFile(scratch / "new/deeper/Settings.ini"), "[Printer]\nPort=FILE:\n");
  EXPECT_EQ(Profile::Read(scratch / "NEW/deeper/settings.INI").Text("printer", "port"), "FILE:");
}

TEST(OsWriteProfile, KeepsTheFilesPermissionsAndLinks) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "real.ini", "[A]\nk=1\n");
  fs::permissions(scratch / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(scratch / "real.ini", scratch / "link.ini");
  ASSERT_TRUE(WriteProfileText(scratch / "link.ini", "A", "k", "2"));
  // A writer that puts a new file in place of the given name would turn the link into a plain file
  // and leave real.ini with its old value.
  EXPECT_TRUE(fs::is_symlink(scratch / "link.ini"));
  EXPECT_EQ(ReadTextFile(scratch / "real.ini"), "[A]\nk=2\n");
  EXPECT_EQ(fs::status(scratch / "real.ini").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // The file and its link are the only entries, so no temporary file has been left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 2);
}

TEST(OsWriteProfile, LeavesAFileItCannotReadAlone) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "locked.ini", "[A]\nk=1\n");
  // The file may be written but not read. A writer that took it for a missing one could replace
  // its content with the new entry alone.
  fs::permissions(scratch / "locked.ini", fs::perms::owner_write);
  if (ReadTextFile(scratch / "locked.ini")) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_FALSE(WriteProfileText(scratch / "locked.ini", "A", "n", "2"));
  // Reading is allowed again only so that the test can compare the content.
  fs::permissions(scratch / "locked.ini", fs::perms::owner_read);
  EXPECT_EQ(ReadTextFile(scratch / "locked.ini"), "[A]\nk=1\n");
}

TEST(OsWriteProfile, RefusesWhatWouldBreakTheFile) {
  const ScratchDirectory scratch;
  const std::string path = scratch / "a.ini";
  WriteTextFile(path, "[A]\nk=1\n");
  struct Case {
    std::string_view section, key, value;
  };
  // Each of these would change the structure of the file: "1\n[B]" would start a new section,
  // "k=x" would give the line "k=x=1", which no longer tells where the key ends, and "A]" would
  // close the header too early. A key of blanks counts as empty.
  const Case cases[] = {{"A", "k", "1\n[B]"}, {"A", "k", "1\rx"}, {"A", "k=x", "1"},
                        {"A", "", "1"},       {"A", "  ", "1"},   {"A]", "k", "1"},
                        {"A\nB", "k", "1"},   {"A", "k\n", "1"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(WriteProfileText(path, c.section, c.key, c.value)) << c.section << "/" << c.key;
  }
  EXPECT_EQ(ReadTextFile(path), "[A]\nk=1\n");
}

// The user's settings folder and the program folder, each made for the test.
class OsSettings : public testing::Test {
 protected:
  OsSettings()
      : config_("XDG_CONFIG_HOME", (scratch_ / "config").c_str()), before_(ProgramDirectory()) {
    // Only the program folder is made here. The user's folder does not exist yet, so the first
    // write has to create it.
    fs::create_directory(scratch_ / "program");
    SetProgramDirectory(scratch_ / "program");
  }
  ~OsSettings() override { SetProgramDirectory(before_); }

  // Must stay the first member: config_ takes its value from it, and members are initialised in
  // the order of their declaration, not of the initialiser list.
  ScratchDirectory scratch_;
  ScopedVariable config_;
  std::string before_;
};

TEST_F(OsSettings, ReadsTheUsersFileElseTheShippedOne) {
  // Covers the three situations: ZDK.INI is only shipped, ZDKSQL.INI exists in both folders, and
  // NONE.INI in neither.
  WriteTextFile(scratch_ / "program/ZDK.INI", "[Defaults]\nDataDir=shipped\n");
  WriteTextFile(scratch_ / "program/ZDKSQL.INI", "[Platform]\nName=shipped\n");
  WriteTextFile(scratch_ / "config/zdk/zdksql.ini", "[Platform]\nName=mine\n");
  EXPECT_EQ(Profile::ReadSettings("ZDK.INI").Text("Defaults", "DataDir"), "shipped");
  EXPECT_EQ(Profile::ReadSettings("ZDKSQL.INI").Text("Platform", "Name"), "mine");
  EXPECT_EQ(Profile::ReadSettings("NONE.INI").Text("Platform", "Name", "absent"), "absent");
}

TEST_F(OsSettings, WritesACopyOfTheShippedFileAndLeavesTheOriginal) {
  const std::string shipped = "[Defaults]\nDataDir=shipped\nLibDir=lib\n";
  WriteTextFile(scratch_ / "program/ZDK.INI", shipped);
  // The first write starts from the shipped content, so LibDir=lib, which the user never touched,
  // is in the user's file too.
  ASSERT_TRUE(WriteSetting("ZDK.INI", "Defaults", "DataDir", "mine"));
  EXPECT_EQ(ReadTextFile(scratch_ / "config/zdk/ZDK.INI"),
            "[Defaults]\nDataDir=mine\nLibDir=lib\n");
  EXPECT_EQ(ReadTextFile(scratch_ / "program/ZDK.INI"), shipped);
  EXPECT_EQ(Profile::ReadSettings("zdk.ini").Text("Defaults", "DataDir"), "mine");

  // The second write has to start from the user's own copy; starting from the shipped file again
  // would bring back DataDir=shipped.
  ASSERT_TRUE(WriteSetting("ZDK.INI", "Defaults", "LibDir", "other"));
  EXPECT_EQ(ReadTextFile(scratch_ / "config/zdk/ZDK.INI"),
            "[Defaults]\nDataDir=mine\nLibDir=other\n");
  // Without a shipped file there is nothing to copy, and the new file holds just this entry.
  ASSERT_TRUE(WriteSetting("NEW.INI", "S", "k", "v"));
  EXPECT_EQ(ReadTextFile(scratch_ / "config/zdk/NEW.INI"), "[S]\nk=v\n");
}

}  // namespace
}  // namespace zdk::os
