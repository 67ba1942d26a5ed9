// Formulas as SQL, so that the data source can select, join and sort by them.

#pragma once

#include "expr/formula_scope.h"

namespace zdk {

// Sets the field's SQL text, or clears it when the source cannot compute the formula.
bool ExpressionToSql(const FormulaScope& scope, FieldRecord& field);

void TranslateListedFieldsToSql(const FormulaScope& scope);

}  // namespace zdk
