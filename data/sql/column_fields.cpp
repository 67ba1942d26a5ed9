#include "data/sql/column_fields.h"

#include "expr/formula_scope.h"
#include "platform/gui/cursor.h"

namespace zdk {

ResultColumn ReadResultColumn(Statement& statement, int column) {
  return {.typeClass = statement.ColumnTypeClass(column),
          .sqlType = statement.ColumnSqlType(column),
          // The library counts no terminator; a field's column length does.
          .columnLength = statement.ColumnLength(column) + 1,
          .precision = statement.ColumnPrecision(column),
          .scale = statement.ColumnScale(column),
          .longText = statement.IsLongTextColumn(column),
          .dateUsable = statement.ColumnDateUsable(column)};
}

bool DescribeSqlExpressionColumn(Statement& statement, std::string_view text, FieldRecord& field,
                                 ProbeMode mode, bool fatal) {
  const gui::BusyCursor busy;
  std::string error;
  if (!statement.ExecuteText(text, fatal ? nullptr : &error)) return false;
  if (statement.ColumnCount() != 1) {
    statement.CloseOpenStatement();
    return false;
  }
  const ResultColumn column = ReadResultColumn(statement, 1);
  statement.CloseOpenStatement();

  // The column is described as a table's column would be; the field takes the description
  // without the marks that only a table's columns carry.
  FieldRecord described;
  if (!DescribeColumnField(column, described)) return false;
  // A date that the driver cannot deliver as one suits no field.
  if (column.typeClass == column_class::kDate && !column.dateUsable) return false;
  field.source = described.source;
  if (mode == ProbeMode::CheckType) return described.Type() == field.Type();
  field.typeWord.Replace(kValueTypeBits, TypeWordOf(described.Type()));
  field.displayWidth = described.displayWidth;
  field.decimals = described.decimals;
  field.displayFormat = described.displayFormat;
  return true;
}

}  // namespace zdk
