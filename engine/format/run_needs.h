// Which fields a data pass needs, from everything that can need one: what the layout prints, the
// links between the tables, the sort keys, the part of the selection that the engine applies,
// the sources of totals and what formulas refer to. Only needed fields are selected, fetched and
// evaluated.

#pragma once

#include "data/report_data.h"

namespace zdk {

// With `totals`, every total while text windows exist (a text may insert any of them). With
// `all`, everything the run could read: the columns of the report's own statement, every sort
// key and the fields of every condition, and what formulas need even through the source.
void MarkNeededFields(ReportData& data, bool totals, bool all);

// What selecting the records needs: the selection field, or without one the fields of the stored
// criteria where the engine applies them, with all that those need through sources and formulas.
void MarkSelectionFieldsNeeded(ReportData& data);

// Ends the run when a user function that the report needs has not compiled.
void CheckLoadedFunctions(ReportData& data);

// Ends the run when something that it needs has not compiled: a calculated field, a total's
// condition or a user function.
void CheckRunCompiled(ReportData& data);

// The checks before the output, once the person at the screen may have changed the selection:
// everything compiled, and the sort keys, groups, totals and selection fitting together. A
// failure ends the run.
void CheckBeforeOutput(ReportData& data);

// The marking of a run, for the report's query and for the checks that whatever a run needs has
// compiled.
NeededFieldMarking RunNeedMarking(ReportData& data);

// Makes the report's query mark its fields so before each statement.
void InstallRunNeeds(ReportData& data);

}  // namespace zdk
