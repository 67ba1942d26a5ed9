// What goes with a field or a table that is removed: the fields derived from it, the totals taken
// of it, the formulas that name it, and through its links the tables that hang from it.
//
// The fields to remove start with kDependencyRoot; the marking turns every root into a field with
// TypeBit::DeleteMark and makes roots of what depends on it, until nothing more is found.

#pragma once

#include <functional>

#include "base/status.h"
#include "model/report.h"

namespace zdk {

// With `followRelations` a link field takes the tables that it links with it, and what hangs from
// those. With `refuseLinkFields` (and without following) a link field among them clears every mark
// and gives Status::FieldLinksTable.
Status MarkDependentFieldsEx(Report& report, bool followRelations, bool refuseLinkFields);

inline Status MarkDependentFieldsNoLinks(Report& report) {
  return MarkDependentFieldsEx(report, false, true);
}
inline Status MarkDependentFieldsLinked(Report& report, bool followRelations) {
  return MarkDependentFieldsEx(report, followRelations, !followRelations);
}
inline Status MarkDependentFields(Report& report) {
  return MarkDependentFieldsEx(report, false, false);
}

// Removes the fields of a table, every one or only its plain columns, with all that depends on
// them.
void MarkTableFieldsForRemoval(Report& report, int slot, bool all);

// For a slot in use: with `dropTable` the table goes too, and with it every field of it.
void RemoveTableFields(Report& report, int slot, bool dropTable);

// Whether removing the field would take with it a field that the run relies on while the field is
// needed: one computed ahead, a sort key, a group field or one that the selection uses. Such a loss
// also asks for the level file to be built again. `markNeeded` marks what the run needs; every
// removal mark is cleared again afterwards.
bool WouldRemoveNeededKey(Report& report, FieldRecord& field,
                          const std::function<void(Report&)>& markNeeded);

}  // namespace zdk
