// Shows one section of the help text.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::MultiLineEdit, "", 8, 8, 244, 146, kTabStop | kReadOnly},
    {1, ControlKind::DefaultButton, "Close", 202, 162, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kHelpTextDialog = {
    "DHelp", "Help", 260, 182, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
