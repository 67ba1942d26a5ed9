// The text of a number in an xBase numeric column: right-aligned in exactly the column's length,
// and stars when the number does not fit.

#pragma once

#include <string>

namespace zdk::xbase_driver {

std::string NumberText(double value, int length, int decimals);

}  // namespace zdk::xbase_driver
