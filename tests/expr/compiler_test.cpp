// Formulas and the code they compile to, worked out by hand from the instruction table.

#include <gtest/gtest.h>

#include <string>

#include "base/dates.h"
#include "compile_fixture.h"

namespace zdk::testing {
namespace {

using enum Opcode;
using Slot = BuiltinSlot;

struct CodeCase {
  std::string_view formula;
  Code expected;
};

class Compiler : public CompileFixture {
 protected:
  void ExpectCode(std::initializer_list<CodeCase> cases) {
    for (const CodeCase& each : cases) {
      const CompileResult result = Compile(each.formula);
      EXPECT_EQ(static_cast<int>(result.error), 0) << each.formula << " at " << result.position;
      EXPECT_EQ(result.code, each.expected.bytes) << each.formula;
    }
  }
};

struct ErrorCase {
  std::string_view formula;
  CompileError error;
  int position;
};

class CompilerErrors : public CompileFixture {
 protected:
  void ExpectErrors(std::initializer_list<ErrorCase> cases) {
    for (const ErrorCase& each : cases) {
      const CompileResult result = Compile(each.formula);
      EXPECT_EQ(static_cast<int>(result.error), static_cast<int>(each.error)) << each.formula;
      EXPECT_EQ(result.position, each.position) << each.formula;
      EXPECT_TRUE(result.code.empty()) << each.formula;
    }
  }
};

TEST_F(Compiler, BinaryOperatorsGroupToTheLeftByPrecedence) {
  ExpectCode({
      {"AMOUNT - QTY - 1",
       Code().Field(kAmount).Field(kQuantity).Op(Minus).Number(1).Op(Minus).End()},
      {"2 ^ 3 ^ 2", Code().Number(2).Number(3).Op(Power).Number(2).Op(Power).End()},
      {"2 ** 3", Code().Number(2).Number(3).Op(Power).End()},
      {"AMOUNT + QTY * 2",
       Code().Field(kAmount).Field(kQuantity).Number(2).Op(Multiply).Op(Plus).End()},
      {"(AMOUNT + QTY) / 2",
       Code().Field(kAmount).Field(kQuantity).Op(Plus).Number(2).Op(Divide).End()},
      {"QTY % 10", Code().Field(kQuantity).Number(10).Op(Percent).End()},
      {"QTY + 1 > 2 .AND. PAID",
       Code().Field(kQuantity).Number(1).Op(Plus).Number(2).Op(Greater).Field(kPaid).Op(And).End()},
      {"PAID OR QTY = 1 AND PAID",
       Code().Field(kPaid).Field(kQuantity).Number(1).Op(Equal).Field(kPaid).Op(And).Op(Or).End()},
  });
}

TEST_F(Compiler, UnaryOperatorsBindAsTheirPrecedenceSays) {
  ExpectCode({
      // Unary minus outranks ^, so the square is of -2.
      {"-2 ^ 2", Code().Number(2).Op(UnaryMinus).Number(2).Op(Power).End()},
      {"2 * -QTY", Code().Number(2).Field(kQuantity).Op(UnaryMinus).Op(Multiply).End()},
      {"+QTY - -1", Code().Field(kQuantity).Op(UnaryPlus).Number(1).Op(UnaryMinus).Op(Minus).End()},
      // NOT is weaker than a comparison and as strong as AND, so it takes the comparison whole
      // but only the operand before AND.
      {"NOT QTY = 1", Code().Field(kQuantity).Number(1).Op(Equal).Op(Not).End()},
      {"NOT PAID AND PAID", Code().Field(kPaid).Op(Not).Field(kPaid).Op(And).End()},
      {".NOT. PAID .OR. PAID", Code().Field(kPaid).Op(Not).Field(kPaid).Op(Or).End()},
  });
}

TEST_F(Compiler, LiteralsAndKeywords) {
  ExpectCode({
      {"1.50", Code().Number(1.5, 3).End()},
      {"12.", Code().Number(12, 1).End()},
      {"'a b'", Code()
                    .Text("a\xB7"
                          "b")
                    .End()},
      {"\"it's\"", Code().Text("it's").End()},
      {"[say \"x\"]", Code().Text("say\xB7\"x\"").End()},
      {"{2/29/2000}", Code().Date(*DateToDayNumber({.year = 2000, .month = 2, .day = 29})).End()},
      {"{}", Code().Date(kEmptyDate).End()},
      {"YES", Code().Op(True).End()},
      {"off", Code().Op(False).End()},
      {".T. .OR. .F.", Code().Op(True).Op(False).Op(Or).End()},
  });
}

TEST_F(Compiler, OperatorsFollowTheirOperandTypes) {
  ExpectCode({
      {"'a' + NAME", Code().Text("a").Field(kName).Op(Concatenate).End()},
      {"NAME - 'a'", Code().Field(kName).Text("a").Op(TrimConcatenate).End()},
      {"'a' $ NAME", Code().Text("a").Field(kName).Op(Contains).End()},
      {"SHIPPED + 1", Code().Field(kShipped).Number(1).Op(PlusDays).End()},
      {"1 + SHIPPED", Code().Number(1).Field(kShipped).Op(PlusDays).End()},
      {"SHIPPED - 7", Code().Field(kShipped).Number(7).Op(MinusDays).End()},
      {"SHIPPED - SHIPPED", Code().Field(kShipped).Field(kShipped).Op(DateDifference).End()},
      {"SHIPPED <= SHIPPED", Code().Field(kShipped).Field(kShipped).Op(LessOrEqual).End()},
      {"NOTES # 'x'", Code().Field(kNotes).Text("x").Op(NotEqual).End()},
      {"QTY <> 1", Code().Field(kQuantity).Number(1).Op(NotEqual).End()},
      {"PAID + 1", Code().Field(kPaid).Number(1).Op(Plus).End()},
  });
}

TEST_F(Compiler, NamesAreFoundByAliasAbbreviationAndInAnyCase) {
  ExpectCode({
      {"orders.city", Code().Field(kOrderCity).End()},
      {"CUSTOMER.CITY", Code().Field(kCustomerCity).End()},
      {"SUBS(name, 2, 3)", Code().Field(kName).Number(2).Number(3).Call(Slot::SUBSTR, 3).End()},
      {"upper (NAME)", Code().Field(kName).Call(Slot::UPPER, 1).End()},
      // A quoted range keeps its case, and a delimited word inside it stays a text.
      {"'MiXed .AND. x' = name", Code().Text("MiXed\xB7.AND.\xB7x").Field(kName).Op(Equal).End()},
  });
}

TEST_F(Compiler, CallsCompleteTheirArguments) {
  ExpectCode({
      // An optional argument left out is marked, and so is the one argument of DATE().
      {"SUBSTR(NAME, 2)", Code().Field(kName).Number(2).Op(Omitted).Call(Slot::SUBSTR, 3).End()},
      {"STR(QTY,,2)", Code().Field(kQuantity).Op(Omitted).Number(2).Call(Slot::STR, 3).End()},
      {"DATE()", Code().Op(Omitted).Call(Slot::DATE, 1).End()},
      {"DTOC(SHIPPED,)", Code().Field(kShipped).Op(Omitted).Call(Slot::DTOC, 2).End()},
      {"PAGENO() + 1", Code().Op(Omitted).Call(Slot::PAGENO, 1).Number(1).Op(Plus).End()},
      {"ISALPHA(NAME)", Code().Field(kName).Call(Slot::ISALPHA, 1, true).End()},
      {"INLIST(QTY, 1, 2)", Code()
                                .Field(kQuantity)
                                .Op(KeepNull)
                                .Number(1)
                                .Op(KeepNull)
                                .Number(2)
                                .Op(KeepNull)
                                .Call(Slot::INLIST, 3)
                                .End()},
      {"CASE(QTY, 1, 'one', 'other')", Code()
                                           .Field(kQuantity)
                                           .Op(KeepNull)
                                           .Number(1)
                                           .Op(KeepNull)
                                           .Text("one")
                                           .Op(KeepNull)
                                           .Text("other")
                                           .Op(KeepNull)
                                           .Call(Slot::CASE, 4)
                                           .End()},
      {"PREVIOUS(AMOUNT)", Code().Previous(kAmount).Call(Slot::PREVIOUS, 1).End()},
  });
  EXPECT_TRUE(report.fields[kAmount].typeWord.Has(TypeBit::KeepsPrevious));
  EXPECT_FALSE(report.fields[kQuantity].typeWord.Has(TypeBit::KeepsPrevious));
}

TEST_F(Compiler, IifJumpsOverTheBranchNotTaken) {
  // PAID takes bytes 0-2, the conditional jump 3-7, the first branch 8-17, the jump 18-22 and the
  // second branch 23-32, so the jumps go from operand 4 to 23 and from operand 19 to 33.
  ExpectCode({
      {"IIF(PAID, 1, 2)", Code()
                              .Field(kPaid)
                              .Jump(JumpIfFalse, 19)
                              .Number(1)
                              .Jump(Jump, 14)
                              .Number(2)
                              .Call(Slot::IIF, 3)
                              .End()},
      // An empty literal where the other branch is a memo is an empty memo.
      {"IIF(PAID, NOTES, '')", Code()
                                   .Field(kPaid)
                                   .Jump(JumpIfFalse, 12)
                                   .Field(kNotes)
                                   .Jump(Jump, 5)
                                   .Op(EmptyMemo)
                                   .Call(Slot::IIF, 3)
                                   .End()},
      {"IIF(PAID, IIF(PAID, 1, 2), 3)", Code()
                                            .Field(kPaid)
                                            .Jump(JumpIfFalse, 46)
                                            .Field(kPaid)
                                            .Jump(JumpIfFalse, 19)
                                            .Number(1)
                                            .Jump(Jump, 14)
                                            .Number(2)
                                            .Call(Slot::IIF, 3)
                                            .Jump(Jump, 14)
                                            .Number(3)
                                            .Call(Slot::IIF, 3)
                                            .End()},
  });
}

TEST_F(CompilerErrors, TypesThatDoNotFit) {
  ExpectErrors({
      {"'abc' * 2", CompileError::OperandKind, 9},
      {"1 - SHIPPED", CompileError::OperandKind, 11},
      {"NOTES + 'a'", CompileError::OperandKind, 11},
      {"PAID $ NAME", CompileError::OperandKind, 11},
      {"SHIPPED * 2", CompileError::OperandKind, 11},
      {"UPPER(QTY)", CompileError::ArgumentKind, 6},
      {"UPPER(NOTES)", CompileError::ArgumentKind, 6},
      {"IIF(PAID, 1, 'a')", CompileError::ArgumentKind, 13},
      {"INLIST(QTY, 1, 'a')", CompileError::ArgumentKind, 15},
      {"CASE(QTY, 'a', 1, 2)", CompileError::ArgumentKind, 10},
      {"PREVIOUS(QTY + 1)", CompileError::FieldRequired, 15},
  });
}

TEST_F(CompilerErrors, ArgumentCounts) {
  ExpectErrors({
      {"UPPER(NAME, 1)", CompileError::TooManyArguments, 12},
      {"DATE(1)", CompileError::TooManyArguments, 5},
      {"SUBSTR(NAME)", CompileError::ArgumentMissing, 11},
      {"UPPER()", CompileError::ArgumentMissing, 6},
      {"SUBSTR(, 1)", CompileError::ArgumentMissing, 7},
      {"CASE(QTY, 1, 'a')", CompileError::CaseArguments, 13},
      {"CASE(QTY, 1)", CompileError::CaseArguments, 10},
  });
}

TEST_F(CompilerErrors, WordsAndStructure) {
  ExpectErrors({
      {"SUB(NAME, 1)", CompileError::UnknownWord, 0},
      {"QTY + WEIGHT", CompileError::UnknownWord, 6},
      {"!XYZ! QTY", CompileError::UnknownWord, 0},
      {"CITY", CompileError::AmbiguousField, 0},
      {"QTY QTY", CompileError::Syntax, 7},
      {"QTY +", CompileError::Syntax, 5},
      {"(QTY + 1", CompileError::Parentheses, 8},
      {"QTY + 1)", CompileError::Parentheses, 8},
      {"'abc", CompileError::OpenQuote, 0},
      {"NAME = [abc", CompileError::OpenQuote, 7},
      {"{13/45/2000}", CompileError::BadDate, 0},
      {"{1/1/2000", CompileError::UnknownWord, 0},
      {"ORDERS", CompileError::Syntax, 6},
  });
}

TEST_F(CompilerErrors, LimitsOfTheCompileBuffer) {
  std::string longFormula = "1";
  while (longFormula.size() <= kMaxFormulaLength) longFormula += "+1";
  std::string quoted;
  for (int i = 0; i < kMaxQuotedRanges; ++i) quoted += "''";

  // The trailing blanks of a stored text do not count.
  EXPECT_TRUE(Compile(longFormula.substr(0, kMaxFormulaLength)));
  EXPECT_TRUE(Compile(longFormula.substr(0, kMaxFormulaLength) + "     "));
  EXPECT_EQ(Compile(quoted).error, CompileError::Syntax);
  ExpectErrors({
      {longFormula, CompileError::CodeTooLong, static_cast<int>(kMaxFormulaLength)},
      {quoted + "''", CompileError::TooComplex, static_cast<int>(quoted.size())},
  });
}

TEST_F(CompilerErrors, FieldsThatFormulasMayNotUse) {
  report.fields[kRate].optionWord.Set(OptionBit::Placeholder);
  report.fields[kNotes].optionWord.Set(OptionBit::DescribesCriteria);
  ExpectErrors({
      {"QTY * RATE", CompileError::UsesPlaceholder, 6},
      {"NOTES = 'a'", CompileError::UsesQueryField, 0},
  });
}

}  // namespace
}  // namespace zdk::testing
