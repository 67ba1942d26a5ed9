// What a report needs before its first output run, whatever the device: which fields keep the
// value of the record before, and the settings that older report files store another way.

#pragma once

#include "model/report.h"

namespace zdk {

// A field shown outside the detail and the report header prints after its record has passed, in a
// group footer, a page footer or the report footer, and so keeps the previous record's value; so
// does the condition of a line outside the detail band, and every field that such a text block
// inserts.
void MarkFieldsNeedingPreviousValue(Report& report);

// Reports before version 4 keep "the report footer has pages of its own" in the flags of its first
// line.
void ApplyOldSummaryOption(Report& report);

// Font styles of older files: one code from 0 to 7 for the combinations of bold, underline and
// italic, instead of a bit for each.
int ConvertOldFontStyle(int code);
int FontStyleToOld(int style);

}  // namespace zdk
