// What a report needs of its fields because of what it prints: the run marks these needed, with
// what it selects and links by, before each data pass. Only needed fields get value buffers and
// are fetched or evaluated.

#pragma once

#include "model/report.h"

namespace zdk {

// No field is needed, and none keeps its previous value.
void ClearNeededMarks(Report& report);

// Whether a memo or text block may be read: one that is placed or already needed.
bool HasTextWindowFields(const Report& report);

// Marks the fields that are placed, that group, that decide whether a line prints or how many
// labels a record prints, and the sources of needed derived fields. While a text window may
// insert any field by name, every column of a table is needed too.
void MarkPrintedFieldsNeeded(Report& report);

// One round of needs that totals bring: the source of a needed total, and with `totals` while text
// windows exist, every total. Returns whether a field became needed, so that the caller can
// propagate the needs of formulas and come again until nothing changes.
bool MarkTotalSourcesNeeded(Report& report, bool totals);

// The fields that needed text blocks insert. Returns whether a field became needed.
bool MarkBlockReferencesNeeded(Report& report);

// Whether the selection field depends, through formulas, sources and totals, on a total or a field
// evaluated after totals that is not computed ahead; then records cannot be selected as they are
// read.
bool SelectionUsesLookAhead(const Report& report);

// Whether the selection field depends on a field computed ahead whose total resets at another
// level than the outermost level of the totals computed ahead.
bool SelectionUsesOtherLevel(const Report& report);

}  // namespace zdk
