// INRANGE, INLIST, CASE, ERROR, ISNULL and LIKE: tests and choices among values.

#include "base/text.h"
#include "expr/builtins/executor_support.h"
#include "expr/comparison.h"

namespace zdk {
namespace {

constexpr std::uint8_t kTestedBits =
    static_cast<std::uint8_t>(NoValue::Error) | static_cast<std::uint8_t>(NoValue::Invalid);

// A text for comparing: protected blanks as blanks, trailing white space cut.
std::string_view PopComparedText(ValueStack& stack, TextBuffer& buffer) {
  return TrimTrailing(PopPlainText(stack, buffer));
}

int InRange(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  bool inside;
  if (stack.TopIsNumber()) {
    const double high = stack.PopNumber();
    const double low = stack.PopNumber();
    const double x = stack.PopNumber();
    inside = CompareNumbers(x, low) >= 0 && CompareNumbers(x, high) <= 0;
  } else if (stack.TopIsText()) {
    const std::string_view high = PopComparedText(stack, evaluation.c);
    const std::string_view low = PopComparedText(stack, evaluation.b);
    const std::string_view x = PopComparedText(stack, evaluation.a);
    inside = evaluation.CompareText(x, low) >= 0 && evaluation.CompareText(x, high) <= 0;
  } else {
    const DayNumber high = stack.PopDate();
    const DayNumber low = stack.PopDate();
    const DayNumber x = stack.PopCheckedDate();
    inside = CompareDates(x, low) >= 0 && CompareDates(x, high) <= 0;
  }
  stack.PushNumber(inside ? 1.0 : 0.0);
  return kExecuted;
}

// The position of the last candidate that equals the first argument; only the first argument's
// bits go with the result.
int InList(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  const int candidates = evaluation.argumentCount - 1;
  if (candidates < 0) return kMalformedCall;
  stack.MoveEntryToTop(candidates);
  const std::uint8_t before = stack.pending;
  int position = 0;
  if (stack.TopIsNumber()) {
    const double x = stack.PopNumber();
    const std::uint8_t bits = stack.pending;
    for (int i = candidates; i >= 1; --i) {
      if (position == 0 && stack.PopNumber() == x) {
        position = i;
      } else if (position != 0) {
        stack.Drop();
      }
    }
    stack.pending = bits;
  } else if (stack.TopIsText()) {
    const std::string_view x = PopComparedText(stack, evaluation.d);
    const std::uint8_t bits = stack.pending;
    for (int i = candidates; i >= 1; --i) {
      if (position != 0) {
        stack.Drop();
      } else if (evaluation.CompareText(x, PopComparedText(stack, evaluation.a)) == 0) {
        position = i;
      }
    }
    stack.pending = bits;
  } else {
    const DayNumber x = stack.PopCheckedDate();
    const std::uint8_t bits = stack.pending;
    for (int i = candidates; i >= 1; --i) {
      if (position != 0) {
        stack.Drop();
      } else if (CompareDates(x, stack.PopDate()) == 0) {
        position = i;
      }
    }
    stack.pending = bits;
  }
  stack.pending |= before;
  stack.PushNumber(position);
  return kExecuted;
}

// A value of CASE kept while the pairs are tried.
struct Choice {
  enum class Kind { Number, Text, Date, Memo, EmptyMemo } kind = Kind::Number;
  double number = 0;
  DayNumber date = 0;
  const FieldRecord* memo = nullptr;
  bool previous = false;
  std::uint8_t bits = 0;
};

// Pops the top entry as a result of CASE, a text into `text`.
// A tested value pops a date as a checked one.
Choice PopChoice(ValueStack& stack, TextBuffer& text, bool tested = false) {
  Choice choice;
  choice.bits = stack.TopBits();
  if (stack.TopIsNumber()) {
    choice.number = stack.PopNumber();
  } else if (stack.TopIsText()) {
    choice.kind = Choice::Kind::Text;
    stack.PopText(text);
  } else if (stack.TopIsMemo()) {
    choice.previous = stack.TopIsPrevious();
    choice.memo = stack.TopField();
    choice.kind = choice.memo ? Choice::Kind::Memo : Choice::Kind::EmptyMemo;
    stack.Drop();
  } else {
    choice.kind = Choice::Kind::Date;
    choice.date = tested ? stack.PopCheckedDate() : stack.PopDate();
  }
  return choice;
}

void PushChoice(ValueStack& stack, const Choice& choice, const TextBuffer& text) {
  switch (choice.kind) {
    case Choice::Kind::Number:
      stack.PushNumber(choice.number);
      break;
    case Choice::Kind::Text:
      stack.PushText(text.View());
      break;
    case Choice::Kind::Date:
      stack.PushDate(choice.date);
      break;
    case Choice::Kind::Memo:
      stack.PushFieldResult(*choice.memo, choice.previous);
      break;
    case Choice::Kind::EmptyMemo:
      stack.PushEmptyMemo();
      break;
  }
}

// The result of the last pair whose value equals the selector, or else the default. The result
// carries the bits of the selector and of the chosen result.
int Case(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  const int count = evaluation.argumentCount;
  if (count < 2 || count % 2 != 0) return kMalformedCall;
  const std::uint8_t before = stack.pending;
  stack.MoveEntryToTop(count - 1);
  const Choice selector = PopChoice(stack, evaluation.d, true);
  Choice result = PopChoice(stack, evaluation.result);
  bool chosen = false;
  for (int pair = (count - 2) / 2; pair >= 1; --pair) {
    if (chosen) {
      stack.Drop();
      stack.Drop();
      continue;
    }
    // The value above a copy of the selector, the result beneath them.
    stack.MoveEntryToTop(1);
    stack.pending = selector.bits;
    PushChoice(stack, selector, evaluation.d);
    stack.MoveEntryToTop(1);
    if (evaluation.ValuesEqual()) {
      result = PopChoice(stack, evaluation.result);
      chosen = true;
    } else {
      stack.Drop();
    }
  }
  stack.pending = before | selector.bits | result.bits;
  PushChoice(stack, result, evaluation.result);
  return kExecuted;
}

// Whether the argument has an error or is invalid. The result itself carries no bits.
int Error(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  stack.pending = 0;
  if (stack.TopIsDate()) {
    stack.PopCheckedDate();
  } else {
    stack.Drop();
  }
  const bool error = (stack.pending & kTestedBits) != 0;
  stack.pending = 0;
  stack.PushNumber(error ? 1.0 : 0.0);
  return kExecuted;
}

// The field's column had no value. That is what the function asks, so the field's own no-value
// bits do not make its answer empty.
int IsNull(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  const std::uint8_t before = stack.pending;
  const FieldRecord* field = stack.TopField();
  stack.Drop();
  stack.pending = before;
  stack.PushNumber(field && field->stateByte.Has(StateBit::Null) ? 1.0 : 0.0);
  return kExecuted;
}

int Like(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  bool matches;
  if (stack.TopIsMemo()) {
    const std::string_view memo = evaluation.PopMemoText();
    const std::string_view pattern = PopComparedText(stack, evaluation.a);
    matches = MatchFieldPattern(evaluation.collation, pattern, memo, true);
  } else {
    const std::string_view pattern = PopComparedText(stack, evaluation.b);
    const std::string_view text = PopComparedText(stack, evaluation.a);
    matches = evaluation.collation.MatchLikePattern(pattern, text);
  }
  stack.PushNumber(matches ? 1.0 : 0.0);
  return kExecuted;
}

}  // namespace

void AddChoiceExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::INRANGE)] = InRange;
  table[SlotOf(BuiltinSlot::INLIST)] = InList;
  table[SlotOf(BuiltinSlot::CASE)] = Case;
  table[SlotOf(BuiltinSlot::ERROR)] = Error;
  table[SlotOf(BuiltinSlot::ISNULL)] = IsNull;
  table[SlotOf(BuiltinSlot::LIKE)] = Like;
}

}  // namespace zdk
