// The values of the fields while a report runs: which fields hold a value of their own, which
// share one, and which also keep the value of the record before.

#pragma once

#include "data/records/value_buffers.h"
#include "model/report.h"

namespace zdk {

// Empties the current and previous values of every needed field that holds one. The buffers
// themselves are the data layer's (data/records/value_buffers.h).
void ResetNeededValues(Report& report);

// Drops every value and every sharing.
void FreeFieldValueBuffers(Report& report);

}  // namespace zdk
