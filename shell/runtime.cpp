#include "shell/runtime.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <new>
#include <utility>

#include "base/checked_module.h"
#include "platform/database/vqlib.h"
#include "platform/gui/application.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace zdk {
namespace {

constexpr char kHandleCountVariable[] = "ZDKHANDLES";
constexpr int kDefaultHandleCount = 55;
constexpr int kMostHandles = 255;
constexpr int kFewestHandles = 4;

int ExitCodeOf(const RunEnded& ended) { return ended.unrecorded ? kExitUnrecorded : kExitRecorded; }

// A failure that is not one of our own messages still ends the run as one.
int EndWithException(std::string text) {
  return ExitCodeOf(EndWithFailure(std::move(text), Severity::Error, MessageOwnerWindow()));
}

}  // namespace

Runtime::~Runtime() {
  CloseConnections(*this);
  if (printDriver && printDriver->deviceOpen) {
    try {
      printDriver->Reset(printDriver->jobStatus);
    } catch (const RunEnded&) {
      // The run is ending already, and its outcome has been recorded.
    }
  }
  mainWindowOwnsBoxes.reset();
  mainWindow.reset();
  printDriver.reset();
  channel.reset();
}

bool StartRuntime(Runtime& runtime) {
  runtime.resources = LoadCheckedDll(kResourceLibraryName);
  if (!runtime.resources) return false;
  os::Module printDriver = LoadCheckedDll(kPrintDriverName);
  if (!printDriver) return false;
  runtime.printDriver.emplace(std::move(printDriver));

  runtime.channel.emplace(runtime.resources);
  runtime.mainWindow.emplace(LoadMessageText(Message::ProgramCaption));
  runtime.mainWindowOwnsBoxes.emplace(*runtime.mainWindow);
  return true;
}

void StartConnections(Runtime& runtime) {
  // Nobody answers a login dialog of an unattended run: without a display a refused login is the
  // job's failure.
  runtime.database =
      db::MakeOdbcLibrary(gui::Application::HasDisplay() ? &runtime.loginPrompt : nullptr);
  runtime.connections.emplace(*runtime.database,
                              os::JoinPath(runtime.settings.programDirectory, kSqlSettingsName));
}

void CloseConnections(Runtime& runtime) noexcept {
  if (!runtime.connections) return;
  try {
    runtime.connections->CloseAllConnections();
  } catch (const RunEnded&) {
    // The failure has been said and recorded.
  } catch (const std::exception&) {
    // Nothing is left to tell it to: the run's outcome was written before.
  }
  // Whatever a failure left open goes without a word.
  runtime.connections.reset();
}

int WantedHandleCount(const std::optional<std::string>& environmentValue) {
  if (!environmentValue) return kDefaultHandleCount;
  const std::string& text = *environmentValue;
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error == std::errc::result_out_of_range) return text.starts_with('-') ? 0 : kMostHandles;
  if (error != std::errc()) return 0;
  return std::clamp(count, 0, kMostHandles);
}

void InitRuntime() {
  const int wanted = WantedHandleCount(os::EnvironmentVariable(kHandleCountVariable));
  if (os::SetHandleCount(wanted) < kFewestHandles) FatalError(Message::TooFewHandles);
}

int RunToEnd(const std::function<void()>& body) {
  try {
    body();
    ExitRuntime();
  } catch (const RunEnded& ended) {
    return ExitCodeOf(ended);
  } catch (const std::bad_alloc&) {
    return EndWithException(FormatMessage(Message::OutOfMemory, {}));
  } catch (const std::exception& fault) {
    return EndWithException(FormatText("%s: %s", {Message::InternalError, fault.what()}));
  }
}

}  // namespace zdk
