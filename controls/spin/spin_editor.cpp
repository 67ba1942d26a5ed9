/*
 * Describes the spin control to a dialog editor and runs the dialog that edits its style block.
 * Handle receives the dialog's events: Init copies the block into the controls through Fill, and
 * OK copies them back through Accept, which writes nothing until its checks have passed. The range
 * text goes through the same ParseSpinText as the control itself, so both agree on what is valid.
 * The dialog is reached only through SpinStyleView, so the logic here does not depend on a real
 * window.
 */
#include "controls/spin/spin_editor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "controls/spin/spin_control.h"

namespace zdk::controls {
namespace {

// Cuts the text to fit and always ends it with a zero: a 10-character text in 8 bytes keeps 7. The
// size must be at least 1, since size - 1 would wrap around at 0.
void CopyText(std::string_view text, char* destination, std::size_t size) {
  const std::size_t count = std::min(text.size(), size - 1);
  std::memcpy(destination, text.data(), count);
  destination[count] = '\0';
}

// The order matters: each label stands directly before its edit box, and the two radio buttons sit
// between one kGroup and the next, which makes them a group of their own. Controls with id 0 are
// never read or set.
constexpr std::array kStyleControls = {
    ControlTemplate{.id = 0,
                    .kind = ControlKind::Label,
                    .text = "&ID Value:",
                    .x = 6,
                    .y = 8,
                    .width = 40,
                    .height = 8,
                    .style = 0},
    ControlTemplate{
        .id = kStyleIdEdit, .kind = ControlKind::Edit, .x = 50, .y = 6, .width = 80, .height = 12},
    ControlTemplate{.id = 0,
                    .kind = ControlKind::Label,
                    .text = "&Text:",
                    .x = 6,
                    .y = 24,
                    .width = 40,
                    .height = 8,
                    .style = 0},
    ControlTemplate{.id = kStyleTextEdit,
                    .kind = ControlKind::Edit,
                    .x = 50,
                    .y = 22,
                    .width = 80,
                    .height = 12,
                    .style = kTabStop | kAutoScroll},
    ControlTemplate{.id = 0,
                    .kind = ControlKind::Frame,
                    .text = "Style",
                    .x = 6,
                    .y = 40,
                    .width = 124,
                    .height = 66,
                    .style = 0},
    ControlTemplate{.id = kStyleVertical,
                    .kind = ControlKind::RadioButton,
                    .text = "&Vertical",
                    .x = 12,
                    .y = 52,
                    .width = 54,
                    .height = 10,
                    .style = kGroup | kTabStop},
    ControlTemplate{.id = kStyleHorizontal,
                    .kind = ControlKind::RadioButton,
                    .text = "&Horizontal",
                    .x = 70,
                    .y = 52,
                    .width = 56,
                    .height = 10},
    ControlTemplate{.id = kStyleTextHasRange,
                    .kind = ControlKind::CheckBox,
                    .text = "Text Has &Range",
                    .x = 12,
                    .y = 66,
                    .width = 110,
                    .height = 10,
                    .style = kGroup | kTabStop},
    ControlTemplate{.id = kStyleNoPegScroll,
                    .kind = ControlKind::CheckBox,
                    .text = "&No Scroll Pegging",
                    .x = 12,
                    .y = 78,
                    .width = 110,
                    .height = 10},
    ControlTemplate{.id = kStyleInvertRange,
                    .kind = ControlKind::CheckBox,
                    .text = "&Invert Range",
                    .x = 12,
                    .y = 90,
                    .width = 110,
                    .height = 10},
    ControlTemplate{.id = gui::kOkButton,
                    .kind = ControlKind::DefaultButton,
                    .text = "OK",
                    .x = 138,
                    .y = 6,
                    .width = 50,
                    .height = 14},
    ControlTemplate{.id = gui::kCancelButton,
                    .kind = ControlKind::PushButton,
                    .text = "Cancel",
                    .x = 138,
                    .y = 24,
                    .width = 50,
                    .height = 14},
};

// Points into kStyleControls, which therefore has to be a static array; the count follows its
// size.
constexpr DialogTemplate kStyleTemplate{.name = "VQSPINSTYLE",
                                        .title = "VQSpinBox Control Style",
                                        .width = 194,
                                        .height = 112,
                                        .controls = kStyleControls.data(),
                                        .controlCount = std::ssize(kStyleControls)};

struct StyleCheck {
  int control;
  std::uint32_t bit;
};
// Fill and Accept both walk this table, so a new style flag needs one row here and a check box in
// kStyleControls to be both shown and saved.
constexpr std::array kStyleChecks = {StyleCheck{kStyleTextHasRange, kSpinTextHasRange},
                                     StyleCheck{kStyleNoPegScroll, kSpinNoPegScroll},
                                     StyleCheck{kStyleInvertRange, kSpinInvertRange}};

}  // namespace

void FillSpinInfo(SpinControlInfo& info) {
  // Clears the whole structure first, so the kinds and text bytes not set below are zero.
  info = SpinControlInfo{};
  info.version = kSpinInfoVersion;
  // Must match the number of kinds filled in below.
  info.kindCount = 2;
  CopyText(kSpinClassName, info.className, sizeof info.className);
  CopyText(kSpinTitle, info.title, sizeof info.title);
  info.kinds[0] = {11, 20, kChildVisibleWindow | kSpinVertical, {}};
  CopyText("Vertical", info.kinds[0].description, sizeof info.kinds[0].description);
  info.kinds[1] = {21, 12, kChildVisibleWindow | kSpinHorizontal, {}};
  CopyText("Horizontal", info.kinds[1].description, sizeof info.kinds[1].description);
}

// Builds the text part by part and skips a part that does not fit, while later ones are still
// tried. With size 34, "MSS_VERTICAL | " takes 15; the 19 characters of "MSS_TEXTHASRANGE | "
// would make 34 and are left out, but the 18 of "MSS_NOPEGSCROLL | " make 33 and go in.
std::string SpinFlagsText(std::uint32_t style, std::size_t size) {
  std::string text;
  const auto append = [&](std::string_view part) {
    // Strictly less, which leaves one byte for the closing zero.
    if (text.size() + part.size() < size) text += part;
  };
  append(style & kSpinHorizontal ? "MSS_HORIZONTAL | " : "MSS_VERTICAL | ");
  if (style & kSpinTextHasRange) append("MSS_TEXTHASRANGE | ");
  if (style & kSpinNoPegScroll) append("MSS_NOPEGSCROLL | ");
  if (style & kSpinInvertRange) append("MSS_INVERTRANGE | ");
  // Without the last part's bar.
  text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  return text;
}

const DialogTemplate& SpinStyleTemplate() { return kStyleTemplate; }

// Returns whether the event was dealt with. Cancel and Close both end with 0 and leave the block
// as it was.
bool SpinStyleEditor::Handle(SpinStyleView& view, const gui::DialogEvent& event) {
  switch (event.kind) {
    case gui::DialogEventKind::Init:
      Fill(view);
      return true;
    case gui::DialogEventKind::Close:
      view.End(0);
      return true;
    case gui::DialogEventKind::Command:
      break;
    default:
      return false;
  }
  switch (event.control) {
    case kStyleTextHasRange:
      // Checks the text when the box is turned on, not when it is turned off. The answer is not
      // used here, so the box stays checked even if the text is bad; OK checks it again.
      if (view.IsChecked(kStyleTextHasRange)) CheckRangeText(view);
      return true;
    case gui::kOkButton:
      Accept(view);
      return true;
    case gui::kCancelButton:
      view.End(0);
      return true;
    default:
      return false;
  }
}

void SpinStyleEditor::Fill(SpinStyleView& view) {
  // One byte longer than the size given to the callback and filled with zeros, so the text is
  // terminated even if all of those bytes are written. Without a callback the field starts empty.
  std::array<char, kStyleIdTextSize + 1> id{};
  if (textFromId_) textFromId_(block_.id, id.data(), kStyleIdTextSize);
  view.SetText(kStyleIdEdit, id.data());
  // The block's text may fill its array with no zero, so the search for the end stops at the
  // array's size.
  view.SetText(kStyleTextEdit,
               std::string_view(block_.text, strnlen(block_.text, sizeof block_.text)));
  // Vertical wins when both bits or neither are set, as it does in the control.
  const bool horizontal = (block_.style & kSpinHorizontal) && !(block_.style & kSpinVertical);
  view.SetChecked(kStyleVertical, !horizontal);
  view.SetChecked(kStyleHorizontal, horizontal);
  for (const StyleCheck& check : kStyleChecks) {
    view.SetChecked(check.control, (block_.style & check.bit) != 0);
  }
}

// Unreadable text gets a beep and false. A position outside the range, as in "0,9,12", gets a
// warning but still counts as valid.
bool SpinStyleEditor::CheckRangeText(SpinStyleView& view) {
  const std::string text = view.Text(kStyleTextEdit);
  const std::optional<SpinSetting> setting = ParseSpinText(text);
  if (!setting) {
    view.Beep();
    view.FocusAndSelect(kStyleTextEdit);
    return false;
  }
  // The control would take the middle of the range instead; the editor says so, and lets it be.
  if (setting->positionMoved) {
    view.Warn(kPositionOutOfRange, kSpinClassName);
    view.FocusAndSelect(kStyleTextEdit);
  }
  return true;
}

void SpinStyleEditor::Accept(SpinStyleView& view) {
  // The text needs to be a range only if the box is checked; otherwise it is stored as it is.
  // Returning without End keeps the dialog open for another try.
  if (view.IsChecked(kStyleTextHasRange) && !CheckRangeText(view)) return;
  // An id of 0 stands for failure, so without a callback OK cannot succeed.
  const std::uint32_t id = idFromText_ ? idFromText_(view.Text(kStyleIdEdit).c_str()) : 0;
  if (id == 0) return;
  std::uint32_t bits = view.IsChecked(kStyleHorizontal) ? kSpinHorizontal : kSpinVertical;
  for (const StyleCheck& check : kStyleChecks) {
    if (view.IsChecked(check.control)) bits |= check.bit;
  }
  // The high half of the style is kept and the low half replaced, which also clears flags whose
  // boxes were unchecked.
  block_.style = (block_.style & 0xFFFF0000u) | bits;
  // The number to store is in the high word: a result of 0x00640001 gives 100.
  block_.id = static_cast<std::uint16_t>(id >> 16);
  CopyText(view.Text(kStyleTextEdit), block_.text, sizeof block_.text);
  view.End(1);
}

}  // namespace zdk::controls
