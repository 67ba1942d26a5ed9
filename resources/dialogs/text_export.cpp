// The options of a text export: its file, its character set and how the bands become lines.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

// kGroup on 203 and 205 starts a new group at each, so the choice of characters (203, 204) and the
// choice of lines (205, 206) stay independent. The second button of a pair carries no flags:
// giving it kGroup would cut the pair apart.
constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&File name:", 8, 8, 216, 9, 0},
    {1000, ControlKind::Edit, "", 8, 18, 216, 12, kTabStop | kAutoScroll},
    {101, ControlKind::Frame, "Characters", 8, 36, 104, 44, 0},
    {203, ControlKind::RadioButton, "&OEM (DOS)", 16, 49, 90, 10, kGroup | kTabStop},
    {204, ControlKind::RadioButton, "A&NSI (Windows)", 16, 63, 90, 10, 0},
    {102, ControlKind::Frame, "Lines", 120, 36, 104, 44, 0},
    {205, ControlKind::RadioButton, "As &laid out", 128, 49, 90, 10, kGroup | kTabStop},
    {206, ControlKind::RadioButton, "One &band a line", 128, 63, 90, 10, 0},
    {1, ControlKind::DefaultButton, "OK", 8, 90, 50, 14, kTabStop},
    {1001, ControlKind::PushButton, "E&xport", 63, 90, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 119, 90, 50, 14, kTabStop},
    {3, ControlKind::PushButton, "&Help", 174, 90, 50, 14, kTabStop},
};

}  // namespace

// FindDialogTemplate looks the dialog up by the first string. The height is the end of the button
// row, 90 + 14 = 104, plus 8.
extern const DialogTemplate kTextExportDialog = {
    "IDD_TEXT_EXPORT", "Text Export", 232, 112, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
