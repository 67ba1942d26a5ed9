// The text of a number in an xBase numeric column: right-aligned in exactly the column's length,
// and stars when the number does not fit.

#pragma once

#include <span>

namespace zdk::xbase_driver {

// Fills the whole of `column`, which is the column's place in the record.
void WriteNumberText(std::span<char> column, double value, int decimals);

}  // namespace zdk::xbase_driver
