// The report's query on the real drivers, stepped through the record engine: a master table and a
// related one joined by a link, a formula the engine computes, a selection that the source applies
// in part and the engine in part, a sort the source does and one only the engine can do, and
// previous values. The expected figures are worked out by hand from the rows below.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "base/messages.h"
#include "data/criteria/engine_selection.h"
#include "data/records/level_file.h"
#include "data/records/value_buffers.h"
#include "data/report_data.h"
#include "data/sort/record_sorts.h"
#include "data/sql/sql_table_open.h"
#include "expr/compile.h"
#include "expr/interpreter.h"
#include "expr/run_context.h"
#include "expr/udf_library.h"
#include "tests/data/criteria_fixture.h"
#include "tests/data/record_fixture.h"
#include "tests/support/report_builder.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

// What a formula may ask of the run; these formulas ask nothing of it.
class QuietRun final : public RunContext {
 public:
  int PageNumber() const override { return 1; }
  int CopyNumber() const override { return 1; }
  std::int64_t RecordCounter() const override { return 0; }
  std::string_view MemoText(const FieldRecord&) override { return {}; }
  std::string_view CriteriaDescription() override { return {}; }
  std::optional<std::string_view> JobParameter(std::string_view) const override { return {}; }
};

struct Stepped {
  int id = 0;
  std::string name;
  int doubled = 0;
  int previousAmount = 0;  // of the record selected before; 0 for the first
  bool operator==(const Stepped&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stepped& row) {
  return out << row.id << "|" << row.name << "|" << row.doubled << "|" << row.previousAmount;
}

class ReportQueryOnDatabases : public ::testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    const Login login{.user = std::string(kTestUser), .password = std::string(kTestPassword)};
    ASSERT_TRUE(connections.OpenDataSourceByName(GetParam().source, login));
    // Tests run side by side on one database, so each has tables of its own.
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::size_t hash =
        std::hash<std::string>{}(std::string(test.test_suite_name()) + "." + test.name());
    std::ostringstream unique;
    unique << "rq_" << std::hex << hash << "_";
    prefix = unique.str();

    // Orders 1 to 5 of customers 10 to 12.
    const std::string orders =
        Table("orders", "id INTEGER, cust INTEGER, amount INTEGER",
              {"(1, 10, 50)", "(2, 11, 150)", "(3, 10, 250)", "(4, 12, 400)", "(5, 11, 120)"});
    const std::string customers = Table("customer", "id INTEGER, name VARCHAR(10)",
                                        {"(10, 'Ann')", "(11, 'Bob')", "(12, 'Cy')"});
    // The tables open as the loader opens them, their columns described by the driver.
    for (const auto& [slot, table] : {std::pair{kMasterSlot, orders}, std::pair{1, customers}}) {
      report.tables[slot].emplace().path = table;
      ASSERT_TRUE(OpenSqlTableAsData(report, connections, {.slot = slot}));
    }
    id = &ColumnOf(kMasterSlot, 0);
    cust = &ColumnOf(kMasterSlot, 1);
    amount = &ColumnOf(kMasterSlot, 2);
    FieldRecord& customerId = ColumnOf(1, 0);
    name = &ColumnOf(1, 1);
    ASSERT_EQ(name->Type(), ValueType::Text);
    RelationSlot& related = *report.tables[1];
    related.links.push_back({cust->index, customerId.index});
    related.linked = true;
    related.linkType = LinkType::Inner;
    related.joinKind = JoinKind::Exact;

    // No SQL form is made for it, so the engine computes it and the source can neither select
    // nor sort by it.
    doubled = &builder.Calculated("doubled", {});
    doubled->code =
        CompileExpression(data.formulas, "amount * 2", doubled, CompileMode::NewText).code;
    ASSERT_FALSE(doubled->code.empty());
    report.lists.record.push_back(doubled);

    amount->previousWanted = 1;
    data.query.markNeeded = MarkEveryFieldNeeded;
    data.query.engine = &engine;
    engine.criteria = &selection;
  }

  void TearDown() override {
    data.query.EndQuery();
    for (const std::string& table : made) Run("DROP TABLE " + table);
  }

  // A report of a test's own on the same connection, every field it has marked needed.
  struct OwnReport {
    OwnReport(Connections& connections, UdfLibrary& functions, InterpreterEvaluator& evaluator)
        : data{report, connections, functions}, engine{report, evaluator, &data.query, &data} {
      data.query.engine = &engine;
      data.query.markNeeded = MarkEveryFieldNeeded;
    }
    test::ReportBuilder builder;
    Report& report = builder.report;
    ReportData data;
    RecordEngine engine;
  };

  static void MarkEveryFieldNeeded(Report& marked) {
    for (FieldRecord& field : marked.fields) field.typeWord.Set(TypeBit::Needed);
  }

  FieldRecord& ColumnOf(int slot, int column) {
    return report.fields[report.tables[slot]->firstField->index + column];
  }

  bool Run(std::string_view sql) {
    db::Library& library = connections.library();
    const db::ConnectionHandle connection = connections.GetCurrentConnection()->library;
    if (!library.Prepare(connection, sql)) return false;
    const db::StatementHandle statement = library.Execute(connection);
    if (statement == db::StatementHandle::None) return false;
    library.Close(statement);
    return true;
  }

  std::string Table(std::string_view name, std::string_view columns,
                    std::initializer_list<std::string_view> rows) {
    std::string table = prefix + std::string(name);
    Run("DROP TABLE IF EXISTS " + table);
    EXPECT_TRUE(Run("CREATE TABLE " + table + " (" + std::string(columns) + ")"));
    for (const std::string_view row : rows) {
      EXPECT_TRUE(Run("INSERT INTO " + table + " VALUES " + std::string(row)));
    }
    made.push_back(table);
    return table;
  }

  // amount >= 100 and doubled < 700: the first goes to the source, the second stays here.
  void SelectBigButNotHuge() {
    report.criteria = testing::Criteria()
                          .If(amount->index, SelectionOperator::GreaterOrEqual)
                          .Number(100)
                          .EndValues()
                          .And()
                          .If(doubled->index, SelectionOperator::Less)
                          .Number(700)
                          .EndValues()
                          .End();
    selection.Prepare();
  }

  std::vector<Stepped> RunPass() {
    std::vector<Stepped> rows;
    for (;;) {
      const Status status = engine.NextRunRecord({});
      if (status != Status::Ok) {
        EXPECT_EQ(status, Status::EndOfData);
        return rows;
      }
      rows.push_back({.id = static_cast<int>(id->CurrentValue().number),
                      .name = name->CurrentValue().text,
                      .doubled = static_cast<int>(doubled->CurrentValue().number),
                      .previousAmount = amount->hasPreviousValue && !rows.empty()
                                            ? static_cast<int>(amount->previous.value.number)
                                            : 0});
    }
  }

  std::unique_ptr<db::Library> library = db::MakeOdbcLibrary(nullptr);
  Connections connections{*library, ZDK_BIN_DIR "/ZDKSQL.INI"};
  std::string prefix;
  test::ReportBuilder builder;
  Report& report = builder.report;
  UdfLibrary functions;
  ReportData data{report, connections, functions};
  QuietRun run;
  Interpreter interpreter{data.formulas, run};
  InterpreterEvaluator evaluator{interpreter};
  RecordEngine engine{report, evaluator, &data.query, &data};
  EngineSelection selection{report, report.settings.collation};
  std::vector<std::string> made;
  FieldRecord* id = nullptr;
  FieldRecord* cust = nullptr;
  FieldRecord* amount = nullptr;
  FieldRecord* name = nullptr;
  FieldRecord* doubled = nullptr;
};

TEST_P(ReportQueryOnDatabases, TheSourceJoinsSortsAndSelectsWhatItCanAndTheEngineTheRest) {
  SelectBigButNotHuge();
  report.sortKeys[0] = {.field = name->index, .ascending = true};
  report.sortKeys[1] = {.field = id->index, .ascending = false};

  ASSERT_TRUE(engine.StartQuery());
  const std::string& text = data.query.LastText();
  EXPECT_NE(text.find(">= 100"), std::string::npos) << text;
  EXPECT_EQ(text.find("700"), std::string::npos) << text;
  EXPECT_NE(text.find("ORDER BY"), std::string::npos) << text;
  EXPECT_TRUE(engine.state.criteriaEnabled);
  EXPECT_FALSE(engine.state.lookAheadSort);

  // Rows of 100 and more by name, then id downwards: Ann 3; Bob 5, 2; Cy 4, whose 800 the engine
  // rejects. The previous amount is that of the record selected before.
  EXPECT_EQ(RunPass(),
            (std::vector<Stepped>{{3, "Ann", 500, 0}, {5, "Bob", 240, 250}, {2, "Bob", 300, 120}}));

  // A second pass runs the same statement again and sees the same rows.
  ASSERT_TRUE(engine.RewindRecordSource(true));
  EXPECT_EQ(RunPass().size(), 3u);
}

TEST_P(ReportQueryOnDatabases, AKeyOnlyTheEngineComputesIsSortedByTheEngine) {
  SelectBigButNotHuge();
  report.sortKeys[0] = {.field = doubled->index, .ascending = false};

  ASSERT_TRUE(engine.StartQuery());
  EXPECT_TRUE(engine.state.lookAheadSort);
  EXPECT_TRUE(data.query.LookAhead());
  EXPECT_EQ(data.query.LastText().find("ORDER BY"), std::string::npos) << data.query.LastText();
  EXPECT_TRUE(engine.state.fetchByNumber);

  const RecordSortSetup setup{.keys = {{doubled, false}}};
  ASSERT_EQ(SortSelectedRecords(engine, report.settings.collation, setup), Status::Ok);
  engine.state.passMode = PassMode::Output;
  ASSERT_EQ(engine.OpenRecordFiles(), Status::Ok);
  ASSERT_TRUE(engine.RewindRecordSource(false));
  // Doubled amounts downwards among the selected: 500 (3), 300 (2), 240 (5).
  std::vector<int> ids;
  for (const Stepped& row : RunPass()) ids.push_back(row.id);
  EXPECT_EQ(ids, (std::vector<int>{3, 2, 5}));
}

TEST_P(ReportQueryOnDatabases, TotalsComputedAheadAreKnownAtTheFirstRecordOfTheirGroup) {
  // Grouped by customer, with the customer's sum and the grand sum of the amounts computed in a
  // pass before the output. The test plays the run loop: it finds the breaks and accumulates.
  FieldRecord& customerSum = builder.Total("customersum", *amount, 0);
  FieldRecord& grandSum = builder.Total("grandsum", *amount, kReportLevel);
  for (FieldRecord* total : {&customerSum, &grandSum}) {
    total->stateByte.Set(StateBit::LookAhead);
    // As the run prepares them: a group's figures are taken from its last record.
    total->previousWanted = 1;
    report.lists.record.push_back(total);
  }
  report.groups[0].field = name->index;
  report.sortKeys[0] = {.field = name->index, .ascending = true};
  report.sortKeys[1] = {.field = id->index, .ascending = true};
  name->previousWanted = 1;
  LookAheadLevels levels{engine};
  levels.records[0].captured = {{&grandSum}};
  levels.records[1].captured = {{&customerSum}};
  levels.levelMap[0] = 1;
  engine.levels = &levels;
  engine.state.recordCallback = [&](FieldRecord* field, RecordEvent event) {
    const bool prePass = engine.state.passMode == PassMode::LookAhead;
    if (event == RecordEvent::NewRecord) {
      const bool broke = engine.state.recordsSelected > 0 &&
                         name->CurrentValue().text != name->PreviousValue().text;
      levels.groupBroke[0] = broke;
      if (broke && prePass) customerSum.current.value.number = 0;
      return prePass || engine.IsLookAheadOutput() ? Status::Ok : levels.FinishLookAheadLevels();
    }
    if (event == RecordEvent::TotalReady && prePass) {
      FieldValue& value = field->current.value;
      value.number =
          (IsMissingNumber(value.number) ? 0 : value.number) + amount->CurrentValue().number;
    }
    return Status::Ok;
  };

  engine.state.passMode = PassMode::LookAhead;
  ASSERT_TRUE(engine.StartQuery());
  EXPECT_TRUE(data.query.LookAhead());
  EXPECT_TRUE(engine.state.fetchByNumber);
  levels.MeasureEntries();
  ASSERT_EQ(levels.CreateLevelFile(), Status::Ok);
  test::WriteLevelFileInOnePass(engine, levels);

  engine.CloseRecordFiles(false);
  engine.state.passMode = PassMode::Output;
  ASSERT_EQ(engine.OpenRecordFiles(), Status::Ok);
  ASSERT_TRUE(engine.RewindRecordSource(true));
  // Ann 1 (50) and 3 (250) make 300; Bob 2 (150) and 5 (120) 270; Cy 4 (400); all of them 970.
  std::vector<std::array<int, 3>> seen;
  while (engine.NextRunRecord({}) == Status::Ok) {
    levels.ClearGroupMarks();
    seen.push_back({static_cast<int>(id->CurrentValue().number),
                    static_cast<int>(customerSum.CurrentValue().number),
                    static_cast<int>(grandSum.CurrentValue().number)});
  }
  EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{
                      {1, 300, 970}, {3, 300, 970}, {2, 270, 970}, {5, 270, 970}, {4, 400, 970}}));
  engine.DeleteRunWorkFiles();
  engine.levels = nullptr;
}

TEST_P(ReportQueryOnDatabases, TheReportsOwnStatementRunsWithTheJobsValues) {
  OwnReport own(connections, functions, evaluator);
  const std::string statement = "select amount, id from " + report.tables[kMasterSlot]->path +
                                " where amount > <<100>> " + "order by id";
  own.builder.job.replacement = "<<140>>";
  own.report.tables[kMasterSlot].emplace().path = "RESULT";
  ASSERT_TRUE(OpenSqlTableAsData(own.report, connections,
                                 {.slot = kMasterSlot,
                                  .statement = statement,
                                  .replacement = own.builder.job.replacement,
                                  .quiet = true}));
  own.data.SetUserSql(statement, statement);

  ASSERT_TRUE(own.engine.StartQuery());
  EXPECT_EQ(own.data.query.LastText().find("<<"), std::string::npos) << own.data.query.LastText();
  // Amounts above 140, by id: 2 (150), 3 (250), 4 (400). The columns bind by their places.
  std::vector<std::pair<int, int>> rows;
  while (own.engine.NextRunRecord({}) == Status::Ok) {
    const RelationSlot& master = *own.report.tables[kMasterSlot];
    rows.emplace_back(
        static_cast<int>(own.report.fields[master.firstField->index + 1].CurrentValue().number),
        static_cast<int>(own.report.fields[master.firstField->index].CurrentValue().number));
  }
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{2, 150}, {3, 250}, {4, 400}}));
  own.data.query.EndQuery();
}

TEST_P(ReportQueryOnDatabases, ProbesLearnTheTypeOfAnExpressionOverTheReportsTables) {
  struct Case {
    std::string_view expression;
    bool accepted;
    ValueType type;
    ValueType onSqlite;  // which describes every computed column as text
  };
  const Case cases[] = {
      {"amount + 1", true, ValueType::Number, ValueType::Text},
      {"amount", true, ValueType::Number, ValueType::Number},
      {"name", true, ValueType::Text, ValueType::Text},
      {"no_such_column", false, ValueType::Date, ValueType::Date},
  };
  for (const Case& each : cases) {
    FieldRecord probe;
    probe.typeWord = TypeWordOf(ValueType::Date);
    EXPECT_EQ(data.ProbeSqlExpression(each.expression, probe, ProbeMode::SetType, false),
              each.accepted)
        << each.expression;
    if (each.accepted) {
      EXPECT_EQ(probe.Type(), GetParam().isServer ? each.type : each.onSqlite) << each.expression;
    }
  }
  // A check leaves the field's type alone and says whether the column suits it.
  FieldRecord text;
  text.typeWord = TypeWordOf(ValueType::Text);
  EXPECT_TRUE(data.ProbeSqlExpression("name", text, ProbeMode::CheckType, false));
  EXPECT_FALSE(data.ProbeSqlExpression("amount", text, ProbeMode::CheckType, false));
  EXPECT_EQ(text.Type(), ValueType::Text);
}

TEST_P(ReportQueryOnDatabases, FlagsDatesAndExactNumbersAreSelectedByTheSourceAlone) {
  const std::string table =
      Table("paid", "id INTEGER, paid BOOLEAN, day DATE, price NUMERIC(12,3)",
            {"(1, TRUE, '1994-12-25', 2000.5)", "(2, FALSE, '1995-01-10', 3000)",
             "(3, TRUE, '1995-02-01', 1234.125)", "(4, TRUE, '1995-03-01', 1234.126)"});
  OwnReport own(connections, functions, evaluator);
  own.report.tables[kMasterSlot].emplace().path = table;
  ASSERT_TRUE(OpenSqlTableAsData(own.report, connections, {.slot = kMasterSlot}));
  const int first = own.report.tables[kMasterSlot]->firstField->index;
  // Paid, from 10 January 1995 on, and dearer than 1234.125, which a rounded number would miss.
  own.report.criteria = testing::Criteria()
                            .If(first + 1, SelectionOperator::Equal)
                            .Logical(true)
                            .EndValues()
                            .And()
                            .If(first + 2, SelectionOperator::GreaterOrEqual)
                            .Date(*DateToDayNumber({.year = 1995, .month = 1, .day = 10}))
                            .EndValues()
                            .And()
                            .If(first + 3, SelectionOperator::Greater)
                            .Number(1234.125)
                            .EndValues()
                            .End();

  ASSERT_TRUE(own.engine.StartQuery());
  EXPECT_FALSE(own.engine.state.criteriaEnabled) << own.data.query.LastText();
  std::vector<int> ids;
  while (own.engine.NextRunRecord({}) == Status::Ok) {
    ids.push_back(static_cast<int>(own.report.fields[first].CurrentValue().number));
  }
  EXPECT_EQ(ids, std::vector<int>{4}) << own.data.query.LastText();
  own.data.query.EndQuery();
}

// An exact number fills its column's whole precision, with a sign and a point besides, and still
// arrives with every digit.
TEST_P(ReportQueryOnDatabases, ExactNumbersArriveWithEveryDigit) {
  const std::string table =
      Table("exact",
            "id INTEGER, price NUMERIC(10,2), rate NUMERIC(2,2), whole NUMERIC(5,0), "
            "free NUMERIC",
            {"(1, -12345678.99, -0.99, -12345, -1234567890.125)",
             "(2, 12345678.99, 0.99, 12345, 0.000244140625)"});
  OwnReport own(connections, functions, evaluator);
  own.report.tables[kMasterSlot].emplace().path = table;
  ASSERT_TRUE(OpenSqlTableAsData(own.report, connections, {.slot = kMasterSlot}));
  const int first = own.report.tables[kMasterSlot]->firstField->index;
  own.report.sortKeys[0] = {.field = first, .ascending = true};

  ASSERT_TRUE(own.engine.StartQuery());
  std::vector<std::vector<double>> rows;
  while (own.engine.NextRunRecord({}) == Status::Ok) {
    std::vector<double>& row = rows.emplace_back();
    for (int column = 1; column <= 4; ++column) {
      row.push_back(own.report.fields[first + column].CurrentValue().number);
    }
  }
  EXPECT_EQ(rows, (std::vector<std::vector<double>>{{-12345678.99, -0.99, -12345, -1234567890.125},
                                                    {12345678.99, 0.99, 12345, 0.000244140625}}))
      << own.data.query.LastText();
  own.data.query.EndQuery();
}

TEST_P(ReportQueryOnDatabases, ALostStatementEndsTheRunWithTheDriversText) {
  ASSERT_TRUE(engine.StartQuery());
  ASSERT_EQ(engine.NextRunRecord({}), Status::Ok);
  // The statement goes away under the cursor, as when the server drops the connection.
  ConnectionRecord& current = *connections.GetCurrentConnection();
  connections.library().Close(current.statement);
  std::string text = "no failure";
  try {
    engine.NextRunRecord({});
  } catch (const RunEnded& ended) {
    text = ended.text;
  }
  EXPECT_TRUE(text.starts_with("DB access: ")) << text;
  EXPECT_GT(text.size(), std::string_view("DB access: ").size()) << text;
  current.statement = db::StatementHandle::None;
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, ReportQueryOnDatabases, ::testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
