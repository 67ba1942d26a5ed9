// Runs a program as a separate process with an environment of its own, and measures it from the
// outside: the wall time from start to exit, and the child's peak resident memory.

#pragma once

#include <string>
#include <vector>

namespace zdk::bench {

struct ChildRun {
  bool ended = false;  // exited by itself with code 0
  int exitCode = -1;
  double seconds = 0;
  double peakMegabytes = 0;
  std::string standardError;
};

// `environment` replaces the whole environment; standard output is thrown away.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& directory, const std::vector<std::string>& environment);

}  // namespace zdk::bench
