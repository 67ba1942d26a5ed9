// Top-level windows. Each owns the boxes and dialogs that are shown on its behalf.
//
// A window that is to be used, not only owned, gets a handler for its events: paint, size, scroll
// bars, keys, the mouse and the close box. It may carry a strip along its top with a row of icon
// buttons and a status text; the strip is the window's own business, and a pressed button reaches
// the handler as its command. Coordinates are those of the client area, the strip included.

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gui/geometry.h"
#include "platform/gui/keys.h"

namespace zdk::gui {

// What a scroll bar asks for, by the numbers that the handler passes on.
enum class ScrollCode : int {
  LineUp = 0,
  LineDown = 1,
  PageUp = 2,
  PageDown = 3,
  ThumbPosition = 4,
  ThumbTrack = 5,
  Top = 6,
  Bottom = 7,
};

enum class ButtonState : std::uint8_t { Disabled = 0, Enabled = 1, Pressed = 2 };

// One button of the strip: what it sends, and its pictures as PNG bytes. A button without a
// disabled picture shows its normal one greyed.
struct ToolButton {
  int command = 0;
  int extraX = 0;  // further space before the button
  std::span<const unsigned char> normal;
  std::span<const unsigned char> pressed;
  std::span<const unsigned char> disabled;
};

class WindowEvents {
 public:
  // `update` is the part of the client area below the strip that must be drawn again.
  virtual void OnPaint(const Rect& /*update*/) {}
  virtual void OnResize() {}
  virtual void OnScroll(bool /*vertical*/, ScrollCode /*code*/, int /*thumb*/) {}
  virtual void OnKey(Key /*key*/) {}
  // Outside the strip's buttons only.
  virtual void OnMouseDown(Point /*point*/) {}
  virtual void OnMouseMove(Point /*point*/) {}
  // A button of the strip was clicked, or a command was posted.
  virtual void OnCommand(int /*command*/) {}
  // The close box. The window stays until its owner destroys it.
  virtual void OnClose() {}
  virtual void OnFocusLost() {}

 protected:
  ~WindowEvents() = default;
};

struct WindowStyle {
  bool thickFrame = true;  // the user may resize it
  bool systemMenu = true;
  bool maximizeBox = true;
  bool minimizeBox = true;
  bool scrollBars = false;  // both
};

class Window {
 public:
  // A window that is not shown until asked. The runtime's main window never is: it stays in the
  // background as the owner of last resort.
  explicit Window(std::string_view title);
  Window(std::string_view title, const WindowStyle& style, Window* owner);
  Window(const Window&) = delete;
  ~Window();

  void SetTitle(std::string_view title);
  void SetHandler(WindowEvents* handler);

  void ShowMaximized();
  void ShowAt(const Rect& frame);  // on the screen
  // Where the window is, and the part of its screen that windows may take, in screen pixels.
  Rect Geometry() const;
  Rect AvailableScreen() const;
  // Keeps the window's place on the screen and gives it that size.
  void SetGeometry(const Rect& geometry);
  void ShowNormal();
  void Hide();
  bool IsVisible() const;
  bool IsMaximized() const;
  void SetEnabled(bool enabled);
  void Focus();

  // The client area, without the scroll bars.
  Rect ClientRect() const;
  // The screen's pixels per inch.
  int DotsPerInchX() const;
  int DotsPerInchY() const;
  // The colour that the window system gives the inside of windows, red in the low byte.
  std::uint32_t WindowColour() const;

  // Everything below the strip is drawn again soon, or at once with Update.
  void Invalidate(const Rect& rect);
  void InvalidateAll();
  void Update();

  void SetScrollRange(bool vertical, int minimum, int maximum);
  void SetScrollPosition(bool vertical, int position);
  int ScrollPosition(bool vertical) const;

  // The strip: its height is fixed, the buttons sit in a row from its left edge.
  static constexpr int kStripHeight = 28;
  static constexpr int kStatusX = 296;
  void SetToolbar(std::span<const ToolButton> buttons);
  void SetButtonState(int index, ButtonState state);
  ButtonState GetButtonState(int index) const;
  Rect ButtonRect(int index) const;
  void SetStatusText(std::string_view ansi);
  std::string_view StatusText() const;

  void SetZoomCursor(bool zoom);
  void SetMinimumHeight(int height);

  // Handed to the handler when the loop runs next.
  void PostCommand(int command);

  struct Native;
  Native& native() const { return *native_; }

 private:
  std::unique_ptr<Native> native_;
};

// Runs the loop once. With `wait` it handles events for a tenth of a second, so that a caller
// waiting for the user still sees a signal in time; without, only those that are there.
void ProcessEvents(bool wait);

// Handles what one pass of the loop finds waiting, and never waits: for long drawing, so that a
// Cancel still gets through. Nothing without an application.
void PumpOneEvent();

}  // namespace zdk::gui
