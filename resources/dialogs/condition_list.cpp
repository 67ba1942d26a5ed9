// The list of conditions that select the records of a report.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

// Each row gives id, kind, text, x, y, width, height and flags. The bottom buttons are spaced by
// hand: OK ends at 86 + 50 = 136, 4 units before Cancel at 140, so a wider button means moving its
// neighbours.
constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&Conditions", 8, 6, 180, 9, 0},
    {200, ControlKind::ListBox, "", 8, 17, 180, 106, kTabStop},
    {201, ControlKind::PushButton, "&Insert...", 196, 17, 56, 14, kTabStop},
    {202, ControlKind::PushButton, "&Append...", 196, 35, 56, 14, kTabStop},
    {203, ControlKind::PushButton, "&Edit...", 196, 53, 56, 14, kTabStop},
    {204, ControlKind::PushButton, "&Delete", 196, 71, 56, 14, kTabStop},
    {206, ControlKind::PushButton, "&Test", 196, 95, 56, 14, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 86, 132, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 140, 132, 50, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 202, 132, 50, 14, kTabStop},
};

}  // namespace

// The right column ends at 196 + 56 = 252, which leaves a margin of 8 in the width of 260.
extern const DialogTemplate kConditionListDialog = {
    "DQList", "Record Selection", 260, 152, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
