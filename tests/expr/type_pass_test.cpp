// How a formula's result is shown, as the type pass works it out from the code alone.

#include <gtest/gtest.h>

#include "compile_fixture.h"

namespace zdk::testing {
namespace {

struct ShowCase {
  std::string_view formula;
  std::uint16_t format;
  int width;
  int decimals;
  int declaredWidth;
};

// A column passes on its length as the longest text, whatever its type.
class TypePass : public CompileFixture {
 protected:
  void ExpectShown(std::initializer_list<ShowCase> cases) {
    for (const ShowCase& each : cases) {
      FieldRecord& field = AddCalculated("F", each.formula);
      const CompileResult result = Compile(each.formula, &field);
      ASSERT_TRUE(result) << each.formula << ": " << static_cast<int>(result.error);
      field.typeWord.Replace(kValueTypeBits, result.resultType);
      field.code = result.code;
      InferExpressionType(scope, field);
      EXPECT_EQ(field.displayFormat.word, each.format) << each.formula;
      EXPECT_EQ(field.displayWidth, each.width) << each.formula;
      EXPECT_EQ(field.decimals, each.decimals) << each.formula;
      EXPECT_EQ(field.declaredWidth, each.declaredWidth) << each.formula;
    }
  }

  static constexpr std::uint16_t kNumber = DisplayFormat::kNumber;
  static constexpr std::uint16_t kText = DisplayFormat::kText;
};

TEST_F(TypePass, NumbersGrowWithTheirArithmetic) {
  ExpectShown({
      // The larger digits plus one for the carry of an addition.
      {"1.5 + 2", kNumber, 3, 1, 0},
      // One digit for the sign.
      {"-5", kNumber, 2, 0, 0},
      {"0.5", kNumber, 1, 1, 0},
      {"9.99", kNumber, 3, 2, 0},
      {"123456789012345678901234", kNumber, 20, 0, 0},
      // AMOUNT is 8 digits and 2 decimals, RATE 5 and 3: a product keeps 2 decimals.
      {"AMOUNT * RATE", kNumber, 15, 2, 0},
      {"AMOUNT / QTY", kNumber, 10, 2, 0},
      {"QTY - RATE", kNumber, 8, 3, 0},
      {"PAID + 1", kNumber, 2, 0, 0},
      {"SHIPPED - SHIPPED", kNumber, 3, 0, 0},
      {"INT(AMOUNT)", kNumber, 8, 0, 10},
      {"ROUND(AMOUNT, 1)", kNumber, 9, 1, 10},
      {"ROUND(AMOUNT, -1)", kNumber, 8, 0, 10},
      {"VAL('-12.345')", kNumber, 6, 3, 0},
      {"VAL(NAME)", kNumber, 7, 2, 0},
      {"MAX(QTY, RATE)", kNumber, 8, 3, 0},
      {"INLIST(QTY, 1, 2)", kNumber, 1, 0, 0},
      {"LEN(NAME)", kNumber, 2, 0, 0},
      {"YEAR(SHIPPED)", kNumber, 4, 0, 0},
      {"IIF(PAID, QTY, AMOUNT)", kNumber, 10, 2, 10},
      {"CASE(QTY, 1, AMOUNT, RATE)", kNumber, 11, 3, 0},
  });
}

TEST_F(TypePass, TextsKnowTheirLongestValue) {
  ExpectShown({
      {"'abc'", kText, 3, 0, 3},
      {"''", kText, 1, 0, 1},
      {"'abc' + NAME", kText, 33, 0, 33},
      // Start 3 skips two characters of NAME's thirty.
      {"SUBSTR(NAME, 3)", kText, 28, 0, 28},
      {"SUBSTR(NAME, QTY, 4)", kText, 4, 0, 4},
      {"SUBSTR(NAME, QTY)", kText, 30, 0, 0},
      {"LEFT(NAME, 5)", kText, 5, 0, 5},
      {"RIGHT(NAME, QTY)", kText, 30, 0, 0},
      {"SPACE(3)", kText, 3, 0, 3},
      {"STR(AMOUNT, 12)", kText, 12, 0, 12},
      {"STR(AMOUNT)", kText, 10, 0, 0},
      {"REPLICATE('ab', 3)", kText, 6, 0, 6},
      {"UPPER(NAME)", kText, 30, 0, 30},
      {"IIF(PAID, 'ab', 'abcd')", kText, 4, 0, 4},
      {"CASE(QTY, 1, 'one', 'three')", kText, 5, 0, 5},
      {"TRANSFORM(AMOUNT, '999')", kText, 16, 0, 16},
      {"CDOW(SHIPPED)", kText, 9, 0, 9},
      {"DTOC(SHIPPED)", kText, 10, 0, 10},
      {"QUERY()", DisplayFormat::kWrappedText, 50, 0, 0},
      {"IIF(PAID, NOTES, '')", DisplayFormat::kWrappedText, 254, 0, 254},
  });
}

TEST_F(TypePass, DatesAndLogicals) {
  ExpectShown({
      {"DATE()", DisplayFormat::kDate, 8, 0, 0},
      {"SHIPPED + 30", DisplayFormat::kDate, 8, 0, 8},
      {"ADDMONS(SHIPPED, 1)", DisplayFormat::kDate, 8, 0, 8},
      {"PAID", kText, 1, 0, 1},
      {"QTY > 1 .AND. PAID", kText, 1, 0, 0},
  });
}

TEST_F(TypePass, KeepingTheFormatChangesOnlyTheDeclaredWidth) {
  FieldRecord& field = AddCalculated("F", "LEFT(NAME, 5)", {});
  field.code = Compile(field.formula, &field).code;
  field.displayFormat.word = 0x0021;
  field.displayWidth = 40;
  InferFieldTypeKeepFormat(scope, field);
  EXPECT_EQ(field.displayFormat.word, 0x0021);
  EXPECT_EQ(field.displayWidth, 40);
  EXPECT_EQ(field.declaredWidth, 5);
}

// Calls of user functions are followed into their bodies, but only so deep.
class TypePassInFunctions : public CompileFixture {
 protected:
  // A number function of one parameter with the given body, or none.
  int AddFunction(CompiledCode body) {
    UdfRecord& udf = functions.NewUdfRecord();
    udf.valueType = UdfValueType::Number;
    udf.argumentCount = 1;
    udf.arguments = {1, 1};
    udf.code = std::move(body);
    return udf.number;
  }

  FieldRecord& Shown(CompiledCode code) {
    FieldRecord& field = AddCalculated("F", "1", TypeBit::Number);
    field.code = std::move(code);
    InferExpressionType(scope, field);
    return field;
  }
};

TEST_F(TypePassInFunctions, BodiesAreFollowedUntilTooManyCallsAreOpen) {
  const int plain = AddFunction(Code().Parameter(0).End().bytes);
  EXPECT_EQ(Shown(Code().Field(kAmount).UdfCall(plain, 1).End().bytes).displayWidth, 10);

  // P + GROW(P): each level that returns adds a digit to what the innermost one gave.
  const int grows = AddFunction({});
  functions.FindUdfByNumber(grows)->code =
      Code().Parameter(0).Parameter(0).UdfCall(grows, 1).Op(Opcode::Plus).End().bytes;
  const FieldRecord& grown = Shown(Code().Field(kQuantity).UdfCall(grows, 1).End().bytes);
  // Well past 20 digits, so cut to 20, where a walk that failed would give the default width 1.
  EXPECT_EQ(grown.displayWidth, 20);
  EXPECT_EQ(grown.decimals, 0);

  // Once the calls went too deep, even a function without a body takes the one-digit default.
  const int self = AddFunction({});
  functions.FindUdfByNumber(self)->code = Code().Parameter(0).UdfCall(self, 1).End().bytes;
  const int bodiless = AddFunction({});
  EXPECT_EQ(Shown(Code().Field(kAmount).UdfCall(bodiless, 1).End().bytes).displayWidth, 6);
  const FieldRecord& after = Shown(Code()
                                       .Field(kAmount)
                                       .UdfCall(self, 1)
                                       .Field(kAmount)
                                       .UdfCall(bodiless, 1)
                                       .Op(Opcode::Plus)
                                       .End()
                                       .bytes);
  EXPECT_EQ(after.displayWidth, 2);
}

TEST(TypeHandlers, EveryBuiltInFunctionHasOne) {
  // A call without a handler would leave its field with the defaults of its type.
  for (std::size_t slot = 0; slot < kBuiltinFunctions.size(); ++slot) {
    EXPECT_EQ(kBuiltinFunctions[slot].InUse(), kTypeHandlers[slot] != nullptr)
        << kBuiltinFunctions[slot].name << " in slot " << slot;
  }
}

TEST(NumberFormats, MergeByOperator) {
  struct MergeCase {
    Opcode op;
    std::uint16_t left;
    std::uint16_t right;
    std::uint16_t merged;
  };
  constexpr std::uint16_t kPlain = 0x3005;
  constexpr std::uint16_t kCurrency = 0x3006;
  constexpr std::uint16_t kComma = 0x3007;
  const MergeCase cases[] = {
      {Opcode::Plus, kCurrency, kCurrency, kCurrency},
      {Opcode::Plus, kComma, kPlain, kPlain},
      {Opcode::Minus, kPlain, kCurrency, kCurrency},
      {Opcode::Divide, kCurrency, kCurrency, kComma},
      {Opcode::Divide, kComma, kComma, kPlain},
      {Opcode::Divide, kComma, kCurrency, kComma},
      {Opcode::Multiply, kComma, kComma, kComma},
      {Opcode::Multiply, kCurrency, kCurrency, kPlain},
      {Opcode::Percent, kPlain, kComma, kComma},
      {Opcode::Multiply, kComma, kCurrency, kCurrency},
      {Opcode::Equal, kCurrency, kCurrency, kPlain},
  };
  for (const MergeCase& each : cases) {
    EXPECT_EQ(MergeNumberFormat(each.op, each.left, each.right), each.merged)
        << static_cast<int>(each.op) << " " << each.left << " " << each.right;
  }
}

}  // namespace
}  // namespace zdk::testing
