// The report's query when the source fails under it: the run ends with the driver's words, and
// ending the query afterwards leaves nothing behind.

#include <gtest/gtest.h>

#include "data/records/record_engine.h"
#include "data/sql/report_query.h"
#include "tests/data/statement_fixture.h"

namespace zdk::test {
namespace {

// The report has no formulas, so nothing is ever evaluated.
class NoFormulas final : public FieldEvaluator {
 public:
  EvaluationResult Evaluate(const CompiledCode&, ValueType, FieldValue&, std::size_t) override {
    // Reaching this is a test failure in itself, whatever result is returned.
    ADD_FAILURE() << "no formula to evaluate";
    return EvaluationResult::Ok;
  }
};

class QueryFailure : public StatementFixture {
 protected:
  QueryFailure() {
    builder.report.tables[kMasterSlot]->path = "ORDERS";
    name.isColumn = true;
    // The engine takes the query's address when it is constructed, and the query needs the
    // engine's in return, so this half of the link is made once both exist.
    query.engine = &engine;
  }

  FieldRecord& name = Needed("NAME", column_class::kText, 10);
  NoFormulas evaluator;
  ReportQuery query{builder.report, statement};
  RecordEngine engine{builder.report, evaluator, &query};
};

TEST_F(QueryFailure, AConnectionLostInMidReportEndsTheRunWithTheDriversText) {
  // The first row arrives and the second fetch fails, so the failure meets a query that is already
  // delivering records.
  library.Answer("FROM ORDERS", {.columns = {ColumnOf(db::ColumnClass::VarText)},
                                 .rows = {{"one"}, {"two"}, {"three"}},
                                 .failAtRow = 2,
                                 .failText = "server closed the connection unexpectedly"});
  ASSERT_TRUE(engine.StartQuery());
  ASSERT_EQ(engine.NextRunRecord({}), Status::Ok);
  EXPECT_EQ(name.CurrentValue().text, "one");
  EXPECT_EQ(Failure([&] { engine.NextRunRecord({}); }),
            "DB access: server closed the connection unexpectedly");

  // Ending the query must work after the failure as well: it closes the statement and withdraws
  // the value that the field still had from row one.
  query.EndQuery();
  EXPECT_FALSE(statement.IsOpen());
  EXPECT_FALSE(name.hasCurrentValue);
  EXPECT_FALSE(query.Active());
}

TEST_F(QueryFailure, AStatementTheSourceRefusesEndsTheRunBeforeAnyRecord) {
  library.Fail(ScriptedLibrary::Call::Execute, "relation \"orders\" does not exist");
  EXPECT_EQ(Failure([&] { engine.StartQuery(); }), "DB access: relation \"orders\" does not exist");
  // The text of the refused statement remains available after the failure.
  EXPECT_NE(query.LastText().find("ORDERS"), std::string::npos) << query.LastText();
}

}  // namespace
}  // namespace zdk::test
