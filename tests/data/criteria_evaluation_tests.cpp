/*
 * Checks which records a stored selection keeps and how that selection reads in words. The code of
 * a case is built into a tree by BuildCriteriaTree, and EvaluateCriteria runs the tree against the
 * current values held in the report's fields. Its result is true for a record to drop, so Selects
 * negates it, while the later tests expect the raw result. DescribeCriteria takes the stored code
 * itself and needs no record.
 */
#include <gtest/gtest.h>

#include "base/dates.h"
#include "data/criteria/criteria_description.h"
#include "data/criteria/criteria_evaluation.h"
#include "data/criteria/selection_tree.h"
#include "tests/data/criteria_fixture.h"

namespace zdk::testing {
namespace {

using Op = SelectionOperator;

// The result is dereferenced unchecked, so the date given must exist in the calendar.
DayNumber Day(int year, int month, int day) { return *DateToDayNumber({year, month, day}); }

// The values of the current record.
struct Record {
  // 120.5 is exact as a double, so it can serve as a bound: between 120.5 and 200 selects it,
  // which shows that the lower bound is inclusive.
  double amount = 120.5;
  std::string name = "Smith";
  DayNumber shipped = Day(1994, 3, 25);
  bool paid = true;
  std::string city = "Bern";
  std::string notes = "delivered late again";
  // Kept apart from amount, which stays 120.5 under the null flag. "Not equal to 5" would hold for
  // that number, yet the null record is expected to fail it.
  bool amountIsNull = false;
};

struct MemoStore final : MemoTexts {
  std::string text;
  // The view points into text, so it is valid only until text is next assigned. The field asked
  // for is ignored, as NOTES is the one memo column.
  std::string_view MemoText(const FieldRecord&) override { return text; }
};

struct SelectionCase {
  std::string code;
  Record record;
  bool selected;
  std::string words;  // after "Include all records where "
};

class CriteriaEvaluationTest : public ::testing::Test {
 protected:
  // Writes all six columns before evaluating, so no value carries over from the record of an
  // earlier call on the same report.
  bool Selects(const std::string& code, const Record& record) {
    Field(kAmount).current.value.number = record.amount;
    // The flag is passed on even when false, so that a record with an amount is not taken for null
    // after one without.
    Field(kAmount).stateByte.Set(StateBit::Null, record.amountIsNull);
    Field(kName).current.value.text = record.name;
    Field(kShipped).current.value.date = record.shipped;
    Field(kPaid).current.value.logical = record.paid;
    Field(kCity).current.value.text = record.city;
    memos.text = record.notes;
    const TreeBuild build = BuildCriteriaTree(code);
    EXPECT_EQ(build.result, TreeBuildResult::Ok);
    // Negated because true from EvaluateCriteria means that the record is dropped. The memo store
    // goes in by pointer, so it must hold this record's notes by now.
    return !EvaluateCriteria(build.tree, {orders.report.fields, orders.collation, &memos});
  }
  FieldRecord& Field(int index) { return orders.Field(index); }

  OrdersReport orders;
  MemoStore memos;
};

TEST_F(CriteriaEvaluationTest, SelectsAndDescribesRecords) {
  const Record zeroPointOne{.amount = 0.125};
  // Equality allows a small tolerance: 1.0 equals 1.0000000001, a difference of 1e-10, but not
  // 1.001, a difference of 1e-3.
  const Record nearlyOne{.amount = 1.0};
  const Record noAmount{.amountIsNull = true};
  // Trailing spaces do not count when texts are compared, so this equals 'Smith'. Letter case
  // does: 'SMITH' does not select Smith under the fixture's collation.
  const Record padded{.name = "Smith   "};
  // Empty braces for the record take the defaults of Record. The partial date, day 25 of any month
  // in 1994, accepts November 25, 1994 and refuses the same day of 1995. In the two cases with
  // three conditions, AMOUNT > 1000 is false and both texts are equal: (false and true) or true
  // selects the record, while false and (true or true) does not.
  const SelectionCase cases[] = {
      {Criteria().If(kAmount, Op::Greater).Number(100).EndValues().End(),
       {},
       true,
       "AMOUNT is greater than 100"},
      {Criteria().If(kAmount, Op::Between).Number(1).Number(100).EndValues().End(),
       {},
       false,
       "AMOUNT is between 1,100"},
      {Criteria().If(kAmount, Op::NotBetween).Number(100).Number(200).EndValues().End(),
       {},
       false,
       "AMOUNT is not between 100,200"},
      {Criteria().If(kAmount, Op::Between).Number(120.5).Number(200).EndValues().End(),
       {},
       true,
       "AMOUNT is between 120.5,200"},
      {Criteria().If(kAmount, Op::Equal).Number(1.00000000001).EndValues().End(), nearlyOne, true,
       "AMOUNT is equal to 1.00000000001"},
      {Criteria().If(kAmount, Op::Equal).Number(1.0000000001).EndValues().End(), nearlyOne, true,
       "AMOUNT is equal to 1.0000000001"},
      {Criteria().If(kAmount, Op::Equal).Number(1.001).EndValues().End(), nearlyOne, false,
       "AMOUNT is equal to 1.001"},
      {Criteria().If(kAmount, Op::Equal).Number(0.125).EndValues().End(), zeroPointOne, true,
       "AMOUNT is equal to 0.125"},
      {Criteria().If(kAmount, Op::IsBlank).Blank().EndValues().End(), noAmount, true,
       "AMOUNT is blank"},
      {Criteria().If(kAmount, Op::IsNotBlank).Blank().EndValues().End(), noAmount, false,
       "AMOUNT is not blank"},
      {Criteria().If(kAmount, Op::NotEqual).Number(5).EndValues().End(), noAmount, false,
       "AMOUNT is not equal to 5"},
      {Criteria().If(kName, Op::InList).Text("Jones").Text("Smith").EndValues().End(),
       {},
       true,
       "NAME is in the list 'Jones','Smith'"},
      {Criteria().If(kName, Op::NotInList).Text("Jones").Text("Smith").EndValues().End(),
       {},
       false,
       "NAME is not in the list 'Jones','Smith'"},
      {Criteria().If(kName, Op::Equal).Text("Smith").EndValues().End(), padded, true,
       "NAME is equal to 'Smith'"},
      {Criteria().If(kName, Op::Equal).Text("SMITH").EndValues().End(),
       {},
       false,
       "NAME is equal to 'SMITH'"},
      {Criteria().If(kName, Op::Matches).Text("Sm*").EndValues().End(),
       {},
       true,
       "NAME is like 'Sm*'"},
      {Criteria().If(kCity, Op::NotMatches).Text("B?rn").EndValues().End(),
       {},
       false,
       "CITY is not like 'B?rn'"},
      {Criteria().If(kName, Op::Equal).Field(kCity).EndValues().End(),
       {},
       false,
       "NAME is equal to CITY"},
      {Criteria().If(kName, Op::Less).Field(kCity).EndValues().End(),
       {.city = "Zug"},
       true,
       "NAME is less than CITY"},
      {Criteria().If(kPaid, Op::Equal).Logical(true).EndValues().End(),
       {},
       true,
       "PAID is equal to True"},
      {Criteria().If(kPaid, Op::Equal).Logical(false).EndValues().End(),
       {},
       false,
       "PAID is equal to False"},
      {Criteria()
           .If(kShipped, Op::Equal)
           .Date(PackPartialDate({1994, PartialDate::kAny, 25}))
           .EndValues()
           .End(),
       {.shipped = Day(1994, 11, 25)},
       true,
       "SHIPPED is equal to {*/25/1994}"},
      {Criteria()
           .If(kShipped, Op::Equal)
           .Date(PackPartialDate({1994, PartialDate::kAny, 25}))
           .EndValues()
           .End(),
       {.shipped = Day(1995, 11, 25)},
       false,
       "SHIPPED is equal to {*/25/1994}"},
      {Criteria().If(kShipped, Op::GreaterOrEqual).Date(Day(1994, 3, 25)).EndValues().End(),
       {},
       true,
       "SHIPPED is greater than or equal to {03/25/1994}"},
      {Criteria().If(kNotes, Op::Matches).Memo("*late*").EndValues().End(),
       {},
       true,
       "NOTES is like '*late*'"},
      {Criteria()
           .If(kNotes, Op::InList)
           .Memo("late")
           .Memo("delivered late again")
           .EndValues()
           .End(),
       {},
       true,
       "NOTES is in the list 'late','delivered late again'"},
      // AND binds tighter than OR.
      {Criteria()
           .If(kAmount, Op::Greater)
           .Number(1000)
           .EndValues()
           .And()
           .If(kName, Op::Equal)
           .Text("Smith")
           .EndValues()
           .Or()
           .If(kCity, Op::Equal)
           .Text("Bern")
           .EndValues()
           .End(),
       {},
       true,
       "AMOUNT is greater than 1000 and NAME is equal to 'Smith' or CITY is equal to 'Bern'"},
      {Criteria()
           .If(kAmount, Op::Greater)
           .Number(1000)
           .EndValues()
           .And()
           .Open()
           .If(kName, Op::Equal)
           .Text("Smith")
           .EndValues()
           .Or()
           .If(kCity, Op::Equal)
           .Text("Bern")
           .EndValues()
           .Close()
           .End(),
       {},
       false,
       "AMOUNT is greater than 1000 and (NAME is equal to 'Smith' or CITY is equal to 'Bern')"},
      // A text that holds both quotes is shown between brackets.
      {Criteria().If(kName, Op::Equal).Text("O'Brien \"Ned\"").EndValues().End(),
       {.name = "O'Brien \"Ned\""},
       true,
       "NAME is equal to [O'Brien \"Ned\"]"},
  };
  for (const SelectionCase& test : cases) {
    // A failed expectation does not end the loop, so the trace has to tell which case it came
    // from.
    SCOPED_TRACE(test.words);
    EXPECT_EQ(Selects(test.code, test.record), test.selected);
    EXPECT_EQ(DescribeCriteria(orders.context, test.code),
              "Include all records where " + test.words);
  }
}

TEST_F(CriteriaEvaluationTest, WithoutSelectionEveryRecordPasses) {
  EXPECT_TRUE(Selects("", {}));
  EXPECT_EQ(DescribeCriteria(orders.context, ""), "");
  // A tree of a single zero byte holds no condition and drops nothing. The string is made from a
  // count and a character because a plain literal would end at its zero byte and give an empty
  // string.
  EXPECT_FALSE(EvaluateCriteria(std::string(1, '\0'), {orders.report.fields, orders.collation}));
}

// A total of 10 fails "greater than 50" and drops the record. With summaries deferred, the same
// tree and the same total let it through.
TEST_F(CriteriaEvaluationTest, TotalsPassWhileTheyAreDeferred) {
  FieldRecord& total = orders.Total("SUM", Field(kAmount), kReportLevel);
  total.current.value.number = 10;
  const std::string code = Criteria().If(total.index, Op::Greater).Number(50).EndValues().End();
  const std::string tree = BuildCriteriaTree(code).tree;
  EXPECT_TRUE(EvaluateCriteria(tree, {orders.report.fields, orders.collation}));
  EXPECT_FALSE(EvaluateCriteria(
      tree, {orders.report.fields, orders.collation, nullptr, /*deferSummaries=*/true}));
}

// A null amount fails "equal to 0" by default. With noValueFailsComparisons false, the missing
// value satisfies the condition and the record is kept.
TEST_F(CriteriaEvaluationTest, SourcesThatCompareMissingValuesSelectOnThem) {
  Field(kAmount).stateByte.Set(StateBit::Null);
  Field(kAmount).current.value.number = kMissingNumber;
  const std::string tree =
      BuildCriteriaTree(Criteria().If(kAmount, Op::Equal).Number(0).EndValues().End()).tree;
  EXPECT_TRUE(EvaluateCriteria(tree, {orders.report.fields, orders.collation}));
  EXPECT_FALSE(EvaluateCriteria(tree, {orders.report.fields, orders.collation, nullptr, false,
                                       /*noValueFailsComparisons=*/false}));
}

}  // namespace
}  // namespace zdk::testing
