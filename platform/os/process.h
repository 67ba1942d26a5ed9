// This process, and the programs it starts.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdk::os {

std::optional<std::string> EnvironmentVariable(const char* name);

// Writes one line to standard error.
void WriteErrorLine(std::string_view text);

// From now on SIGINT and SIGTERM only set what CancelRequested reports, and a write to a closed
// pipe or beyond the file size limit fails instead of killing the process.
void CatchSignals();
bool CancelRequested();

// Makes sure the process may open `count` files, if it can; returns how many it may.
int SetHandleCount(int count);

// The memory that is still to be had, in bytes.
std::int64_t FreeMemory();

// A bare name such as "ZDKRUN.EXE" is looked for beside this program and then on the path, as it
// stands and as "zdkrun".
std::optional<std::string> FindProgram(std::string_view name);

// Starts the program that FindProgram finds, without a shell, and does not wait for it.
bool StartProgram(std::string_view name, const std::vector<std::string>& arguments);

}  // namespace zdk::os
