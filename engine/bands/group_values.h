// A group's value printed once: a group field whose group asks for it shows its value on the
// first line that prints it within the group, and again only after the group changes or a new
// page starts.

#pragma once

#include "model/report.h"

namespace zdk {

// 1 + the group level whose field is `field` or the field that `field` copies; 0 for none.
int GroupLevelOfField(const Report& report, const FieldRecord& field);

// Whether the field's value has printed already within its group, whose group asks for that.
bool IsRepeatedGroupValue(const Report& report, const FieldRecord& field);

// Remembers that a group field has printed its value.
void MarkGroupValuePrinted(const Report& report, FieldRecord& field);

// The group fields of `level`, or of every level for kAllGroupLevels, print their value again.
constexpr int kAllGroupLevels = -1;
void ClearGroupValueMarks(Report& report, int level);

}  // namespace zdk
