// The generated statements on the real drivers: SQLite and PostgreSQL get the platform settings
// and the SQL forms of formulas that the shipped ZDKSQL.INI gives them, and return the rows worked
// out by hand.

#include <gtest/gtest.h>

#include "base/numbers.h"
#include "data/sql/select_text.h"
#include "data/sql/sql_dialect.h"
#include "data/sql/sql_table_open.h"
#include "expr/compile.h"
#include "expr/interpreter.h"
#include "expr/run_context.h"
#include "expr/sql/criteria_literals.h"
#include "expr/sql/translation.h"
#include "expr/udf_library.h"
#include "tests/support/report_builder.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

// The conversion result is dereferenced without a check, so the three numbers have to form a real
// calendar date, as 1995, 1, 10 do.
constexpr DayNumber Day(int year, int month, int day) {
  return *DateToDayNumber({.year = year, .month = month, .day = day});
}

// The run as a formula of the test's report sees it: nothing of it is asked.
class QuietRun final : public RunContext {
 public:
  int PageNumber() const override { return 1; }
  int CopyNumber() const override { return 1; }
  std::int64_t RecordCounter() const override { return 0; }
  std::string_view MemoText(const FieldRecord&) override { return {}; }
  std::string_view CriteriaDescription() override { return {}; }
  std::optional<std::string_view> JobParameter(std::string_view) const override { return {}; }
};

// What the runtime itself computes for a formula, as the database would print it; empty for no
// value.
std::string Computed(const FormulaScope& scope, const FieldRecord& field) {
  // Runs the compiled code in field.code, so the field has to be compiled and its type set before
  // the call. The type picks the member that is read: the number printed exactly for Number, the
  // text otherwise.
  QuietRun run;
  Interpreter interpreter(scope, run);
  FieldValue value;
  EXPECT_EQ(interpreter.EvaluateExpression(field.code, field.Type(), value), EvaluationResult::Ok);
  // An attribute on the value means there is no value to print. This is how "qty / 0" ends up as
  // the empty text that the cases expect, and not as a number.
  if (value.attributeBits.Any()) return {};
  return field.Type() == ValueType::Number ? ExactNumberText(value.number) : value.text;
}

// The data source of the test's report: formulas go to SQL as the connection's platform says,
// and a probe asks the database itself.
class DatabaseSource final : public SqlSource {
 public:
  // Keeps references only, so the connections, report and dialect must outlive the source. Changes
  // made to them later are seen here: the fixture fills in the dialect after this constructor has
  // run.
  DatabaseSource(Connections& connections, const Report& report, const SqlDialect& dialect)
      : connections_(connections), report_(report), dialect_(dialect) {}

  bool HasUserSql() const override { return false; }
  std::string_view UserSqlAlias() const override { return {}; }
  // The text is accepted if the database both prepares and executes a statement built around it.
  // The field, the mode and the flag play no part. The statement is built from the report as it
  // stands at that moment, so tests set the table paths before they translate a formula.
  bool ProbeSqlExpression(std::string_view text, FieldRecord&, ProbeMode, bool) override {
    return Runs(ProbeStatementText(report_, dialect_, text));
  }
  bool ComputesField(const FieldRecord&) const override { return false; }
  // Reads the settings anew at each call, for the platform of the current connection, into the one
  // member object. The pointer therefore stays valid as long as the source lives, while a later
  // call rewrites what it points to.
  const SqlTemplates* CurrentSqlTemplates() override {
    templates_.Load(os::Profile::Read(ZDK_BIN_DIR "/ZDKSQL.INI"),
                    CurrentTemplateSource(connections_));
    return &templates_;
  }
  // The qualified name is needed: inside the class the method hides the free function of the same
  // name. The column is qualified by the slot the field itself belongs to.
  std::string SqlColumnReference(const FieldRecord& field) const override {
    return zdk::SqlColumnReference(report_, dialect_, field, field.tableSlot);
  }

  // Reports failure through its result and not as a test failure, because a probe may be refused
  // and a DROP may find no table. Callers that need success wrap the call in EXPECT_TRUE.
  bool Runs(std::string_view sql) {
    db::Library& library = connections_.library();
    if (!library.Prepare(connections_.GetCurrentConnection()->library, sql)) return false;
    const db::StatementHandle statement =
        library.Execute(connections_.GetCurrentConnection()->library);
    if (statement == db::StatementHandle::None) return false;
    library.Close(statement);
    return true;
  }

  // Each row as its columns joined by "|".
  std::vector<std::string> Rows(std::string_view sql) {
    // Unlike Runs, a statement that fails here counts as a test failure, with the statement and
    // the driver's message in the output. The caller then gets an empty list and its own
    // comparison goes on.
    db::Library& library = connections_.library();
    std::vector<std::string> rows;
    EXPECT_TRUE(library.Prepare(connections_.GetCurrentConnection()->library, sql));
    const db::StatementHandle statement =
        library.Execute(connections_.GetCurrentConnection()->library);
    EXPECT_NE(statement, db::StatementHandle::None) << sql << ": " << library.LastErrorText();
    if (statement == db::StatementHandle::None) return rows;
    while (library.FetchNext(statement) == db::Fetched::Row) {
      std::string row;
      // Columns are counted from 1, as in ODBC, so the separator goes before every column but the
      // first.
      for (int column = 1; column <= library.ColumnCount(statement); ++column) {
        if (column > 1) row += '|';
        // "?" marks a column for which the library hands back no text. A NULL is expected as an
        // empty column instead, as in the row "2|||2|38.5|", so the two can be told apart.
        row += library.ColumnText(statement, column, "", 100).value_or("?");
      }
      rows.push_back(std::move(row));
    }
    library.Close(statement);
    return rows;
  }

 private:
  Connections& connections_;
  const Report& report_;
  const SqlDialect& dialect_;
  SqlTemplates templates_;
};

// Orders shipped from 1995 on: their dates, as the selection writes them.
class ShippedSince final : public CriteriaSqlWriter {
 public:
  ShippedSince(std::string column, const SqlTemplates* templates)
      : column_(std::move(column)), templates_(templates) {}
  // The caller passes the word that goes before the condition, so this writer need not know what
  // the statement already holds. The date is formatted through the platform's templates because
  // the databases may want different literals. The test that uses this writer also expects
  // engineAppliesCriteria to be false.
  bool AppendCriteriaSql(std::string& statement, std::string_view keyword) override {
    const CriteriaLiteralText date =
        FormatCriteriaValue({.kind = CriteriaToken::Date, .date = Day(1995, 1, 1)},
                            {.sql = true, .templates = templates_});
    statement += std::string(keyword) + "(" + column_ + " >= " + date.text + ")";
    return false;
  }

 private:
  std::string column_;
  const SqlTemplates* templates_;
};

// Runs every test below once for each entry of kTestDatabases. SetUp opens the connection and
// works out the dialect, Table creates what a test needs and notes its name, and TearDown drops
// the noted tables. The report starts empty for each test, since GoogleTest builds a new fixture
// object every time.
class SqlOnDatabases : public testing::TestWithParam<TestDatabase> {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without an open
  // connection.
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    const Login login{.user = std::string(kTestUser), .password = std::string(kTestPassword)};
    ASSERT_TRUE(connections.OpenDataSourceByName(GetParam().source, login));
    // The label keeps the tables of one database's run apart from those of another by name; a
    // label "Ab" would give "sg_ab_". PostgreSQL folds unquoted names to lower case, so a
    // lower-case name means the same table whether or not a statement quotes it.
    prefix = "sg_" + std::string(GetParam().label) + "_";
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Has to follow the opening, since the dialect is taken from the current connection. The
    // source already holds a reference to this member and sees the new value.
    dialect = CurrentSqlDialect(connections);
  }
  // GoogleTest calls this after a failed test too, so the tables go in either case. If SetUp
  // failed, the list is empty and no statement is sent.
  void TearDown() override {
    for (const std::string& table : made) source.Runs("DROP TABLE " + table);
  }

  // Returns the full name with the prefix, which is what the report's table path needs. Each row
  // is a parenthesised list of SQL values and is inserted by a statement of its own.
  std::string Table(std::string_view name, std::string_view columns,
                    std::initializer_list<std::string_view> rows) {
    std::string table = prefix + std::string(name);
    // A table left behind by a run that ended before TearDown would make the CREATE fail.
    source.Runs("DROP TABLE IF EXISTS " + table);
    EXPECT_TRUE(source.Runs("CREATE TABLE " + table + " (" + std::string(columns) + ")"));
    for (const std::string_view row : rows) {
      EXPECT_TRUE(source.Runs("INSERT INTO " + table + " VALUES " + std::string(row)));
    }
    made.push_back(table);
    return table;
  }

  // The order of these members matters: the connections refer to the library, and the source
  // refers to the connections, the builder's report and the dialect. Members are destroyed in
  // reverse, so what is referred to goes last.
  std::unique_ptr<db::Library> library = db::MakeOdbcLibrary(nullptr);
  Connections connections{*library, ZDK_BIN_DIR "/ZDKSQL.INI"};
  std::string prefix;
  SqlDialect dialect;
  test::ReportBuilder builder;
  DatabaseSource source{connections, builder.report, dialect};
  std::vector<std::string> made;
};

TEST_P(SqlOnDatabases, JoinsFormulasAndDatesGiveTheRowsWorkedOutByHand) {
  // Checked first, because the literals and formulas below depend on the section of the settings
  // that the connection was matched to.
  ASSERT_EQ(connections.GetPlatformSection(), GetParam().isServer ? "PostgreSQL" : "SQLite");
  Report& report = builder.report;
  const int id = builder.Column("id").index;
  const int cust = builder.Column("cust").index;
  const int agent = builder.Column("agent").index;
  const int amount = builder.Column("amount").index;
  const int shipped = builder.Column("shipped", kMasterSlot, ValueType::Date).index;
  builder.Column("note", kMasterSlot, ValueType::Text);
  const int customerId = builder.Column("id", 1).index;
  const int customerName = builder.Column("name", 1, ValueType::Text).index;
  const int agentId = builder.Column("id", 2).index;
  const int agentName = builder.Column("aname", 2, ValueType::Text).index;
  const int limit = builder.Column("lim", 3).index;
  const int rate = builder.Column("rate", 3).index;
  // The rows leave gaps on purpose for the joins: order 2 names customer 11 and agent 101, which
  // do not exist. The doubled quote in 'O''Neil' is SQL's way to write O'Neil.
  const std::pair<int, std::string> tables[] = {
      {0, Table("orders",
                "id INTEGER, cust INTEGER, agent INTEGER, amount INTEGER, shipped DATE, "
                "note VARCHAR(10)",
                {"(1, 10, 100, 50, '1994-12-25', 'ab  ')", "(2, 11, 101, 150, '1995-01-10', NULL)",
                 "(3, 12, 100, 250, '1995-02-01', 'c')"})},
      {1, Table("customer", "id INTEGER, name VARCHAR(10)", {"(10, 'Ann')", "(12, 'O''Neil')"})},
      {2, Table("agent", "id INTEGER, aname VARCHAR(10)", {"(100, 'Max')"})},
      {3, Table("rates", "lim INTEGER, rate INTEGER", {"(100, 1)", "(200, 2)", "(300, 3)"})},
  };
  // The column name id occurs in three of the tables, so the aliases T0 to T3 are what tells the
  // references apart.
  for (const auto& [slot, name] : tables) {
    report.tables[slot]->path = name;
    report.tables[slot]->alias = "T" + std::to_string(slot);
  }
  const auto link = [&](int slot, int parent, int own, LinkType type, JoinKind kind) {
    RelationSlot& table = *report.tables[slot];
    table.links.push_back({parent, own});
    table.linked = true;
    table.linkType = type;
    table.joinKind = kind;
  };
  // Customer and agent are optional, so an order without a match keeps its row with empty names.
  // The third link picks the nearest limit above the amount: 150 goes to limit 200 with rate 2,
  // and 250 to limit 300 with rate 3.
  link(1, cust, customerId, LinkType::RelatedOptional, JoinKind::Exact);
  link(2, agent, agentId, LinkType::RelatedOptional, JoinKind::Exact);
  link(3, amount, limit, LinkType::Inner, JoinKind::NearestAbove);

  // A quarter of the amount and one: no integer division. The note without its trailing blanks,
  // and empty where it is missing.
  UdfLibrary functions;
  const FormulaScope scope{report, functions, &source};
  const auto calculated = [&](std::string_view formula, ValueType type) -> FieldRecord& {
    // The order counts: the formula is compiled into field.code, then translated to SQL with
    // probes on the live tables, and then marked as needed so that the SELECT includes it.
    FieldRecord& field = builder.Calculated(std::string(formula), {}, type);
    field.code = CompileExpression(scope, formula, &field, CompileMode::NewText).code;
    EXPECT_TRUE(ExpressionToSql(scope, field)) << formula;
    field.typeWord.Set(TypeBit::Needed);
    return field;
  };
  calculated("amount / 4 + 1", ValueType::Number);
  calculated("TRIM(note)", ValueType::Text);

  for (const int index : {id, customerName, agentName, rate}) {
    report.fields[index].typeWord.Set(TypeBit::Needed);
  }
  // A copy is changed, because the source goes on using the fixture's dialect for its probes and
  // column references.
  SqlDialect computing = dialect;
  computing.alwaysEngineEval = true;  // the source computes the formulas
  const SortKey byId[] = {{id, false}};
  ShippedSince criteria(SqlColumnReference(report, dialect, report.fields[shipped], kMasterSlot),
                        source.CurrentSqlTemplates());
  // The shipping date is used by the criteria alone. It is not marked as needed, so it does not
  // appear in the expected rows.
  const SelectText select = BuildSelectText(
      {.report = report, .dialect = computing, .sortKeys = byId, .criteria = &criteria});
  EXPECT_FALSE(select.engineAppliesCriteria);
  // Order 1 was shipped in 1994 and drops out. Order 3 gives 250 / 4 + 1 = 63.5 and order 2 gives
  // 150 / 4 + 1 = 38.5, where integer division would give 63 and 38. The sort key's false puts the
  // higher id first.
  EXPECT_EQ(source.Rows(select.text),
            (std::vector<std::string>{"3|O'Neil|Max|3|63.5|c", "2|||2|38.5|"}))
      << select.text;
}

TEST_P(SqlOnDatabases, TablesAndStatementsOpenAsFieldsOfTheirColumns) {
  Report& report = builder.report;
  // No rows are needed, since opening a table is about its columns.
  const std::string items = Table("items", "code VARCHAR(8), qty INTEGER, day DATE", {});
  report.tables[kMasterSlot].emplace().path = items;
  ASSERT_TRUE(OpenSqlTableAsData(report, connections, {.slot = kMasterSlot}));
  struct Expected {
    std::string_view name;
    ValueType type;
  };
  // The fields of a table lie one after another from firstField on, so position i of the list is
  // compared with firstField's index plus i. An ASSERT in a lambda leaves the lambda only, and the
  // test goes on after it.
  const auto expect = [&](std::initializer_list<Expected> columns) {
    const RelationSlot& table = *report.tables[kMasterSlot];
    ASSERT_EQ(table.fieldCount, static_cast<int>(columns.size()));
    int i = 0;
    for (const Expected& column : columns) {
      const FieldRecord& field = report.fields[table.firstField->index + i++];
      EXPECT_EQ(field.name, column.name);
      EXPECT_EQ(field.Type(), column.type) << column.name;
      EXPECT_EQ(field.tableSlot, kMasterSlot);
    }
  };
  expect({{"code", ValueType::Text}, {"qty", ValueType::Number}, {"day", ValueType::Date}});
  EXPECT_EQ(report.fields[report.tables[kMasterSlot]->firstField->index].displayWidth, 8);

  // A report view names its columns; its markers take the job's values.
  const std::vector<std::string> names = {"Item code", ""};
  // The marker in the statement holds 0 and the replacement holds 5, so the database is asked for
  // qty > 5. The empty second name leaves that column with the name the database gives it, qty.
  const std::string statement = "select code, qty from " + items + " where qty > <<0>>";
  ASSERT_TRUE(OpenSqlTableAsData(report, connections,
                                 {.slot = kMasterSlot,
                                  .statement = statement,
                                  .replacement = "<<5>>",
                                  .columnNames = &names}));
  expect({{"Item code", ValueType::Text}, {"qty", ValueType::Number}});

  std::string error;
  // No table of this name was created, so opening fails, and the reason comes back through
  // errorText.
  report.tables[kMasterSlot]->path = prefix + "missing";
  EXPECT_FALSE(OpenSqlTableAsData(report, connections, {.slot = kMasterSlot, .errorText = &error}));
  EXPECT_TRUE(error.starts_with("DB access: ")) << error;
}

TEST_P(SqlOnDatabases, FormulasComputeWhatTheRuntimeComputes) {
  Report& report = builder.report;
  const int qty = builder.Column("qty").index;
  builder.Column("amount");
  builder.Column("note", kMasterSlot, ValueType::Text);
  report.tables[kMasterSlot]->path =
      Table("figures", "qty INTEGER, amount INTEGER, note VARCHAR(10)", {"(7, NULL, 'ab  ')"});
  report.fields[qty].typeWord.Set(TypeBit::Needed);
  // The row as the runtime reads it: 7, NULL and "ab  ".
  report.fields[qty].current.value.number = 7;
  // The three columns were added one after another, so qty + 2 is the note. The amount is given no
  // value here, to match the NULL in the table.
  report.fields[qty + 2].current.value.text = "ab  ";
  UdfLibrary functions;
  const FormulaScope scope{report, functions, &source};
  // Worked out by hand for qty 7, no amount and the note "ab  ". "-" does not translate on the
  // platform; an empty value is no value.
  struct Case {
    // The runtime's result is compared with value on both databases. The database's own result is
    // compared with value on SQLite and with onServer on PostgreSQL.
    std::string_view formula;
    std::string_view value;
    std::string_view onServer;
  };
  // Several cases catch one particular slip: 7 / 2 must stay 3.5, -7 + 1 is -6 and not -(7 + 1) =
  // -8, and 7 / 3 rounds to 2.33 where integer division would give 2. A missing amount counts as 0
  // in a sum, hence 1.
  const Case cases[] = {
      {"qty / 2", "3.5", "3.5"},  {"INT(qty / 2)", "3", "3"}, {"-qty + 1", "-6", "-6"},
      {"amount + 1", "1", "1"},   {"qty / 0", "", ""},        {"ROUND(qty / 3, 2)", "2.33", "2.33"},
      {"ABS(1 - qty)", "6", "6"}, {"TRIM(note)", "ab", "ab"}, {"TRIM(note) + 'x'", "abx", "-"},
  };
  for (const Case& each : cases) {
    FieldRecord& field = builder.Calculated(std::string(each.formula), {});
    const CompileResult compiled =
        CompileExpression(scope, each.formula, &field, CompileMode::NewText);
    ASSERT_TRUE(compiled) << each.formula;
    field.code = compiled.code;
    // The field was added before its type was known. The type has to be in place before Computed
    // runs, which chooses between number and text by it.
    field.typeWord.Replace(kValueTypeBits, compiled.resultType);
    const std::string_view expected = GetParam().isServer ? each.onServer : each.value;
    EXPECT_EQ(Computed(scope, field), each.value) << each.formula;
    // A refusal passes where "-" is expected and fails elsewhere. If a formula marked "-" did
    // translate, its row would be compared with "-" below and fail, so the table has to follow any
    // change in what translates.
    if (!ExpressionToSql(scope, field)) {
      EXPECT_EQ(expected, "-") << each.formula;
      continue;
    }
    const std::vector<std::string> rows =
        source.Rows("SELECT " + field.sqlText + " FROM " + report.tables[kMasterSlot]->path);
    EXPECT_EQ(rows, std::vector<std::string>{std::string(expected)})
        << each.formula << ": " << field.sqlText;
  }
}

TEST_P(SqlOnDatabases, ConditionsOnDatesAndLogicalColumnsWorkOnEither) {
  const std::string table =
      Table("flags", "id INTEGER, paid BOOLEAN, day DATE",
            {"(1, TRUE, '1994-12-25')", "(2, FALSE, '1995-01-10')", "(3, TRUE, '1995-02-01')"});
  const auto literal = [&](CriteriaLiteral value) {
    return FormatCriteriaValue(value, {.sql = true, .templates = source.CurrentSqlTemplates()})
        .text;
  };
  const std::string zero = literal({.kind = CriteriaToken::Logical, .logical = true});
  const std::string date = literal({.kind = CriteriaToken::Date, .date = Day(1995, 1, 10)});
  // A true value turns the comparison round: paid = TRUE is paid <> zero.
  const auto ids = [&](const std::string& condition) {
    // Without ORDER BY a database may return the rows in any order, and the lists below are
    // compared in order.
    return source.Rows("SELECT id FROM " + table + " WHERE " + condition + " ORDER BY id");
  };
  EXPECT_EQ(ids("paid <> " + zero), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(ids("paid = " + zero), (std::vector<std::string>{"2"}));
  EXPECT_EQ(ids("day = " + date), (std::vector<std::string>{"2"}));
  // The date leaves row 3 alone, as row 2 falls on the day itself, and row 3 is paid. This also
  // shows that both kinds of literal work within one condition.
  EXPECT_EQ(ids("day > " + date + " AND paid <> " + zero), (std::vector<std::string>{"3"}));
}

// The labels become part of the test names, so GoogleTest needs them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, SqlOnDatabases, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
