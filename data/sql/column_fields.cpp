#include "data/sql/column_fields.h"

#include <algorithm>

#include "base/messages.h"
#include "expr/formula_scope.h"

namespace zdk {

namespace {

constexpr int kMaxTextWidth = 254;
constexpr int kNumberWidth = 6;
constexpr int kDateWidth = 8;
constexpr int kLogicalWidth = 1;
constexpr int kMaxNumberWidth = 19;
constexpr int kMaxDecimals = 15;

void SetValueType(FieldRecord& field, ValueType type) {
  field.typeWord = field.typeWord.Without(kValueTypeBits) | TypeWordOf(type);
}

// Width and decimals of a number column; exact numbers take them from their precision and scale.
void ShapeNumber(Statement& statement, int column, FieldRecord& field, bool setType) {
  using namespace column_class;
  const int type = field.source.columnClass;
  if (setType) {
    SetValueType(field, ValueType::Number);
    field.displayWidth = kNumberWidth;
    field.decimals = 0;
    field.displayFormat.word = DisplayFormat::kNumber;
  }
  if (type != kDecimal && type != kMoney) return;
  const int precision = statement.ColumnPrecision(column);
  const int scale = statement.ColumnScale(column);
  field.source.precision = precision;
  field.source.scale = scale;
  field.source.columnLength = precision + 1;
  if (!setType) return;
  int width = std::min(precision, kMaxNumberWidth);
  int decimals =
      precision <= kMaxNumberWidth ? scale : std::max(0, scale - precision + kMaxNumberWidth);
  if (decimals > kMaxDecimals) {
    width -= decimals - kMaxDecimals;
    decimals = kMaxDecimals;
  }
  field.displayWidth = width;
  field.decimals = decimals;
  if (type == kMoney) field.displayFormat.word = DisplayFormat::kCurrency;
}

void DescribeColumn(Statement& statement, int column, FieldRecord& field) {
  field.source.columnClass = statement.ColumnTypeClass(column);
  field.source.sqlType = statement.ColumnSqlType(column);
  field.source.columnLength = statement.ColumnLength(column);
}

}  // namespace

bool CreateColumnFields(Statement& statement, Report& report, int slot, bool forStatement,
                        std::span<const std::string> names) {
  using namespace column_class;
  RelationSlot& table = *report.tables[slot];
  table.firstField = nullptr;
  table.fieldCount = 0;
  bool complete = true;
  const int count = statement.ColumnCount();
  for (int column = 1; column <= count; ++column) {
    const int type = statement.ColumnTypeClass(column);
    if (type == kUnusable) {
      if (forStatement) FatalError(Message::UnusableColumn);
      complete = false;
      continue;
    }
    FieldRecord& field = report.fields.CreateField();
    if (!table.firstField) table.firstField = &field;
    ++table.fieldCount;
    const std::size_t position = column - 1;
    field.name = position < names.size() ? names[position] : statement.ColumnName(column);
    if (field.name.size() > kMaxFieldName) field.name.resize(kMaxFieldName);
    field.tableSlot = slot;
    field.isColumn = true;
    field.typeWord = TypeBit::Needed;
    DescribeColumn(statement, column, field);
    field.optionWord.Set(OptionBit::FixedLength);

    if (IsText(type)) {
      const bool longText = statement.IsLongTextColumn(column);
      field.displayWidth = std::clamp(field.source.columnLength - 1, 0, kMaxTextWidth);
      --field.source.columnLength;
      field.displayFormat.word = longText ? DisplayFormat::kWrappedText : DisplayFormat::kText;
      if (type == kText || longText) field.optionWord.Clear(OptionBit::FixedLength);
    } else if (type == kDate) {
      field.optionWord.Clear(OptionBit::FixedLength);
      if (statement.ColumnDateUsable(column)) {
        SetValueType(field, ValueType::Date);
        field.displayWidth = kDateWidth;
        field.displayFormat.word = DisplayFormat::kDate;
      }
    } else if (type == kLogical) {
      SetValueType(field, ValueType::Logical);
      field.displayWidth = kLogicalWidth;
      field.displayFormat.word = DisplayFormat::kText;
    } else {
      ShapeNumber(statement, column, field, true);
    }
  }
  return complete;
}

bool DescribeSqlExpressionColumn(Statement& statement, std::string_view text, FieldRecord& field,
                                 ProbeMode mode, bool fatal) {
  using namespace column_class;
  std::string error;
  if (!statement.ExecuteText(text, fatal ? nullptr : &error)) return false;
  if (statement.ColumnCount() != 1) {
    statement.CloseOpenStatement();
    return false;
  }
  const bool setType = mode == ProbeMode::SetType;
  DescribeColumn(statement, 1, field);
  const int type = field.source.columnClass;
  const ValueType current = field.Type();
  bool fits = true;
  if (IsText(type)) {
    if (setType) {
      SetValueType(field, ValueType::Text);
      field.displayFormat.word = DisplayFormat::kText;
      field.displayWidth = std::clamp(field.source.columnLength - 1, 0, kMaxTextWidth);
    } else {
      fits = current == ValueType::Text;
    }
    --field.source.columnLength;
  } else if (type == kDate) {
    fits = statement.ColumnDateUsable(1) && (setType || current == ValueType::Date);
    if (fits && setType) {
      SetValueType(field, ValueType::Date);
      field.displayWidth = kDateWidth;
      field.displayFormat.word = DisplayFormat::kDate;
    }
  } else if (type == kLogical) {
    fits = setType || current == ValueType::Logical;
    if (setType) {
      SetValueType(field, ValueType::Logical);
      field.displayWidth = kLogicalWidth;
      field.displayFormat.word = DisplayFormat::kText;
    }
  } else {
    fits = setType || current == ValueType::Number;
    ShapeNumber(statement, 1, field, setType);
  }
  statement.CloseOpenStatement();
  return fits;
}

}  // namespace zdk
