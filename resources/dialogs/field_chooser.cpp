// Chooses a field to compare another one with.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

// The column is stacked by hand: the list ends at 17 + 98 = 115, the check box runs from 119 to
// 129 and the buttons start at 134, so a taller list pushes down both.
constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&Fields", 8, 6, 164, 9, 0},
    {200, ControlKind::ListBox, "", 8, 17, 164, 98, kTabStop},
    {201, ControlKind::CheckBox, "Show &descriptions", 8, 119, 164, 10, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 14, 134, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 68, 134, 50, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 122, 134, 50, 14, kTabStop},
};

}  // namespace

// The buttons end at 134 + 14 = 148, 6 units above the bottom edge at 154.
extern const DialogTemplate kFieldChooserDialog = {
    "DQSelFld", "Choose a Field", 180, 154, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
