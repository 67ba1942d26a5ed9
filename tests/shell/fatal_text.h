// Runs something that must end the run with a fatal message, and gives that message's text.

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"

namespace zdk::test {

template <typename Action>
std::string FatalText(Action action) {
  try {
    action();
  } catch (const RunEnded& ended) {
    return ended.text;
  }
  ADD_FAILURE() << "the run did not end";
  return {};
}

}  // namespace zdk::test
