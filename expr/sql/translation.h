// Formulas as SQL, so that the data source can select, join and sort by them. Every operator and
// built-in function goes through its template for the current source; a formula that uses anything
// without one, or whose SQL the source refuses, stays with the interpreter.

#pragma once

#include <optional>
#include <string>

#include "expr/formula_scope.h"

namespace zdk {

class SqlTemplates;

constexpr std::size_t kMaxFieldSqlText = 2000;

// The SQL of the code, or nothing when some part of it has no SQL form.
std::optional<std::string> TranslateCode(const FormulaScope& scope, const SqlTemplates& templates,
                                         const CompiledCode& code);

// Sets the field's SQL text when the source accepts it as a column that suits the field, and
// clears it otherwise. True when it is set.
bool ExpressionToSql(const FormulaScope& scope, FieldRecord& field);

// For every calculated field of the pass-constant and the record lists.
void TranslateListedFieldsToSql(const FormulaScope& scope);

}  // namespace zdk
