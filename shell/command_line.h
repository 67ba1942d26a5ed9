// The switches of the command line: where the jobs come from, and what overrides them.

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zdk {

enum class JobSource { None, ControlFile, ListFile, ControlTable };

struct CommandLine {
  JobSource source = JobSource::None;
  std::string sourcePath;   // the control file, the list file or the control table
  std::vector<int> rowIds;  // of the control table, in the order given
};

// Every refused switch is fatal. False when the run cannot start.
bool ParseCommandLine(std::span<const std::string_view> arguments, CommandLine& commandLine);

}  // namespace zdk
