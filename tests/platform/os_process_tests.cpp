/*
 * Tests finding and starting other programs, catching signals, and small questions about the
 * process itself. The started program is a fixture that writes its arguments to a file, so the
 * test waits for that file and compares it byte by byte. Signal handlers stay installed once set,
 * so those tests run in child processes and report through the exit code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/os/path.h"
#include "platform/os/process.h"
#include "scratch_directory.h"

namespace zdk::os {
namespace {

using test::ReadTextFile;
using test::ScopedVariable;
using test::ScratchDirectory;

namespace fs = std::filesystem;

// The longest wait for a started program, not a fixed delay; a quick program is noticed within
// about 10 milliseconds.
constexpr auto kPatience = std::chrono::seconds(20);

// Runs the test with the fixtures' folder as the program directory.
class OsProgram : public testing::Test {
 protected:
  // The initialiser saves the old directory before the body replaces it.
  OsProgram() : before_(ProgramDirectory()) { SetProgramDirectory(ZDK_FIXTURE_DIR); }
  ~OsProgram() override { SetProgramDirectory(before_); }

 private:
  std::string before_;
};

// The file that the started program writes, once it is there.
std::optional<std::string> AwaitFile(const std::string& path) {
  // The steady clock is not moved by changes of the system time. When time runs out, the read
  // below finds no file and the comparison fails, so the test cannot hang.
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!fs::exists(path) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ReadTextFile(path);
}

TEST_F(OsProgram, FindsAProgramBesideThisOneThenOnThePath) {
  const std::string beside = ZDK_FIXTURE_DIR "/echo_arguments";
  EXPECT_EQ(FindProgram("ECHO_ARGUMENTS.EXE"), beside);
  EXPECT_EQ(FindProgram("echo_arguments"), beside);
  EXPECT_EQ(FindProgram(beside), beside);

  const ScratchDirectory scratch;
  const std::string other = scratch / "tool";
  fs::copy_file(beside, other);
  fs::copy_file(beside, scratch / "plain.txt");
  // The copy took over the right to run, which has to go for the file to be passed over.
  fs::permissions(scratch / "plain.txt", fs::perms::owner_read | fs::perms::owner_write);
  // The relative entry stands first, so the search has to get past it to reach the scratch folder.
  const ScopedVariable path("PATH", ("relative:" + scratch.Path()).c_str());
  EXPECT_EQ(FindProgram("TOOL.EXE"), other);
  EXPECT_EQ(FindProgram("echo_arguments"), beside);   // beside this program comes first
  EXPECT_EQ(FindProgram("plain.txt"), std::nullopt);  // not runnable
  EXPECT_EQ(FindProgram("no_such_program"), std::nullopt);
  EXPECT_EQ(FindProgram(""), std::nullopt);
}

TEST_F(OsProgram, StartsAProgramWithItsArgumentsIntactAndNoShell) {
  const ScratchDirectory scratch;
  const std::string output = scratch / "arguments";
  const std::string marker = scratch / "marker";
  // The fixture takes the first argument as its output file and writes back the rest. A shell
  // would run the touch commands and make the marker, split the two words and drop the empty
  // argument.
  const std::vector<std::string> arguments = {output,
                                              "two words",
                                              "$(touch " + marker + ")",
                                              "`touch " + marker + "`",
                                              "; touch " + marker,
                                              "a|b&c>d<e *?~ 'single' \"double\" \\",
                                              "",
                                              "line\nbreak"};
  ASSERT_TRUE(StartProgram("ECHO_ARGUMENTS.EXE", arguments));
  std::string expected;
  // Each argument is followed by a zero byte, so an empty one still shows as a zero of its own and
  // a line break cannot pass for a separator.
  for (std::size_t i = 1; i < arguments.size(); ++i) (expected += arguments[i]) += '\0';
  EXPECT_EQ(AwaitFile(output), expected);
  // Checked after the output has arrived, when a shell would already have expanded the arguments.
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(OsProgram, RefusesToStartWhatItCannotRun) {
  EXPECT_FALSE(StartProgram("NO_SUCH_PROGRAM.EXE", {}));
  // A folder exists and may carry the execute bit, but it is not a program.
  EXPECT_FALSE(StartProgram(ZDK_FIXTURE_DIR, {}));
  // A runnable text without a first line naming its interpreter is what a shell would run itself.
  const ScratchDirectory scratch;
  const std::string script = scratch / "script";
  test::WriteTextFile(script, "touch " + (scratch / "marker") + "\n");
  fs::permissions(script, fs::perms::owner_all);
  EXPECT_FALSE(StartProgram(script, {}));
  // Gives a shell started by mistake time to make the marker; looking at once could miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(scratch / "marker"));
}

TEST(OsSignals, CancelSignalsOnlyAskToCancel) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // other tests may have left threads
  // In a child process, because the handlers stay.
  EXPECT_EXIT(
      {
        CatchSignals();
        const bool before = CancelRequested();
        std::raise(SIGPIPE);  // would end the process if it were not caught
        std::raise(SIGXFSZ);
        const bool afterOthers = CancelRequested();
        std::raise(SIGTERM);
        const bool afterTerm = CancelRequested();
        std::exit(!before && !afterOthers && afterTerm ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // SIGINT gets a child of its own, because SIGTERM has already set the request in the first one.
  EXPECT_EXIT(
      {
        CatchSignals();
        std::raise(SIGINT);
        std::exit(CancelRequested() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(OsProcess, TellsAboutItself) {
  {
    const ScopedVariable variable("ZDK_TEST_VALUE", "a=b c");
    EXPECT_EQ(EnvironmentVariable("ZDK_TEST_VALUE"), "a=b c");
  }
  // The variable is gone with the scope above, and a missing variable is no value rather than an
  // empty text.
  EXPECT_EQ(EnvironmentVariable("ZDK_TEST_VALUE"), std::nullopt);
  // The result may be larger than asked for, so only the lower limit is checked.
  EXPECT_GE(SetHandleCount(64), 64);
  EXPECT_GT(FreeMemory(), 0);

  testing::internal::CaptureStderr();
  // The line end in the captured text comes from the function, not from the caller.
  WriteErrorLine("Cannot open REPORT.LIB");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open REPORT.LIB\n");
}

}  // namespace
}  // namespace zdk::os
