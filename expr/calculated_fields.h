// Fields that are made from a formula while the runtime runs.

#pragma once

#include <string_view>

#include "expr/formula_scope.h"

namespace zdk {

// Null when the formula does not compile.
FieldRecord* CreateCalculatedField(const FormulaScope& scope, std::string_view name,
                                   std::string_view formula);

// Makes Report::selectionField from the job's filter, if it has one. A bad filter is fatal.
void CreateSelectionField(const FormulaScope& scope);

}  // namespace zdk
