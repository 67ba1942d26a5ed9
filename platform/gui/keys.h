// The keys that windows and dialogs report, by the numbers that procedures have always compared
// with. Any other key is Other.

#pragma once

namespace zdk::gui {

enum class Key : int {
  Other = 0,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
};

}  // namespace zdk::gui
