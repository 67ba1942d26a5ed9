// The site's data dictionary: descriptions, marks and formulas for the fields of its tables.

#pragma once

#include "expr/formula_scope.h"

namespace zdk {

// Applies the dictionary to a table that has just been opened, or with kConstantSlot to a report
// without one.
void ApplyDictionary(const FormulaScope& scope, int slot);

}  // namespace zdk
