// The spin control: two arrows that step a position through a range, with auto-repeat while an
// arrow is held, each step reported to the control's associate as a scroll.

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/spin/spin_picture.h"
#include "platform/gui/dialog.h"
#include "zdk/controls.h"

namespace zdk::controls {

// The state bits of a control.
enum SpinState : std::uint16_t {
  kSpinDisabled = 0x01,
  kSpinHidden = 0x02,
  kSpinMouseLeft = 0x04,  // the mouse is off the pressed arrow, which then does not repeat
  kSpinFirstPressed = 0x08,
  kSpinSecondPressed = 0x10,
};

// The first press steps at once, then after kRepeatDelayMs every kRepeatIntervalMs.
constexpr int kRepeatDelayTimer = 500;
constexpr int kRepeatTimer = 501;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 50;

struct SpinRange {
  std::uint16_t minimum = 0;
  std::uint16_t maximum = 9;
};

// Tells the control's dialog: its procedure gets a Command event from the control.
class DialogAssociate : public SpinAssociate {
 public:
  explicit DialogAssociate(gui::ControlWindow& window) : window_(window) {}
  void SpinCommand(int control, int command) override;
  void SpinScroll(int control, bool vertical, int code, int position) override;

 private:
  gui::ControlWindow& window_;
};

class SpinControl {
 public:
  // `style` is the control's; with kSpinTextHasRange, `text` gives the range and position.
  SpinControl(gui::ControlWindow& window, std::uint32_t style, std::string_view text);
  SpinControl(const SpinControl&) = delete;

  // The class's messages: what SendControlMessage gives back.
  std::intptr_t Message(SpinMessage message, std::intptr_t wParam, std::intptr_t lParam);

  void MouseDown(gui::Point point);
  void MouseMove(gui::Point point);
  void MouseUp();
  void Timer(int timer);
  // The mouse was taken away, by a dialog box say: as a release, without repainting.
  void CancelMode();
  void EnableChanged(bool enabled);

  SpinPicture Picture() const;

  std::uint32_t Style() const { return style_; }
  SpinRange Range() const { return range_; }
  std::uint16_t Position() const { return position_; }
  std::uint16_t State() const { return state_; }
  bool IsVertical() const { return (style_ & kSpinVertical) != 0; }

 private:
  void Step(int code);
  void Scroll(int code);
  bool InPressedArrow(gui::Point point) const;
  void StopRepeating();
  SpinColours Colours() const;

  gui::ControlWindow& window_;
  DialogAssociate dialog_;
  SpinAssociate* associate_;
  std::uint32_t style_ = 0;
  SpinRange range_;
  std::uint16_t position_ = 5;
  std::uint16_t state_ = 0;
  std::array<std::int32_t, kSpinColourSlots> colours_;
};

// Reads "minimum,maximum,position"; a position outside the range is taken as its middle.
struct SpinSetting {
  SpinRange range;
  std::uint16_t position = 5;
  bool positionMoved = false;  // the text's position was outside the range
};
std::optional<SpinSetting> ParseSpinText(std::string_view text);

}  // namespace zdk::controls
