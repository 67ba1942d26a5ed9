// The options of an export to an xBase table: its file and the band whose records it takes.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&File name:", 8, 8, 216, 9, 0},
    {1000, ControlKind::Edit, "", 8, 18, 216, 12, kTabStop | kAutoScroll},
    {101, ControlKind::Label, "&Records of:", 8, 36, 216, 9, 0},
    {210, ControlKind::DropDownList, "", 8, 46, 216, 120, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 8, 72, 50, 14, kTabStop},
    {1001, ControlKind::PushButton, "E&xport", 63, 72, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 119, 72, 50, 14, kTabStop},
    {3, ControlKind::PushButton, "&Help", 174, 72, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kXbaseExportDialog = {
    "IDD_XBASE_EXPORT", "xBase Export", 232, 94, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
