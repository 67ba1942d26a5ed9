// Asks where the report goes: to the preview, to the printer, or to an export.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Frame, "Send the report to", 8, 6, 144, 58, 0},
    {101, ControlKind::RadioButton, "Pre&view", 16, 20, 120, 10, kGroup | kTabStop},
    {102, ControlKind::RadioButton, "&Printer", 16, 34, 120, 10, 0},
    {103, ControlKind::RadioButton, "&Export", 16, 48, 120, 10, 0},
    {1, ControlKind::DefaultButton, "OK", 48, 72, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 102, 72, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kDestinationDialog = {
    "PRTDEST", "Destination", 160, 92, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
