// The worksheet's own character set for column names. ANSI letters with accents, currency signs
// and line-drawing characters each have a place in it; the rest of ASCII stays as it is.

#pragma once

#include <string>
#include <string_view>

namespace zdk::worksheet_driver {

char AnsiToLics(char character);
std::string AnsiToLics(std::string_view text);

}  // namespace zdk::worksheet_driver
