// Asks for the user name and password of a data source that refused to connect without them.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "", 8, 6, 184, 18, 0},
    {103, ControlKind::Label, "&User name:", 8, 30, 52, 9, 0},
    {101, ControlKind::Edit, "", 62, 28, 130, 12, kTabStop | kAutoScroll},
    {104, ControlKind::Label, "&Password:", 8, 46, 52, 9, 0},
    {102, ControlKind::Password, "", 62, 44, 130, 12, kTabStop | kAutoScroll},
    {1, ControlKind::DefaultButton, "OK", 88, 70, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 142, 70, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kLoginDialog = {
    "DLogin", "Log In", 200, 92, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
