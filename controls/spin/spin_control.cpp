/*
 * Keeps a spin control's range, position, style bits and press state, and turns messages, mouse
 * events and timer ticks into changes of them. A press picks an arrow, steps once and starts a
 * timer; the ticks go on stepping until the release or a cancelled mode stops them. Steps and
 * position changes made by message reach the associate through Scroll, which sends position_ as it
 * stands, so the position has to be updated first. Picture turns the same state into fills and
 * changes nothing.
 */
#include "controls/spin/spin_control.h"

#include <charconv>
#include <limits>

namespace zdk::controls {
namespace {

// The answer to a null associate, a bad range or a position outside the range. A bad colour slot
// is answered with 0 instead.
constexpr std::intptr_t kRefused = -1;

// The same layout that SetRange reads from lParam: 0 to 9 becomes 0x00090000.
std::intptr_t PackRange(SpinRange range) {
  return std::intptr_t{range.minimum} | std::intptr_t{range.maximum} << 16;
}

// Leaves exactly one orientation bit set, so IsVertical can test just one of them. Vertical wins
// when both are given and is the default when neither is.
std::uint32_t OneOrientation(std::uint32_t style) {
  if ((style & kSpinVertical) && (style & kSpinHorizontal)) style &= ~kSpinHorizontal;
  if (!(style & (kSpinVertical | kSpinHorizontal))) style |= kSpinVertical;
  return style;
}

// Takes one number off the front of the text, together with the comma after it unless it is the
// last. From "3,7,5" the first call returns 3 and leaves "7,5". std::from_chars skips no blanks,
// so "3, 7,5" fails at the second number.
std::optional<std::uint16_t> ReadNumber(std::string_view& text, bool last) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value above 65535 is refused here; the cast at the end would otherwise wrap 65536 to 0.
  if (error != std::errc() || end == text.data() ||
      value > std::numeric_limits<std::uint16_t>::max()) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  // The last number must use up the text, so "0,9,5x" is refused.
  if (last) {
    if (!text.empty()) return std::nullopt;
  } else {
    if (text.empty() || text.front() != ',') return std::nullopt;
    text.remove_prefix(1);
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void DialogAssociate::SpinCommand(int, int command) {
  window_.Notify(gui::Notification::None, command);
}

// The direction is not passed on: the dialog gets the code and position packed into one parameter.
void DialogAssociate::SpinScroll(int, bool, int code, int position) {
  window_.Notify(gui::Notification::Changed, SpinScrollParameter(code, position));
}

std::optional<SpinSetting> ParseSpinText(std::string_view text) {
  const std::optional<std::uint16_t> minimum = ReadNumber(text, false);
  if (!minimum) return std::nullopt;
  const std::optional<std::uint16_t> maximum = ReadNumber(text, false);
  if (!maximum) return std::nullopt;
  const std::optional<std::uint16_t> position = ReadNumber(text, true);
  if (!position || *minimum > *maximum) return std::nullopt;
  SpinSetting setting{{*minimum, *maximum}, *position};
  // For "10,20,50" the position becomes 15 and positionMoved is set. The sum is computed as int,
  // so two large 16-bit limits cannot overflow it.
  if (*position < *minimum || *position > *maximum) {
    setting.position = static_cast<std::uint16_t>((*minimum + *maximum) / 2);
    setting.positionMoved = true;
  }
  return setting;
}

// Starts with the control's own dialog as associate. Text that cannot be read leaves the defaults,
// range 0 to 9 and position 5, and no associate is told of the starting values.
SpinControl::SpinControl(gui::ControlWindow& window, std::uint32_t style, std::string_view text)
    : window_(window), dialog_(window), associate_(&dialog_), style_(OneOrientation(style)) {
  colours_.fill(kDefaultSpinColour);
  if (style_ & kSpinTextHasRange) {
    if (const std::optional<SpinSetting> setting = ParseSpinText(text)) {
      range_ = setting->range;
      position_ = setting->position;
    }
  }
  if (!window.IsEnabled()) state_ |= kSpinDisabled;
}

std::intptr_t SpinControl::Message(SpinMessage message, std::intptr_t wParam,
                                   std::intptr_t lParam) {
  const auto flag = [&](std::uint32_t bit) -> std::intptr_t { return (style_ & bit) ? 1 : 0; };
  // Answers with the flag's old value; a wParam of zero clears the bit and any other value sets
  // it.
  const auto setFlag = [&](std::uint32_t bit) -> std::intptr_t {
    const std::intptr_t old = flag(bit);
    style_ = wParam ? style_ | bit : style_ & ~bit;
    return old;
  };
  switch (message) {
    case SpinMessage::SetAssociate: {
      // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the associate as wParam
      auto* associate = reinterpret_cast<SpinAssociate*>(wParam);
      // Refusing null keeps associate_ valid to call at all times, which is why Scroll does not
      // test it. The control does not own the associate, so it has to live until it is replaced or
      // the control goes.
      if (!associate) return kRefused;
      SpinAssociate* old = associate_;
      old->SpinCommand(window_.Id(), kSpinDissociated);
      associate_ = associate;
      associate_->SpinCommand(window_.Id(), kSpinAssociated);
      return reinterpret_cast<std::intptr_t>(old);
    }
    case SpinMessage::GetAssociate:
      return reinterpret_cast<std::intptr_t>(associate_);
    case SpinMessage::SetRange: {
      const SpinRange range{static_cast<std::uint16_t>(lParam & 0xFFFF),
                            static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF)};
      if (range.minimum >= range.maximum) return kRefused;
      const std::intptr_t old = PackRange(range_);
      // The associate hears of the change while range_ still holds the old limits.
      associate_->SpinCommand(window_.Id(), kSpinRangeChanged);
      range_ = range;
      // A position on or beyond a new limit moves to the middle: position 5 under a new range of 5
      // to 20 becomes 12. A position strictly inside stays, and no scroll is sent.
      if (position_ <= range_.minimum || position_ >= range_.maximum) {
        position_ = static_cast<std::uint16_t>((range_.minimum + range_.maximum) / 2);
        Scroll(kSpinThumbPosition);
      }
      return old;
    }
    case SpinMessage::GetRange:
      return PackRange(range_);
    case SpinMessage::SetPosition: {
      // Compared at full width before the cast, so 65541 is refused and not taken for 5. Both
      // limits are themselves allowed.
      if (wParam < range_.minimum || wParam > range_.maximum) return kRefused;
      const std::intptr_t old = position_;
      position_ = static_cast<std::uint16_t>(wParam);
      Scroll(kSpinThumbPosition);
      return old;
    }
    case SpinMessage::GetPosition:
      return position_;
    case SpinMessage::SetNoPegScroll:
      return setFlag(kSpinNoPegScroll);
    case SpinMessage::GetNoPegScroll:
      return flag(kSpinNoPegScroll);
    case SpinMessage::SetInvertRange:
      return setFlag(kSpinInvertRange);
    case SpinMessage::GetInvertRange:
      return flag(kSpinInvertRange);
    case SpinMessage::SetColour: {
      // The slot indexes colours_ directly, so it is checked first.
      if (wParam < 0 || wParam >= kSpinColourSlots) return 0;
      const std::intptr_t old = colours_[wParam];
      colours_[wParam] = static_cast<std::int32_t>(lParam);
      window_.Invalidate();
      return old;
    }
    case SpinMessage::GetColour:
      if (wParam < 0 || wParam >= kSpinColourSlots) return 0;
      return colours_[wParam];
  }
  return 0;
}

void SpinControl::MouseDown(gui::Point point) {
  if (state_ & kSpinDisabled) return;
  const gui::Rect client = window_.ClientRect();
  // In a client area from 0 to 20 the middle is 10: a press at 9 takes the first arrow, one at 10
  // the second.
  const bool first = IsVertical() ? point.y < (client.top + client.bottom) / 2
                                  : point.x < (client.left + client.right) / 2;
  state_ &= ~(kSpinMouseLeft | kSpinFirstPressed | kSpinSecondPressed);
  state_ |= first ? kSpinFirstPressed : kSpinSecondPressed;
  window_.Invalidate();
  Step(first ? kSpinLineUp : kSpinLineDown);
  window_.CaptureMouse(true);
  window_.StartTimer(kRepeatDelayTimer, kRepeatDelayMs);
}

void SpinControl::MouseMove(gui::Point point) {
  if (!(state_ & (kSpinFirstPressed | kSpinSecondPressed))) return;
  const bool left = !InPressedArrow(point);
  // Acts only when the pointer crosses the arrow's border, so that moving about inside it does not
  // repaint each time.
  if (left == ((state_ & kSpinMouseLeft) != 0)) return;
  state_ ^= kSpinMouseLeft;
  window_.Invalidate();
}

void SpinControl::MouseUp() {
  if (!(state_ & (kSpinFirstPressed | kSpinSecondPressed))) return;
  StopRepeating();
  window_.Invalidate();
}

void SpinControl::CancelMode() {
  if (state_ & (kSpinFirstPressed | kSpinSecondPressed)) StopRepeating();
}

void SpinControl::Timer(int timer) {
  // The first tick swaps the delay for the faster repeat timer and then steps as well, so a held
  // arrow steps at about 0, 400, 450 and 500 ms.
  if (timer == kRepeatDelayTimer) {
    window_.StopTimer(kRepeatDelayTimer);
    window_.StartTimer(kRepeatTimer, kRepeatIntervalMs);
  } else if (timer != kRepeatTimer) {
    return;
  }
  // The timer keeps running while the mouse is off the arrow, so stepping resumes on return
  // without a new delay.
  if (state_ & kSpinMouseLeft) return;
  if (state_ & kSpinFirstPressed) Step(kSpinLineUp);
  if (state_ & kSpinSecondPressed) Step(kSpinLineDown);
}

void SpinControl::EnableChanged(bool enabled) {
  state_ = enabled ? state_ & ~kSpinDisabled : state_ | kSpinDisabled;
  window_.Invalidate();
}

void SpinControl::StopRepeating() {
  // Either timer may be the one running, depending on how long the arrow was held, so both are
  // stopped.
  window_.StopTimer(kRepeatDelayTimer);
  window_.StopTimer(kRepeatTimer);
  window_.CaptureMouse(false);
  state_ &= ~(kSpinMouseLeft | kSpinFirstPressed | kSpinSecondPressed);
}

// The pressed arrow's half, and one pixel across the line between the halves.
bool SpinControl::InPressedArrow(gui::Point point) const {
  const gui::Rect client = window_.ClientRect();
  gui::Rect arrow = client;
  const bool first = (state_ & kSpinFirstPressed) != 0;
  if (IsVertical()) {
    // With a middle of 10 the first arrow reaches through 10 and the second starts at 9, so a
    // one-pixel slip over the line does not interrupt a press.
    const int middle = (client.top + client.bottom) / 2;
    (first ? arrow.bottom : arrow.top) = first ? middle + 1 : middle - 1;
  } else {
    const int middle = (client.left + client.right) / 2;
    (first ? arrow.right : arrow.left) = first ? middle + 1 : middle - 1;
  }
  return point.x >= arrow.left && point.x < arrow.right && point.y >= arrow.top &&
         point.y < arrow.bottom;
}

void SpinControl::Step(int code) {
  // Line down raises the position and line up lowers it; kSpinInvertRange swaps the two. From 5,
  // line up gives 4, or 6 when inverted. The associate still gets the code of the arrow that was
  // pressed.
  const bool up = (code == kSpinLineDown) != ((style_ & kSpinInvertRange) != 0);
  const bool pegged = up ? position_ >= range_.maximum : position_ <= range_.minimum;
  if (pegged) {
    // At the limit the position stays, but the associate is still told, unless kSpinNoPegScroll is
    // set.
    if (!(style_ & kSpinNoPegScroll)) Scroll(code);
    return;
  }
  position_ = static_cast<std::uint16_t>(up ? position_ + 1 : position_ - 1);
  Scroll(code);
}

void SpinControl::Scroll(int code) {
  associate_->SpinScroll(window_.Id(), IsVertical(), code, position_);
}

SpinColours SpinControl::Colours() const {
  SpinColours colours = DefaultSpinColours();
  // The order here defines what the slot numbers of SetColour and GetColour mean, so it must not
  // be changed on its own.
  Colour* slots[kSpinColourSlots] = {&colours.face, &colours.arrows, &colours.shadow,
                                     &colours.highlight, &colours.frame};
  for (int slot = 0; slot < kSpinColourSlots; ++slot) {
    if (colours_[slot] != kDefaultSpinColour) *slots[slot] = static_cast<Colour>(colours_[slot]);
  }
  return colours;
}

SpinPicture SpinControl::Picture() const {
  // The pressed bit stays set while the mouse is off the arrow, but the arrow is drawn raised
  // until it comes back.
  const bool inside = !(state_ & kSpinMouseLeft);
  return DrawSpin({.client = window_.ClientRect(),
                   .vertical = IsVertical(),
                   .firstSunken = (state_ & kSpinFirstPressed) && inside,
                   .secondSunken = (state_ & kSpinSecondPressed) && inside,
                   .disabled = (state_ & kSpinDisabled) != 0,
                   .colours = Colours()});
}

}  // namespace zdk::controls
