// The text of the fatal message that ends a run, for tests of what stops one.

#pragma once

#include <functional>
#include <string>

#include "base/messages.h"

namespace zdk::test {

// The text of the fatal message that `action` ends the run with; empty when it does not.
inline std::string RunEndText(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunEnded& ended) {
    return ended.text;
  }
  return {};
}

}  // namespace zdk::test
