/*
 * Lists the library's reports, checks the master table of the selected one and starts the runtime
 * on it through a control file. Select keeps the report and its master path, and Launch writes the
 * file from these, so it works on the latest selection. Launch returns text only for a failure: no
 * value means either that the runtime was started or that nothing was selected.
 */
#include "launcher/report_launcher.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/os/clock.h"
#include "platform/os/code_page.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/profile.h"
#include "zdk/library_reader.h"

namespace zdk::launcher {
namespace {

constexpr char kControlFileName[] = "RUNVQ.INI";
constexpr char kControlSection[] = "REPORTS";
constexpr char kMasterKey[] = "RI_MASTER";

// What every launched job asks for besides its report, library and master table: one copy,
// errors shown, and the destination chosen when the report starts.
constexpr char kLibraryName[] = "brenvale";
constexpr char kCopies[] = "1";
constexpr char kDisplayErrors[] = "T";
constexpr char kAskForDestination[] = "?";

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

ReportLauncher::ReportLauncher(InstallationPaths paths, ProgramStarter starter)
    : paths_(std::move(paths)), starter_(std::move(starter)) {}

std::vector<std::string> ReportLauncher::ListReports() const {
  std::vector<std::string> names;
  // Also makes the custom directory the current one. If that fails, the list is empty, just as for
  // a library without reports.
  if (!os::IsDirectory(paths_.custom) || !os::SetCurrentDirectory(paths_.custom)) return names;
  std::array<char, VQ_NAME_BUFFER_SIZE> name{};
  const int count = GetFirstVQDirectoryEntry(paths_.library.c_str(), name.data());
  // Entries count from 1. A negative length ends the list early but keeps the names read so far.
  for (int index = 1; index <= count; ++index) {
    const int length = GetVQDirectoryEntry(paths_.library.c_str(), name.data(), index);
    if (length < 0) break;
    names.emplace_back(name.data());
  }
  return names;
}

const ReportStatus& ReportLauncher::Select(std::optional<std::string> report) {
  report_ = std::move(report);
  // Cleared before any early return, so that a master found for the previous report cannot reach
  // this one's control file.
  masterPath_.clear();
  status_ = ReportStatus();
  if (!report_) return status_;

  std::vector<char> stored(VQ_INFO_BUFFER_SIZE);
  // Without the report's information a launch is still allowed; the master path stays empty, so
  // the control file gets no master key.
  if (GetReportInfo(paths_.library.c_str(), report_->c_str(), kMasterKey, stored.data()) == 0) {
    status_.warning = kCannotOpenLibrary;
    status_.canLaunch = true;
    return status_;
  }
  // The master is looked for under its own name among the exported tables, wherever the report
  // was designed.
  std::string master(stored.data());
  // Quotes go first, or a closing one would stay in the file name.
  std::erase(master, '"');
  const std::string file(os::FileNamePart(master));
  const std::string path = os::JoinPath(paths_.exportDirectory, file);
  const std::optional<std::int64_t> written =
      os::FileExists(path) ? os::ModificationTime(path) : std::nullopt;
  // A missing file and one whose time cannot be read end alike: reported as not found, with
  // canLaunch not set.
  if (!written) {
    status_.lines[0] = os::AnsiLower(Quoted(file) + " was not found");
    return status_;
  }
  masterPath_ = os::NativePath(path);
  const CalendarDate date = os::LocalDate(*written);
  status_.lines[0] =
      os::AnsiLower(Quoted(file) + " source file date = " + std::to_string(date.month) + "\\" +
                    std::to_string(date.day) + "\\" + std::to_string(date.year));
  status_.canLaunch = true;
  return status_;
}

std::string ReportLauncher::ControlFilePath() const {
  return os::JoinPath(paths_.custom, kControlFileName);
}

std::vector<std::string> ReportLauncher::RuntimeArguments() const {
  return {"/TT" + ControlFilePath(), "/R" + paths_.exportDirectory, "/D" + paths_.exportDirectory};
}

bool ReportLauncher::WriteControlFile() const {
  const std::string path = ControlFilePath();
  // Keys are written one by one, so an old file would keep its master key when this job has none.
  if (os::FileExists(path) && !os::DeleteFile(path)) return false;
  std::vector<std::pair<const char*, std::string>> keys = {
      {"RI_REPORT", *report_},        {"RI_COPIES", kCopies},
      {"RI_DISPERR", kDisplayErrors}, {"RI_PRINTER", kAskForDestination},
      {"RI_LIBRARY", kLibraryName},
  };
  if (!masterPath_.empty()) keys.emplace_back(kMasterKey, masterPath_);
  // Stops at the first failed write, which may leave a partial file; the next launch deletes it.
  return std::ranges::all_of(keys, [&](const auto& key) {
    return os::WriteProfileText(path, kControlSection, key.first, key.second);
  });
}

std::optional<std::string> ReportLauncher::Launch() const {
  // WriteControlFile dereferences the report, so this check must come first.
  if (!report_) return std::nullopt;
  // The file must be complete before the start, because the runtime is given its path as an
  // argument.
  if (!WriteControlFile()) return "Could not write " + ControlFilePath() + ".";
  if (!starter_(kRuntimeProgram, RuntimeArguments())) return kRuntimeNotFound;
  return std::nullopt;
}

}  // namespace zdk::launcher
