// Code that no compiler would write: whatever the bytes, evaluation ends with a result code and
// touches nothing outside its own memory. Run under the sanitizers, these find any slip.

#include <limits>
#include <random>

#include "base/dates.h"

#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using DamagedCode = FormulaTest;

// Instructions with operands that decode, in an order that makes no sense.
CompiledCode RandomInstructions(std::mt19937& random, int fields) {
  CompiledCode code;
  CodeWriter out(code);
  const int count = std::uniform_int_distribution<int>(1, 40)(random);
  for (int i = 0; i < count; ++i) {
    const auto opcode = static_cast<Opcode>(std::uniform_int_distribution<int>(0, 41)(random));
    switch (opcode) {
      case Opcode::Number:
        out.Number(std::uniform_real_distribution<double>(-1e6, 1e6)(random), 0);
        break;
      case Opcode::Field:
      case Opcode::PreviousField:
        out.WithOperand(opcode, std::uniform_int_distribution<int>(0, fields)(random));
        break;
      case Opcode::Table:
      case Opcode::Parameter:
      case Opcode::PreviousParameter:
        out.WithOperand(opcode, std::uniform_int_distribution<int>(0, 3)(random));
        break;
      case Opcode::Call:
        out.Call(opcode, std::uniform_int_distribution<int>(0, 120)(random), random() % 2,
                 std::uniform_int_distribution<int>(0, 6)(random));
        break;
      case Opcode::UdfCall:
        out.Call(opcode, std::uniform_int_distribution<int>(0, 2)(random), random() % 2,
                 std::uniform_int_distribution<int>(0, 3)(random));
        break;
      case Opcode::String:
        out.String(std::string(std::uniform_int_distribution<int>(0, 3000)(random), 'a'));
        break;
      case Opcode::Date:
        out.Date(std::uniform_int_distribution<DayNumber>(-5, kLastDay + 5)(random));
        break;
      case Opcode::Jump:
      case Opcode::JumpIfFalse:
        // Forward only, so that every program ends.
        out.PatchJump(out.Jump(opcode),
                      code.size() + std::uniform_int_distribution<int>(0, 12)(random));
        break;
      default:
        out.Op(opcode);
        break;
    }
  }
  if (random() % 4 != 0) out.Op(Opcode::End);
  return code;
}

TEST_F(DamagedCode, EndsWithAResultWhateverTheInstructions) {
  NumberField(3);
  TextField("text");
  DateField(DayOf(2000, 1, 1));
  MemoField("memo");
  std::mt19937 random(20261229);
  udfs.bodies[0] = {RandomInstructions(random, 4), ValueType::Number};
  udfs.bodies[1] = {Compile(CallUdf(1, {Num(1)})), ValueType::Text};
  for (int i = 0; i < 3000; ++i) {
    const CompiledCode code = RandomInstructions(random, 4);
    for (const ValueType type : {ValueType::Number, ValueType::Text}) {
      const EvaluationResult result = EvaluateCode(code, type).result;
      EXPECT_TRUE(result == EvaluationResult::Ok || result == EvaluationResult::BadCode ||
                  result == EvaluationResult::BadCall ||
                  result == EvaluationResult::UnknownFunction ||
                  result == EvaluationResult::StackOverflow || result == EvaluationResult::TextCut)
          << "program " << i;
    }
  }
}

// Every built-in function, called with any count of the strangest arguments there are.
TEST_F(DamagedCode, EveryFunctionTakesAnyArguments) {
  const double infinity = std::numeric_limits<double>::infinity();
  NumberField(kMissingNumber);
  TextField(std::string(9000, 'w'));
  DateField(kInvalidDate);
  MemoField(std::string(500, 'm'));
  const std::vector<Operand> values = {
      Num(0),
      Num(-1),
      Num(1e300),
      Num(-1e300),
      Num(infinity),
      Num(-infinity),
      Num(std::numeric_limits<double>::quiet_NaN()),
      Num(2147483648.0),
      Num(65536),
      Num(7),
      Str(""),
      Str(" "),
      Str("*"),
      Str("@("),
      Str("@CX(BZ!R 99,999.99"),
      Str("a-b c\xB7"),
      Str(std::string(8000, 'x')),
      Str("12/25/94"),
      Day(0),
      Day(kLastDay),
      EmptyDay(),
      Day(kInvalidDate),
      Day(PackPartialDate({.year = PartialDate::kAny, .month = 2, .day = PartialDate::kCurrent})),
      Omit(),
      FieldAt(0),
      FieldAt(1),
      FieldAt(2),
      FieldAt(3),
      PreviousAt(1),
      {[](CompiledCode& code) { CodeWriter(code).Op(Opcode::EmptyMemo); }},
  };
  std::mt19937 random(29);
  for (int slot = 0; slot < kBuiltinSlots; ++slot) {
    if (!kBuiltinFunctions[slot].InUse() || slot == SlotOf(BuiltinSlot::CDLL)) continue;
    for (int round = 0; round < 150; ++round) {
      const int count = std::uniform_int_distribution<int>(0, 7)(random);
      CompiledCode code;
      for (int i = 0; i < count; ++i) {
        values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)].emit(code);
      }
      CodeWriter(code).Call(Opcode::Call, slot, false, count).Op(Opcode::End);
      for (const ValueType type : {ValueType::Number, ValueType::Text, ValueType::Date}) {
        const EvaluationResult result = EvaluateCode(code, type).result;
        EXPECT_TRUE(result == EvaluationResult::Ok || result == EvaluationResult::BadCall ||
                    result == EvaluationResult::TextCut || result == EvaluationResult::NoDate)
            << kBuiltinFunctions[slot].name << " round " << round;
      }
    }
  }
}

TEST_F(DamagedCode, EndsWithAResultWhateverTheBytes) {
  std::mt19937 random(1229);
  for (int i = 0; i < 3000; ++i) {
    CompiledCode code(std::uniform_int_distribution<int>(0, 64)(random), '\0');
    for (char& byte : code) byte = static_cast<char>(random());
    EvaluateCode(code, ValueType::Text);
  }
}

}  // namespace
}  // namespace zdk::testing
