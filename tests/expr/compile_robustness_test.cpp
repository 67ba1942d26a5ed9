// Any text at all compiles to code that runs safely, or is refused with an error at a place inside
// it. These run under the address and undefined-behaviour sanitizers.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "compile_fixture.h"
#include "expr/code_analysis.h"

namespace zdk::testing {
namespace {

class CompileRobustness : public CompileFixture {
 protected:
  void CompileAndWalk(const std::string& text) {
    FieldRecord& field = report.fields[formulaField_];
    field.typeWord = TypeWord{TypeBit::Calculated, TypeBit::FromRecord};
    field.optionWord = {};
    const CompileResult result = Compile(text, &field);
    if (!result) {
      EXPECT_GE(result.position, 0) << text;
      EXPECT_LE(result.position, static_cast<int>(std::min(text.size(), kMaxFormulaLength)))
          << text;
      EXPECT_TRUE(result.code.empty());
      return;
    }
    // Well-formed code: every instruction decodes, and the last is the end.
    InstructionDecoder decoder(result.code);
    std::optional<Instruction> last;
    while (const auto instruction = decoder.Next()) last = instruction;
    EXPECT_FALSE(decoder.Damaged()) << text;
    ASSERT_TRUE(last) << text;
    EXPECT_EQ(last->opcode, Opcode::End) << text;
    field.typeWord.Replace(kValueTypeBits, result.resultType);
    field.code = result.code;
    InferExpressionType(scope, field);
    EXPECT_GE(field.displayWidth, 1);
    EXPECT_LE(field.displayWidth, 254);
    AnalyzeCompiledCode(scope, field.code, &field);
    field.code.clear();
  }

  int formulaField_ = AddCalculated("SELF", "").index;
};

TEST_F(CompileRobustness, RandomTextsNeverOverrun) {
  std::mt19937 random(20261229);
  // Mostly the characters that formulas are made of, so that the compiler gets past the scanner.
  const std::string alphabet = "+-*/^%(),=#<>$!{}[]'\"\\. .AND.NOT0123456789QTYNAMEIIFCASEINLIST";
  for (int round = 0; round < 4000; ++round) {
    const int length = std::uniform_int_distribution(0, 600)(random);
    std::string text;
    const bool anyByte = round % 4 == 0;
    for (int i = 0; i < length; ++i) {
      text += anyByte ? static_cast<char>(random())
                      : alphabet[std::uniform_int_distribution<std::size_t>(
                            0, alphabet.size() - 1)(random)];
    }
    CompileAndWalk(text);
  }
}

TEST_F(CompileRobustness, EveryStartOfAGoodFormulaIsSafe) {
  const std::string formulas[] = {
      "IIF(PAID, IIF(QTY > 1, NOTES, ''), NOTES)",
      "CASE(QTY, 1, 'one', 2, 'two', 'many') + SUBSTR(NAME, 2) - ORDERS.CITY",
      "INLIST(QTY, 1, 2, 3) .AND. .NOT. PAID .OR. {1/2/2000} - SHIPPED > -2 ^ 2",
      "STR(ROUND(AMOUNT * RATE % 3, 2), 10, 2) $ [a b] + \"c\\d\"",
      "PREVIOUS(SELF) + PAGENO() + RECNO() + DATE() - DATE()",
  };
  for (const std::string& formula : formulas) {
    for (std::size_t length = 0; length <= formula.size(); ++length) {
      CompileAndWalk(formula.substr(0, length));
    }
  }
}

TEST_F(CompileRobustness, DeepNestingIsRefusedOrCompiled) {
  for (const char* open : {"(", "-", "IIF(PAID,1,", "UPPER(", "NOT "}) {
    std::string text;
    while (text.size() < kMaxFormulaLength) text += open;
    CompileAndWalk(text);
    CompileAndWalk(text.substr(0, kMaxFormulaLength - 1) + "1");
  }
}

}  // namespace
}  // namespace zdk::testing
