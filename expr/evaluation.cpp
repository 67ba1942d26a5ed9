/*
 * Pops values from the stack shared with the interpreter and decides how they compare and whether
 * they count as true. The type of the top entry, which is the right operand, chooses the kind of
 * comparison, and the left operand is then popped as that kind. Texts have their protected blanks
 * restored and their trailing white space dropped before they are compared, so padding never
 * decides a result. The texts live in the work buffers of the Evaluation, so a view of one holds
 * only until that buffer is filled again.
 */
#include "expr/evaluation.h"

#include "expr/comparison.h"

namespace zdk {

void RestoreBlanks(TextBuffer& text) {
  for (std::size_t i = 0; i < text.Size(); ++i) {
    if (text[i] == kProtectedBlank) text[i] = ' ';
  }
}

std::string_view TrimTrailing(std::string_view text) {
  while (!text.empty() && (IsWhiteSpace(text.back()) || text.back() == kProtectedBlank)) {
    text.remove_suffix(1);
  }
  return text;
}

Evaluation::Evaluation(const Report& itsReport, RunContext& itsRun)
    : report(itsReport),
      run(itsRun),
      collation(itsReport.settings.collation),
      dateOrder(SetupDateOrder(itsReport.formats.shortDateFormat)),
      callBuffer_(std::make_unique<char[]>(kCallBufferSize)) {}

// Only an explicit rule replaces the collation's case setting; its switch for identical comparison
// applies either way.
int Evaluation::CompareText(std::string_view first, std::string_view second, CaseRule rule) const {
  if (rule == CaseRule::Setting) return CompareText(first, second);
  return collation.CollateCompare(first, second, collation.switches.identical,
                                  rule == CaseRule::Ignore);
}

bool Evaluation::MatchesAt(std::string_view sought, std::string_view text, std::size_t position,
                           CaseRule rule) const {
  if (position + sought.size() > text.size()) return false;
  return CompareText(sought, text.substr(position, sought.size()), rule) == 0;
}

// The previous-value mark belongs to the top entry, so it is read before the pop removes that
// entry.
std::string_view Evaluation::PopMemoText() {
  const bool previous = stack.TopIsPrevious();
  const FieldRecord* field = stack.PopMemoField();
  const FieldValue& value = previous ? field->FormulaPreviousValue() : field->CurrentValue();
  return value.memo ? run.MemoText(*value.memo) : std::string_view();
}

bool Evaluation::ValuesEqual() {
  if (stack.TopIsNumber()) {
    const double right = stack.PopNumber();
    return CompareNumbers(stack.PopNumber(), right) == 0;
  }
  if (stack.TopIsText()) {
    stack.PopText(c);
    RestoreBlanks(c);
    // This view points into `c`, which is why the left text goes to `a`.
    const std::string_view right = TrimTrailing(c.View());
    if (stack.TopIsMemo()) {
      return MatchFieldPattern(collation, right, PopMemoText(), false);
    }
    stack.PopText(a);
    RestoreBlanks(a);
    return CompareText(right, TrimTrailing(a.View())) == 0;
  }
  const DayNumber right = stack.PopDate();
  return CompareDates(stack.PopDate(), right) == 0;
}

int Evaluation::CompareValues() {
  if (stack.TopIsNumber()) {
    const double right = stack.PopNumber();
    return CompareNumbers(stack.PopNumber(), right);
  }
  if (stack.TopIsText()) {
    stack.PopText(b);
    stack.PopText(a);
    RestoreBlanks(a);
    RestoreBlanks(b);
    // The right text is passed first, so the sign is turned round afterwards: for left "A" and
    // right "B" the comparison is positive and the result is -1.
    const int sign = CompareText(TrimTrailing(b.View()), TrimTrailing(a.View()));
    return sign < 0 ? 1 : sign > 0 ? -1 : 0;
  }
  // An empty date takes part in the ordering as day 0, so two empty dates are equal.
  auto asDay = [](DayNumber day) { return day == kEmptyDate ? 0 : day; };
  const DayNumber right = asDay(stack.PopCheckedDate());
  const DayNumber left = asDay(stack.PopCheckedDate());
  return left < right ? -1 : left > right ? 1 : 0;
}

bool Evaluation::PopCondition() {
  stack.pending = 0;
  if (stack.TopIsNumber()) {
    const double number = stack.PopRawNumber();
    return number != 0 && !IsMissingNumber(number);
  }
  if (stack.TopIsText()) {
    stack.PopText(a);
    RestoreBlanks(a);
    return !TrimTrailing(a.View()).empty();
  }
  if (stack.TopIsMemo()) {
    // One character that is not white space makes a memo true, so the scan stops at the first.
    for (char character : PopMemoText()) {
      if (!IsWhiteSpace(character)) return true;
    }
    return false;
  }
  if (stack.TopIsDate()) return stack.PopDate() != kEmptyDate;
  stack.Drop();
  return false;
}

}  // namespace zdk
