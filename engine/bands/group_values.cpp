/*
 * Keeps a mark on each group field whose value has printed: the line composer tests it before
 * composing a field and sets it once the value has printed outside a measuring pass, and clearing
 * it lets the value show again.
 */
#include "engine/bands/group_values.h"

namespace zdk {

// Asked for every field that prints, so it walks the groups in use itself rather than first
// finding where they end.
int GroupLevelOfField(const Report& report, const FieldRecord& field) {
  const int source = field.IsDerived() ? field.sourceIndex : field.index;
  for (std::size_t level = 0; level < report.groups.size(); ++level) {
    const int groupField = report.groups[level].field;
    if (groupField == kNoField) break;
    // The first match wins, so a field that serves two groups counts for the lower level.
    if (groupField == field.index || groupField == source) return static_cast<int>(level) + 1;
  }
  return 0;
}

bool IsRepeatedGroupValue(const Report& report, const FieldRecord& field) {
  if (!field.stateByte.Has(StateBit::GroupValuePrinted)) return false;
  const int level = GroupLevelOfField(report, field);
  return level > 0 &&
         report.groups[static_cast<std::size_t>(level - 1)].flags.Has(GroupFlag::PrintValueOnce);
}

// Sets the mark whether or not the group prints its value once; IsRepeatedGroupValue weighs that
// flag.
void MarkGroupValuePrinted(const Report& report, FieldRecord& field) {
  if (GroupLevelOfField(report, field) > 0) field.stateByte.Set(StateBit::GroupValuePrinted);
}

void ClearGroupValueMarks(Report& report, int level) {
  for (FieldRecord& field : report.fields) {
    if (!field.stateByte.Has(StateBit::GroupValuePrinted)) continue;
    // Levels count from 0 here but from 1 in GroupLevelOfField: level 0 clears the fields that
    // yield 1.
    if (level == kAllGroupLevels || GroupLevelOfField(report, field) == level + 1)
      field.stateByte.Clear(StateBit::GroupValuePrinted);
  }
}

}  // namespace zdk
