// The names of the message numbers.

#pragma once

namespace zdk {

enum class Message {
#define MESSAGE(name, number, text) name = (number),
#include "resources/messages.def"
#undef MESSAGE
};

// The message `offset` places after `first`, for the runs of consecutive numbers.
constexpr Message operator+(Message first, int offset) {
  return static_cast<Message>(static_cast<int>(first) + offset);
}

}  // namespace zdk
