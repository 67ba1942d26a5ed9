// The open connections: one of them may become the current one, others may be opened or closed.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&Open connections", 8, 6, 132, 9, 0},
    {200, ControlKind::ListBox, "", 8, 17, 132, 96, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 148, 17, 56, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 148, 35, 56, 14, kTabStop},
    {201, ControlKind::PushButton, "&Connect...", 148, 59, 56, 14, kTabStop},
    {202, ControlKind::PushButton, "&Disconnect", 148, 77, 56, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 148, 99, 56, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kConnectionsDialog = {
    "CurConnect", "Connections", 212, 120, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
