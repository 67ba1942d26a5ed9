// What a selection asks of the report's fields, and of its totals in particular.

#pragma once

#include <string>
#include <string_view>

#include "model/report.h"

namespace zdk {

bool CriteriaUseLookAheadField(const Report& report, std::string_view criteria);

// A total, or a field taken after totals, that is not computed ahead.
bool CriteriaUseSummaryField(const Report& report, std::string_view criteria);

// A look-ahead total, or a look-ahead field's total, of another level than the lowest that is
// computed ahead. False when none is.
bool CriteriaUseOtherLevelTotal(const Report& report, std::string_view criteria);

// A total, or a field taken after totals.
bool CriteriaUseTotals(const Report& report, std::string_view criteria);

// Marks every field that the selection names as needed.
void MarkCriteriaFields(Report& report, std::string_view criteria);

// After a report has loaded: each stored field id becomes the index of the field whose stored id
// it is, passing over the fields of the excluded slot. False when one matches none; it then names
// no field.
bool ResolveCriteriaFieldIds(const Report& report, std::string& criteria);

}  // namespace zdk
