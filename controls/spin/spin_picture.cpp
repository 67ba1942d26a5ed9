/*
 * Turns the look of a spin control into a list of coloured rectangles, without touching a window
 * or surface. DrawSpin lays down the frame, the face and the dividing line, then gives each half
 * its edge and its arrow. The list is meant to be painted from front to back, and many fills
 * overlap on purpose, so their order is part of the result.
 */
#include "controls/spin/spin_picture.h"

namespace zdk::controls {
namespace {

// An arrow is four rows (or columns) of 1, 3, 5 and 7 pixels, its tip two pixels from the centre.
constexpr int kArrowRows = 4;
constexpr int kArrowTip = 2;

enum class Pointing { Up, Down, Left, Right };

// Drops empty rectangles, so a client area too small for some part adds no fill for it.
void Add(SpinPicture& picture, gui::Rect rect, Colour colour) {
  if (!rect.IsEmpty()) picture.push_back({rect, colour});
}

// A sunken half gets a one-pixel shadow at the top and left. A raised one gets highlights there
// and two-pixel shadows at the bottom and right, added last so that they win the shared corners.
void Edge(SpinPicture& picture, gui::Rect half, bool sunken, const SpinColours& colours) {
  if (sunken) {
    Add(picture, {half.left, half.top, half.right, half.top + 1}, colours.shadow);
    Add(picture, {half.left, half.top, half.left + 1, half.bottom}, colours.shadow);
    return;
  }
  Add(picture, {half.left, half.top, half.right, half.top + 1}, colours.highlight);
  Add(picture, {half.left, half.top, half.left + 1, half.bottom}, colours.highlight);
  Add(picture, {half.left, half.bottom - 2, half.right, half.bottom}, colours.shadow);
  Add(picture, {half.right - 2, half.top, half.right, half.bottom}, colours.shadow);
}

// Row r of the arrow: the span across it, and where it lies along it.
gui::Rect ArrowRow(gui::Point centre, Pointing pointing, int row, int from, int to) {
  switch (pointing) {
    // With the centre at 10,10, row 0 is the single pixel at y 8, and row 3 covers x 7 to 13 at y
    // 11.
    case Pointing::Up:
      return {centre.x + from, centre.y - kArrowTip + row, centre.x + to,
              centre.y - kArrowTip + row + 1};
    // Counted the other way, so the tip is at y 12 and the widest row at y 9 for the same centre.
    case Pointing::Down:
      return {centre.x + from, centre.y + kArrowTip - row, centre.x + to,
              centre.y + kArrowTip - row + 1};
    case Pointing::Left:
      return {centre.x - kArrowTip + row, centre.y + from, centre.x - kArrowTip + row + 1,
              centre.y + to};
    case Pointing::Right:
      return {centre.x + kArrowTip - row, centre.y + from, centre.x + kArrowTip - row + 1,
              centre.y + to};
  }
  return {};
}

void Arrow(SpinPicture& picture, gui::Rect half, Pointing pointing, bool sunken, bool disabled,
           const SpinColours& colours) {
  gui::Point centre{(half.left + half.right) / 2, (half.top + half.bottom) / 2};
  // A pressed arrow moves one pixel right and down, along with its sunken edge.
  if (sunken) {
    ++centre.x;
    ++centre.y;
  }
  for (int row = 0; row < kArrowRows; ++row) {
    if (!disabled) {
      Add(picture, ArrowRow(centre, pointing, row, -row, row + 1), colours.arrows);
      continue;
    }
    // Etched: the outline in shadow, the base's light edge one pixel further out.
    Add(picture, ArrowRow(centre, pointing, row, -row, -row + 1), colours.shadow);
    // In row 0 both outline pixels fall on the same spot, the tip.
    Add(picture, ArrowRow(centre, pointing, row, row, row + 1), colours.shadow);
    if (row == kArrowRows - 1) {
      Add(picture, ArrowRow({centre.x + 1, centre.y + 1}, pointing, row, -row, row + 1),
          colours.highlight);
      Add(picture, ArrowRow(centre, pointing, row, -row, row + 1), colours.shadow);
    }
  }
}

}  // namespace

// The starting colours; SpinControl replaces those whose slot was set by message.
SpinColours DefaultSpinColours() {
  return {.face = Rgb(192, 192, 192),
          .arrows = Rgb(0, 0, 0),
          .shadow = Rgb(128, 128, 128),
          .highlight = Rgb(255, 255, 255),
          .frame = Rgb(0, 0, 0)};
}

SpinPicture DrawSpin(const SpinLook& look) {
  SpinPicture picture;
  const gui::Rect& c = look.client;
  const SpinColours& colours = look.colours;
  Add(picture, {c.left, c.top, c.right, c.top + 1}, colours.frame);
  Add(picture, {c.left, c.bottom - 1, c.right, c.bottom}, colours.frame);
  Add(picture, {c.left, c.top, c.left + 1, c.bottom}, colours.frame);
  Add(picture, {c.right - 1, c.top, c.right, c.bottom}, colours.frame);
  // Covers the inside of the frame, so the dividing line, edges and arrows have to come after it.
  Add(picture, {c.left + 1, c.top + 1, c.right - 1, c.bottom - 1}, colours.face);

  gui::Rect first;
  gui::Rect second;
  if (look.vertical) {
    // The same middle that SpinControl uses for mouse presses. For a client area 20 pixels high it
    // is 10: the first half takes rows 1 to 9, the line row 10 and the second half rows 11 to 18.
    const int middle = (c.top + c.bottom) / 2;
    Add(picture, {c.left, middle, c.right, middle + 1}, colours.frame);
    first = {c.left + 1, c.top + 1, c.right - 1, middle};
    second = {c.left + 1, middle + 1, c.right - 1, c.bottom - 1};
  } else {
    const int middle = (c.left + c.right) / 2;
    Add(picture, {middle, c.top, middle + 1, c.bottom}, colours.frame);
    first = {c.left + 1, c.top + 1, middle, c.bottom - 1};
    second = {middle + 1, c.top + 1, c.right - 1, c.bottom - 1};
  }
  Edge(picture, first, look.firstSunken, colours);
  Arrow(picture, first, look.vertical ? Pointing::Up : Pointing::Left, look.firstSunken,
        look.disabled, colours);
  Edge(picture, second, look.secondSunken, colours);
  Arrow(picture, second, look.vertical ? Pointing::Down : Pointing::Right, look.secondSunken,
        look.disabled, colours);
  return picture;
}

}  // namespace zdk::controls
