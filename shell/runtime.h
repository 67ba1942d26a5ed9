// What lives from the start of the process to its end. RuntimeMain makes one, hands it to the job
// driver, and frees all that it holds however the run ends.

#pragma once

#include <optional>
#include <span>
#include <string>

#include "base/settings.h"
#include "engine/page_driver.h"
#include "expr/udf_library.h"
#include "platform/os/module.h"
#include "shell/command_line.h"

namespace zdk {

class ControlTableJobs;
class ReportRunner;

struct Runtime {
  os::Module resources;  // ZDKRENG: every text and dialog
  std::optional<PageDriver> printDriver;
  Settings settings;
  CommandLine commandLine;
  UdfLibrary functions;
  ReportRunner* reportRunner = nullptr;      // the engine, where the build has one
  ControlTableJobs* controlTable = nullptr;  // the data layer's reader of control tables
};

// The program: starts up, runs every job, and ends in order. The exit code is 0 once a failure
// could be recorded, and 1 when it could not.
int RuntimeMain(std::span<char*> arguments);

}  // namespace zdk
