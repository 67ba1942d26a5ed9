/*
 * Checks path handling on two levels. Splitting, joining and changing extensions work on the text
 * alone and accept both separators and a drive letter. NativePath, FullPath and the directory
 * functions look at the disk and give back the spelling found there. The current and program
 * directories belong to the whole process, so tests that change them save the old value first and
 * put it back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/os/path.h"
#include "scratch_directory.h"

namespace zdk::os {
namespace {

using test::ScopedVariable;
using test::ScratchDirectory;
using test::WriteTextFile;

// The path as a report written on another system would give it.
std::string AsForeignPath(std::string path) {
  // "/tmp/a" becomes "C:\\tmp\\a" as a C++ literal, a path that still has to lead to the same
  // file.
  std::replace(path.begin(), path.end(), '/', '\\');
  return "C:" + path;
}

TEST(OsPath, SplitsAtEitherSeparatorAndAtTheDrive) {
  struct Case {
    std::string_view path, directory, name, extension;
  };
  // A dot in a directory is no extension, and of several dots in a name only the last counts. A
  // drive alone is already a directory part, and a name that ends in a dot has the extension ".".
  const Case cases[] = {
      {"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", ""},
      {"C:REPORT.LIB", "C:", "REPORT.LIB", ".LIB"},
      {"data/sub\\archive.tar.gz", "data/sub\\", "archive.tar.gz", ".gz"},
      {"plain", "", "plain", ""},
      {"dir/", "dir/", "", ""},
      {"NAME.", "", "NAME.", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(FindExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(HasDirectory(c.path), !c.directory.empty()) << c.path;
  }
}

TEST(OsPath, AddsOrChangesExtensionsOfTheFileNameOnly) {
  EXPECT_EQ(ApplyDefaultExtension("C:\\DIR.X\\FILE", "ZL6"), "C:\\DIR.X\\FILE.ZL6");
  EXPECT_EQ(ApplyDefaultExtension("dir.x/FILE", "ZL6"), "dir.x/FILE.ZL6");
  // An extension that is present wins over the default.
  EXPECT_EQ(ApplyDefaultExtension("REPORT.LIB", "ZL6"), "REPORT.LIB");
  // An empty path stays empty and does not become a file called ".ZL6".
  EXPECT_EQ(ApplyDefaultExtension("", "ZL6"), "");
  EXPECT_EQ(ChangeExtension("a\\b.c\\report.old", ".new"), "a\\b.c\\report.new");
  EXPECT_EQ(ChangeExtension("b.c/report", ".ini"), "b.c/report.ini");
  // An empty extension takes the dot away too.
  EXPECT_EQ(ChangeExtension("report.old", ""), "report");
}

TEST(OsPath, JoinsWithOneSeparator) {
  EXPECT_EQ(JoinPath("", "a.txt"), "a.txt");
  EXPECT_EQ(JoinPath("dir", "a.txt"), "dir/a.txt");
  EXPECT_EQ(JoinPath("dir/", "a.txt"), "dir/a.txt");
  EXPECT_EQ(JoinPath("C:\\dir\\", "a.txt"), "C:\\dir\\a.txt");
}

TEST(OsPath, FindsWhatExistsWhateverItsCase) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "Data/Sales.LIB", "");
  WriteTextFile(scratch / "Data/\xE4rger.txt", "");  // ANSI bytes, as a report names it
  const std::string base = scratch.Path();

  EXPECT_EQ(NativePath(base + "/DATA/sales.lib"), base + "/Data/Sales.LIB");
  EXPECT_EQ(NativePath(AsForeignPath(base) + "\\data\\SALES.LIB"), base + "/Data/Sales.LIB");
  // 0xC4 and 0xE4 are the two cases of one ANSI letter, so folding only A to Z would miss this
  // file.
  EXPECT_EQ(NativePath(base + "/data/\xC4RGER.TXT"), base + "/Data/\xE4rger.txt");
  // Below a part that is missing, every part keeps its spelling.
  EXPECT_EQ(NativePath(base + "/DATA/New/Sales.LIB"), base + "/Data/New/Sales.LIB");
  EXPECT_EQ(NativePath(base + "/data/"), base + "/Data/");
}

TEST(OsPath, PrefersTheExactSpelling) {
  const ScratchDirectory scratch;
  // In byte order capitals come first: 'E' is 0x45 and 'e' is 0x65, so REPORT.LIB precedes
  // Report.Lib, and report.lib is last.
  WriteTextFile(scratch / "report.lib", "lower");
  WriteTextFile(scratch / "REPORT.LIB", "upper");
  WriteTextFile(scratch / "Report.Lib", "mixed");
  for (const char* name : {"report.lib", "REPORT.LIB", "Report.Lib"}) {
    EXPECT_EQ(NativePath(scratch / name), scratch / name);
  }
  // Of several that differ only in case, the first in byte order, whatever the directory's order.
  EXPECT_EQ(NativePath(scratch / "report.LIB"), scratch / "REPORT.LIB");
}

TEST(OsPath, ResolvesRelativePathsInTheCurrentDirectory) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "Jobs/Nightly.job", "");
  const std::string before = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectory(AsForeignPath(scratch.Path()) + "\\JOBS"));
  // The system reports the current directory with links resolved, so the expected path has to be
  // resolved as well.
  const std::string jobs = std::filesystem::canonical(scratch / "Jobs").string();
  EXPECT_EQ(CurrentDirectory(), jobs + "/");
  // A relative path stays relative; only the spelling of its parts changes.
  EXPECT_EQ(NativePath("NIGHTLY.JOB"), "Nightly.job");
  EXPECT_EQ(FullPath(".\\nightly.job"), jobs + "/Nightly.job");
  // The folder x does not exist, so "x/.." has to cancel out as text. What remains is
  // "../jobs/nightly.JOB", which leads back into Jobs.
  EXPECT_EQ(FullPath("../jobs/./x/../nightly.JOB"), jobs + "/Nightly.job");
  EXPECT_EQ(FullPath(""), jobs + "/");
  EXPECT_FALSE(SetCurrentDirectory(scratch / "missing"));
  ASSERT_TRUE(SetCurrentDirectory(before));
}

TEST(OsPath, ProgramDirectoryIsTheOneSetAndEndsWithASeparator) {
  const ScratchDirectory scratch;
  std::filesystem::create_directory(scratch / "Bin");
  const std::string before = ProgramDirectory();
  // Holds only while no directory has been set: the default is the folder of the test program.
  // Every test that sets another one must therefore restore it.
  EXPECT_EQ(before, std::string(ZDK_BIN_DIR) + "/");
  SetProgramDirectory(AsForeignPath(scratch.Path()) + "\\bin");
  EXPECT_EQ(ProgramDirectory(), scratch / "Bin/");
  SetProgramDirectory(before);
}

TEST(OsPath, SettingsLiveInTheUsersConfigurationFolder) {
  {
    const ScopedVariable config("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(SettingsDirectory(), "/srv/config/zdk/");
  }
  // A relative or empty folder is not a valid setting and falls back to the home folder.
  for (const char* config : {"relative/config", "", static_cast<const char*>(nullptr)}) {
    const ScopedVariable variable("XDG_CONFIG_HOME", config);
    // XDG_CONFIG_HOME names the configuration folder itself, while below HOME the part ".config"
    // has to be added.
    const ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(SettingsDirectory(), "/home/someone/.config/zdk/");
  }
}

}  // namespace
}  // namespace zdk::os
