// How values compare, in formulas and in selections alike. Each gives negative, zero or positive.

#pragma once

#include <string_view>

#include "base/collation.h"
#include "expr/run_context.h"

namespace zdk {

// Numbers that differ by less than one part in 10^10 are equal.
int CompareNumbers(double first, double second);

// The second may be a partial date.
int CompareDates(DayNumber first, DayNumber second);

// Trailing blanks do not count, and a hard blank is a blank.
int CompareTexts(const Collation& collation, std::string_view first, std::string_view second);

int CompareTypedValues(const Collation& collation, ValueType type, const FieldValue& first,
                       const FieldValue& second);

// Matches the text of a memo: against wildcards, or for equality.
bool MatchFieldPattern(const Collation& collation, std::string_view pattern, std::string_view text,
                       bool wildcards);

// Whether a value counts as true in a condition: not zero, not blank, not missing.
bool IsFieldValuePresent(ValueType type, const FieldValue& value, RunContext& run);

}  // namespace zdk
