// The instructions, the no-value bits that travel with values, the way results are written, and
// the limits of the stack and of user functions.

#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using Interpreting = FormulaTest;

// Cast to the type of Outcome::bits, so that a test can compare the whole set of bits and join
// several with |.
constexpr std::uint8_t kError = static_cast<std::uint8_t>(NoValue::Error);
constexpr std::uint8_t kUnavailable = static_cast<std::uint8_t>(NoValue::Unavailable);
constexpr std::uint8_t kInvalid = static_cast<std::uint8_t>(NoValue::Invalid);

// The nested operand emits 1, 2, 3, Multiply, Plus, which gives 7. Percent takes the right operand
// as a percentage of the left: 20 percent of 50 is 10. A division by zero, zero to the power of
// zero and a fractional power of a negative number are flagged, while a whole power of a negative
// number is not.
TEST_F(Interpreting, Arithmetic) {
  ExpectNumbers({{Binary(Opcode::Plus, Num(1), Binary(Opcode::Multiply, Num(2), Num(3))), 7},
                 {Binary(Opcode::Minus, Num(1), Num(3)), -2},
                 {Binary(Opcode::Divide, Num(7), Num(2)), 3.5},
                 {Binary(Opcode::Divide, Num(7), Num(0)), 0, true},
                 {Binary(Opcode::Power, Num(2), Num(10)), 1024},
                 {Binary(Opcode::Power, Num(-2), Num(3)), -8},
                 {Binary(Opcode::Power, Num(0), Num(0)), 0, true},
                 {Binary(Opcode::Power, Num(-8), Num(1.0 / 3)), 0, true},
                 {Binary(Opcode::Percent, Num(50), Num(20)), 10},
                 {Unary(Opcode::UnaryMinus, Num(4)), -4},
                 {Unary(Opcode::UnaryPlus, Num(4)), 4}});
}

// Equality of texts passes over blanks and the \xB7 character at the end. Numbers that differ by
// 1e-12 are equal, and Less has to agree with that, so it gives 0 for the same pair. Contains
// looks for its left operand in its right one. The empty date sorts before a calendar date, and
// Not accepts a number, with 0 as false.
TEST_F(Interpreting, LogicalsAndComparisons) {
  ExpectNumbers({{Binary(Opcode::Equal, Str("abc"), Str("abc   ")), 1},
                 {Binary(Opcode::Equal, Str("abc\xB7"), Str("abc")), 1},
                 {Binary(Opcode::NotEqual, Str("abc"), Str("abd")), 1},
                 {Binary(Opcode::Less, Str("abc"), Str("abd")), 1},
                 {Binary(Opcode::Greater, Str("b"), Str("abc")), 1},
                 {Binary(Opcode::Equal, Num(1), Num(1 + 1e-12)), 1},
                 {Binary(Opcode::Less, Num(1), Num(1 + 1e-12)), 0},
                 {Binary(Opcode::LessOrEqual, Num(2), Num(2)), 1},
                 {Binary(Opcode::GreaterOrEqual, Num(1), Num(2)), 0},
                 {Binary(Opcode::Less, EmptyDay(), Day(1600, 3, 2)), 1},
                 {Binary(Opcode::Equal, Day(2000, 1, 1), Day(2000, 1, 1)), 1},
                 {Binary(Opcode::Contains, Str("b"), Str("abc")), 1},
                 {Binary(Opcode::Contains, Str("bd"), Str("abc")), 0},
                 {Binary(Opcode::Contains, Str(""), Str("abc")), 0},
                 {Binary(Opcode::And, Logical(true), Logical(false)), 0},
                 {Binary(Opcode::Or, Logical(true), Logical(false)), 1},
                 {Unary(Opcode::Not, Num(0)), 1}});
}

TEST_F(Interpreting, AComparisonWritesALogical) {
  // The logical is asked for as a number, and both members of the value are filled: true beside
  // 1.0.
  const Outcome outcome = Evaluate(Binary(Opcode::Less, Num(1), Num(2)), ValueType::Number);
  EXPECT_TRUE(outcome.value.logical);
  EXPECT_EQ(outcome.value.number, 1.0);
  // A number that is not the result of a logical instruction stays a number.
  EXPECT_FALSE(Evaluate(Num(5), ValueType::Number).value.logical);
}

TEST_F(Interpreting, ComputedValuesCarryTheBitsOfTheirInputs) {
  NumberField(7, NoValue::Unavailable);
  NumberField(7, NoValue::Error);
  // The field holds 7, but a flagged result is written as the default 0 and not as 8. Only the
  // bits tell it from a real zero.
  const Outcome sum = Evaluate(Binary(Opcode::Plus, FieldAt(0), Num(1)), ValueType::Number);
  EXPECT_EQ(sum.bits, kUnavailable);
  EXPECT_EQ(sum.value.number, 0.0);
  const Outcome both =
      Evaluate(Binary(Opcode::Multiply, FieldAt(0), Binary(Opcode::Plus, FieldAt(1), Num(1))),
               ValueType::Number);
  // Bits are joined across both operands, at whatever depth they came in. The Error bit starts in
  // the inner sum and still reaches the result of the outer product.
  EXPECT_EQ(both.bits, kUnavailable | kError);
  // A literal after a flagged value does not lose the bits that are pending.
  const Outcome text =
      Evaluate(Binary(Opcode::Concatenate, Call("STR", {FieldAt(1)}), Str("x")), ValueType::Text);
  EXPECT_EQ(text.bits, kError);
  EXPECT_EQ(text.value.text, "");
}

TEST_F(Interpreting, EveryFamilyOfFunctionsPassesTheBitsOfItsArgumentsOn) {
  // A flagged number reads as 0, so these take it where 0 is no fault of its own.
  NumberField(2, NoValue::Unavailable);
  TextField("abc", NoValue::Unavailable);
  DateField(DayOf(1994, 12, 25), NoValue::Unavailable);
  // The indexes depend on the fields having been made in just this order: number, text, date.
  const Operand number = FieldAt(0);
  const Operand text = FieldAt(1);
  const Operand date = FieldAt(2);
  const std::vector<Operand> calls = {
      Call("ROUND", {Num(1.5), number}),
      Call("MOD", {number, Num(7)}),
      Call("STR", {number}),
      Call("SUBSTR", {Str("abc"), number}),
      Call("UPPER", {text}),
      Call("LEN", {text}),
      Call("STRCOUNT", {Str("a"), text}),
      Call("STRREP", {text, Str("a"), Str("b")}),
      Call("SOUNDEX", {text}),
      Call("WORD", {text, Num(1)}),
      Call("TRANSFORM", {number, Str("999")}),
      Call("SPELLNUM", {number}),
      Call("DAY", {date}),
      Call("DTOC", {date}),
      Call("ADDMONS", {date, Num(1)}),
      Call("DAYSBTWN", {date, Day(1994, 1, 1)}),
      Call("INRANGE", {number, Num(0), Num(5)}),
      Call("LIKE", {text, Str("a*")}),
      Call("INLIST", {number, Num(2)}),
      Call("CASE", {number, Num(2), Str("two"), Str("other")}),
  };
  // Each result is written as a text, whatever the function returns, and only its bits are
  // compared. The match is exact, so a function that loses the Unavailable bit fails, and so does
  // one that adds an Error bit of its own.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(Evaluate(calls[i], ValueType::Text).bits, kUnavailable) << "call " << i;
  }
}

TEST_F(Interpreting, AnIifReportsTheBitsOfItsCondition) {
  NumberField(7, NoValue::Error);
  // The jump consumes the condition, yet its bits must outlive it. Neither branch is flagged, so
  // without that the result would be a plain "yes" or "no".
  const Outcome outcome = Evaluate(
      Iif(Binary(Opcode::Greater, FieldAt(0), Num(0)), Str("yes"), Str("no")), ValueType::Text);
  EXPECT_EQ(outcome.bits, kError);
  EXPECT_EQ(outcome.value.text, "");
  // A condition need not be a logical. A text of blanks and the empty date count as false, and a
  // calendar date counts as true, even one as early as 1 March 1600.
  ExpectTexts({{Iif(Binary(Opcode::Greater, Num(1), Num(0)), Str("yes"), Str("no")), "yes"},
               {Iif(Str("  "), Str("yes"), Str("no")), "no"},
               {Iif(EmptyDay(), Str("yes"), Str("no")), "no"},
               {Iif(Day(1600, 3, 1), Str("yes"), Str("no")), "yes"}});
}

TEST_F(Interpreting, FieldValuesAreReadByTheirType) {
  NumberField(2.5);
  TextField("name");
  DateField(DayOf(2000, 1, 1));
  LogicalField(true);
  FieldRecord& kept = NumberField(8, NoValue::Unavailable);
  // The field makers fill only the current value, so a previous one is set by hand together with
  // the flag that announces it.
  kept.hasPreviousValue = true;
  kept.previous.value.number = 6;
  kept.previous.value.attributeBits = {NoValue::Unavailable, NoValue::Invalid};
  EXPECT_EQ(Evaluate(FieldAt(0), ValueType::Number).value.number, 2.5);
  EXPECT_EQ(Evaluate(FieldAt(1), ValueType::Text).value.text, "name");
  EXPECT_EQ(Evaluate(FieldAt(2), ValueType::Date).value.date, DayOf(2000, 1, 1));
  EXPECT_TRUE(Evaluate(FieldAt(3), ValueType::Logical).value.logical);
  // A previous value brings only its error and invalid bits.
  const Outcome previous = Evaluate(PreviousAt(4), ValueType::Number);
  // The previous value has the Unavailable and Invalid bits, and only Invalid arrives. The
  // Unavailable bit of the current value must not slip in either.
  EXPECT_EQ(previous.bits, kInvalid);
  // A logical counts as 1 in arithmetic: 2.5 + 1 is 3.5.
  ExpectNumbers({{Binary(Opcode::Plus, FieldAt(0), FieldAt(3)), 3.5}});
}

TEST_F(Interpreting, MemosAreHandedOnAndTestedByTheirText) {
  FieldRecord& memo = MemoField("some text");
  MemoField(" \n ");
  const Outcome outcome = Evaluate(FieldAt(0), ValueType::Memo);
  // Pointers are compared here: a memo result is the block itself, not a copy of its text.
  EXPECT_EQ(outcome.value.memo, memo.current.value.memo);
  EXPECT_FALSE(interpreter->ResultIsPreviousMemo());
  // Written by hand because the fixture has no operand for the empty memo. Its result is a null
  // block.
  CompiledCode empty;
  CodeWriter(empty).Op(Opcode::EmptyMemo).Op(Opcode::End);
  EXPECT_EQ(EvaluateCode(empty, ValueType::Memo).value.memo, nullptr);
  // As a condition a memo is judged by its text, which the interpreter gets from the run. The
  // second memo has a block, but nothing except blanks and a line break in it, so it is false.
  ExpectTexts({{Iif(FieldAt(0), Str("yes"), Str("no")), "yes"},
               {Iif(FieldAt(1), Str("yes"), Str("no")), "no"}});
  // The memo of a previous value is handed on as such.
  EXPECT_EQ(Evaluate(PreviousAt(0), ValueType::Memo).value.memo, memo.current.value.memo);
  // The answer belongs to the latest evaluation, so it has to be asked for before the next one.
  // The test stores no previous value for this field; the block of the current one comes back and
  // is still reported as previous.
  EXPECT_TRUE(interpreter->ResultIsPreviousMemo());
  // A memo can stand on either side of a comparison with a text. Blanks at the end do not count,
  // but a mere beginning of the text is not equal to it.
  ExpectNumbers({{Binary(Opcode::Equal, FieldAt(0), Str("some text  ")), 1},
                 {Binary(Opcode::Equal, FieldAt(0), Str("some")), 0},
                 {Binary(Opcode::Equal, Str("some text"), FieldAt(0)), 1}});
}

TEST_F(Interpreting, TextsAreJoinedAndCutAtTheirLimits) {
  // Concatenate keeps the blank after "ab", while TrimConcatenate drops blanks and \xB7 from the
  // end of its left operand. The long pair would make 9000 characters and is cut to 8000: all 7000
  // of the left and the first 1000 of the right. ExpectTexts also requires Ok and no bits, so this
  // cut goes unreported.
  ExpectTexts(
      {{Binary(Opcode::Concatenate, Str("ab "), Str("c")), "ab c"},
       {Binary(Opcode::TrimConcatenate, Str("ab \xB7 "), Str("c")), "abc"},
       {Binary(Opcode::Concatenate, Str(std::string(7000, 'a')), Str(std::string(2000, 'b'))),
        std::string(7000, 'a') + std::string(1000, 'b')}});
  // Here the limit comes from the caller, and the cut is reported. Eight characters against a
  // limit of five leave the first five and give TextCut; a text of exactly five fits and gives Ok.
  const Outcome cut = Evaluate(Str("abcdefgh"), ValueType::Text, 5);
  EXPECT_EQ(cut.result, EvaluationResult::TextCut);
  EXPECT_EQ(cut.value.text, "abcde");
  EXPECT_EQ(Evaluate(Str("abcde"), ValueType::Text, 5).result, EvaluationResult::Ok);
}

TEST_F(Interpreting, AStackOverflowEndsTheEvaluationWithoutHarm) {
  // Each number takes ten bytes of the stack; these need more than it has.
  std::vector<Operand> numbers(kValueStackBytes / 10 + 1, Num(1));
  // All the numbers are pushed before the first Plus, since adding as they come would keep the
  // stack low. The count always exceeds the room: a stack of 100 bytes would get 11 numbers, or
  // 110 bytes. One Plus fewer than there are numbers would leave a single value. The closure
  // refers to the local vector, so it must be used within this test.
  Operand many{[&](CompiledCode& code) {
    for (const Operand& number : numbers) number.emit(code);
    for (std::size_t i = 1; i < numbers.size(); ++i) CodeWriter(code).Op(Opcode::Plus);
  }};
  EXPECT_EQ(Evaluate(many, ValueType::Number).result, EvaluationResult::StackOverflow);
  // The next evaluation starts afresh.
  ExpectNumbers({{Binary(Opcode::Plus, Num(1), Num(2)), 3}});
  // So does one whose texts fill the stack.
  Operand texts{[](CompiledCode& code) {
    // Five texts of 8000 characters come to 40000 bytes, with no instruction between them to take
    // any off the stack.
    for (int i = 0; i < 5; ++i) CodeWriter(code).String(std::string(8000, 'x'));
  }};
  EXPECT_EQ(Evaluate(texts, ValueType::Text).result, EvaluationResult::StackOverflow);
}

TEST_F(Interpreting, CodeThatTheCompilerNeverWritesIsRefused) {
  // Takes raw bytes, so that a case can break rules that Compile keeps, such as the End at the
  // close.
  auto resultOf = [&](const std::string& code) {
    return EvaluateCode(code, ValueType::Number).result;
  };
  CompiledCode emptySlot;
  // The call is made by slot number because SlotNamed finds only functions that have a name in the
  // table. The omitted marker supplies the one argument that the call announces, so the slot is
  // the only thing wrong. A slot beyond the table, below, must give the same result as an empty
  // one within it.
  CodeWriter(emptySlot).Op(Opcode::Omitted).Call(Opcode::Call, 80, false, 1).Op(Opcode::End);
  CompiledCode beyondTable;
  CodeWriter(beyondTable).Op(Opcode::Omitted).Call(Opcode::Call, 119, false, 1).Op(Opcode::End);
  CompiledCode unknownUdf;
  // No body was defined under 99, so FakeUdfs returns nothing. That is reported as an unknown
  // function and not as bad code.
  CodeWriter(unknownUdf).Call(Opcode::UdfCall, 99, false, 0).Op(Opcode::End);
  CompiledCode abort;
  CodeWriter(abort).Op(Opcode::Abort);
  CompiledCode noField;
  // This test makes no fields, so index 5 points past the end of the report's list.
  CodeWriter(noField).WithOperand(Opcode::Field, 5).Op(Opcode::End);
  EXPECT_EQ(resultOf(emptySlot), EvaluationResult::UnknownFunction);
  EXPECT_EQ(resultOf(beyondTable), EvaluationResult::UnknownFunction);
  EXPECT_EQ(resultOf(unknownUdf), EvaluationResult::UnknownFunction);
  EXPECT_EQ(resultOf(abort), EvaluationResult::BadCode);
  EXPECT_EQ(resultOf(noField), EvaluationResult::BadCode);
  EXPECT_EQ(resultOf(std::string(1, '\x2A')), EvaluationResult::BadCode);
  // The code for the number 1 is cut after ten bytes, so the interpreter runs out of code before
  // it reaches End.
  EXPECT_EQ(resultOf(Compile(Num(1)).substr(0, 10)), EvaluationResult::BadCode);
}

// Gives a test user functions whose bodies are operands like any other code. Define stores a
// compiled body under a number in udfs, where the interpreter looks it up during a call, so a body
// may call functions that are defined later, or itself.
class UserFunctions : public FormulaTest {
 protected:
  // Each body uses its parameters as the code says and ends with End.
  void Define(int number, const Operand& body, ValueType type = ValueType::Number) {
    udfs.bodies[number] = {Compile(body), type};
  }
  // Parameters count from 0 in the order of the call's arguments. With previous set, the code asks
  // for the previous value of what was passed.
  static Operand Parameter(int number, bool previous = false) {
    return {[=](CompiledCode& code) {
      CodeWriter(code).WithOperand(previous ? Opcode::PreviousParameter : Opcode::Parameter,
                                   number);
    }};
  }
};

// Function 2 computes 10 - 3 * 2 = 4, and the 1 waiting beneath the call makes 5. Parameter 0
// means 10 in function 2 and 3 in function 1, so each call must see its own arguments and give the
// caller's back. Subtraction and the swapped parameters of function 3 would show operands or
// arguments taken in the wrong order.
TEST_F(UserFunctions, RunTheirBodiesOnTheSameStack) {
  Define(1, Binary(Opcode::Multiply, Parameter(0), Num(2)));
  Define(2, Binary(Opcode::Minus, Parameter(0), CallUdf(1, {Parameter(1)})));
  Define(3, Binary(Opcode::Concatenate, Parameter(1), Parameter(0)), ValueType::Text);
  ExpectNumbers({{CallUdf(1, {Num(21)}), 42},
                 {Binary(Opcode::Plus, Num(1), CallUdf(2, {Num(10), Num(3)})), 5},
                 {Binary(Opcode::Plus, CallUdf(1, {Num(1)}), CallUdf(1, {Num(2)})), 6}});
  ExpectTexts({{CallUdf(3, {Str("b"), Str("a")}), "ab"}});
}

// The argument is passed as a field, and the parameter still reaches that field's previous value,
// not just the number 8. The body gives 8 - 6 = 2; with the current value read twice it would be
// 0.
TEST_F(UserFunctions, APreviousParameterReadsTheFieldsPreviousValue) {
  FieldRecord& field = NumberField(8);
  field.hasPreviousValue = true;
  field.previous.value.number = 6;
  Define(1, Binary(Opcode::Minus, Parameter(0), Parameter(0, true)));
  ExpectNumbers({{CallUdf(1, {FieldAt(0)}), 2}});
}

TEST_F(UserFunctions, TheLogicalBitOfTheCallDecidesTheResult) {
  // The body is a plain number, so nothing in it marks the result as a logical. The same body is
  // called with and without the flag, which leaves the call instruction as the only difference.
  Define(1, Num(3));
  const Outcome logical = Evaluate(CallUdf(1, {}, true), ValueType::Number);
  EXPECT_TRUE(logical.value.logical);
  EXPECT_FALSE(Evaluate(CallUdf(1, {}, false), ValueType::Number).value.logical);
}

TEST_F(UserFunctions, EndlessRecursionStopsWithTheDefaultFlagged) {
  // The body calls itself with no condition to stop it. The interpreter has to end this by its own
  // limit, and the expected outcome is an ordinary Ok with the Error bit, not StackOverflow.
  Define(1, Binary(Opcode::Plus, CallUdf(1, {Parameter(0)}), Num(1)));
  const Outcome deep = Evaluate(CallUdf(1, {Num(0)}), ValueType::Number);
  EXPECT_EQ(deep.result, EvaluationResult::Ok);
  EXPECT_EQ(deep.bits, kError);
  // Three arguments a call: the open arguments run out before the depth does.
  Define(2, CallUdf(2, {Parameter(0), Parameter(1), Parameter(2)}), ValueType::Text);
  const Outcome wide = Evaluate(CallUdf(2, {Str("a"), Str("b"), Str("c")}), ValueType::Text);
  EXPECT_EQ(wide.result, EvaluationResult::Ok);
  EXPECT_EQ(wide.bits, kError);
  EXPECT_EQ(wide.value.text, "");
  // A chain that stays within the limits is unharmed.
  Define(3, Iif(Binary(Opcode::Greater, Parameter(0), Num(0)),
                Binary(Opcode::Plus, CallUdf(3, {Binary(Opcode::Minus, Parameter(0), Num(1))}),
                       Num(2)),
                Num(0)));
  // Each level adds 2 until the parameter reaches 0: an argument of 2 gives 0 + 2 + 2 = 4, and 100
  // gives 200. That takes 101 calls open at once, so a depth limit lowered beneath this fails
  // here.
  ExpectNumbers({{CallUdf(3, {Num(100)}), 200}});
}

}  // namespace
}  // namespace zdk::testing
