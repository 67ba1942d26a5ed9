/*
 * Exercises file access on real files in a scratch directory of each test's own: opening, reading
 * and writing at offsets, handing a file on, questions about paths, nameless work files and writes
 * made to fail. Many names are spelled in another case than on disk, so the tests also cover the
 * lookup that ignores case. A failed open gives a File that tests false and keeps its reason in
 * OpenError. TMPDIR and the armed write fault belong to the whole process, so a test changes them
 * only for its own length.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <set>

#include "platform/os/file.h"
#include "scratch_directory.h"

namespace zdk::os {
namespace {

using test::ReadTextFile;
using test::ScopedVariable;
using test::ScratchDirectory;
using test::WriteTextFile;

namespace fs = std::filesystem;

// Permissions do not hold back the superuser, so tests of refusal need somebody else.
bool PermissionsApply() {
  // Tries it out instead of asking who the user is: if a file without any permission bits can
  // still be read, refusal cannot be tested here.
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "locked", "");
  fs::permissions(scratch / "locked", fs::perms::none);
  return !ReadTextFile(scratch / "locked");
}

TEST(OsFile, ReportsWhyItCannotOpen) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "Exists.txt", "x");
  fs::create_directory(scratch / "Folder");
  struct Case {
    const char* what;
    File file;
    FileError error;
  };
  // All opens run while this table is built. EXISTS.TXT must find Exists.txt, because on a file
  // system that heeds case an exclusive create of that spelling would otherwise succeed beside it.
  Case cases[] = {
      {"missing file", File::OpenForReading(scratch / "missing.txt"), FileError::NotFound},
      {"missing folder", File::OpenForReading(scratch / "none/a.txt"), FileError::NotFound},
      {"create in a missing folder", File::Create(scratch / "none/a.txt"), FileError::NotFound},
      {"new over an old one", File::CreateNew(scratch / "EXISTS.TXT"), FileError::Exists},
      {"a folder", File::OpenForReading(scratch / "folder"), FileError::Denied},
  };
  for (Case& c : cases) {
    EXPECT_FALSE(c.file) << c.what;
    EXPECT_EQ(c.file.OpenError(), c.error) << c.what;
  }
  // The refused CreateNew must not have emptied the file it found.
  EXPECT_EQ(ReadTextFile(scratch / "Exists.txt"), "x");
}

TEST(OsFile, ReportsRefusalByPermissions) {
  if (!PermissionsApply()) GTEST_SKIP() << "permissions do not apply to this user";
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "Locked/secret.txt", "x");
  fs::permissions(scratch / "Locked/secret.txt", fs::perms::none);
  EXPECT_EQ(File::OpenForReading(scratch / "locked/SECRET.TXT").OpenError(), FileError::Denied);
  // The folder stays readable and searchable, so the lookup works and only the missing write
  // permission can cause the refusal.
  fs::permissions(scratch / "Locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(File::Create(scratch / "Locked/new.txt").OpenError(), FileError::Denied);
}

TEST(OsFile, WritesReadsAndCutsAtAnyOffset) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "Out.txt", "old content that must go");
  File file = File::Create(scratch / "OUT.TXT");  // empties the file of the other spelling
  ASSERT_TRUE(file);
  EXPECT_EQ(file.Size(), 0);
  ASSERT_TRUE(file.Write("hello "));
  ASSERT_TRUE(file.Write("world"));
  ASSERT_TRUE(file.WriteAt(0, "J"));
  ASSERT_TRUE(file.Write("!"));  // carries on after the last Write, not after WriteAt
  // "hello world" has 11 bytes, J replaces the first of them, and "!" lands at offset 11. Had
  // WriteAt moved the write position, "!" would have replaced the e and the size would still be
  // 11.
  EXPECT_EQ(file.Size(), 12);

  std::array<char, 10> buffer{};
  // Ten bytes are asked for, but only 12 - 6 = 6 are left.
  EXPECT_EQ(file.ReadAt(6, buffer), 6u);  // short only at the end
  EXPECT_EQ(std::string_view(buffer.data(), 6), "world!");
  // An offset past the end reads nothing and is not an error.
  EXPECT_EQ(file.ReadAt(40, buffer), 0u);

  ASSERT_TRUE(file.Truncate(5));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file);
  // Read by the spelling on disk: if Create had made a second file named OUT.TXT, the old content
  // would still be here.
  EXPECT_EQ(ReadTextFile(scratch / "Out.txt"), "Jello");
  EXPECT_EQ(ReadWholeFile(scratch / "out.TXT"), "Jello");
  // No value means that the file could not be read, which an empty string could not tell from an
  // empty file.
  EXPECT_EQ(ReadWholeFile(scratch / "none.txt"), std::nullopt);
}

TEST(OsFile, AFileCanBeHandedOn) {
  const ScratchDirectory scratch;
  File first = File::CreateNew(scratch / "a.txt");
  File second = std::move(first);
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): the moved-from state is the contract
  ASSERT_TRUE(second.Write("kept"));
  // The target of the assignment holds a failed open, so the move has to replace its error as well
  // as its file; otherwise OpenError would still say NotFound below.
  File third = File::OpenForReading(scratch / "missing");
  third = std::move(second);
  ASSERT_TRUE(third);
  EXPECT_EQ(third.OpenError(), FileError::None);
  EXPECT_TRUE(third.Close());
  EXPECT_EQ(ReadTextFile(scratch / "a.txt"), "kept");
}

TEST(OsFile, AnswersQuestionsAboutPaths) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "Data/Report.lib", "1");
  WriteTextFile(scratch / "Data/other.lib", "2");
  // A hard link gives one file two names, so comparing paths, even without regard to case, cannot
  // answer IsSameFile.
  fs::create_hard_link(scratch / "Data/Report.lib", scratch / "Data/link.lib");

  EXPECT_TRUE(FileExists(scratch / "DATA\\REPORT.LIB"));
  EXPECT_FALSE(FileExists(scratch / "Data"));
  EXPECT_TRUE(IsDirectory(scratch / "data"));
  EXPECT_FALSE(IsDirectory(scratch / "Data/Report.lib"));
  EXPECT_FALSE(FileExists(scratch / "Data/missing.lib"));

  EXPECT_TRUE(IsSameFile(scratch / "Data/Report.lib", scratch / "data/REPORT.LIB"));
  EXPECT_TRUE(IsSameFile(scratch / "Data/Report.lib", scratch / "Data/link.lib"));
  EXPECT_FALSE(IsSameFile(scratch / "Data/Report.lib", scratch / "Data/other.lib"));
  // A missing file is not the same as anything, not even itself, since there is no file to
  // compare.
  EXPECT_FALSE(IsSameFile(scratch / "Data/missing.lib", scratch / "Data/missing.lib"));

  EXPECT_TRUE(DeleteFile(scratch / "DATA/OTHER.LIB"));
  EXPECT_FALSE(fs::exists(scratch / "Data/other.lib"));
  EXPECT_FALSE(DeleteFile(scratch / "Data/other.lib"));
}

TEST(OsFile, GivesTheModificationTimeInSecondsSince1970) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "stamp.txt", "");
  // 13:00 UTC on a leap day: 19782 * 86400 + 46800 = 1709211600 seconds.
  const std::chrono::sys_seconds stamp =
      std::chrono::sys_days{std::chrono::year{2024} / 2 / 29} + std::chrono::hours{13};
  // The file clock may count from another epoch than the system clock, so the stamp has to be
  // converted first.
  fs::last_write_time(scratch / "stamp.txt", std::chrono::file_clock::from_sys(stamp));
  // 2024-02-29 is day 19782 after 1970-01-01.
  EXPECT_EQ(ModificationTime(scratch / "STAMP.TXT"), 19782 * 86400 + 13 * 3600);
  EXPECT_EQ(ModificationTime(scratch / "missing.txt"), std::nullopt);
}

// The names under `directory`, however deep.
std::set<std::string> Contents(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    names.insert(entry.path().string());
  }
  return names;
}

// The names of this process's open files that lie under `directory`, as the system shows them.
std::vector<std::string> OpenFilesUnder(const std::string& directory) {
  std::vector<std::string> names;
  // Linux shows each open descriptor here as a symbolic link to its file, and adds " (deleted)" to
  // the target once the name is gone.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The overload with an error code does not throw, so a descriptor that is closed during the
    // walk is merely passed over.
    const std::string target = fs::read_symlink(entry.path(), error).string();
    // The added slash keeps out neighbours: without it "/tmp/ab/x" would count as lying under
    // "/tmp/a".
    if (!error && target.starts_with(directory + "/")) names.push_back(target);
  }
  return names;
}

TEST(OsFile, WorkFilesAreNamelessPrivateAndSeparate) {
  const ScratchDirectory scratch;
  // The system shows resolved paths, so the prefix must be resolved too or nothing would match
  // where the temporary folder is reached through a link.
  const std::string temporary = fs::canonical(scratch.Path()).string();
  const ScopedVariable variable("TMPDIR", temporary.c_str());
  File first = File::CreateWorkFile("TOT");
  File second = File::CreateWorkFile("GF#");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // Nothing of them can be seen or opened by name, not even their folder.
  EXPECT_TRUE(Contents(temporary).empty());
  const std::vector<std::string> open = OpenFilesUnder(temporary);
  ASSERT_EQ(open.size(), 2u);
  for (const std::string& name : open) {
    EXPECT_TRUE(name.ends_with(" (deleted)")) << name;
    EXPECT_TRUE(fs::path(name).filename().string().starts_with("TOT") ||
                fs::path(name).filename().string().starts_with("GF#"))
        << name;
    // The mark for a deleted file hangs on the last part of the path only, so parent_path still
    // gives the folder the file was made in.
    EXPECT_NE(fs::path(name).parent_path(), fs::path(temporary))
        << "made outside a folder of its own";
  }
  EXPECT_NE(fs::path(open[0]).parent_path(), fs::path(open[1]).parent_path());

  ASSERT_TRUE(first.Write("first"));
  ASSERT_TRUE(second.Write("second one"));
  std::array<char, 16> buffer{};
  EXPECT_EQ(first.ReadAt(0, buffer), 5u);
  EXPECT_EQ(std::string_view(buffer.data(), 5), "first");
  EXPECT_EQ(second.Size(), 10);
}

TEST(OsFile, WorkFilesNeedATemporaryFolder) {
  const ScratchDirectory scratch;
  const ScopedVariable variable("TMPDIR", (scratch / "missing").c_str());
  const File file = File::CreateWorkFile("TMP");
  EXPECT_FALSE(file);
  EXPECT_EQ(file.OpenError(), FileError::NotFound);
}

TEST(OsFile, WorkFilesDoNotOutliveTheirProcess) {
  const ScratchDirectory scratch;
  const ScopedVariable variable("TMPDIR", scratch.Path().c_str());
  // A run that ends without closing anything: by exit, by abort, by a signal.
  EXPECT_EXIT(
      {
        static File kept = File::CreateWorkFile("TMP");
        (void)kept.Write("data");
        std::exit(kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // abort runs no destructors, so no clean-up at the end of the process can account for the empty
  // folder.
  EXPECT_DEATH(
      {
        static File kept = File::CreateWorkFile("TMP");
        std::abort();
      },
      "");
  EXPECT_TRUE(Contents(scratch.Path()).empty());
}

}  // namespace
}  // namespace zdk::os

namespace zdk::os {
namespace {

// Fails the writes whose numbers it holds, counting from 1.
class ChosenWritesFail final : public WriteFault {
 public:
  explicit ChosenWritesFail(std::set<int> failing) : failing_(std::move(failing)) {}
  // Counts before it looks, so the first question is number 1. Every question counts, whether the
  // write is then failed or let through.
  bool FailsNext() override { return failing_.contains(++seen_); }

 private:
  std::set<int> failing_;
  int seen_ = 0;
};

// Every kind of write asks the armed fault, and a failed one leaves nothing half done: the file
// holds exactly the writes that went through.
TEST(OsWriteFault, FailsTheChosenWritesOfEveryKindUntilDisarmed) {
  const ScratchDirectory scratch;
  ChosenWritesFail fault({1, 3, 5, 7});
  // The armed pointer refers to a local object and must be disarmed before the test returns. Only
  // EXPECT checks stand in between, so a failed check cannot leave early.
  ArmWriteFault(&fault);
  EXPECT_FALSE(File::Create(scratch / "a.txt"));  // 1
  File file = File::Create(scratch / "a.txt");    // 2
  // A failed Write must not move the write position: "kept" then starts at 0, WriteAt makes it
  // "Kept", and the last "!" goes to offset 4.
  EXPECT_FALSE(file.Write("lost"));               // 3
  EXPECT_TRUE(file.Write("kept"));                // 4
  EXPECT_FALSE(file.WriteAt(0, "K"));             // 5
  EXPECT_TRUE(file.WriteAt(0, "K"));              // 6
  const File work = File::CreateWorkFile("W");    // 7
  EXPECT_FALSE(work);
  EXPECT_EQ(work.OpenError(), FileError::Other);
  EXPECT_TRUE(File::CreateNew(scratch / "b.txt"));  // 8
  ArmWriteFault(nullptr);
  EXPECT_TRUE(file.Write("!"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadTextFile(scratch / "a.txt"), "Kept!");
}

}  // namespace
}  // namespace zdk::os
