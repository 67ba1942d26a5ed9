/*
 * Checks the arithmetic that places the text, frame and buttons of a message box, and the icon and
 * buttons that go with each type. LayOut fills in fixed metrics and passes them to
 * LayOutMessageBox, with a function in place of real text measurement, so the expected pixels
 * depend on neither fonts nor screen. The style test is separate and goes through
 * StyleOfMessageBox alone.
 */
#include <gtest/gtest.h>

#include "platform/gui/message_box.h"

namespace zdk::gui {
namespace {

// A screen of 1000 by 800 pixels, a 32-pixel icon and buttons of 75 by 23; the text wants
// `textWidth` by `textHeight` but wraps at the width it is given.
MessageBoxGeometry LayOut(int buttonCount, int textWidth, int textHeight = 16) {
  MessageBoxMetrics metrics;
  metrics.screen = {1000, 800};
  metrics.icon = {32, 32};
  metrics.button = {75, 23};
  metrics.buttonCount = buttonCount;
  metrics.borderWidth = 3;
  // The height stays the same however narrow the text gets, so a test that expects wrapping passes
  // the wrapped height itself. The sizes are captured by value because the function is stored in
  // the metrics.
  metrics.measureText = [=](int maxWidth) {
    return BoxSize{std::min(textWidth, maxWidth), textHeight};
  };
  return LayOutMessageBox(metrics);
}

TEST(MessageBoxLayout, OneButtonIsCentredUnderTheText) {
  const MessageBoxGeometry box = LayOut(1, 300);
  // Icon at (15, 20) to 47, text from 52; the frame at (5, 10) is 32 + 300 + 30 wide.
  EXPECT_EQ(box.text.x, 52);
  EXPECT_EQ(box.text.width, 300);
  EXPECT_EQ(box.text.height, 32) << "at least the icon's height";
  EXPECT_EQ(box.frame.Right(), 367);
  // The frame ends at 5 + 362 = 367, and 10 pixels follow it.
  EXPECT_EQ(box.box.width, 377);
  ASSERT_EQ(box.buttons.size(), 1u);
  // Centred in the whole box: (377 - 75) / 2.
  EXPECT_EQ(box.buttons[0].x, 151);
  EXPECT_EQ(box.buttons[0].y, box.frame.Bottom() + 10);
  EXPECT_EQ(box.box.height, box.buttons[0].Bottom() + 10);
}

TEST(MessageBoxLayout, ButtonsSitTenPixelsApartAroundTheCentre) {
  for (const int count : {2, 3, 4}) {
    const MessageBoxGeometry box = LayOut(count, 10);
    ASSERT_EQ(box.buttons.size(), static_cast<std::size_t>(count));
    for (int i = 1; i < count; ++i) {
      EXPECT_EQ(box.buttons[i].x - box.buttons[i - 1].Right(), 10) << count;
    }
    const int leftMargin = box.buttons.front().x;
    const int rightMargin = box.box.width - box.buttons.back().Right();
    // An odd number of spare pixels cannot be halved evenly, so the margins may differ by one.
    EXPECT_LE(std::abs(leftMargin - rightMargin), 1) << count;
    EXPECT_GT(leftMargin, 0) << count;
  }
  // A short text still spans the row of buttons: 2 x 75 + 5.
  EXPECT_EQ(LayOut(2, 10).text.width, 155);
  // The frame ends at 5 + 32 + 155 + 30 = 222 and the box is 232 wide. The row takes 2 x 75 + 10 =
  // 160, which leaves 36 on each side.
  EXPECT_EQ(LayOut(2, 10).buttons[0].x, 36);
}

TEST(MessageBoxLayout, ALongTextWrapsAtHalfTheScreen) {
  const MessageBoxGeometry box = LayOut(1, 5000, 120);
  // The limit applies to the right edge, not the width: from 52 to 500 the text has 448 pixels.
  EXPECT_EQ(box.text.Right(), 500);
  EXPECT_EQ(box.text.height, 120);
  // The frame is 30 higher than the text.
  EXPECT_EQ(box.frame.height, 150);
}

TEST(MessageBoxLayout, EachTypeHasItsIconAndDefaultButton) {
  struct Case {
    MessageBoxType type;
    MessageIcon icon;
    Button defaultButton;
  };
  const Case cases[] = {
      {MessageBoxType::Exclamation, MessageIcon::Exclamation, Button::Ok},
      {MessageBoxType::YesNoDefaultYes, MessageIcon::Question, Button::Yes},
      {MessageBoxType::YesNoDefaultNo, MessageIcon::Question, Button::No},
      {MessageBoxType::YesNoCancel, MessageIcon::Question, Button::Yes},
      {MessageBoxType::Information, MessageIcon::Information, Button::Ok},
      {MessageBoxType::Stop, MessageIcon::Stop, Button::Ok},
      {MessageBoxType::OkCancel, MessageIcon::Exclamation, Button::Cancel},
      {MessageBoxType::Ignore, MessageIcon::Stop, Button::Ok},
  };
  for (const Case& test : cases) {
    const MessageBoxStyle style = StyleOfMessageBox(test.type);
    // The type is printed as a number to tell which row failed.
    EXPECT_EQ(style.icon, test.icon) << static_cast<int>(test.type);
    EXPECT_EQ(style.defaultButton, test.defaultButton) << static_cast<int>(test.type);
    EXPECT_NE(std::find(style.buttons.begin(), style.buttons.end(), test.defaultButton),
              style.buttons.end())
        << "the default is one of the box's buttons";
  }
}

}  // namespace
}  // namespace zdk::gui
