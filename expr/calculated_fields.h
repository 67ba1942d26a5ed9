// Fields that are made from a formula while the runtime runs: a calculated field that a dictionary
// or a job adds, and the field that holds the job's filter.

#pragma once

#include <string_view>

#include "expr/formula_scope.h"

namespace zdk {

// A needed calculated field of that name at the end of the list, not placed on the page, with its
// code, type and width, and room after its formula for the names to be written in full; the
// evaluation lists are built again. Null, and no field, when the formula does not compile.
FieldRecord* CreateCalculatedField(const FormulaScope& scope, std::string_view name,
                                   std::string_view formula);

// Makes Report::selectionField from the job's filter, if it has one, and builds the evaluation
// lists again. A filter that does not compile, is not a condition, or uses totals other than those
// computed ahead at the outermost level ends the run.
void CreateSelectionField(const FormulaScope& scope);

// Takes the filter's field away again, if there is one.
void DeleteSelectionField(Report& report);

}  // namespace zdk
