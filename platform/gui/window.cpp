#include "platform/gui/window.h"

#include "platform/gui/qt_text.h"
#include "platform/gui/window_native.h"

namespace zdk::gui {

Window::Window(std::string_view title) : native_(std::make_unique<Native>()) { SetTitle(title); }

Window::~Window() = default;

void Window::SetTitle(std::string_view title) { native_->widget.setWindowTitle(ToQString(title)); }

}  // namespace zdk::gui
