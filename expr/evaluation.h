// What the interpreter and the built-in functions share while one expression is evaluated: the
// value stack, the text work buffers, and the ways in which values compare and count as true.
// All of it is made once, with the interpreter, so an evaluation allocates nothing.

#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/collation.h"
#include "base/dates.h"
#include "expr/run_context.h"
#include "expr/value_stack.h"
#include "model/report.h"

namespace zdk {

constexpr std::size_t kCallBufferSize = kMaxTextLength + 1 + 4096;

// A protected blank: shown as a blank, never broken at.
constexpr char kProtectedBlank = '\xB7';

// How letters of different case compare in a search: as the settings say, or as a function's
// optional case flag says (0 ignores case, anything else tells them apart).
enum class CaseRule { Setting, Ignore, Distinct };

class Evaluation {
 public:
  Evaluation(const Report& itsReport, RunContext& itsRun);
  Evaluation(const Evaluation&) = delete;

  ValueStack stack;
  const Report& report;
  RunContext& run;
  const Collation& collation;
  const DateOrder dateOrder;

  // The arguments of the built-in call that runs.
  int argumentCount = 0;

  // Work buffers for the texts of arguments and results.
  TextBuffer a, b, c, d, result;

  // Pop the right operand, then the left one, and push nothing.
  bool ValuesEqual();
  int CompareValues();  // the sign of left minus right

  // Pops a value and says whether it counts as true. Clears the pending bits first.
  bool PopCondition();

  // The text of the memo that the top entry refers to, popped; empty for an empty memo.
  std::string_view PopMemoText();

  // The current comparison of texts, with the collation's switches.
  int CompareText(std::string_view first, std::string_view second) const {
    return collation.Compare(first, second);
  }
  // As CompareText, but with letter case as the rule says.
  int CompareText(std::string_view first, std::string_view second, CaseRule rule) const;
  // Whether `sought` stands in `text` at `position`, compared over the length of `sought`.
  bool MatchesAt(std::string_view sought, std::string_view text, std::size_t position,
                 CaseRule rule) const;

  // A writable buffer of kCallBufferSize bytes, for outside functions. They are told of room for
  // the longest text and its zero; the rest guards against a function that writes too far.
  char* CallBuffer() { return callBuffer_.get(); }

 private:
  std::unique_ptr<char[]> callBuffer_;
};

// Turns every protected blank into a blank, in place.
void RestoreBlanks(TextBuffer& text);

// Without trailing white space and protected blanks.
std::string_view TrimTrailing(std::string_view text);

// Truncated toward zero, within the 32-bit range; not-a-number gives 0.
constexpr std::int32_t TruncateToWhole(double number) {
  if (!(number == number)) return 0;
  if (number <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (number >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(number);
}

// A day number moved by a count of days; a sum outside the 32-bit range is no day.
constexpr DayNumber AddToDay(DayNumber day, std::int64_t days) {
  const std::int64_t sum = static_cast<std::int64_t>(day) + days;
  if (sum > INT32_MAX || sum < INT32_MIN) return kInvalidDate;
  return static_cast<DayNumber>(sum);
}

}  // namespace zdk
