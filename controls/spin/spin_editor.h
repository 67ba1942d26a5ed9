// What a dialog editor needs to offer the spin control: a description of its two kinds, its
// style as source text, and a dialog that edits a control's style, number and text.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/dialog.h"
#include "zdk/controls.h"
#include "zdk/dialog_template.h"

namespace zdk::controls {

constexpr char kSpinTitle[] = "Tovalin Spin Box Custom Control";
constexpr char kPositionOutOfRange[] = "Specified position is out of range.";

void FillSpinInfo(SpinControlInfo& info);

// The style bits as the editor writes them into a dialog's source, such as
// "MSS_VERTICAL | MSS_INVERTRANGE"; a part that would not fit `size` bytes with the text's zero
// is left out.
std::string SpinFlagsText(std::uint32_t style, std::size_t size);

// The style dialog's controls.
constexpr int kStyleIdEdit = 100;
constexpr int kStyleTextEdit = 101;
constexpr int kStyleVertical = 102;
constexpr int kStyleHorizontal = 103;
constexpr int kStyleTextHasRange = 104;
constexpr int kStyleNoPegScroll = 105;
constexpr int kStyleInvertRange = 106;
constexpr std::size_t kStyleIdTextSize = 32;

const DialogTemplate& SpinStyleTemplate();

// What the style dialog's procedure does to its dialog.
class SpinStyleView {
 public:
  virtual ~SpinStyleView() = default;
  virtual std::string Text(int control) const = 0;
  virtual void SetText(int control, std::string_view text) = 0;
  virtual bool IsChecked(int control) const = 0;
  virtual void SetChecked(int control, bool checked) = 0;
  virtual void FocusAndSelect(int control) = 0;
  virtual void Beep() = 0;
  virtual void Warn(std::string_view text, std::string_view caption) = 0;
  virtual void End(int result) = 0;
};

// One run of the style dialog on a style block.
class SpinStyleEditor {
 public:
  SpinStyleEditor(SpinStyleBlock& block, SpinIdFromText idFromText, SpinTextFromId textFromId)
      : block_(block), idFromText_(idFromText), textFromId_(textFromId) {}

  // The dialog's procedure; it ends with 1 when the block was changed and 0 when cancelled.
  bool Handle(SpinStyleView& view, const gui::DialogEvent& event);

 private:
  void Fill(SpinStyleView& view);
  // False when the text holds no range, after saying so.
  bool CheckRangeText(SpinStyleView& view);
  void Accept(SpinStyleView& view);

  SpinStyleBlock& block_;
  SpinIdFromText idFromText_;
  SpinTextFromId textFromId_;
};

}  // namespace zdk::controls
