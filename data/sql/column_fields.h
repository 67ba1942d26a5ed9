// The one column of a probe statement gives an SQL expression's field its type; the columns of a
// table or of the report's own statement are described by the same rules (data/sql/result_columns).

#pragma once

#include <string_view>

#include "data/sql/result_columns.h"
#include "data/sql/statement.h"

namespace zdk {

enum class ProbeMode;

// What the open statement says of one of its columns, counted from 1.
ResultColumn ReadResultColumn(Statement& statement, int column);

// Runs `text`, whose one result column is an SQL expression, and gives the field that column's
// type, or checks that the field's type can take it. False when the statement fails (the run ends
// instead when `fatal`), when it has more or fewer columns than one, or when the types do not fit.
bool DescribeSqlExpressionColumn(Statement& statement, std::string_view text, FieldRecord& field,
                                 ProbeMode mode, bool fatal);

}  // namespace zdk
