// The selection in words: for the query dialog's list of conditions, and for the QUERY function
// and the field that prints the selection.

#pragma once

#include <string>

#include "data/criteria/criteria_rows.h"

namespace zdk {

// One row, such as "and (AMOUNT is greater than 5".
std::string FormatConditionText(const Report& report, const SelectionCondition& row);

// "Include all records where " and every condition; empty without a selection or when the stored
// code is damaged.
std::string DescribeCriteria(const CriteriaContext& context, std::string_view code);

}  // namespace zdk
