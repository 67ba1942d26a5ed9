// The data sources that a connection can be made to.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

// The buttons share x = 142, 6 units right of the list, which ends at 8 + 128 = 136; a wider list
// needs the whole column moved.
constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&Data sources", 8, 6, 128, 9, 0},
    {200, ControlKind::ListBox, "", 8, 17, 128, 96, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 142, 17, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 142, 35, 50, 14, kTabStop},
    {201, ControlKind::PushButton, "&Sources...", 142, 59, 50, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 142, 77, 50, 14, kTabStop},
};

}  // namespace

// The margin at the right matches the 8 at the left: 142 + 50 = 192 of 200.
extern const DialogTemplate kDataSourcesDialog = {
    "DSlist", "Data Sources", 200, 120, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
