// How values compare, in formulas and in selections alike. Each gives negative, zero or positive.

#pragma once

#include <string_view>

#include "base/collation.h"
#include "expr/run_context.h"

namespace zdk {

// Numbers that differ by less than one part in 10^10 are equal; a missing number counts as 0.
int CompareNumbers(double first, double second);

// The empty date equals itself and comes before every other date. The second may be a partial
// date: then only its known parts count, and its "current" parts are today's.
int CompareDates(DayNumber first, DayNumber second);

// Trailing blanks do not count, and a hard blank is a blank.
int CompareTexts(const Collation& collation, std::string_view first, std::string_view second);

int CompareTypedValues(const Collation& collation, ValueType type, const FieldValue& first,
                       const FieldValue& second);

// Matches the text of a memo. With `wildcards` a leading '*' lets the pattern match anywhere, a
// trailing '*' lets it match a beginning, '?' stands for any character and the escape character
// makes the next one literal; without, the pattern must equal the text. An empty pattern matches
// only an empty text.
bool MatchFieldPattern(const Collation& collation, std::string_view pattern, std::string_view text,
                       bool wildcards);

// Whether a value is there: a number that is not 0, missing or infinite; a set logical; a date
// that is neither empty nor invalid; a text or memo with something besides white space.
bool IsFieldValuePresent(ValueType type, const FieldValue& value, RunContext& run);

}  // namespace zdk
