// A message box: the text, an icon, and its buttons. Its owner sizes it to the text.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {202, ControlKind::Frame, "", 6, 4, 208, 50, 0},
    {201, ControlKind::Icon, "question", 14, 14, 20, 20, 0},
    {200, ControlKind::Label, "", 42, 12, 164, 38, 0},
    {6, ControlKind::DefaultButton, "&Yes", 29, 60, 50, 14, kTabStop},
    {7, ControlKind::PushButton, "&No", 85, 60, 50, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 141, 60, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kYesNoYesBox = {
    "DYNY_Mess", "", 220, 80, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
