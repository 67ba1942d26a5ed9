// A failure that nobody could be told of through the status file or the host: the status file
// cannot be written, or host mode cannot start. RuntimeMain shows its text and ends with exit
// code 1, so that the caller learns that there is no result to read.

#pragma once

#include <string>

namespace zdk {

struct UnrecordedFailure {
  std::string text;
};

}  // namespace zdk
