// What lives from the start of the process to its end. RuntimeMain makes one, hands it to the job
// driver, and frees all that it holds however the run ends.

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/messages.h"
#include "base/settings.h"
#include "data/dialogs/login_dialog.h"
#include "data/source/connections.h"
#include "engine/page_driver.h"
#include "expr/udf_library.h"
#include "platform/gui/window.h"
#include "platform/os/module.h"
#include "shell/command_line.h"

namespace zdk {

class ControlTableJobs;
class ReportRunner;

constexpr char kResourceLibraryName[] = "ZDKRENG.DLL";
// The platform settings of the data sources, shipped in the program directory.
constexpr char kSqlSettingsName[] = "ZDKSQL.INI";

// The exit codes. A failure that reached the status file or the host still exits with 0, since
// callers read the outcome there.
constexpr int kExitRecorded = 0;
constexpr int kExitUnrecorded = 1;

// The members end in the reverse of their order here, after the steps of ~Runtime.
struct Runtime {
  Runtime() = default;
  Runtime(const Runtime&) = delete;

  // Ends in order: every connection is closed, the print job's device is reset while it is open,
  // then the main window goes, then the page driver, the message channel and last the resource
  // library.
  ~Runtime();

  os::Module resources;  // ZDKRENG: every text and dialog
  std::optional<MessageChannel> channel;
  std::optional<gui::Window> mainWindow;  // never shown; owns the boxes that nothing else owns
  std::optional<MessageOwner> mainWindowOwnsBoxes;
  std::optional<PageDriver> printDriver;
  Settings settings;
  // Asks for a login that a data source wants (DLG=2), when there is a display to ask on.
  DialogLoginPrompt loginPrompt;
  // The database library and the connections of every job, from start-up to the end of the run.
  std::unique_ptr<db::Library> database;
  std::optional<Connections> connections;
  CommandLine commandLine;
  UdfLibrary functions;
  ReportRunner* reportRunner = nullptr;      // the engine, where the build has one
  ControlTableJobs* controlTable = nullptr;  // the data layer's reader of control tables
};

// Loads the resource library and the print driver with their version check, then makes the message
// channel and the main window. False, after the loader has said why, when a module is missing or of
// the wrong version. Needs a gui::Application.
bool StartRuntime(Runtime& runtime);

// Makes the database library and the connections, once the settings say where the program lives.
void StartConnections(Runtime& runtime);

// Closes every connection in order and shuts the library down. A failure of the library is
// recorded like any other, and what it left open is closed all the same.
void CloseConnections(Runtime& runtime) noexcept;

// Makes sure that the process may open the files a run needs: ZDKHANDLES of the environment, 55 by
// default and at most 255. Fewer than 4 are fatal.
int WantedHandleCount(const std::optional<std::string>& environmentValue);
void InitRuntime();

// Runs `body` until it returns or the run ends, and gives the exit code. A failure that arrives as
// an exception (memory, or a fault of our own) goes through the message channel like any other.
int RunToEnd(const std::function<void()>& body);

// The program: starts up, runs every job, and ends in order. The exit code is 0 once a failure
// could be recorded, and 1 when it could not. `arguments` are those of main, the program first.
int RuntimeMain(std::span<char*> arguments);

}  // namespace zdk
