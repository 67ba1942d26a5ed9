/*
 * Checks how a run starts and how it ends. The start tests look at the handle limit, the loaded
 * modules and the window that owns message boxes. The ending tests pass small jobs to `RunToEnd`,
 * which turns a normal return, an early exit or an exception into an exit code. What the print
 * driver did is read from a log, and what the database library did from a scripted replacement.
 */
#include "shell/runtime.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/gui/application.h"
#include "tests/platform/scratch_directory.h"
#include "tests/shell/failure_recorder.h"
#include "tests/support/scripted_library.h"

namespace zdk {
namespace {

using test::FailureRecorder;
using test::ReadTextFile;
using test::ScopedVariable;
using test::ScratchDirectory;

// Windows need the window system; these tests never show one, so it works offscreen. It lives
// until the process ends.
void NeedWindowSystem() {
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  // The static initializer runs once, however many tests call this. The platform variable must be
  // set before the application is made, because Qt reads it then, and the arguments are static
  // because the application outlives this call.
  static const gui::Application* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new gui::Application(argc, argv);
  }();
  (void)application;
}

TEST(RuntimeStart, HandleCountComesFromTheEnvironmentWithinLimits) {
  // An unset variable gives 55, but an empty or non-numeric one gives 0. Numbers are held to 0
  // through 255, and those too large for an int end at the nearer limit instead of wrapping.
  const std::pair<std::optional<std::string>, int> cases[] = {
      {std::nullopt, 55},  {"10", 10}, {"255", 255}, {"300", 255}, {"99999999999", 255},
      {"-99999999999", 0}, {"abc", 0}, {"-3", 0},    {"", 0},
  };
  for (const auto& [value, count] : cases) {
    EXPECT_EQ(WantedHandleCount(value), count) << value.value_or("unset");
  }
}

TEST(RuntimeStart, LoadsTheInstalledModulesAndGivesBoxesToTheMainWindow) {
  NeedWindowSystem();
  // Kept by reference so that the addresses can be compared later: the same channel object must be
  // current again once the runtime is gone.
  const MessageChannel& outer = MessageChannel::Current();
  {
    Runtime runtime;
    ASSERT_TRUE(StartRuntime(runtime));
    EXPECT_TRUE(runtime.resources);
    ASSERT_TRUE(runtime.printDriver);
    EXPECT_EQ(&MessageChannel::Current(), &*runtime.channel);
    EXPECT_EQ(MessageOwnerWindow(), &*runtime.mainWindow);
    {
      // Owners nest: the preview takes over for this block, and its end gives the boxes back to
      // the main window.
      const gui::Window preview("Preview");
      const MessageOwner previewOwns(preview);
      EXPECT_EQ(MessageOwnerWindow(), &preview);
    }
    EXPECT_EQ(MessageOwnerWindow(), &*runtime.mainWindow);
  }
  EXPECT_EQ(&MessageChannel::Current(), &outer);
  EXPECT_EQ(MessageOwnerWindow(), nullptr);
}

// The ending, as the recording driver writes it down.
std::string EndingOf(const std::function<void(PageDriver&)>& job) {
  NeedWindowSystem();
  const ScratchDirectory scratch;
  const std::string log = scratch / "driver.log";
  const ScopedVariable logTo("ZDK_DRIVER_LOG", log.c_str());
  {
    Runtime runtime;
    runtime.printDriver.emplace(
        os::Module::Load(std::string(ZDK_MODULE_FIXTURE_DIR) + "/recording_driver.so"));
    EXPECT_EQ(RunToEnd([&] { job(*runtime.printDriver); }), kExitRecorded);
  }
  return ReadTextFile(log).value_or("no log");
}

TEST(RuntimeEnd, ResetsTheDeviceThatIsStillOpenBeforeTheDriverGoes) {
  EXPECT_EQ(EndingOf([](PageDriver& driver) {
              driver.Open({}, "PDF", "PDF", "");
              // The status left here is the number the log shows at the reset, which must come
              // before the unloading.
              driver.jobStatus = 3;
              ExitRuntime();
            }),
            "open\nreset 3\nunloaded\n");

  // A failure half-way through a print job ends the same way.
  EXPECT_EQ(EndingOf([](PageDriver& driver) {
              // Without a recorder the failure would count as unrecorded and `EndingOf` would see
              // the wrong exit code.
              FailureRecorder recorder;
              driver.Open({}, "PDF", "PDF", "");
              driver.jobStatus = 1;
              testing::internal::CaptureStderr();
              // The capture has to be closed on the way out, and the exception must go on to
              // `RunToEnd`, which makes the exit code of it.
              try {
                FatalError(Message::PrintFailed);
              } catch (...) {
                testing::internal::GetCapturedStderr();
                throw;
              }
            }),
            "open\nreset 1\nunloaded\n");
}

TEST(RuntimeEnd, LeavesAClosedDeviceAlone) {
  EXPECT_EQ(EndingOf([](PageDriver&) {}), "unloaded\n");
  EXPECT_EQ(EndingOf([](PageDriver& driver) {
              driver.Open({}, "PDF", "PDF", "");
              // The job resets the device itself, so the ending must not add a second reset to the
              // log.
              driver.Reset(0);
            }),
            "open\nreset 0\nunloaded\n");
}

TEST(RuntimeEnd, ClosesEveryConnectionAndShutsTheLibraryDown) {
  for (const bool disconnectFails : {false, true}) {
    FailureRecorder recorder;
    Runtime runtime;
    auto owned = std::make_unique<ScriptedLibrary>();
    // The pointer moves into the runtime, so this reference is what the test reads afterwards. It
    // relies on `CloseConnections` shutting the library down without destroying it.
    ScriptedLibrary& library = *owned;
    runtime.database = std::move(owned);
    runtime.connections.emplace(library, "");
    ASSERT_TRUE(runtime.connections->OpenDataSourceByName("Sales", {}));
    ASSERT_TRUE(runtime.connections->OpenDataSourceByName("Stock", {}));
    ASSERT_EQ(library.connections, 2);
    // Only the first disconnect fails. `Sales` is reported, `Stock` still closes, and the library
    // is shut down either way.
    if (disconnectFails) library.Fail(ScriptedLibrary::Call::Disconnect, "[drv] link lost");

    testing::internal::CaptureStderr();
    CloseConnections(runtime);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(runtime.connections);
    EXPECT_FALSE(library.started) << disconnectFails;
    if (disconnectFails) {
      ASSERT_EQ(recorder.records.size(), 1u);
      EXPECT_EQ(recorder.records[0].text, "DB access: Sales: [drv] link lost");
      // The connection that could not be closed is the driver's to drop; the other one closed.
      EXPECT_EQ(library.connections, 1);
    } else {
      EXPECT_TRUE(recorder.records.empty());
      EXPECT_EQ(library.connections, 0);
      EXPECT_EQ(said, "");
    }
  }
}

TEST(RuntimeEnd, ExitCodeSaysWhetherTheFailureWasRecorded) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunToEnd([] {}), kExitRecorded);
  EXPECT_EQ(RunToEnd([] { ExitRuntime(); }), kExitRecorded);
  // Nobody listens yet, so the same failure that gives `kExitRecorded` below gives the other code
  // here.
  EXPECT_EQ(RunToEnd([] { FatalError(Message::NoRecords); }), kExitUnrecorded);
  {
    FailureRecorder recorder;
    EXPECT_EQ(RunToEnd([] { FatalError(Message::NoRecords); }), kExitRecorded);
  }
  {
    FailureRecorder refusing(false);
    EXPECT_EQ(RunToEnd([] { FatalError(Message::NoRecords); }), kExitUnrecorded);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "There are no records.\nThere are no records.\nThere are no records.\n");
}

TEST(RuntimeEnd, FailuresThatArriveAsExceptionsAreMessagesToo) {
  FailureRecorder recorder;
  testing::internal::CaptureStderr();
  // Running out of memory has a message of its own; the other exception is shown by its `what()`
  // text after `Internal error: `.
  EXPECT_EQ(RunToEnd([] { throw std::bad_alloc(); }), kExitRecorded);
  EXPECT_EQ(RunToEnd([] { throw std::out_of_range("slot 300"); }), kExitRecorded);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "There is not enough memory.\nInternal error: slot 300\n");
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[0].text, "There is not enough memory.");
  EXPECT_EQ(recorder.records[1].text, "Internal error: slot 300");
}

}  // namespace
}  // namespace zdk
