// The values of the fields while a report runs: which fields hold a value of their own, which
// share one, and which also keep the value of the record before.

#pragma once

#include "model/report.h"

namespace zdk {

// Empties a field's value: the missing number, false, the empty date, an empty text; a memo also
// starts its reader again and drops its continuation, keeping what lasts across resets.
void ResetRunValue(FieldRecord& field);

// Empties the values of every needed field that holds one.
void ResetNeededValues(Report& report);

// Gives every needed field its value: its own, or for a derived field its source's, which then is
// needed too and keeps a previous value when the derived field wants one. Texts get their full room
// now, so that no record makes them grow. Rebuilds the evaluation lists when fields are derived.
void AllocRunValueBuffers(Report& report);

// Drops every value and every sharing.
void FreeFieldValueBuffers(Report& report);

}  // namespace zdk
