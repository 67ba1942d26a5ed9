// What a spin control looks like, as a list of filled rectangles in the control's pixels, worked
// out apart from any surface so that it can be checked without a display.

#pragma once

#include <vector>

#include "platform/gui/geometry.h"
#include "zdk/page_driver.h"

namespace zdk::controls {

struct SpinColours {
  Colour face = 0;
  Colour arrows = 0;
  Colour shadow = 0;
  Colour highlight = 0;
  Colour frame = 0;
};

// The colours of a control whose slots are left at their defaults.
SpinColours DefaultSpinColours();

struct SpinFill {
  gui::Rect rect;
  Colour colour = 0;
};
using SpinPicture = std::vector<SpinFill>;

struct SpinLook {
  gui::Rect client;
  bool vertical = true;
  bool firstSunken = false;  // pressed, with the mouse still on it
  bool secondSunken = false;
  bool disabled = false;
  SpinColours colours;
};

// Drawn in order: the frame and face, the line between the arrows, each half's edge, its arrow.
SpinPicture DrawSpin(const SpinLook& look);

}  // namespace zdk::controls
