// What a Window is to Qt. Private to this folder.

#pragma once

#include <QWidget>

#include "platform/gui/window.h"

namespace zdk::gui {

struct Window::Native {
  QWidget widget;
};

inline QWidget* WidgetOf(const Window* window) {
  return window ? &window->native().widget : nullptr;
}

}  // namespace zdk::gui
