/*
 * Turns the description of one result column into a field's type, width, decimals and format.
 * DescribeColumnField first writes the values that the types share and then branches by type
 * class. The text and number helpers overwrite some of these values, so they must run after them.
 * A date that the driver cannot deliver as one is described as text.
 */
#include "data/sql/result_columns.h"

#include <algorithm>

namespace zdk {

namespace {

void DescribeText(const ResultColumn& column, FieldRecord& field) {
  field.typeWord.Replace(kValueTypeBits, TypeWordOf(ValueType::Text));
  // The length arrives with the terminator counted and is kept without it for text: 31 becomes 30.
  field.source.columnLength = column.columnLength - 1;
  field.displayWidth = std::clamp(column.columnLength - 1, 0, kMaxColumnTextWidth);
  field.displayFormat.word = column.longText ? DisplayFormat::kWrappedText : DisplayFormat::kText;
  if (column.typeClass == column_class::kText || column.longText) {
    field.optionWord.Clear(OptionBit::FixedLength);
  }
}

void DescribeNumber(const ResultColumn& column, FieldRecord& field) {
  field.typeWord.Replace(kValueTypeBits, TypeWordOf(ValueType::Number));
  field.displayWidth = 6;
  field.decimals = 0;
  field.displayFormat.word = DisplayFormat::kNumber;
  const bool exact =
      column.typeClass == column_class::kDecimal || column.typeClass == column_class::kMoney;
  if (!exact) return;
  const int p = column.precision;
  const int s = column.scale;
  // Precision 25 and scale 10 give width 19 and 10 - 25 + 19 = 4 decimals. Precision 19 and scale
  // 18 exceed the decimals' limit by 3, which leaves width 16 and 15 decimals.
  int width = std::min(p, kMaxColumnNumberWidth);
  // Digits that do not fit the width come off the decimals first.
  int decimals = p <= kMaxColumnNumberWidth ? s : std::max(0, s - p + kMaxColumnNumberWidth);
  if (decimals > kMaxColumnDecimals) {
    width -= decimals - kMaxColumnDecimals;
    decimals = kMaxColumnDecimals;
  }
  field.displayWidth = width;
  field.decimals = decimals;
  field.source.precision = p;
  field.source.scale = s;
  field.source.columnLength = p + 1;
  if (column.typeClass == column_class::kMoney) {
    field.displayFormat.word = DisplayFormat::kCurrency;
  }
}

}  // namespace

bool DescribeColumnField(const ResultColumn& column, FieldRecord& field) {
  if (column.typeClass == column_class::kUnusable) return false;
  field.source.columnClass = column.typeClass;
  field.source.sqlType = column.sqlType;
  field.source.columnLength = column.columnLength;
  field.typeWord.Set(TypeBit::Needed);
  field.optionWord.Set(OptionBit::FixedLength);
  field.decimals = 0;
  // IsText also accepts classes above kMoney, so an unknown class becomes text. kUnusable would
  // pass as well, hence its refusal before the first write.
  if (column_class::IsText(column.typeClass)) {
    DescribeText(column, field);
  } else if (column.typeClass == column_class::kDate) {
    field.optionWord.Clear(OptionBit::FixedLength);
    if (column.dateUsable) {
      field.typeWord.Replace(kValueTypeBits, TypeWordOf(ValueType::Date));
      field.displayWidth = 8;
      field.displayFormat.word = DisplayFormat::kDate;
    } else {
      DescribeText(column, field);
    }
  } else if (column.typeClass == column_class::kLogical) {
    field.typeWord.Replace(kValueTypeBits, TypeWordOf(ValueType::Logical));
    field.displayWidth = 1;
    field.displayFormat.word = DisplayFormat::kText;
  } else {
    DescribeNumber(column, field);
  }
  return true;
}

}  // namespace zdk
