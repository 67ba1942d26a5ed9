/*
 * Turns a kind of box into its icon, buttons and default, and works out where each part of a box
 * goes. The layout runs from the inside out: the icon fixes the text's left edge, the text sizes
 * the frame, the frame sizes the box, and the buttons are centred last. No widget is touched; the
 * text's size comes through the measureText callback.
 */
#include <algorithm>

#include "platform/gui/message_box.h"

namespace zdk::gui {
namespace {

constexpr BoxPart kIconPlace{15, 20, 0, 0};  // inside the frame
constexpr int kFrameLeft = 5;
constexpr int kFrameTop = 10;
constexpr int kTextTop = 20;
constexpr int kIconToText = 5;
constexpr int kFramePadding = 30;  // what the frame adds around the icon and the text together
constexpr int kTextToScreenEdge = 15;
constexpr int kOuterMargin = 10;
constexpr int kButtonGap = 10;

}  // namespace

MessageBoxStyle StyleOfMessageBox(MessageBoxType type) {
  using enum Button;
  switch (type) {
    case MessageBoxType::Exclamation:
      return {MessageIcon::Exclamation, {Ok}, Ok};
    case MessageBoxType::YesNoDefaultYes:
      return {MessageIcon::Question, {Yes, No}, Yes};
    case MessageBoxType::YesNoDefaultNo:
      return {MessageIcon::Question, {Yes, No}, No};
    case MessageBoxType::YesNoCancel:
      return {MessageIcon::Question, {Yes, No, Cancel}, Yes};
    case MessageBoxType::Information:
      return {MessageIcon::Information, {Ok}, Ok};
    case MessageBoxType::Stop:
      return {MessageIcon::Stop, {Ok}, Ok};
    case MessageBoxType::OkCancel:
      return {MessageIcon::Exclamation, {Ok, Cancel}, Cancel};
    case MessageBoxType::Ignore:
      return {MessageIcon::Stop, {Ok}, Ok};
  }
  // Reached when a stored number outside the enum was cast to the type: a plain OK box without an
  // icon.
  return {MessageIcon::None, {Ok}, Ok};
}

MessageBoxGeometry LayOutMessageBox(const MessageBoxMetrics& metrics) {
  MessageBoxGeometry geometry;
  // A count of zero or less still gets a place for one button.
  const int buttonCount = std::max(metrics.buttonCount, 1);

  geometry.icon = {kIconPlace.x, kIconPlace.y, metrics.icon.width, metrics.icon.height};
  const int textLeft = geometry.icon.Right() + kIconToText;

  // The text may take half the screen; a shorter one still spans the buttons.
  const BoxSize measured =
      metrics.measureText ? metrics.measureText(std::max(metrics.screen.width / 2 - textLeft, 1))
                          : BoxSize{};
  const int widest =
      metrics.screen.width - 3 * metrics.borderWidth - geometry.icon.Right() - kTextToScreenEdge;
  const int textWidth =
      std::min(std::max(measured.width, metrics.button.width * buttonCount + kIconToText), widest);
  // At least the icon's height, so that a single line of text cannot shrink the frame below the
  // icon.
  const int textHeight = std::max(measured.height, metrics.icon.height);
  geometry.text = {textLeft, kTextTop, textWidth, textHeight};

  // A 32-pixel icon and 165 pixels of text give a frame 227 wide that ends at 232, 15 past the
  // text.
  geometry.frame = {kFrameLeft, kFrameTop, metrics.icon.width + textWidth + kFramePadding,
                    textHeight + kFramePadding};

  const int buttonTop = geometry.frame.Bottom() + kOuterMargin;
  geometry.box = {geometry.frame.Right() + kOuterMargin,
                  buttonTop + metrics.button.height + kOuterMargin};

  // One row, centred on the box.
  const int rowWidth = buttonCount * metrics.button.width + (buttonCount - 1) * kButtonGap;
  // Two buttons 80 wide in a box of 242 make a row of 170, so they start at 121 - 85 = 36 and at
  // 126.
  int x = geometry.box.width / 2 - rowWidth / 2;
  for (int i = 0; i < buttonCount; ++i) {
    geometry.buttons.push_back({x, buttonTop, metrics.button.width, metrics.button.height});
    x += metrics.button.width + kButtonGap;
  }
  return geometry;
}

}  // namespace zdk::gui
