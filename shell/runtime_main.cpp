#include <string_view>
#include <vector>

#include "platform/gui/application.h"
#include "platform/os/process.h"
#include "shell/command_line.h"
#include "shell/control_table.h"
#include "shell/control_table_source.h"
#include "shell/engine_runner.h"
#include "shell/job_driver.h"
#include "shell/runtime.h"

namespace zdk {

int RuntimeMain(std::span<char*> arguments) {
  // Taken before the window system sees them, since it may remove what it knows.
  const std::vector<std::string> words(arguments.begin(), arguments.end());
  const std::vector<std::string_view> views(words.begin(), words.end());
  int argumentCount = static_cast<int>(arguments.size());

  os::CatchSignals();
  const gui::Application application(argumentCount, arguments.data());
  Runtime runtime;
  if (!StartRuntime(runtime)) return kExitUnrecorded;
  return RunToEnd([&] {
    InitRuntime();
    runtime.settings = LoadRuntimeSettings();
    // A command line that cannot start a run has said why.
    if (!ParseAndRecordCommandLine(views, runtime)) throw RunEnded{.unrecorded = true};
    // A file that cannot be read leaves its functions unknown, which the formulas that call them
    // then say.
    runtime.functions.LoadUdfLibrary(runtime.settings);
    StartConnections(runtime);
    ControlTableJobFile tableJobs(runtime.settings, [&](const CommandLine& line) {
      return OpenControlTable(*runtime.connections, runtime.settings, line);
    });
    runtime.controlTable = &tableJobs;
    EngineRunner engine(runtime);
    runtime.reportRunner = &engine;
    RunJobs(runtime);
  });
}

}  // namespace zdk
