// Asks for the value of one parameter that the job leaves to the person at the screen.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "", 8, 8, 204, 20, 0},
    {101, ControlKind::Edit, "", 8, 30, 204, 12, kTabStop | kAutoScroll},
    {1, ControlKind::DefaultButton, "OK", 110, 50, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 164, 50, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kParameterDialog = {
    "DRIPARAM", "Report Parameter", 220, 70, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
