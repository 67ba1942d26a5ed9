// The report's query over a scripted source: what it runs when, and what happens when the source
// fails under it.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/records/record_engine.h"
#include "data/sql/report_query.h"
#include "tests/data/statement_fixture.h"

namespace zdk::test {
namespace {

// The report has no formulas, so nothing is ever evaluated.
class NoFormulas final : public FieldEvaluator {
 public:
  EvaluationResult Evaluate(const CompiledCode&, ValueType, FieldValue&, std::size_t) override {
    ADD_FAILURE() << "no formula to evaluate";
    return EvaluationResult::Ok;
  }
};

class ScriptedQuery : public StatementFixture {
 protected:
  ScriptedQuery() {
    builder.report.tables[kMasterSlot]->path = "ORDERS";
    name.isColumn = true;
    query.engine = &engine;
  }

  FieldRecord& name = Needed("NAME", column_class::kText, 10);
  NoFormulas evaluator;
  ReportQuery query{builder.report, statement};
  RecordEngine engine{builder.report, evaluator, &query};
};

TEST_F(ScriptedQuery, ANewQueryReplacesTheOldStatementAndAPassRunsTheSameOneAgain) {
  library.Answer("FROM ORDERS",
                 {.columns = {ColumnOf(db::ColumnClass::VarText)}, .rows = {{"one"}, {"two"}}});
  const auto runs = [&] {
    return std::ranges::count_if(library.statements, [](const std::string& text) {
      return text.find("FROM ORDERS") != std::string::npos;
    });
  };
  ASSERT_TRUE(engine.StartQuery());
  ASSERT_EQ(engine.NextRunRecord({}), Status::Ok);
  // Building anew does not run the statement it replaces once more on the way.
  ASSERT_TRUE(engine.StartQuery());
  EXPECT_EQ(runs(), 2);
  ASSERT_EQ(engine.NextRunRecord({}), Status::Ok);
  EXPECT_EQ(name.CurrentValue().text, "one");
  // A further pass runs the same statement with the same bindings.
  ASSERT_TRUE(engine.RewindRecordSource(true));
  EXPECT_EQ(runs(), 3);
  ASSERT_EQ(engine.NextRunRecord({}), Status::Ok);
  EXPECT_EQ(name.CurrentValue().text, "one");
}

TEST_F(ScriptedQuery, AConnectionLostInMidReportEndsTheRunWithTheDriversText) {
  library.Answer("FROM ORDERS", {.columns = {ColumnOf(db::ColumnClass::VarText)},
                                 .rows = {{"one"}, {"two"}, {"three"}},
                                 .failAtRow = 2,
                                 .failText = "server closed the connection unexpectedly"});
  ASSERT_TRUE(engine.StartQuery());
  ASSERT_EQ(engine.NextRunRecord({}), Status::Ok);
  EXPECT_EQ(name.CurrentValue().text, "one");
  EXPECT_EQ(Failure([&] { engine.NextRunRecord({}); }),
            "DB access: server closed the connection unexpectedly");

  query.EndQuery();
  EXPECT_FALSE(statement.IsOpen());
  EXPECT_FALSE(name.hasCurrentValue);
  EXPECT_FALSE(query.Active());
}

TEST_F(ScriptedQuery, AStatementTheSourceRefusesEndsTheRunBeforeAnyRecord) {
  library.Fail(ScriptedLibrary::Call::Execute, "relation \"orders\" does not exist");
  EXPECT_EQ(Failure([&] { engine.StartQuery(); }), "DB access: relation \"orders\" does not exist");
  EXPECT_NE(query.LastText().find("ORDERS"), std::string::npos) << query.LastText();
}

}  // namespace
}  // namespace zdk::test
