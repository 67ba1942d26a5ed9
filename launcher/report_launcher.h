// What the launcher does, apart from its window: list the reports of the installed library, say
// whether the chosen report's master table is there and how old it is, and start the runtime on
// that report with a control file written for it.

#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/installation_paths.h"

namespace zdk::launcher {

// Starts a program found beside the launcher or on the path, with its arguments as they are.
using ProgramStarter =
    std::function<bool(std::string_view program, const std::vector<std::string>& arguments)>;

// The runtime's name, as FindProgram looks for it.
constexpr char kRuntimeProgram[] = "zdkrun";

constexpr char kCannotOpenLibrary[] = "Could not open brenvale.zl6 file.";
constexpr char kRuntimeNotFound[] =
    "The Tovalin Reports runtime program (zdkrun.exe) was not found. It must be in your system "
    "directory, or in a directory in your PATH.";
constexpr char kErrorCaption[] = "Error";

// What the window shows of the selected report.
struct ReportStatus {
  std::array<std::string, 2> lines;
  bool canLaunch = false;
  // A message box to show, when there is one.
  std::optional<std::string> warning;
};

class ReportLauncher {
 public:
  ReportLauncher(InstallationPaths paths, ProgramStarter starter);

  // The names of the library's reports, in directory order. The launcher's directory becomes the
  // current one; without it the list is empty.
  std::vector<std::string> ListReports() const;

  // Takes the report chosen in the list, or none. Nothing of the report chosen before is kept.
  const ReportStatus& Select(std::optional<std::string> report);
  const ReportStatus& Status() const { return status_; }

  // Writes the control file for the selected report and starts the runtime on it. Nothing when a
  // report is selected and the runtime started, else the message to show.
  std::optional<std::string> Launch() const;

  // For the chosen report: the master table found, and the control file's path.
  const std::string& MasterPath() const { return masterPath_; }
  std::string ControlFilePath() const;
  // The runtime's arguments for the control file.
  std::vector<std::string> RuntimeArguments() const;

 private:
  bool WriteControlFile() const;

  InstallationPaths paths_;
  ProgramStarter starter_;
  std::optional<std::string> report_;
  std::string masterPath_;  // empty when not found
  ReportStatus status_;
};

}  // namespace zdk::launcher
