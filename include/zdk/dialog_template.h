// A dialog as data: its title, size and controls, each with the number that the dialog's procedure
// knows it by. The resource library holds one for every dialog of the runtime, by name. Sizes are
// dialog units: a quarter of the dialog font's average character width across, an eighth of its
// height down.

#pragma once

#include <cstdint>

namespace zdk {

enum class ControlKind : std::uint8_t {
  Label,       // static text
  RightLabel,  // static text, right-aligned
  Frame,       // a group box
  PushButton,
  DefaultButton,  // Enter presses it
  CheckBox,
  RadioButton,  // a group starts with ControlStyle::Group
  Edit,
  Password,  // an edit whose characters are masked
  MultiLineEdit,
  ListBox,
  DropDownList,  // a combo box that only chooses
  ComboBox,      // a combo box that may also be typed in
  Icon,
  Custom,  // of a registered class, named by className
};

enum ControlStyle : std::uint32_t {
  kGroup = 0x1,  // begins a group of radio buttons, and a tab stop
  kTabStop = 0x2,
  kDisabled = 0x4,
  kHidden = 0x8,
  kReadOnly = 0x10,
  kSorted = 0x20,          // list boxes
  kMultipleSelect = 0x40,  // list boxes
  kNumber = 0x80,          // edits that take digits only
  kAutoScroll = 0x100,     // edits that scroll horizontally
};

struct ControlTemplate {
  int id = 0;
  ControlKind kind = ControlKind::Label;
  const char* text = "";  // ANSI; '&' marks the mnemonic
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::uint32_t style = kTabStop;
  const char* className = nullptr;  // for ControlKind::Custom
  std::uint32_t classStyle = 0;     // handed to a custom control unchanged
};

struct DialogTemplate {
  const char* name = "";
  const char* title = "";  // ANSI
  int width = 0;
  int height = 0;
  const ControlTemplate* controls = nullptr;
  int controlCount = 0;
};

}  // namespace zdk
