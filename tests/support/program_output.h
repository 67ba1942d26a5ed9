// Runs a program of the system, such as a reader of a file format, and gives back what it wrote to
// standard output. Its arguments go to it as they are, without a shell.

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zdk::test {

// Nothing when the program could not be started or did not exit with 0.
std::optional<std::string> ProgramOutput(const std::string& program,
                                         const std::vector<std::string>& arguments);

}  // namespace zdk::test
