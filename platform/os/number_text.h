// Numbers as printf's "%.*f" writes them, rounded to the nearest and ties to even, without the C
// library's formatting: that costs more than anything else in writing a number, and it depends on
// the locale.

#pragma once

#include <string>

namespace zdk::os {

// Appends `number` with `decimals` places (none when negative), allocating only when `out` has to
// grow.
void AppendFixed(std::string& out, double number, int decimals);

// Writes the same text into [first, last) and returns its end; null, with the range left in any
// state, when the text does not fit. For callers that place the text themselves.
char* WriteFixed(char* first, char* last, double number, int decimals);

}  // namespace zdk::os
