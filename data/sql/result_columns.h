// How a column of a result set becomes a field: its type, width, decimals and format follow from
// the column's type class as the statement layer describes it.

#pragma once

#include <cstdint>

#include "model/field.h"

namespace zdk {

// The type classes kept in a field's column description. The first eight are the library's own.
namespace column_class {
constexpr int kFixedText = 1;
constexpr int kText = 2;
constexpr int kDecimal = 3;  // exact, with precision and scale
constexpr int kInteger32 = 4;
constexpr int kInteger16 = 5;
constexpr int kReal4 = 6;
constexpr int kReal8 = 7;
constexpr int kDate = 8;
constexpr int kLogical = 9;
constexpr int kMoney = 10;  // exact, shown as currency
constexpr int kUnusable = 255;

constexpr bool IsNumber(int type) { return (type >= kDecimal && type <= kReal8) || type == kMoney; }
constexpr bool IsText(int type) { return type < kDecimal || type > kMoney; }
}  // namespace column_class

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
