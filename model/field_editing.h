// Adding and removing fields and text objects so that every index that refers to one stays true.

#pragma once

#include "model/report.h"

namespace zdk {

enum class DeleteOption : std::uint8_t {
  KeepReferences = 0x02,  // the caller mends the indexes itself
  KeepSources = 0x04,     // the source indexes of the other fields stay as they are
};

// Takes the field out of its table's count, off the evaluation lists, the page and the selection,
// and lowers every index above it: in relation links, in the sources of derived fields, totals and
// fields evaluated after totals, in sort keys, groups, line conditions, the label-count field and
// the criteria, and (through the expression layer's hook) in byte code, where a formula that used
// it loses its code. What named the field itself names none afterwards: a link, a sort key or a
// group on it is dropped, the later ones moving up. A field not in the list is an internal error.
void DeleteField(Report& report, FieldRecord& field, Flags<DeleteOption> options = {});

// Deletes every field with TypeBit::DeleteMark and clears the delete and dependency-root marks of
// the others. When a field that the report defines went, the evaluation lists are built again.
void DeleteMarkedFields(Report& report);

// The marked fields that are not derived and that the run needs or the report defines (every
// marked one that is not derived, with Report::countAllMarkedFields).
int CountMarkedFields(const Report& report);

// A further placement of `source`, at the end of the list, sharing its value.
FieldRecord& CreateDerivedField(Report& report, const FieldRecord& source);

// Drops a calculated field's formula, code and SQL text, or a total's condition and its code.
void FreeFieldParts(FieldRecord& field);

// Whether some total, or some derived field, is taken of the field at `index`.
bool HasTotalOn(const Report& report, int index);
bool HasDerivedOn(const Report& report, int index);

// Gives every derived field the name of the field at the end of its chain of sources.
void CopyBaseNames(Report& report);

TextObjectRecord& CreateTextObject(Report& report);

// Also takes it off the page. An object that the report does not hold is an internal error.
void DeleteTextObject(Report& report, TextObjectRecord& object);

}  // namespace zdk
