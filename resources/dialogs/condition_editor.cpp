// Edits one condition of the record selection: how it joins the one before, the field, the
// comparison and the values, with parentheses to group conditions.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {200, ControlKind::Label, "", 8, 6, 268, 18, 0},
    {101, ControlKind::Label, "&Join", 8, 28, 40, 9, 0},
    {201, ControlKind::DropDownList, "", 8, 38, 40, 60, kTabStop},
    {102, ControlKind::Label, "&(", 52, 28, 20, 9, 0},
    {202, ControlKind::Edit, "", 52, 38, 20, 12, kTabStop},
    {103, ControlKind::Label, "&Field", 76, 28, 110, 9, 0},
    {203, ControlKind::DropDownList, "", 76, 38, 110, 140, kTabStop},
    {104, ControlKind::Label, "C&omparison", 190, 28, 86, 9, 0},
    {204, ControlKind::DropDownList, "", 190, 38, 86, 140, kTabStop},
    {105, ControlKind::Label, "&Value", 8, 56, 192, 9, 0},
    {205, ControlKind::Edit, "", 8, 66, 192, 12, kTabStop | kAutoScroll},
    {106, ControlKind::Label, "&)", 204, 56, 20, 9, 0},
    {206, ControlKind::Edit, "", 204, 66, 20, 12, kTabStop},
    {207, ControlKind::PushButton, "Fie&ld...", 228, 65, 48, 14, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 118, 100, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 172, 100, 50, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 226, 100, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kConditionEditorDialog = {
    "DQEdit", "Condition", 284, 122, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
