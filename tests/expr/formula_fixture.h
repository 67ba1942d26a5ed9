// A report with fields, a run that answers what formulas ask, and byte code built by hand: calls
// of built-in functions by name, with the omitted markers and keepnull instructions that compiled
// code has.

#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "expr/builtin_table.h"
#include "expr/builtins/executors.h"
#include "expr/interpreter.h"
#include "expr/opcodes.h"
#include "expr/udf_library.h"

namespace zdk::testing {

// Code that leaves one value on the stack.
struct Operand {
  std::function<void(CompiledCode&)> emit;
};

inline Operand Num(double number) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    out.Number(number, 0);
  }};
}
inline Operand Str(std::string text) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    out.String(text);
  }};
}
inline Operand Day(DayNumber day) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    out.Date(day);
  }};
}
inline Operand Day(int year, int month, int day) {
  return Day(*DateToDayNumber({.year = year, .month = month, .day = day}));
}
inline Operand EmptyDay() { return Day(kEmptyDate); }
inline Operand Logical(bool value) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    out.Op(value ? Opcode::True : Opcode::False);
  }};
}
inline Operand FieldAt(int index) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    out.WithOperand(Opcode::Field, index);
  }};
}
inline Operand PreviousAt(int index) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    out.WithOperand(Opcode::PreviousField, index);
  }};
}
inline Operand Omit() {
  return {[](CompiledCode& code) {
    CodeWriter out(code);
    out.Op(Opcode::Omitted);
  }};
}

// Left, right, then the operator.
inline Operand Binary(Opcode opcode, Operand left, Operand right) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    left.emit(code);
    right.emit(code);
    out.Op(opcode);
  }};
}
inline Operand Unary(Opcode opcode, Operand operand) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    operand.emit(code);
    out.Op(opcode);
  }};
}

// IIF as the compiler lays it out: the condition, a jump past the first branch when false, and a
// jump past the second at the end of the first.
inline Operand Iif(Operand condition, Operand whenTrue, Operand whenFalse) {
  return {[=](CompiledCode& code) {
    CodeWriter out(code);
    condition.emit(code);
    const std::size_t skipFirst = out.Jump(Opcode::JumpIfFalse);
    whenTrue.emit(code);
    const std::size_t skipSecond = out.Jump(Opcode::Jump);
    out.PatchJump(skipFirst, code.size());
    whenFalse.emit(code);
    out.PatchJump(skipSecond, code.size());
  }};
}

// A call of a built-in function by name. Optional arguments left out become omitted markers, a
// function without arguments gets its one marker, and each argument of INLIST and CASE is
// followed by keepnull.
Operand Call(std::string_view name, std::vector<Operand> arguments = {});

// A call of user function `number` with these arguments.
Operand CallUdf(int number, const std::vector<Operand>& arguments, bool logical = false);

CompiledCode Compile(const Operand& code);

// Answers what a formula asks of the run.
class FakeRun : public RunContext {
 public:
  int page = 3;
  int copy = 2;
  std::int64_t recordCounter = 41;
  std::map<const FieldRecord*, std::string> memos;
  std::string criteria = "Include all records where AMOUNT > 5";
  std::map<std::string, std::string> parameters;  // names in upper case

  int PageNumber() const override { return page; }
  int CopyNumber() const override { return copy; }
  std::int64_t RecordCounter() const override { return recordCounter; }
  std::string_view MemoText(const FieldRecord& block) override;
  std::string_view CriteriaDescription() override { return criteria; }
  std::optional<std::string_view> JobParameter(std::string_view name) const override;
};

// User functions whose bodies the tests write.
class FakeUdfs : public UdfBodies {
 public:
  std::map<int, std::pair<CompiledCode, ValueType>> bodies;
  std::optional<UdfBody> FindUdfBody(int number) const override;
};

struct Outcome {
  EvaluationResult result = EvaluationResult::Ok;
  FieldValue value;
  std::uint8_t bits = 0;
};

class FormulaTest : public ::testing::Test {
 protected:
  FormulaTest();

  // A field of the report with a value. Fields are reached by index, in the order made.
  FieldRecord& NumberField(double number, NoValueBits bits = {});
  FieldRecord& TextField(std::string text, NoValueBits bits = {});
  FieldRecord& DateField(DayNumber day, NoValueBits bits = {});
  FieldRecord& LogicalField(bool value, NoValueBits bits = {});
  FieldRecord& MemoField(std::string text);

  Outcome Evaluate(const Operand& code, ValueType type, std::size_t maxLength = 0);
  Outcome EvaluateCode(const CompiledCode& code, ValueType type, std::size_t maxLength = 0);

  // Each case's expected value, and whether it carries the error bit.
  struct NumberCase {
    Operand code;
    double expected;
    bool error = false;
  };
  struct TextCase {
    Operand code;
    std::string expected;
    bool error = false;
  };
  struct DateCase {
    Operand code;
    DayNumber expected;
    bool error = false;
  };
  void ExpectNumbers(const std::vector<NumberCase>& cases);
  void ExpectTexts(const std::vector<TextCase>& cases);
  void ExpectDates(const std::vector<DateCase>& cases);

  Settings settings;
  Job job;
  Report report{settings, job};
  UdfLibrary udfLibrary;
  FormulaScope scope{report, udfLibrary};
  FakeRun run;
  FakeUdfs udfs;
  std::unique_ptr<Interpreter> interpreter;

 private:
  FieldRecord& AddField(ValueType type, NoValueBits bits);
  std::deque<FieldRecord> memoBlocks_;
};

inline std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// A day number written as a date, for messages.
std::string DateText(DayNumber day);

inline DayNumber DayOf(int year, int month, int day) {
  return *DateToDayNumber({.year = year, .month = month, .day = day});
}

}  // namespace zdk::testing
