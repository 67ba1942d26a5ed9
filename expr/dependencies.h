// Which fields and functions depend on which, and so the order in which they are evaluated.

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expr/formula_scope.h"

namespace zdk {

// Fills Report::lists. Returns the first field that depends on itself, or null.
FieldRecord* BuildEvaluationLists(const FormulaScope& scope);

// Marks as needed what the needed fields depend on, and says whether that was anything. Without
// `throughSql`, the inputs of a field that the data source computes are left out.
bool PropagateFieldNeeds(const FormulaScope& scope, bool throughSql);

// These look at the needed fields and the functions that they call.
bool UsesCopyFunction(const FormulaScope& scope);
FieldRecord* FindUncompiledCalcField(const Report& report);
std::optional<std::string> FindUncompiledUdf(const FormulaScope& scope);  // its name

// The outermost reset level of the totals computed ahead.
std::optional<Level> LowestLookAheadTotalLevel(const Report& report);

// The reset level of the total that the field's value comes from, or kNoLevel.
Level FieldDataLevel(const Report& report, const FieldRecord& field);

// The indexes of the fields that a formula or condition names.
std::vector<int> ReferencedFields(const CompiledCode& code);

// Qualifies, in the text of the formulas, the names that a table shares with another. Without a
// slot: the names that the columns which the report does not use share with other fields.
void ResolveDuplicateNames(const FormulaScope& scope, std::optional<int> slot);

}  // namespace zdk
