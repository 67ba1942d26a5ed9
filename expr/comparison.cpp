/*
 * Gives the sign of a comparison between two values of one type, matches a text against a pattern,
 * and tells whether a value is there. CompareTypedValues picks the comparison by type; its text
 * path and the pattern matcher share the step that turns hard blanks into blanks. That step may
 * return a view into a buffer on its caller's stack, so the view must not outlive the function
 * that owns the buffer. No state is kept between calls.
 */
#include "expr/comparison.h"

#include <array>
#include <cmath>
#include <limits>

#include "base/dates.h"
#include "base/text.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

// Numbers this close are equal. The doubles of two decimal numbers one part in 10^10 apart may lie
// a few rounding steps further apart than that, so those steps are allowed for too.
constexpr double kRelativeTolerance = 1e-10;
constexpr double kRepresentationSlack = 4 * std::numeric_limits<double>::epsilon();
constexpr char kHardBlank = '\xB7';

// Without trailing blanks and hard blanks.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == kHardBlank)) text.remove_suffix(1);
  return text;
}

// A copy with hard blanks as blanks, in a buffer of the caller's.
std::string_view WithBlanks(std::string_view text, std::array<char, kMaxTextLength>& buffer) {
  if (text.find(kHardBlank) == std::string_view::npos) return text;
  // The cut keeps the loop within the buffer. It applies to a text with a hard blank in it; one
  // without was returned uncopied and uncut above.
  text = text.substr(0, buffer.size());
  for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = text[i] == kHardBlank ? ' ' : text[i];
  return {buffer.data(), text.size()};
}

int Sign(auto difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

// On a match both views must move past the matched characters, because MatchFrom loops until the
// pattern is empty.
bool CharactersMatch(const Collation& collation, std::string_view& pattern,
                     std::string_view& text) {
  if (!collation.switches.identical) return collation.MatchCharacter(pattern, text);
  const bool same = collation.switches.compareIgnoresCase
                        ? os::AnsiLower(pattern.front()) == os::AnsiLower(text.front())
                        : pattern.front() == text.front();
  if (same) {
    pattern.remove_prefix(1);
    text.remove_prefix(1);
  }
  return same;
}

// Whether the text, from its start, matches the pattern, which holds no leading or trailing '*'.
bool MatchFrom(const Collation& collation, std::string_view pattern, std::string_view text,
               bool beginningIsEnough) {
  while (!pattern.empty()) {
    if (text.empty()) return false;
    if (pattern.front() == '?' || pattern.front() == kSqlAnyCharacter) {
      pattern.remove_prefix(1);
      text.remove_prefix(1);
      continue;
    }
    // Dropping the escape sends the next character straight to the literal comparison, even a '?'.
    // An escape that ends the pattern stands for itself.
    if (pattern.front() == kPatternEscape && pattern.size() > 1) pattern.remove_prefix(1);
    if (!CharactersMatch(collation, pattern, text)) return false;
  }
  // With the pattern used up, leftover text is accepted just when a trailing '*' was taken off.
  return beginningIsEnough || text.empty();
}

}  // namespace

int CompareNumbers(double first, double second) {
  if (IsMissingNumber(first)) first = 0;
  if (IsMissingNumber(second)) second = 0;
  // Past this line at least one number is not 0, so the division below has a nonzero divisor.
  if (first == second) return 0;
  const double larger = std::max(std::fabs(first), std::fabs(second));
  const double relative = std::fabs(first - second) / larger;
  // 100 and 100.000000001 differ by about 1e-11 of the larger, so they are equal. An infinite
  // operand, or a difference that overflows, gives a quotient that is not finite, and the plain
  // sign decides.
  if (std::isfinite(relative) && relative < kRelativeTolerance + kRepresentationSlack) return 0;
  return Sign(first - second);
}

int CompareDates(DayNumber first, DayNumber second) {
  if (first == kEmptyDate || second == kEmptyDate) {
    return first == second ? 0 : first == kEmptyDate ? -1 : 1;
  }
  // A first value that is no calendar day has no parts to compare, so the raw day numbers decide,
  // even against a partial date.
  if (!IsPartialDate(second) || !IsCalendarDay(first)) {
    return Sign(static_cast<std::int64_t>(first) - second);
  }
  const PartialDate parts = UnpackPartialDate(second);
  const CalendarDate date = DayNumberToDate(first);
  const CalendarDate today = DayNumberToDate(Today());
  auto comparePart = [](int own, int wanted, int current) {
    if (wanted == PartialDate::kAny) return 0;
    return Sign(own - (wanted == PartialDate::kCurrent ? current : wanted));
  };
  // The first part that differs decides, from year down to day. Against a partial date with just
  // the month 3 known, 15 April gives 0 for the year and then 4 - 3, so 1.
  if (const int sign = comparePart(date.year, parts.year, today.year)) return sign;
  if (const int sign = comparePart(date.month, parts.month, today.month)) return sign;
  return comparePart(date.day, parts.day, today.day);
}

int CompareTexts(const Collation& collation, std::string_view first, std::string_view second) {
  // Each text needs its own buffer, since both views are in use at once during the comparison.
  std::array<char, kMaxTextLength> firstBuffer;
  std::array<char, kMaxTextLength> secondBuffer;
  return collation.Compare(TrimBlanks(WithBlanks(first, firstBuffer)),
                           TrimBlanks(WithBlanks(second, secondBuffer)));
}

int CompareTypedValues(const Collation& collation, ValueType type, const FieldValue& first,
                       const FieldValue& second) {
  switch (type) {
    case ValueType::Number:
      return CompareNumbers(first.number, second.number);
    case ValueType::Logical:
      return Sign(static_cast<int>(first.logical) - static_cast<int>(second.logical));
    case ValueType::Date:
      return CompareDates(first.date, second.date);
    case ValueType::Text:
    case ValueType::Memo:
      break;
  }
  return CompareTexts(collation, first.text, second.text);
}

bool MatchFieldPattern(const Collation& collation, std::string_view pattern, std::string_view text,
                       bool wildcards) {
  std::array<char, kMaxTextLength> patternBuffer;
  pattern = WithBlanks(pattern, patternBuffer);
  if (pattern.empty()) return text.empty();
  if (!wildcards) return CompareTexts(collation, pattern, text) == 0;

  bool anywhere = false;
  if (pattern.front() == '*' || pattern.front() == kSqlAnyRun) {
    anywhere = true;
    pattern.remove_prefix(1);
  }
  bool beginningIsEnough = false;
  // A '*' right after the escape character stays in the pattern as a literal.
  if (!pattern.empty() && pattern.back() == '*' &&
      (pattern.size() < 2 || pattern[pattern.size() - 2] != kPatternEscape)) {
    beginningIsEnough = true;
    pattern.remove_suffix(1);
  }
  if (!anywhere) return MatchFrom(collation, pattern, text, beginningIsEnough);
  // The start at the very end counts too: for the pattern "*" nothing is left to match, and the
  // empty rest of the text there makes it match every text, even an empty one.
  for (std::size_t start = 0; start <= text.size(); ++start) {
    if (MatchFrom(collation, pattern, text.substr(start), beginningIsEnough)) return true;
  }
  return false;
}

bool IsFieldValuePresent(ValueType type, const FieldValue& value, RunContext& run) {
  // A hard blank is a blank here too.
  const auto hasCharacters = [](std::string_view text) { return !TrimRight(text).empty(); };
  switch (type) {
    case ValueType::Number:
      return value.number != 0 && !IsMissingNumber(value.number) && !IsInfiniteNumber(value.number);
    case ValueType::Logical:
      return value.logical;
    case ValueType::Date:
      return value.date != kEmptyDate && value.date != kInvalidDate;
    case ValueType::Text:
      return hasCharacters(value.text);
    case ValueType::Memo:
      // The null test must come first; a memo field without a memo counts as not there.
      return value.memo && hasCharacters(run.MemoText(*value.memo));
  }
  return false;
}

}  // namespace zdk
