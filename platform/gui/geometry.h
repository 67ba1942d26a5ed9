// Points and rectangles in the pixels of whatever they belong to: a window, a page, a picture.

#pragma once

namespace zdk::gui {

struct Point {
  int x = 0;
  int y = 0;
};

// Right and bottom are outside the rectangle.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

}  // namespace zdk::gui
