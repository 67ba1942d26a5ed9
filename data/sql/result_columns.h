// How a column of a result set becomes a field: its type, width, decimals and format follow from
// the column's type class as the statement layer describes it.

#pragma once

#include <cstdint>

#include "model/field.h"

namespace zdk {

// The type classes of described columns.
enum class ColumnClass : int {
  Unusable = -1,
  FixedText = 1,
  VariableText = 2,
  Decimal = 3,  // exact, with precision and scale
  // 4 to 7 are the integer and floating-point classes.
  Date = 8,
  Logical = 9,
  Money = 10,  // exact, shown as currency
};

struct ResultColumn {
  int typeClass = 0;
  int sqlType = 0;
  std::int32_t columnLength = 0;  // with the room for a terminator
  int precision = 0;
  int scale = 0;
  bool longText = false;
  bool dateUsable = true;  // the driver delivers the column as a date
};

constexpr int kMaxColumnTextWidth = 254;
constexpr int kMaxColumnNumberWidth = 19;
constexpr int kMaxColumnDecimals = 15;

// Fills the field's type, width, decimals, format and column description. False for a column
// of no usable type, which leaves the field as it was.
bool DescribeColumnField(const ResultColumn& column, FieldRecord& field);

}  // namespace zdk
