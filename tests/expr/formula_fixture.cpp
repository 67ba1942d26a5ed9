/*
 * Turns nested operands into byte code and runs it through an interpreter against a report held in
 * memory. An operand is a closure that appends its instructions, so a call emits its arguments
 * first and its own instruction last, and Compile closes the sequence with End. Code names a field
 * by its index, so the order in which a test makes its fields matters. The Expect helpers evaluate
 * their cases one after another on the fixture's single interpreter, and label a failure with the
 * index of its case.
 */
#include "tests/expr/formula_fixture.h"

#include <cstdio>

#include "platform/os/code_page.h"

namespace zdk::testing {
namespace {

// Falls back to slot 0 for an unknown name, so that callers can still index the table. The failure
// recorded on the way does not stop the test but does make it fail.
int SlotNamed(std::string_view name) {
  for (int slot = 0; slot < kBuiltinSlots; ++slot) {
    if (kBuiltinFunctions[slot].name == name) return slot;
  }
  ADD_FAILURE() << "no built-in function " << name;
  return 0;
}

// The low five bits of an argument byte hold its kind. The optional flag is tested separately with
// kOptionalArgument.
constexpr std::uint8_t kKindMask = 0x1F;
constexpr std::uint8_t kNoArgument = 6;

}  // namespace

Operand Call(std::string_view name, std::vector<Operand> arguments) {
  // The name is used up here, before the closure is made, so the closure keeps only the slot and
  // holds no view of the caller's text.
  const int slot = SlotNamed(name);
  const BuiltinFunction& function = kBuiltinFunctions[slot];
  const ArgumentTypeList kinds = function.arguments;
  // Optional arguments that the call leaves out are omitted markers.
  if (!kinds.empty() && kinds[0] != kRepeatedArguments && kinds[0] != kOwnArgumentRule) {
    // The first entry is the number of declared arguments and the kinds follow it, so the kind of
    // argument i, counted from 0, is at kinds[i + 1].
    const std::size_t declared = kinds[0];
    if (declared == 1 && (kinds[1] & kKindMask) == kNoArgument && arguments.empty()) {
      arguments.push_back(Omit());
    }
    // Fills from the first argument left out and stops at a required one. With three declared and
    // one given, kinds[2] is looked at first. The size test comes first to keep the index within
    // the list.
    while (arguments.size() < declared && (kinds[arguments.size() + 1] & kOptionalArgument)) {
      arguments.push_back(Omit());
    }
  }
  const bool keepNull = name == "INLIST" || name == "CASE";
  const bool logical = function.result == BuiltinResult::Logical;
  return {[=](CompiledCode& code) {
    for (const Operand& argument : arguments) {
      argument.emit(code);
      if (keepNull) CodeWriter(code).Op(Opcode::KeepNull);
    }
    // The count includes the omitted markers added above, since they take argument places too.
    CodeWriter(code).Call(Opcode::Call, slot, logical, static_cast<int>(arguments.size()));
  }};
}

// Adds no markers: the body gets exactly the arguments given, and their number goes into the call.
// The closure copies the vector, so the caller's may be gone by the time the code is emitted.
Operand CallUdf(int number, const std::vector<Operand>& arguments, bool logical) {
  return {[=](CompiledCode& code) {
    for (const Operand& argument : arguments) argument.emit(code);
    CodeWriter(code).Call(Opcode::UdfCall, number, logical, static_cast<int>(arguments.size()));
  }};
}

CompiledCode Compile(const Operand& code) {
  CompiledCode bytes;
  code.emit(bytes);
  CodeWriter(bytes).Op(Opcode::End);
  return bytes;
}

// Blocks are found by address, not by content. An unknown block reads as an empty text, and the
// view returned lasts only as long as the entry in memos.
std::string_view FakeRun::MemoText(const FieldRecord& block) {
  const auto found = memos.find(&block);
  return found == memos.end() ? std::string_view() : std::string_view(found->second);
}

std::optional<std::string_view> FakeRun::JobParameter(std::string_view name) const {
  // Only the name asked for is converted, so a key stored in mixed case would not be found.
  const auto found = parameters.find(os::AnsiUpper(name));
  if (found == parameters.end()) return std::nullopt;
  return found->second;
}

std::optional<UdfBody> FakeUdfs::FindUdfBody(int number) const {
  const auto found = bodies.find(number);
  if (found == bodies.end()) return std::nullopt;
  return UdfBody{.code = found->second.first, .resultType = found->second.second};
}

// The scope, run and udfs are declared ahead of the interpreter, so they exist before it and
// outlive it. Bodies and memos that a test adds later are still seen.
FormulaTest::FormulaTest() { interpreter = std::make_unique<Interpreter>(scope, run, &udfs); }

FieldRecord& FormulaTest::AddField(ValueType type, NoValueBits bits) {
  FieldRecord& field = report.fields.CreateField();
  // The name follows the index, so the field with index 0 is called F0.
  field.name = "F" + std::to_string(field.index);
  field.typeWord = TypeWordOf(type);
  field.hasCurrentValue = true;
  field.current.value.attributeBits = bits;
  return field;
}

FieldRecord& FormulaTest::NumberField(double number, NoValueBits bits) {
  FieldRecord& field = AddField(ValueType::Number, bits);
  field.current.value.number = number;
  return field;
}

FieldRecord& FormulaTest::TextField(std::string text, NoValueBits bits) {
  FieldRecord& field = AddField(ValueType::Text, bits);
  field.current.value.text = std::move(text);
  return field;
}

FieldRecord& FormulaTest::DateField(DayNumber day, NoValueBits bits) {
  FieldRecord& field = AddField(ValueType::Date, bits);
  field.current.value.date = day;
  return field;
}

FieldRecord& FormulaTest::LogicalField(bool value, NoValueBits bits) {
  FieldRecord& field = AddField(ValueType::Logical, bits);
  field.current.value.logical = value;
  return field;
}

FieldRecord& FormulaTest::MemoField(std::string text) {
  FieldRecord& field = AddField(ValueType::Memo, {});
  // The address of the block serves both as the field's value and as the key in run.memos. A deque
  // leaves its elements in place when it grows at the end; a vector could move them and leave both
  // pointing nowhere.
  FieldRecord& block = memoBlocks_.emplace_back();
  field.current.value.memo = &block;
  run.memos[&block] = std::move(text);
  return field;
}

Outcome FormulaTest::EvaluateCode(const CompiledCode& code, ValueType type, std::size_t maxLength) {
  Outcome outcome;
  outcome.result = interpreter->EvaluateExpression(code, type, outcome.value, maxLength);
  outcome.bits = outcome.value.attributeBits.Stored();
  return outcome;
}

Outcome FormulaTest::Evaluate(const Operand& code, ValueType type, std::size_t maxLength) {
  return EvaluateCode(Compile(code), type, maxLength);
}

void FormulaTest::ExpectNumbers(const std::vector<NumberCase>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Outcome outcome = Evaluate(cases[i].code, ValueType::Number);
    EXPECT_EQ(outcome.result, EvaluationResult::Ok) << "case " << i;
    // Any bit counts as an error here, not only NoValue::Error. The number of a flagged case is
    // not compared, so its expected value is a mere filler.
    EXPECT_EQ(outcome.bits != 0, cases[i].error) << "case " << i;
    if (!cases[i].error) {
      EXPECT_DOUBLE_EQ(outcome.value.number, cases[i].expected) << "case " << i;
    }
  }
}

void FormulaTest::ExpectTexts(const std::vector<TextCase>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Outcome outcome = Evaluate(cases[i].code, ValueType::Text);
    EXPECT_EQ(outcome.result, EvaluationResult::Ok) << "case " << i;
    EXPECT_EQ(outcome.bits != 0, cases[i].error) << "case " << i;
    // Unlike a number, a text is compared even when it is flagged, so an error case must also
    // state the text that is left.
    EXPECT_EQ(outcome.value.text, cases[i].expected) << "case " << i;
  }
}

void FormulaTest::ExpectDates(const std::vector<DateCase>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Outcome outcome = Evaluate(cases[i].code, ValueType::Date);
    EXPECT_EQ(outcome.result, EvaluationResult::Ok) << "case " << i;
    // The invalid date is outside the calendar, so it is written as a value with the error bit.
    const bool error = cases[i].error || cases[i].expected == kInvalidDate;
    EXPECT_EQ(outcome.bits != 0, error) << "case " << i << ": " << DateText(outcome.value.date);
    if (!error) {
      EXPECT_EQ(outcome.value.date, cases[i].expected)
          << "case " << i << ": " << DateText(outcome.value.date) << " instead of "
          << DateText(cases[i].expected);
    }
  }
}

std::string DateText(DayNumber day) {
  if (day == kEmptyDate) return "the empty date";
  if (day == kInvalidDate) return "the invalid date";
  // The two special days are tested first to get their own words. Any other day outside the
  // calendar is shown as its plain number instead of being converted.
  if (!IsCalendarDay(day)) return "day " + std::to_string(day);
  const CalendarDate date = DayNumberToDate(day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace zdk::testing
