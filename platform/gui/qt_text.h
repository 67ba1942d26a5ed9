// The runtime's ANSI text in and out of Qt. Private to this folder.

#pragma once

#include <QString>
#include <string_view>

#include "platform/os/code_page.h"

namespace zdk::gui {

inline QString ToQString(std::string_view ansi) {
  return QString::fromStdString(os::AnsiToUtf8(ansi));
}

}  // namespace zdk::gui
