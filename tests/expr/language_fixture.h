// The whole expression language at work: formulas written as text, compiled by the compiler over a
// small report, and evaluated by the interpreter, with user functions read from a real zdk.udf and
// an outside library loaded for real.

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "expr/compile.h"
#include "expr/interpreter.h"
#include "expr/udf_library.h"
#include "tests/expr/formula_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"

namespace zdk::testing {

// An ORDERS table in slot 0 with one record:
//   AMOUNT 12.5 (10 before), QTY 3, NAME 'Robot', SHIPPED 15 March 1996, PAID true,
//   DISCOUNT without a value (its column was NULL);
// and a CUSTOMER table in slot 1 with CITY 'Oslo', whose name ORDERS has too (CITY 'Bergen').
//
// zdk.udf holds TWICE(N_X) = X * 2, QUAD(N_X) = TWICE(TWICE(X)), CHANGE(N_X) = X - PREVIOUS(X),
// GREET(C_WHO) = 'Hello ' + TRIM(WHO), LATE(D_DAY) = DAY > {1/1/1996}, ANSWER() = 6 * 7 and
// FOREVER(N_X) = FOREVER(X + 1) * 2.
class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest();

  enum Column : int {
    kAmount,
    kQuantity,
    kName,
    kShipped,
    kPaid,
    kDiscount,
    kOrderCity,
    kCustomerCity
  };

  // Compiles the formula on its own, as a field made at run time would be; fails the test when it
  // does not compile.
  CompileResult CompileText(std::string_view formula);

  struct Result {
    EvaluationResult result = EvaluationResult::Ok;
    ValueType type = ValueType::Number;
    FieldValue value;
    bool noValue = false;  // any of the no-value bits
  };
  Result Run(std::string_view formula);
  Result RunCode(const CompiledCode& code, ValueType type);

  // Each case: the formula, its value, and whether the value carries no-value bits.
  struct NumberCase {
    std::string formula;
    double expected;
    bool noValue = false;
  };
  struct TextCase {
    std::string formula;
    std::string expected;
    bool noValue = false;
  };
  struct DateCase {
    std::string formula;
    DayNumber expected;
    bool noValue = false;
  };
  struct LogicalCase {
    std::string formula;
    bool expected;
    bool noValue = false;
  };
  void ExpectNumbers(const std::vector<NumberCase>& cases);
  void ExpectTexts(const std::vector<TextCase>& cases);
  void ExpectDates(const std::vector<DateCase>& cases);
  void ExpectLogicals(const std::vector<LogicalCase>& cases);

  // A calculated field of the report with a formula that is compiled as the loader compiles it.
  FieldRecord& Calculated(std::string name, std::string formula);

  const UdfRecord& Function(std::string_view name) const;

  ScratchDirectory directory;
  test::ReportBuilder builder;
  Report& report = builder.report;
  UdfLibrary functions;
  FormulaScope scope{report, functions};
  FakeRun run;
  std::unique_ptr<Interpreter> interpreter;
};

}  // namespace zdk::testing
