// Runs something that must end the run, and gives what it ended with.

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"

namespace zdk::test {

template <typename Action>
RunEnded RunEndOf(Action action) {
  try {
    action();
  } catch (const RunEnded& ended) {
    return ended;
  }
  ADD_FAILURE() << "the run did not end";
  return {};
}

template <typename Action>
std::string FatalText(Action action) {
  return RunEndOf(action).text;
}

}  // namespace zdk::test
