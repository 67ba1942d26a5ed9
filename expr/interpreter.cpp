/*
 * Runs the byte code of a formula on a value stack and stores the value that is left in a
 * FieldValue. EvaluateExpression resets the state, Run executes instructions until the End of the
 * outermost code, and Finish converts the top entry to the result. User functions run in the same
 * loop: CallUdf puts the body in place of the current code and ReturnFromUdf puts the caller's
 * back, so nested calls do not nest C++ calls. No-value bits gather in the stack's pending bits,
 * and if some are left at the end the result is emptied and carries them.
 */
#include "expr/interpreter.h"

#include <cmath>
#include <utility>

#include "base/messages.h"
#include "expr/builtin_table.h"
#include "expr/builtins/executors.h"
#include "expr/comparison.h"
#include "expr/opcodes.h"

namespace zdk {
namespace {

constexpr std::uint8_t kErrorBit = static_cast<std::uint8_t>(NoValue::Error);
constexpr std::uint8_t kLogicalRow = 0x40;  // in a row's result type
constexpr double kPercent = 0.01;
constexpr std::uint8_t kAllBits = 0x07;

bool IsWhole(double number) { return std::floor(number) == number; }

// The empty value of each kind, for a value that has no-value bits.
void ClearResult(FieldValue& result) {
  result.number = 0.0;
  result.logical = false;
  result.date = 0;
  result.memo = nullptr;
  result.text.clear();
}

}  // namespace

// `stack_` is the evaluation's own stack, so the operators here and the built-in functions work on
// the same entries. `functions` may be null; every call of a user function then fails as unknown.
Interpreter::Interpreter(const FormulaScope& scope, RunContext& run, const UdfBodies* functions)
    : scope_(scope),
      functions_(functions),
      evaluation_(scope.report, run),
      stack_(evaluation_.stack) {}

// A literal does not take the bits of what was computed before it, and leaves them pending.
void Interpreter::PushLiteral(auto push) {
  const std::uint8_t pending = std::exchange(stack_.pending, 0);
  push();
  stack_.pending = pending;
}

EvaluationResult Interpreter::EvaluateExpression(std::string_view code, ValueType type,
                                                 FieldValue& result, std::size_t maxLength) {
  stack_.Reset();
  logical_ = previousLogical_ = textCut_ = previousMemo_ = false;
  depth_ = openArguments_ = 0;
  // Zero means no limit of the caller's own, and a larger limit is lowered to the longest text.
  if (maxLength == 0 || maxLength > kMaxTextLength) maxLength = kMaxTextLength;

  const EvaluationResult failure = Run(code);
  // Frames belong to one evaluation, however it ended.
  depth_ = openArguments_ = 0;
  // After a failure only the attribute bits of the result are written; its value stays as the
  // caller passed it.
  if (failure != EvaluationResult::Ok) {
    result.attributeBits = NoValueBits::FromStored(stack_.pending & kAllBits);
    return failure;
  }
  Finish(type, result, maxLength);
  // This comes after Finish, which may itself cut the text. A cut text is reported ahead of a
  // stack overflow when both happened.
  if (textCut_ || stack_.TextWasCut()) return EvaluationResult::TextCut;
  return stack_.Overflowed() ? EvaluationResult::StackOverflow : EvaluationResult::Ok;
}

EvaluationResult Interpreter::Run(std::string_view code) {
  std::size_t position = 0;
  for (;;) {
    // `logical_` describes only the instruction just executed. For True followed by End, True sets
    // it, and the step to End moves it to `previousLogical_`, where Finish learns that the number
    // is a truth value.
    previousLogical_ = std::exchange(logical_, false);
    InstructionDecoder decoder(code, position);
    const std::optional<Instruction> next = decoder.Next();
    if (!next) return EvaluationResult::BadCode;
    const Instruction& instruction = *next;
    // The position moves past the instruction before it is executed, so that jumps can replace it
    // and a call can save it as the place to return to.
    position = decoder.Position();

    using enum Opcode;
    switch (instruction.opcode) {
      case Plus:
      case Minus:
      case Divide:
      case Multiply: {
        // The right operand was pushed last and comes off first: for 7 - 2 the pops give 2, then
        // 7.
        const double right = stack_.PopNumber();
        const double left = stack_.PopNumber();
        double value = 0;
        switch (instruction.opcode) {
          case Plus:
            value = left + right;
            break;
          case Minus:
            value = left - right;
            break;
          case Multiply:
            value = left * right;
            break;
          default:
            // Division by zero marks an error and still pushes 0, so the stack keeps its depth for
            // the instructions that follow.
            if (right == 0) {
              stack_.SetError();
            } else {
              value = left / right;
            }
            break;
        }
        stack_.PushNumber(value);
        break;
      }
      case Power: {
        const double exponent = stack_.PopNumber();
        const double base = stack_.PopNumber();
        // Zero to the power zero, and a negative base with a fractional exponent such as (-8) ^
        // 0.5, are errors; (-8) ^ 2 is computed.
        if ((base == 0 && exponent == 0) || (base < 0 && !IsWhole(exponent))) {
          stack_.SetError();
          stack_.PushNumber(0);
        } else {
          stack_.PushNumber(std::pow(base, exponent));
        }
        break;
      }
      case UnaryPlus:
        break;
      case UnaryMinus:
        stack_.PushNumber(-stack_.PopNumber());
        break;
      case Percent: {
        const double right = stack_.PopNumber();
        const double left = stack_.PopNumber();
        // The right operand is the percentage: 200 and 15 give 200 * 15 * 0.01 = 30.
        stack_.PushNumber(left * right * kPercent);
        break;
      }
      case End:
        // End finishes the evaluation only outside user functions; inside one it resumes the
        // caller.
        if (depth_ == 0) return EvaluationResult::Ok;
        if (!ReturnFromUdf(code, position)) return EvaluationResult::BadCode;
        break;
      case Number:
        PushLiteral([&] { stack_.PushNumber(instruction.number); });
        break;
      case Field:
      case PreviousField: {
        const FieldRecord* field = scope_.report.fields.FieldByIndex(instruction.operand);
        if (!field) return EvaluationResult::BadCode;
        // A reference is pushed, not the value, so later steps can still tell the field's type and
        // whether the previous value is meant.
        stack_.PushFieldReference(*field, instruction.opcode == PreviousField);
        break;
      }
      case Table:
        stack_.PushTable(scope_.report.Table(instruction.operand));
        break;
      case Call: {
        // This has to come before the call, because CallBuiltin can raise the flag but never
        // lowers it.
        logical_ = instruction.logicalResult;
        EvaluationResult failure;
        if (!CallBuiltin(instruction.operand, instruction.argumentCount, failure)) return failure;
        break;
      }
      case True:
      case False:
        PushLiteral([&] { stack_.PushNumber(instruction.opcode == True ? 1.0 : 0.0); });
        logical_ = true;
        break;
      case Equal:
      case NotEqual: {
        const bool equal = evaluation_.ValuesEqual();
        // The test serves both opcodes: for NotEqual with different operands, `equal` is false and
        // so is the opcode test, which gives 1.
        stack_.PushNumber(equal == (instruction.opcode == Equal) ? 1.0 : 0.0);
        logical_ = true;
        break;
      }
      case LessOrEqual:
      case GreaterOrEqual:
      case Less:
      case Greater: {
        const int sign = evaluation_.CompareValues();
        const bool holds = instruction.opcode == LessOrEqual      ? sign <= 0
                           : instruction.opcode == GreaterOrEqual ? sign >= 0
                           : instruction.opcode == Less           ? sign < 0
                                                                  : sign > 0;
        stack_.PushNumber(holds ? 1.0 : 0.0);
        logical_ = true;
        break;
      }
      case And:
      case Or: {
        // Both operands are always evaluated.
        const bool right = stack_.PopNumber() != 0;
        const bool left = stack_.PopNumber() != 0;
        const bool holds = instruction.opcode == And ? left && right : left || right;
        stack_.PushNumber(holds ? 1.0 : 0.0);
        logical_ = true;
        break;
      }
      case Not:
        stack_.PushNumber(stack_.PopNumber() == 0 ? 1.0 : 0.0);
        logical_ = true;
        break;
      case Concatenate:
      case TrimConcatenate:
        ConcatenateTexts(instruction.opcode == TrimConcatenate);
        break;
      case Contains:
        FindWithin();
        logical_ = true;
        break;
      case String:
        PushLiteral([&] { stack_.PushText(instruction.text); });
        break;
      case Omitted:
        stack_.PushOmitted();
        break;
      case DateDifference: {
        const DayNumber right = stack_.PopCheckedDate();
        const DayNumber left = stack_.PopCheckedDate();
        if (left == kEmptyDate || right == kEmptyDate) {
          stack_.SetError();
          stack_.PushNumber(0);
        } else {
          // The left day becomes a double before the subtraction, so the difference is not
          // confined to the range of a day number.
          stack_.PushNumber(static_cast<double>(left) - right);
        }
        break;
      }
      case PlusDays:
      case MinusDays: {
        double days;
        DayNumber day;
        // A sum accepts the date on either side. With the date on top, the count of days lies
        // below it; otherwise, and for every MinusDays, the count is on top.
        if (instruction.opcode == PlusDays && stack_.TopIsDate()) {
          day = stack_.PopCheckedDate();
          days = stack_.PopNumber();
        } else {
          days = stack_.PopNumber();
          day = stack_.PopCheckedDate();
        }
        if (day == kEmptyDate) {
          stack_.SetError();
          stack_.PushDate(0);
        } else {
          // Part days are dropped toward zero, so 2.9 moves by 2 and -2.9 by -2. The count is held
          // in 64 bits because negating the lowest 32-bit value would overflow 32 bits.
          const std::int64_t whole = TruncateToWhole(days);
          stack_.PushDate(AddToDay(day, instruction.opcode == PlusDays ? whole : -whole));
        }
        break;
      }
      case KeepNull:
        // Attaches the pending bits to the top entry and clears them, so from here on they travel
        // with that value.
        stack_.SetTopBits(stack_.TopBits() | stack_.pending);
        stack_.pending = 0;
        break;
      case EmptyMemo:
        stack_.PushEmptyMemo();
        break;
      case Parameter:
      case PreviousParameter:
        if (!PushParameter(instruction.operand, instruction.opcode == PreviousParameter)) {
          return EvaluationResult::BadCode;
        }
        break;
      case UdfCall: {
        logical_ = instruction.logicalResult;
        EvaluationResult failure;
        if (!CallUdf(instruction.operand, instruction.argumentCount, code, position, failure)) {
          return failure;
        }
        break;
      }
      case Abort:
        return EvaluationResult::BadCode;
      case JumpIfFalse:
        // A true condition simply falls through to the next instruction. Whatever was pending
        // before the condition is forgotten on both paths.
        if (!evaluation_.PopCondition()) position = instruction.JumpTarget();
        break;
      case Jump:
        // Targets are positions in the code that is running, so a jump in a function's body stays
        // in that body.
        position = instruction.JumpTarget();
        break;
      case Date:
        PushLiteral([&] { stack_.PushDate(instruction.date); });
        break;
    }
  }
}

bool Interpreter::CallBuiltin(int slot, int argumentCount, EvaluationResult& failure) {
  // The range test must come first, since the slot indexes both tables.
  if (slot < 0 || slot >= kBuiltinSlots || !kBuiltinFunctions[slot].InUse() ||
      !BuiltinExecutors()[slot]) {
    failure = EvaluationResult::UnknownFunction;
    return false;
  }
  // A row whose result type is logical sets the flag even when the instruction did not.
  if (static_cast<std::uint8_t>(kBuiltinFunctions[slot].result) & kLogicalRow) logical_ = true;
  evaluation_.argumentCount = argumentCount;
  // The bits are saved because the executor works on the same pending bits and could clear them.
  const std::uint8_t before = stack_.pending;
  const int code = BuiltinExecutors()[slot](evaluation_);
  // Any code other than kExecuted is passed on as the result of the whole evaluation.
  if (code != kExecuted) {
    failure = static_cast<EvaluationResult>(code);
    return false;
  }
  // ERROR alone may clear what was pending.
  if (slot != SlotOf(BuiltinSlot::ERROR)) stack_.pending |= before;
  return true;
}

bool Interpreter::CallUdf(int number, int argumentCount, std::string_view& code,
                          std::size_t& position, EvaluationResult& failure) {
  const std::optional<UdfBody> body = functions_ ? functions_->FindUdfBody(number) : std::nullopt;
  if (!body) {
    failure = EvaluationResult::UnknownFunction;
    return false;
  }
  // Both limits protect fixed storage: one frame per active call, and one shared list holding the
  // argument positions of all active calls.
  if (depth_ < kMaxUdfDepth && openArguments_ + argumentCount <= kMaxUdfArguments) {
    // The end of each argument's entry, the last one first.
    std::size_t end = stack_.Top();
    // Walks down from the top of the stack. If two arguments end at 60 and 100 and take 24 and 40
    // bytes, `end` goes from 100 to 60 to 36: the ends recorded are 60 and 100, and the base is
    // 36.
    for (int i = argumentCount - 1; i >= 0; --i) {
      if (end == 0) {
        failure = EvaluationResult::BadCode;  // more arguments than values
        return false;
      }
      argumentEnds_[openArguments_ + i] = end;
      end -= stack_.EntrySize(end);
    }
    // The base is where the first argument starts and where the result will go. The logical flag
    // of the call is kept here because the instructions of the body overwrite it.
    frames_[depth_] = {.argumentCount = argumentCount,
                       .firstArgument = openArguments_,
                       .base = end,
                       .logical = logical_};
    openArguments_ += argumentCount;
    // The position is already past the call, so the caller resumes with the next instruction. It
    // must be saved before `code` and `position` are replaced below.
    returns_[depth_] = {code, position};
    ++depth_;
    code = body->code;
    position = 0;
    return true;
  }
  // Too deep: the function's empty value, marked as an error.
  for (int i = 0; i < argumentCount; ++i) stack_.Drop();
  // Types other than text and date get the number 0, so a call that is refused still leaves
  // exactly one entry in place of its arguments.
  switch (body->resultType) {
    case ValueType::Text:
      stack_.PushText({});
      break;
    case ValueType::Date:
      stack_.PushDate(0);
      break;
    default:
      stack_.PushNumber(0);
      break;
  }
  // The error is put on the entry itself, as KeepNull does, and not among the pending bits.
  stack_.SetTopBits(stack_.TopBits() | kErrorBit);
  return true;
}

bool Interpreter::ReturnFromUdf(std::string_view& code, std::size_t& position) {
  // After the decrement the depth is the index of the frame that is ending.
  --depth_;
  const Frame& frame = frames_[depth_];
  // A body that took its own arguments away leaves no place to return its result to.
  if (frame.argumentCount > 0 &&
      (!stack_.IsEntryBoundary(frame.base) || stack_.Top() <= frame.base)) {
    return false;
  }
  code = returns_[depth_].code;
  position = returns_[depth_].position;
  // Moves the result down over the arguments: with a base of 36 it comes to start at 36. Without
  // arguments it already lies where the caller expects it.
  if (frame.argumentCount > 0) stack_.MoveTopDownTo(frame.base);
  // Gives back this call's places in the argument list; the next call at this level reuses them.
  openArguments_ = frame.firstArgument;
  logical_ = frame.logical;
  return true;
}

bool Interpreter::PushParameter(int number, bool previous) {
  // Outside a user function there are no parameters, and the code counts as bad.
  if (depth_ == 0) return false;
  const Frame& frame = frames_[depth_ - 1];
  if (number < 0 || number >= frame.argumentCount) return false;
  const std::size_t end = argumentEnds_[frame.firstArgument + number];
  // The body may have removed entries since the call, so the recorded end is checked before it is
  // used.
  if (!stack_.IsEntryBoundary(end)) return false;
  // The argument is copied and stays where it is, so a body can name the same parameter
  // repeatedly.
  stack_.CopyEntryToTop(end);
  if (previous) stack_.MakeTopPrevious();
  return true;
}

void Interpreter::ConcatenateTexts(bool trimLeft) {
  TextBuffer& right = evaluation_.b;
  TextBuffer& left = evaluation_.a;
  stack_.PopText(right);
  stack_.PopText(left);
  // Only blanks and protected blanks at the end of the left text go, not other white space as in
  // TrimTrailing: "AB  " and "C" give "ABC". The right text is kept whole.
  if (trimLeft) {
    std::size_t length = left.Size();
    while (length > 0 && (left[length - 1] == ' ' || left[length - 1] == kProtectedBlank)) --length;
    left.Truncate(length);
  }
  left.Append(right.View());
  stack_.PushText(left.View());
}

void Interpreter::FindWithin() {
  TextBuffer& right = evaluation_.b;
  TextBuffer& left = evaluation_.a;
  stack_.PopText(right);
  stack_.PopText(left);
  RestoreBlanks(left);
  RestoreBlanks(right);
  bool found = false;
  const std::string_view sought = left.View();
  const std::string_view text = right.View();
  // An empty sought text is never found, and the size test keeps the unsigned subtraction below
  // from wrapping.
  if (!sought.empty() && sought.size() <= text.size()) {
    // Tries the last possible place first. For "ab" in "xaby" the count starts at 4 - 2 + 1 = 3,
    // so `at` is 2, then 1, where it matches. The decrement within the test lets position 0 be
    // tried without an unsigned index running below zero.
    for (std::size_t at = text.size() - sought.size() + 1; at-- > 0 && !found;) {
      found = evaluation_.MatchesAt(sought, text, at, CaseRule::Setting);
    }
  }
  stack_.PushNumber(found ? 1.0 : 0.0);
}

void Interpreter::Finish(ValueType type, FieldValue& result, std::size_t maxLength) {
  // The branches below fill in only what fits the value's type, so everything else has to be empty
  // beforehand.
  ClearResult(result);
  auto writeText = [&](std::string_view text) {
    if (text.size() > maxLength) {
      text = text.substr(0, maxLength);
      textCut_ = true;
    }
    result.text.assign(text);
  };
  auto writeNumber = [&](double number, bool logical) {
    // A truth value is stored twice, as the flag and as 1 or 0; a number of 5 asked for as Logical
    // becomes true and 1.
    if (logical || type == ValueType::Logical) {
      result.logical = number != 0;
      result.number = result.logical ? 1.0 : 0.0;
    } else {
      result.number = number;
    }
  };

  // With an overflowed or empty stack nothing is popped and the result stays empty.
  if (!stack_.Overflowed() && !stack_.Empty()) {
    // The field and its previous-value mark are read first, because each branch pops the entry. An
    // entry that refers to a field is handled by the field's type, whatever its own entry type.
    const FieldRecord* field = stack_.TopField();
    const bool previous = stack_.TopIsPrevious();
    switch (field ? EntryType::FieldReference : stack_.TopType()) {
      case EntryType::EmptyMemo:
        stack_.Drop();
        break;
      case EntryType::FieldReference:
        switch (field->Type()) {
          case ValueType::Number:
            writeNumber(stack_.PopNumber(), false);
            break;
          case ValueType::Logical:
            writeNumber(stack_.PopRawNumber(), true);
            break;
          case ValueType::Date:
            result.date = stack_.PopDate();
            break;
          case ValueType::Memo: {
            stack_.Drop();
            const FieldValue& value =
                previous ? field->FormulaPreviousValue() : field->CurrentValue();
            // Only the memo's handle is passed on; its text is not read here, so the length limit
            // does not apply to it.
            result.memo = value.memo;
            previousMemo_ = previous;
            break;
          }
          case ValueType::Text:
            writeText(stack_.PopText(evaluation_.a));
            break;
        }
        break;
      case EntryType::Text:
        writeText(stack_.PopText(evaluation_.a));
        break;
      case EntryType::Date:
        result.date = stack_.PopDate();
        break;
      // Such an entry becomes a text that describes which records the report takes: the filter
      // after a lead-in, a message for all records, or a description of the criteria. Criteria
      // count only if there are some.
      case EntryType::NoValue: {
        stack_.Drop();
        const Job& job = scope_.report.job;
        if (job.inclusion == Inclusion::Filter) {
          TextBuffer& text = evaluation_.result;
          text.Assign(LoadMessageText(Message::RecordsWhere));
          text.Append(job.filter);
          writeText(text.View());
        } else if (job.inclusion == Inclusion::Everything || scope_.report.criteria.empty()) {
          writeText(LoadMessageText(Message::AllRecords));
        } else {
          writeText(evaluation_.run.CriteriaDescription());
        }
        break;
      }
      default:
        // A plain number becomes a truth value if the instruction before End gave one, or if the
        // caller asked for the Logical type.
        writeNumber(stack_.PopRawNumber(), previousLogical_);
        break;
    }
  }
  // The pops above can add pending bits, so this test has to come last. A value with any such bit
  // is emptied, while the bits remain to say why there is none.
  if (stack_.pending != 0) ClearResult(result);
  result.attributeBits = NoValueBits::FromStored(stack_.pending & kAllBits);
}

}  // namespace zdk
