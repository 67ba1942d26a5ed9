// The selection's WHERE part: what the source can apply is written in its SQL, the rest is left to
// the record engine.

#include <gtest/gtest.h>

#include "data/criteria/criteria_sql.h"
#include "tests/data/criteria_fixture.h"

namespace zdk::testing {
namespace {

struct Written {
  std::string text;
  bool leftToEngine = false;
};

class CriteriaSql : public ::testing::Test {
 protected:
  CriteriaSql() { orders.report.tables[kMasterSlot]->path = "ORDERS"; }

  Written Write(const Criteria& criteria, bool ignoreCase = false) {
    orders.report.criteria = criteria.End();
    SelectionSqlWriter writer(orders.report, dialect, {.compareIgnoresCase = ignoreCase}, nullptr);
    Written written{.text = "SELECT"};
    written.leftToEngine = writer.AppendCriteriaSql(written.text, " WHERE");
    return written;
  }

  OrdersReport orders;
  SqlDialect dialect;
};

TEST_F(CriteriaSql, WritesEachKindOfConditionAsTheSourceTakesIt) {
  struct Case {
    Criteria criteria;
    std::string_view where;
  };
  const Case cases[] = {
      // A set flag is anything but the zero, which either kind of column compares with.
      {Criteria().If(kPaid, SelectionOperator::Equal).Logical(true).EndValues(),
       "ORDERS.PAID <> '0'"},
      {Criteria().If(kPaid, SelectionOperator::Equal).Logical(false).EndValues(),
       "ORDERS.PAID = '0'"},
      {Criteria().If(kPaid, SelectionOperator::NotEqual).Logical(true).EndValues(),
       "ORDERS.PAID = '0'"},
      // Every digit, so that the source selects what the condition says.
      {Criteria().If(kAmount, SelectionOperator::Greater).Number(1234567.125).EndValues(),
       "ORDERS.AMOUNT > 1234567.125"},
      {Criteria().If(kAmount, SelectionOperator::Between).Number(1).Number(2.5).EndValues(),
       "ORDERS.AMOUNT BETWEEN 1 AND 2.5"},
      {Criteria().If(kAmount, SelectionOperator::InList).Number(1).Number(2).EndValues(),
       "ORDERS.AMOUNT IN (1,2)"},
      // An empty value in a list is a missing value, which IN cannot test.
      {Criteria().If(kName, SelectionOperator::InList).Text("O'Hara").Text("").EndValues(),
       "(ORDERS.NAME = 'O''Hara' OR ORDERS.NAME IS NULL)"},
      {Criteria().If(kName, SelectionOperator::NotInList).Text("a").Text("").EndValues(),
       "(ORDERS.NAME <> 'a' AND ORDERS.NAME IS NOT NULL)"},
      {Criteria().If(kName, SelectionOperator::Matches).Text("a*b?\\*").EndValues(),
       "ORDERS.NAME LIKE 'a%b_\\*'"},
      {Criteria().If(kCity, SelectionOperator::IsBlank).Blank().EndValues(), "ORDERS.CITY IS NULL"},
      {Criteria().If(kAmount, SelectionOperator::Less).Field(kAmount).EndValues(),
       "ORDERS.AMOUNT < ORDERS.AMOUNT"},
  };
  for (const Case& each : cases) {
    const Written written = Write(each.criteria);
    EXPECT_EQ(written.text, "SELECT WHERE (" + std::string(each.where) + ") ") << each.where;
    EXPECT_FALSE(written.leftToEngine) << each.where;
  }
}

TEST_F(CriteriaSql, TextsCompareInOneCaseWhenTheCollationIgnoresCase) {
  const Written written =
      Write(Criteria().If(kName, SelectionOperator::Equal).Text("McBride").EndValues(), true);
  EXPECT_EQ(written.text, "SELECT WHERE (LOWER(ORDERS.NAME) = 'mcbride') ");
}

TEST_F(CriteriaSql, WhatTheSourceCannotComputeStaysWithTheEngine) {
  const auto memo = [] {
    return Criteria().If(kNotes, SelectionOperator::Equal).Memo("late").EndValues();
  };
  // In an AND group the other members still go to the source; an OR group goes whole.
  Criteria both = Criteria().If(kAmount, SelectionOperator::Greater).Number(5).EndValues();
  both.And().bytes += memo().bytes;
  const Written anded = Write(both);
  EXPECT_EQ(anded.text, "SELECT WHERE ((ORDERS.AMOUNT > 5)) ");
  EXPECT_TRUE(anded.leftToEngine);

  Criteria either = Criteria().If(kAmount, SelectionOperator::Greater).Number(5).EndValues();
  either.Or().bytes += memo().bytes;
  const Written ored = Write(either);
  EXPECT_EQ(ored.text, "SELECT");
  EXPECT_TRUE(ored.leftToEngine);

  orders.report.criteria.clear();
  SelectionSqlWriter writer(orders.report, dialect, {}, nullptr);
  std::string text;
  EXPECT_TRUE(writer.AppendCriteriaSql(text, " WHERE"));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace zdk::testing
