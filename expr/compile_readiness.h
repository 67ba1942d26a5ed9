// Whether everything that a run needs has compiled: a formula, a condition or a user function that
// did not compile when the report loaded must not be met while the records are read.

#pragma once

#include <functional>

#include "expr/udf_library.h"
#include "model/report.h"

namespace zdk {

// Marks the fields that the run needs (TypeBit::Needed). The engine gives its own marking.
using NeededFieldMarking = std::function<void(Report& report)>;

// The first needed field, not derived, that is a calculated field without code or a total whose
// condition has text but no code; null when there is none. Marks the needed fields first.
FieldRecord* FindUncompiledCalcField(Report& report, const NeededFieldMarking& markNeeded);

// The first user function that a needed field calls, directly or through other functions, and that
// has no code; null when there is none. Marks the needed fields and the functions in use first.
const UdfRecord* FindUncompiledUdf(Report& report, UdfLibrary& functions,
                                   const NeededFieldMarking& markNeeded);
// The same for a library that every report of the process shares, whose records it leaves as they
// are.
const UdfRecord* FindUncompiledUdf(Report& report, const UdfLibrary& functions,
                                   const NeededFieldMarking& markNeeded);

}  // namespace zdk
