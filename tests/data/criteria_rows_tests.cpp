/*
 * Checks how the rows of a selection are validated, compiled into stored code and turned back into
 * rows. Validation reports an error with its place, and it also writes into the rows, settling
 * blank tests and compared fields. CompileCriteriaRows builds on what was written there, so the
 * tests validate first. CriteriaToRows goes the other way and gives values as text, which is
 * validated again before it is compiled.
 */
#include <gtest/gtest.h>

#include "base/dates.h"
#include "tests/data/criteria_fixture.h"

namespace zdk::testing {
namespace {

using Op = SelectionOperator;
using Error = CriteriaError;

SelectionCondition Row(int field, Op op, std::string values,
                       Connector connector = Connector::None) {
  return {.connector = connector, .field = field, .op = op, .valueText = std::move(values)};
}

class CriteriaRowsTest : public ::testing::Test {
 protected:
  OrdersReport orders;
};

TEST_F(CriteriaRowsTest, RefusesRowsThatCannotSelect) {
  struct Case {
    SelectionCondition row;
    Error error;
  };
  // A value of the wrong type is usually refused by the type that the field wants, as 5 for NAME
  // gives WantsText, but TRUE or FALSE for a number or text field gives WantsLogical. A gap is
  // allowed in a list (5,,6) and not in a pair of bounds (5,). A list needs more than one value,
  // and neither lists nor bounds take fields. A memo may be compared with a text field, a text not
  // with a number field. A blank test ignores its value text.
  const Case cases[] = {
      {Row(kNoField, Op::Equal, "1"), Error::NoField},
      {Row(kAmount, Op::Equal, "'x'"), Error::WantsNumber},
      {Row(kName, Op::Equal, "5"), Error::WantsText},
      {Row(kShipped, Op::Equal, "5"), Error::WantsDate},
      {Row(kPaid, Op::Equal, "5"), Error::WantsLogical},
      {Row(kAmount, Op::Equal, "TRUE"), Error::WantsLogical},
      {Row(kName, Op::Equal, "FALSE"), Error::WantsLogical},
      {Row(kName, Op::Equal, "{03/25/1994}"), Error::WantsText},
      {Row(kAmount, Op::Equal, "1000000000000000000"), Error::BadValue},
      {Row(kAmount, Op::Equal, "999999999999999999"), Error::BadValue},  // 1e18 as a double
      {Row(kAmount, Op::Equal, "-999999999999999"), Error::None},
      {Row(kAmount, Op::Equal, "-'x'"), Error::BadValue},
      {Row(kAmount, Op::Equal, "1 2"), Error::BadValue},
      {Row(kAmount, Op::Equal, "1,2"), Error::TooManyValues},
      {Row(kAmount, Op::Greater, ""), Error::EmptyValue},
      {Row(kAmount, Op::Between, "5,3"), Error::BoundsReversed},
      {Row(kAmount, Op::Between, "3,5"), Error::None},
      {Row(kName, Op::Between, "'b','a'"), Error::BoundsReversed},
      {Row(kShipped, Op::Between, "{03/25/1994},{03/24/1994}"), Error::BoundsReversed},
      {Row(kAmount, Op::Between, "5"), Error::WantsTwoBounds},
      {Row(kAmount, Op::Between, "5,"), Error::EmptyValue},
      {Row(kAmount, Op::Between, "AMOUNT,5"), Error::FieldAsBound},
      {Row(kName, Op::InList, "CITY,'x'"), Error::FieldInList},
      {Row(kAmount, Op::InList, "5"), Error::WantsSeveralValues},
      {Row(kAmount, Op::InList, "5,,6"), Error::None},
      {Row(kName, Op::Equal, "AMOUNT"), Error::OtherFieldType},
      {Row(kNotes, Op::Equal, "NAME"), Error::None},
      {Row(kName, Op::Equal, "NOSUCH"), Error::BadValue},
      {Row(kName, Op::Equal, "'open"), Error::BadValueText},
      {Row(kAmount, Op::IsBlank, "anything"), Error::None},
      {Row(kShipped, Op::Equal, "{13/45/1994}"), Error::InvalidDate},
      {Row(kShipped, Op::Equal, "{}"), Error::None},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.row.valueText);
    // Validation may rewrite the row, so it works on a copy and the constant cases stay as
    // written.
    SelectionCondition row = test.row;
    EXPECT_EQ(ValidateCriteriaRow(orders.context, row).error, test.error);
  }
}

// The refusal holds on both sides of a condition: COUNTER is refused as the field tested and also
// as the value that AMOUNT is compared with.
TEST_F(CriteriaRowsTest, RefusesFieldsThatAreNotKnownWhenRecordsAreSelected) {
  FieldRecord& counter = orders.Calculated("COUNTER", {});
  counter.typeWord.Set(TypeBit::UsesRecordNumber);
  FieldRecord& page = orders.Calculated("PAGE", {});
  page.typeWord.Set(TypeBit::UsesPageNumber);
  FieldRecord& words = orders.Calculated("WORDS", {}, ValueType::Text);
  words.optionWord.Set(OptionBit::DescribesCriteria);
  FieldRecord& average = orders.Total("AVERAGE", orders.Field(kAmount), kReportLevel);
  // AVERAGE is made at the same level as SUM, so it is this kind that gets it refused with
  // TotalNotAtReportLevel while SUM passes.
  average.total.kind = TotalKind::Average;
  orders.Total("SUM", orders.Field(kAmount), kReportLevel);
  const std::pair<SelectionCondition, Error> cases[] = {
      {Row(counter.index, Op::Equal, "1"), Error::UsesRecordNumber},
      {Row(page.index, Op::Equal, "1"), Error::UsesPageNumber},
      {Row(words.index, Op::Equal, "'x'"), Error::DescribesCriteria},
      {Row(kName, Op::Equal, "WORDS"), Error::DescribesCriteria},
      {Row(kAmount, Op::Equal, "COUNTER"), Error::UsesRecordNumber},
      {Row(kAmount, Op::Less, "AVERAGE"), Error::TotalNotAtReportLevel},
      {Row(kAmount, Op::Less, "SUM"), Error::None},
  };
  for (const auto& [row, error] : cases) {
    SCOPED_TRACE(row.valueText);
    SelectionCondition copy = row;
    EXPECT_EQ(ValidateCriteriaRow(orders.context, copy).error, error);
  }
}

// Positions count characters of valueText from 0 and point past the spaces before a value. In
// "'a', ORDERS.CITY" the quoted text takes 0 to 2, the comma 3 and the space 4, so the field is at
// 5. A date in braces takes 12 characters and the comma one more, which puts the second date at
// 13.
TEST_F(CriteriaRowsTest, PointsAtTheValueAtFault) {
  test::ReportBuilder& builder = orders;
  // A second CITY makes the bare name ambiguous, while ORDERS.CITY still resolves and is refused
  // for being a field in a list.
  builder.Column("CITY", 1, ValueType::Text);
  const std::pair<SelectionCondition, RowCheck> cases[] = {
      {Row(kName, Op::Equal, "CITY"), {Error::AmbiguousName, 0}},
      {Row(kName, Op::InList, "'a', ORDERS.CITY"), {Error::FieldInList, 5}},
      {Row(kAmount, Op::Between, "1, NAME"), {Error::FieldAsBound, 3}},
      {Row(kAmount, Op::Equal, "  12345678901234567890"), {Error::BadValue, 2}},
      {Row(kShipped, Op::InList, "{01/02/2003},{02/30/2003}"), {Error::InvalidDate, 13}},
  };
  for (const auto& [row, check] : cases) {
    SCOPED_TRACE(row.valueText);
    SelectionCondition copy = row;
    const RowCheck found = ValidateCriteriaRow(orders.context, copy);
    EXPECT_EQ(found.error, check.error);
    EXPECT_EQ(found.position, check.position);
  }
}

// Equal and NotEqual turn an empty value into a blank test, whereas Greater refuses it with
// EmptyValue. The change is made in the row itself, so a later compile sees the new operator.
TEST_F(CriteriaRowsTest, EqualToNothingBecomesABlankTest) {
  SelectionCondition equal = Row(kAmount, Op::Equal, "");
  EXPECT_EQ(ValidateCriteriaRow(orders.context, equal).error, Error::None);
  EXPECT_EQ(equal.op, Op::IsBlank);
  EXPECT_EQ(equal.comparedField, kTurnedIntoBlankTest);
  // Quotes around nothing count as empty too, and the value text is cleared.
  SelectionCondition notEqual = Row(kName, Op::NotEqual, "''");
  EXPECT_EQ(ValidateCriteriaRow(orders.context, notEqual).error, Error::None);
  EXPECT_EQ(notEqual.op, Op::IsNotBlank);
  EXPECT_EQ(notEqual.valueText, "");
  SelectionCondition field = Row(kName, Op::Equal, "CITY");
  EXPECT_EQ(ValidateCriteriaRow(orders.context, field).error, Error::None);
  // Validation resolves the name to a field index here, and compiling writes that index instead of
  // a text.
  EXPECT_EQ(field.comparedField, kCity);
}

TEST_F(CriteriaRowsTest, ParenthesesMustBalanceOverTheRows) {
  std::vector<SelectionCondition> rows = {Row(kAmount, Op::Greater, "1"),
                                          Row(kAmount, Op::Less, "9", Connector::And)};
  rows[0].openParentheses = 2;
  rows[1].closeParentheses = 1;
  EXPECT_EQ(ValidateCriteriaRows(orders.context, rows).error, Error::UnbalancedParentheses);
  // Two opened and one closed leave one open at the end, and the error falls on row 0, which
  // opened it.
  EXPECT_EQ(ValidateCriteriaRows(orders.context, rows).row, 0);
  rows[1].closeParentheses = 3;
  // Three closed against two opened take the depth to -1, and the row where that happens is named.
  EXPECT_EQ(ValidateCriteriaRows(orders.context, rows).row, 1);
  rows[1].closeParentheses = 2;
  EXPECT_EQ(ValidateCriteriaRows(orders.context, rows).error, Error::None);
  rows.push_back(Row(kAmount, Op::Between, "9,1", Connector::Or));
  EXPECT_EQ(ValidateCriteriaRows(orders.context, rows).error, Error::BoundsReversed);
  EXPECT_EQ(ValidateCriteriaRows(orders.context, rows).row, 2);
}

TEST_F(CriteriaRowsTest, CompilesRowsIntoTheStoredCode) {
  std::vector<SelectionCondition> rows = {
      Row(kAmount, Op::Greater, "-2.5"),
      Row(kName, Op::InList, "'A',,'B'", Connector::And),
      Row(kShipped, Op::Between, "{03/25/1994},{03/26/1994}", Connector::Or),
      Row(kShipped, Op::Equal, "{*/25/@}", Connector::And),
      Row(kPaid, Op::Equal, "FALSE", Connector::And),
      Row(kNotes, Op::Matches, "'*late*'", Connector::And),
      Row(kCity, Op::Equal, "NAME", Connector::Or),
      Row(kAmount, Op::Equal, "", Connector::Or),
  };
  // The group opens before the second condition and closes after the fourth, so Open follows the
  // And connector and Close comes before the next one.
  rows[1].openParentheses = 1;
  rows[3].closeParentheses = 1;
  ASSERT_EQ(ValidateCriteriaRows(orders.context, rows).error, Error::None);
  const DayNumber day = *DateToDayNumber({1994, 3, 25});
  const DayNumber partial = PackPartialDate({PartialDate::kCurrent, PartialDate::kAny, 25});
  const std::string expected = Criteria()
                                   .If(kAmount, Op::Greater)
                                   .Number(-2.5)
                                   .EndValues()
                                   .And()
                                   .Open()
                                   .If(kName, Op::InList)
                                   .Text("A")
                                   .Text("")
                                   .Text("B")
                                   .EndValues()
                                   .Or()
                                   .If(kShipped, Op::Between)
                                   .Date(day)
                                   .Date(day + 1)
                                   .EndValues()
                                   .And()
                                   .If(kShipped, Op::Equal)
                                   .Date(partial)
                                   .EndValues()
                                   .Close()
                                   .And()
                                   .If(kPaid, Op::Equal)
                                   .Logical(false)
                                   .EndValues()
                                   .And()
                                   .If(kNotes, Op::Matches)
                                   .Memo("*late*")
                                   .EndValues()
                                   .Or()
                                   .If(kCity, Op::Equal)
                                   .Field(kName)
                                   .EndValues()
                                   .Or()
                                   .If(kAmount, Op::IsBlank)
                                   .Blank()
                                   .EndValues()
                                   .End();
  EXPECT_EQ(CompileCriteriaRows(orders.context, rows), expected);
  EXPECT_EQ(CountCriteriaConditions(expected), 8);
  // No rows give an empty string and not a lone zero byte.
  EXPECT_EQ(CompileCriteriaRows(orders.context, {}), "");
  EXPECT_EQ(CountCriteriaConditions(""), 0);
}

TEST_F(CriteriaRowsTest, ReplacingTheSelectionSaysWhetherItChanged) {
  const std::string code = Criteria().If(kAmount, Op::Greater).Number(1).EndValues().End();
  EXPECT_TRUE(ReplaceCriteria(orders.report, code));
  EXPECT_TRUE(orders.report.rebuildLevelFile);
  // Cleared by hand so that the next call can show that storing the same code again leaves the
  // flag alone.
  orders.report.rebuildLevelFile = false;
  EXPECT_FALSE(ReplaceCriteria(orders.report, code));
  EXPECT_FALSE(orders.report.rebuildLevelFile);
  EXPECT_TRUE(ReplaceCriteria(orders.report, ""));
}

TEST_F(CriteriaRowsTest, TurnsTheCodeBackIntoRowsThatReadAsBefore) {
  const DayNumber partial = PackPartialDate({1994, PartialDate::kAny, PartialDate::kCurrent});
  const std::string code = Criteria()
                               .If(kAmount, Op::InList)
                               .Number(0.125)
                               .Number(kMissingNumber)
                               .Number(-1e15)
                               .EndValues()
                               .Or()
                               .Open()
                               .Open()
                               .If(kShipped, Op::InList)
                               .Date(*DateToDayNumber({2001, 1, 2}))
                               .Date(partial)
                               .EndValues()
                               .Close()
                               .And()
                               .If(kName, Op::NotEqual)
                               .Field(kCity)
                               .EndValues()
                               .Close()
                               .And()
                               .If(kPaid, Op::Equal)
                               .Logical(true)
                               .EndValues()
                               .And()
                               .If(kAmount, Op::IsNotBlank)
                               .Blank()
                               .EndValues()
                               .And()
                               .If(77, Op::Equal)
                               .Field(kNoField)
                               .EndValues()
                               .End();
  const std::optional<std::vector<SelectionCondition>> rows = CriteriaToRows(orders.context, code);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 6u);
  const std::vector<SelectionCondition> expected = {
      Row(kAmount, Op::InList, "0.125,,-1000000000000000"),
      {Connector::Or, 2, kShipped, Op::InList, kLiteralValues, "{01/02/2001},{*/@/1994}", 1},
      {Connector::And, 0, kName, Op::NotEqual, kLiteralValues, "CITY", 1},
      Row(kPaid, Op::Equal, "True", Connector::And),
      Row(kAmount, Op::IsNotBlank, "", Connector::And),
      Row(77, Op::Equal, "???", Connector::And),
  };
  EXPECT_EQ(*rows, expected);

  // And the rows compile to the same code again.
  std::vector<SelectionCondition> again(rows->begin(), rows->end() - 1);
  // The sixth row names no field of the report and is left out. For the other five, validation has
  // to turn CITY back into a field index before they are compiled.
  ASSERT_EQ(ValidateCriteriaRows(orders.context, again).error, Error::None);
  // Cutting here drops the last connector and condition from the code; the zero byte added below
  // ends it again.
  const std::size_t lastCondition = code.rfind('\x18');
  EXPECT_EQ(CompileCriteriaRows(orders.context, again), code.substr(0, lastCondition) + '\0');
}

// One pair of quotes serves the whole list. Single quotes, double quotes and brackets are tried in
// that order, and the first pair found in none of the texts is taken. An apostrophe in one text
// and double quotes in another leave the brackets; once a text holds brackets as well, single
// quotes are used again.
TEST_F(CriteriaRowsTest, QuotesTextsWithWhatNoneOfThemHolds) {
  const auto values = [&](std::vector<std::string> texts) {
    Criteria code;
    code.If(kName, Op::InList);
    for (const std::string& text : texts) code.Text(text);
    return CriteriaToRows(orders.context, code.EndValues().End())->at(0).valueText;
  };
  EXPECT_EQ(values({"a", "b"}), "'a','b'");
  EXPECT_EQ(values({"it's", "b"}), "\"it's\",\"b\"");
  EXPECT_EQ(values({"it's", "\"b\""}), "[it's],[\"b\"]");
  EXPECT_EQ(values({"it's", "\"b\"", "[c]"}), "'it's','\"b\"','[c]'");
}

// With one CITY in the report the value reads plain CITY. A second one would make that name
// ambiguous when the row is validated, so the alias of the table is put before it.
TEST_F(CriteriaRowsTest, NamesAFieldWithItsTableWhereAnotherHasItsName) {
  test::ReportBuilder& builder = orders;
  builder.Column("CITY", 1, ValueType::Text);
  orders.report.tables[1]->alias = "CUSTOMER";
  const std::string code = Criteria().If(kName, Op::Equal).Field(kCity).EndValues().End();
  EXPECT_EQ(CriteriaToRows(orders.context, code)->at(0).valueText, "ORDERS.CITY");
}

TEST_F(CriteriaRowsTest, DamagedCodeGivesNoRows) {
  // Lengths are given because some of these codes hold zero bytes, at which a plain literal would
  // be cut off. The last case opens a parenthesis straight after a complete condition, with no
  // connector between them.
  const std::string cases[] = {
      std::string("\x20\x01", 2),
      std::string("\x20\x01\x00\x63\x2A\x00", 6),
      std::string("\x20\x01\x00\x01\x23\x00\x2A\x00", 8),
      Criteria().If(kAmount, Op::IsBlank).Blank().EndValues().Open().End(),
  };
  for (const std::string& code : cases) EXPECT_FALSE(CriteriaToRows(orders.context, code));
}

}  // namespace
}  // namespace zdk::testing
