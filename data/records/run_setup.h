// Whether the sort keys, groups, totals and selection of a report fit together.

#pragma once

#include "data/report_data.h"

namespace zdk {

// A misfit is fatal.
void ValidateRunSetup(const Report& report);

bool IsSortableField(const FieldRecord& field);
bool IsGroupableField(const FieldRecord& field);

// Marks as needed what the report prints, groups, selects or links by, and all that depends on it.
// `totals` includes the totals that a text block might insert. `all` includes what the data source
// could compute or apply by itself.
void MarkNeededFields(ReportData& data, bool totals, bool all);

// Ends the run unless the selection parses and everything that is needed has compiled.
void CheckBeforeOutput(ReportData& data);

}  // namespace zdk
