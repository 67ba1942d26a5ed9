// Chooses the kind of export: a text file, an xBase table, a worksheet, or a registered type.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&Export to", 8, 6, 170, 9, 0},
    {1003, ControlKind::ListBox, "", 8, 17, 170, 88, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 184, 17, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 184, 35, 50, 14, kTabStop},
    {3, ControlKind::PushButton, "&Help", 184, 53, 50, 14, kTabStop},
    {1006, ControlKind::PushButton, "&Mail...", 184, 77, 50, 14, kTabStop | kHidden},
};

}  // namespace

extern const DialogTemplate kExportKindDialog = {
    "DEXPDLG", "Export", 240, 112, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
