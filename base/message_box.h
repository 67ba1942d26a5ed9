// The runtime's message box: the resource library's template for the kind of box, with the text,
// the kind's icon and default button, and the box laid out to fit the text.

#pragma once

#include <string_view>

#include "platform/gui/message_box.h"

namespace zdk {

// Modal to `owner`, which may be null; gives the id of the button pressed, and Cancel when the
// box cannot be shown. Without a display the text is one line on standard error, and the default
// button answers. Help opens the section on messages and leaves the box open.
gui::Button ShowMessageBox(const gui::Window* owner, std::string_view text,
                           std::string_view caption, gui::MessageBoxType type);

}  // namespace zdk
