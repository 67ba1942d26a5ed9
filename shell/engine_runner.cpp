#include "shell/engine_runner.h"

#include "engine/dialogs/report_picker.h"
#include "engine/job_output.h"
#include "engine/print/dialog_host.h"
#include "engine/run_one_report.h"
#include "platform/gui/application.h"
#include "platform/gui/dialog.h"
#include "shell/command_line.h"

namespace zdk {
namespace {

// No window of this process has a handle that a job could name as its parent.
bool IsOwnWindow(int /*handle*/) { return false; }

// The preview window's settings are checked against the screen it would open on. Without a
// display no preview opens, and the settings are checked against the standard screen.
ScreenMetrics CurrentScreen() {
  ScreenMetrics screen;
  const gui::Rect area = gui::MaximizedClientArea();
  if (area.Width() > 0 && area.Height() > 0) {
    screen.fullWidth = area.Width();
    screen.fullHeight = area.Height();
  }
  return screen;
}

}  // namespace

bool EngineRunner::RunOneReport(Job& job, LibraryFile& library, const LibraryDirectoryNode* report,
                                PageObserver& pages) {
  const CommandLine& line = runtime_.commandLine;
  std::optional<PickedReport> picked;
  if (report == nullptr) {
    const PickerSettings settings{
        .alwaysUseSameDataSource = runtime_.settings.alwaysUseSameDataSource,
        .preselect = job.reportName};
    picked = RunReportPicker(library, *runtime_.connections, JobLogin(line, job), settings,
                             MessageOwnerWindow());
    if (!picked) {
      job.reportPick = ReportPick::None;
      return true;
    }
    job.reportName = picked->entry.name;
    if (!picked->dataSource.empty()) job.dataSource = picked->dataSource;
    report = &picked->entry;
  }
  const Engine engine{.settings = runtime_.settings,
                      .functions = runtime_.functions,
                      .connections = *runtime_.connections,
                      .printDriver = *runtime_.printDriver,
                      .exportTypes = exportTypes_,
                      .pageObserver = pages,
                      .dictionary = &dictionary_,
                      .silentWithoutRecords = line.silentWithoutRecords,
                      .reportLogin = ReportLogin(line),
                      .dialogs = gui::Application::HasDisplay() ? &TemplateDialogHost() : nullptr};
  ReportSession session(engine, job);
  Login login = JobLogin(line, job);
  ConnectionSources sources(*runtime_.connections, login);
  JobOutput output;
  ReportRunServices services{
      .sources = sources, .output = output, .screen = CurrentScreen(), .isWindow = IsOwnWindow};
  return zdk::RunOneReport(session, library, *report, services);
}

}  // namespace zdk
