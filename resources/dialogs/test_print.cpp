// Offers a test print before the report itself, so that forms can be lined up in the printer.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label,
     "Print a test to check how the report sits on the paper, or go on with the whole report.", 8,
     8, 184, 26, 0},
    {1, ControlKind::DefaultButton, "&Test", 8, 42, 56, 14, kTabStop},
    {200, ControlKind::PushButton, "&Go on", 72, 42, 56, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 136, 42, 56, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kTestPrintDialog = {
    "DRunTest", "Test Print", 200, 62, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
