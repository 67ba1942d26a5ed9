// Fields from the columns of a statement: the columns of a table or of the report's own
// statement become fields of its slot, and the one column of a probe gives an SQL expression's
// field its type.

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/sql/statement.h"

namespace zdk {

enum class ProbeMode;

// A field for every column of the open statement, in column order, at the end of the field list;
// the slot's first field and count say which they are. `names` replaces the columns' own names
// position by position. A column of no usable type ends the run for a statement, and is left out
// for a table. False when the table had such a column.
bool CreateColumnFields(Statement& statement, Report& report, int slot, bool forStatement,
                        std::span<const std::string> names);

// Runs `text`, whose one result column is an SQL expression, and gives the field that column's
// type, or checks that the field's type can take it. False when the statement fails (the run ends
// instead when `fatal`), when it has more or fewer columns than one, or when the types do not fit.
bool DescribeSqlExpressionColumn(Statement& statement, std::string_view text, FieldRecord& field,
                                 ProbeMode mode, bool fatal);

}  // namespace zdk
