// The switches of the command line: where the jobs come from, and what overrides them.

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/source/connections.h"

namespace zdk {

enum class JobSource { None, ControlFile, ListFile, ControlTable };

// The status file's name when /O names none, or names a directory.
constexpr std::string_view kStatusFileName = "zdkrun.out";

// The module that speaks for a host program.
constexpr std::string_view kHostLinkName = "ZDREPORT.DLL";

// /HI, /HS and /HO.
struct HostMode {
  int hostId = 0;
  std::int32_t hostArgument = 0;
  bool writesStatusFile = false;  // results go to the file; the host still hears of the start
  std::string linkModule = std::string(kHostLinkName);  // only a test names another
};

// A user name and a password, kept apart from everything that is shown or written.
struct LoginSwitches {
  std::optional<std::string> user;
  std::optional<std::string> password;
};

struct CommandLine {
  JobSource source = JobSource::None;
  std::string sourcePath;   // the control file, the list file or the control table
  std::vector<int> rowIds;  // of the control table, in the order given
  std::optional<HostMode> host;

  std::optional<std::string> statusPath;  // as /O gives it
  std::optional<std::string> dataDirectory;
  std::optional<std::string> pictureDirectory;
  std::optional<std::string> libraryDirectory;

  // /U and /P serve the reports; /CU and /CP, where given, the control table in their place.
  LoginSwitches reportLogin;
  LoginSwitches tableLogin;
  std::optional<std::string> tableDatabase;    // /CD
  std::optional<std::string> tableDataSource;  // /CS, at most 32 characters

  bool silentWithoutRecords = false;  // /H
};

// `arguments[0]` is the program. Every refused switch is a fatal message. False, after saying why,
// when the run cannot start: host mode without /HS.
bool ParseCommandLine(std::span<const std::string_view> arguments, CommandLine& commandLine);

struct Job;

// The logins of the reports' connections and of the control table's. A report's job adds the
// database that it names (RI_DB) to the reports' login, for itself alone.
Login ReportLogin(const CommandLine& commandLine);
Login JobLogin(const CommandLine& commandLine, const Job& job);
Login TableLogin(const CommandLine& commandLine);

// Where the status file goes: the /O path, a file of kStatusFileName in the directory that /O
// names, or that file in the start directory, which ends with a separator.
std::string StatusFilePath(const CommandLine& commandLine, std::string_view startDirectory);

}  // namespace zdk
