// Statements against a scripted library: what is run, which column each field reads, and what a
// fetched row becomes.

#include <gtest/gtest.h>

#include "base/messages.h"
#include "data/sql/column_fields.h"
#include "data/sql/query.h"
#include "expr/formula_scope.h"
#include "tests/data/scripted_sql_library.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

using test::Native;
using test::ScriptedColumn;
using test::ScriptedResult;

constexpr DayNumber kFirstOfMarch2000 = 146097;  // four hundred years after the first day

class StatementTest : public testing::Test {
 protected:
  test::ReportBuilder builder;
  test::ScriptedSqlLibrary library;
  Statement statement{library, builder.settings};

  // A column of the master that the run needs, described as opening its table would.
  FieldRecord& Needed(std::string name, int type, std::int32_t length, int slot = kMasterSlot,
                      ValueType valueType = ValueType::Text) {
    FieldRecord& field = builder.Column(std::move(name), slot, valueType);
    field.typeWord.Set(TypeBit::Needed);
    field.hasCurrentValue = true;
    field.source.columnClass = type;
    field.source.columnLength = length;
    return field;
  }

  void Script(std::string text, ScriptedResult result) {
    library.results[std::move(text)] = std::move(result);
  }

  bool Run(std::string_view text, StatementPlan plan = {}) {
    return statement.ExecuteStatement(builder.report, text, plan);
  }

  std::string Failure(auto action) {
    try {
      action();
    } catch (const RunEnded& ended) {
      return ended.text;
    }
    return "no failure";
  }
};

TEST_F(StatementTest, ConvertsEveryColumnClass) {
  using namespace column_class;
  FieldRecord& fixed = Needed("FIXED", kFixedText, 6);
  FieldRecord& decimal = Needed("DECIMAL", kDecimal, 10, kMasterSlot, ValueType::Number);
  FieldRecord& money = Needed("MONEY", kMoney, 10, kMasterSlot, ValueType::Number);
  FieldRecord& long32 = Needed("LONG", kInteger32, 4, kMasterSlot, ValueType::Number);
  FieldRecord& short16 = Needed("SHORT", kInteger16, 2, kMasterSlot, ValueType::Number);
  FieldRecord& real4 = Needed("REAL4", kReal4, 4, kMasterSlot, ValueType::Number);
  FieldRecord& real8 = Needed("REAL8", kReal8, 8, kMasterSlot, ValueType::Number);
  FieldRecord& flag = Needed("FLAG", kLogical, 2, kMasterSlot, ValueType::Logical);
  FieldRecord& date = Needed("DAY", kDate, 10, kMasterSlot, ValueType::Date);
  decimal.source.precision = 8;
  decimal.source.scale = 2;
  ScriptedResult result;
  result.columns.resize(9);
  result.rows = {{"AB    ", "-1234.25", "19.99", Native<std::int32_t>(-70000),
                  Native<std::int16_t>(-12), Native<float>(0.5f), Native<double>(1e300),
                  Native<std::int16_t>(1), "2000-03-01"}};
  Script("SELECT", result);
  builder.settings.collation.switches.databaseIsAnsi = true;

  ASSERT_TRUE(Run("SELECT"));
  ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
  statement.ConvertFetchedRow();

  EXPECT_EQ(fixed.CurrentValue().text, "AB    ");  // trailing blanks stay
  EXPECT_EQ(decimal.CurrentValue().number, -1234.25);
  EXPECT_EQ(money.CurrentValue().number, 19.99);
  EXPECT_EQ(long32.CurrentValue().number, -70000);
  EXPECT_EQ(short16.CurrentValue().number, -12);
  EXPECT_EQ(real4.CurrentValue().number, 0.5);
  EXPECT_EQ(real8.CurrentValue().number, 1e300);
  EXPECT_TRUE(flag.CurrentValue().logical);
  EXPECT_EQ(date.CurrentValue().date, kFirstOfMarch2000);
  for (const FieldRecord& field : builder.report.fields) {
    EXPECT_FALSE(field.stateByte.Has(StateBit::Null)) << field.name;
  }
  EXPECT_EQ(statement.FetchNext(), FetchResult::End);
}

TEST_F(StatementTest, NullMarksTheFieldUntilARowHasAValue) {
  FieldRecord& amount = Needed("AMOUNT", column_class::kReal8, 8, kMasterSlot, ValueType::Number);
  FieldRecord& code = Needed("CODE", column_class::kFixedText, 4);
  ScriptedResult result;
  result.columns.resize(2);
  result.rows = {{std::nullopt, std::nullopt}, {Native<double>(7.5), "XY  "}};
  Script("SELECT", result);

  for (const bool desktop : {false, true}) {
    SCOPED_TRACE(desktop ? "desktop file source" : "SQL source");
    library.traits.platform = desktop ? Platform::Dbase : Platform::None;
    ASSERT_TRUE(Run("SELECT"));
    ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
    statement.ConvertFetchedRow();
    EXPECT_TRUE(amount.stateByte.Has(StateBit::Null));
    EXPECT_TRUE(code.stateByte.Has(StateBit::Null));
    EXPECT_EQ(amount.CurrentValue().number, kMissingNumber);
    // A file source pads a missing fixed text to the column's width.
    EXPECT_EQ(code.CurrentValue().text, desktop ? "    " : "");

    ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
    statement.ConvertFetchedRow();
    EXPECT_FALSE(amount.stateByte.Has(StateBit::Null));
    EXPECT_EQ(amount.CurrentValue().number, 7.5);
  }
}

TEST_F(StatementTest, CutsOverlongTextsToTheLongestTextAField) {
  FieldRecord& column = Needed("NOTE", column_class::kText, 20000);
  FieldRecord& expression = builder.Calculated("UPPERNOTE", {}, ValueType::Text);
  expression.typeWord.Set(TypeBit::Needed);
  expression.optionWord.Set(OptionBit::FromDataSource);
  expression.source.columnClass = column_class::kText;
  expression.source.columnLength = 20000;
  const std::string text(9000, 'x');
  ScriptedResult result;
  result.columns.resize(2);
  result.rows = {{text, text}};
  Script("SELECT", result);

  ASSERT_TRUE(Run("SELECT"));
  ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
  statement.ConvertFetchedRow();
  EXPECT_EQ(column.CurrentValue().text, std::string(8000, 'x'));
  EXPECT_EQ(expression.CurrentValue().text, std::string(7999, 'x'));
}

TEST_F(StatementTest, ReadsDatesFromTheDriversText) {
  struct Case {
    const char* text;
    bool netWare;
    DayNumber expected;
    bool null;
  };
  const Case cases[] = {
      {"2000-03-01", false, kFirstOfMarch2000, false},
      {"2000-03-01 00:00:00", false, kFirstOfMarch2000, false},
      {"1600-03-01", false, 0, false},
      {"2000-02-30", false, kEmptyDate, false},
      {"2000-13-01", false, kEmptyDate, false},
      {"0000-00-00", false, kEmptyDate, false},
      {"0000-00-00", true, kEmptyDate, true},
      {"0050-03-01", false, kEmptyDate, false},  // no two-digit year
      {"2000", false, kEmptyDate, false},
      {"", false, kEmptyDate, false},
  };
  FieldRecord& date = Needed("DAY", column_class::kDate, 19, kMasterSlot, ValueType::Date);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    library.traits.platform = test.netWare ? Platform::NetWareSql : Platform::None;
    ScriptedResult result;
    result.columns.resize(1);
    result.rows = {{test.text}};
    Script("SELECT", result);
    ASSERT_TRUE(Run("SELECT"));
    ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
    statement.ConvertFetchedRow();
    EXPECT_EQ(date.CurrentValue().date, test.expected);
    EXPECT_EQ(date.stateByte.Has(StateBit::Null), test.null);
  }
}

TEST_F(StatementTest, ConvertsTextsFromOemUnlessTheDatabaseIsAnsi) {
  FieldRecord& name = Needed("NAME", column_class::kText, 10);
  ScriptedResult result;
  result.columns.resize(1);
  result.rows = {{"M\x81ller"}};  // u with diaeresis in code page 437
  Script("SELECT", result);
  for (const bool ansi : {false, true}) {
    builder.settings.collation.switches.databaseIsAnsi = ansi;
    Statement fresh(library, builder.settings);
    ASSERT_TRUE(fresh.ExecuteStatement(builder.report, "SELECT", {}));
    ASSERT_EQ(fresh.FetchNext(), FetchResult::Row);
    fresh.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text, ansi ? "M\x81ller" : "M\xFCller");
  }
}

TEST_F(StatementTest, ConvertsARowWithoutMovingTheValues) {
  FieldRecord& name = Needed("NAME", column_class::kText, 30);
  ScriptedResult result;
  result.columns.resize(1);
  result.rows = {{"a"}, {std::string(30, 'b')}, {"c"}};
  Script("SELECT", result);
  ASSERT_TRUE(Run("SELECT"));
  ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
  statement.ConvertFetchedRow();
  const char* const room = name.CurrentValue().text.data();
  while (statement.FetchNext() == FetchResult::Row) {
    statement.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text.data(), room);
  }
  EXPECT_EQ(name.CurrentValue().text, "c");
}

TEST(LineBreaks, FollowTheEditorSetting) {
  struct Case {
    std::string text;
    bool asciiEditor;
    std::string expected;
  };
  const Case cases[] = {
      {"one\ntwo", true, "one two"},
      {"one\ntwo", false, "one\ntwo"},
      {"one\r\n\r\ntwo", true, "one\n\ntwo"},
      {"one\r\n\r\ntwo", false, "one\n\ntwo"},
      {"one\n\r\n\rtwo", true, "one\n\ntwo"},
      {"one\ntwo\n", true, "one two"},
      {"one\n\n", true, "one\n\n"},
      {"a\tb\x01"
       "c",
       true, "a bc"},
      {"a\tb\x01"
       "c",
       false, "a bc"},
      {"wrapped\x8D\nline", false, "wrapped\nline"},
      {"wrapped\x8D\nline", true, "wrapped\x8D line"},
  };
  for (const Case& test : cases) {
    std::string text = test.text;
    ApplyLineBreakRules(text, test.asciiEditor);
    EXPECT_EQ(text, test.expected) << testing::PrintToString(test.text) << " " << test.asciiEditor;
  }
}

TEST_F(StatementTest, LongTextsFollowTheLineBreakRulesUnlessRaw) {
  FieldRecord& memo = Needed("MEMO", column_class::kText, 100);
  memo.source.sqlType = sql_type::kLongText;
  FieldRecord& plain = Needed("PLAIN", column_class::kText, 100);
  ScriptedResult result;
  result.columns.resize(2);
  result.rows = {{"one\ntwo", "one\ntwo"}};
  Script("SELECT", result);
  builder.settings.collation.switches.databaseIsAnsi = true;
  for (const bool raw : {false, true}) {
    builder.settings.charRaw = raw;
    Statement fresh(library, builder.settings);
    ASSERT_TRUE(fresh.ExecuteStatement(builder.report, "SELECT", {}));
    ASSERT_EQ(fresh.FetchNext(), FetchResult::Row);
    fresh.ConvertFetchedRow();
    EXPECT_EQ(memo.CurrentValue().text, raw ? "one\ntwo" : "one two");
    EXPECT_EQ(plain.CurrentValue().text, "one\ntwo");
  }
}

TEST(TypeClasses, FollowTheLibraryClassAndTheSqlType) {
  using namespace column_class;
  struct Case {
    int libraryClass;
    int sqlType;
    Platform platform;
    int revision;
    int expected;
  };
  const Case cases[] = {
      {1, 1, Platform::None, 2, kFixedText},
      {2, sql_type::kBinary, Platform::None, 2, kUnusable},
      {2, sql_type::kLongBinary, Platform::None, 2, kUnusable},
      {2, sql_type::kServerImage, Platform::SqlServer, 2, kUnusable},
      {2, sql_type::kServerImage, Platform::None, 2, kText},
      {3, sql_type::kMoney, Platform::None, 2, kMoney},
      {3, sql_type::kRevisionOneMoney, Platform::SqlServer, 1, kMoney},
      {3, sql_type::kRevisionOneMoney, Platform::SqlServer, 2, kDecimal},
      {5, sql_type::kBit, Platform::None, 2, kLogical},
      {5, sql_type::kRevisionOneLogical, Platform::NetWareSql, 1, kLogical},
      {5, sql_type::kRevisionOneLogical, Platform::NetWareSql, 2, kInteger16},
      {7, 8, Platform::None, 2, kReal8},
      {8, sql_type::kTime, Platform::None, 2, kUnusable},
      {8, 9, Platform::None, 2, kDate},
      {0, 1, Platform::None, 2, kUnusable},
      {9, 1, Platform::None, 2, kUnusable},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(TypeClassOf(test.libraryClass, test.sqlType, test.platform, test.revision),
              test.expected)
        << test.libraryClass << "/" << test.sqlType;
  }
  EXPECT_TRUE(IsLongTextType(sql_type::kLongText, 2));
  EXPECT_TRUE(IsLongTextType(sql_type::kRevisionOneLongText, 1));
  EXPECT_FALSE(IsLongTextType(sql_type::kRevisionOneLongText, 2));
}

TEST_F(StatementTest, BindsLeadingColumnsThenTablesInJoinOrderThenExpressions) {
  FieldRecord& masterName = Needed("NAME", column_class::kText, 10);
  FieldRecord& unused = builder.Column("UNUSED", kMasterSlot, ValueType::Text);
  unused.hasCurrentValue = true;
  FieldRecord& orderTotal = Needed("TOTAL", column_class::kText, 10, 1);
  FieldRecord& expression = builder.Calculated("EXPR", {}, ValueType::Text);
  expression.typeWord.Set(TypeBit::Needed);
  expression.optionWord.Set(OptionBit::FromDataSource);
  expression.source.columnClass = column_class::kText;
  expression.source.columnLength = 10;
  ScriptedResult result;
  result.columns.resize(4);
  result.rows = {{"sortkey", "from 1", "from M", "expr"}};
  Script("SELECT", result);

  const int order[] = {1, kMasterSlot};
  ASSERT_TRUE(Run("SELECT", {.joinOrder = order, .leadingColumns = 1}));
  ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
  statement.ConvertFetchedRow();
  EXPECT_EQ(orderTotal.CurrentValue().text, "from 1");
  EXPECT_EQ(masterName.CurrentValue().text, "from M");
  EXPECT_EQ(expression.CurrentValue().text, "expr");
  EXPECT_TRUE(unused.CurrentValue().text.empty());
  EXPECT_EQ(library.bindings.at(1).first.size(), 2u);  // the leading column's scratch word
}

TEST_F(StatementTest, BindsAControlTableByTheTruePositionsOfItsColumns) {
  FieldRecord& first = builder.Column("RI_ID", kMasterSlot, ValueType::Text);
  FieldRecord& second = builder.Column("RI_REPORT", kMasterSlot, ValueType::Text);
  FieldRecord& third = builder.Column("RI_COPIES", kMasterSlot, ValueType::Text);
  for (FieldRecord* field : {&first, &second, &third}) {
    field->source.columnClass = column_class::kText;
    field->source.columnLength = 20;
  }
  third.typeWord.Set(TypeBit::Needed);  // what the run needs plays no part here
  ScriptedResult result;
  result.columns.resize(3);
  result.rows = {{"7", "Sales", std::nullopt}};
  Script("SELECT * FROM JOBS", result);

  ASSERT_TRUE(Run("SELECT * FROM JOBS", {.order = BindOrder::TablePositions}));
  ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
  statement.ConvertFetchedRow();
  EXPECT_EQ(first.CurrentValue().text, "7");
  EXPECT_EQ(second.CurrentValue().text, "Sales");
  EXPECT_TRUE(third.stateByte.Has(StateBit::Null));
  EXPECT_FALSE(second.stateByte.Has(StateBit::Null));
}

TEST_F(StatementTest, JudgesFetchAnswersByTheLastResult) {
  Needed("NAME", column_class::kText, 10);
  ScriptedResult result;
  result.columns.resize(1);
  Script("SELECT", result);
  ASSERT_TRUE(Run("SELECT"));
  library.fetchAnswers = {{1, 1}, {1, -1}, {1, -2}, {1, kEndOfRows}, {1, kNoMoreRows}};
  EXPECT_EQ(statement.FetchNext(), FetchResult::Row);
  EXPECT_EQ(statement.FetchNext(), FetchResult::Row);
  EXPECT_EQ(statement.FetchRowAt(3), FetchResult::Row);
  EXPECT_EQ(statement.FetchNext(), FetchResult::End);
  EXPECT_EQ(statement.FetchRowAt(9), FetchResult::End);
  library.fetchAnswers = {{1, 42}};
  EXPECT_EQ(Failure([&] { statement.FetchNext(); }), "DB access: fetch failed");
}

TEST_F(StatementTest, EndsTheRunWithTheDriversTextUnlessGivenRoomForIt) {
  EXPECT_EQ(Failure([&] { Run("SELECT * FROM NOWHERE"); }),
            "DB access: no such table or statement: SELECT * FROM NOWHERE");
  std::string error;
  EXPECT_FALSE(statement.ExecuteStatement(builder.report, "SELECT * FROM NOWHERE", {}, &error));
  EXPECT_EQ(error, "DB access: no such table or statement: SELECT * FROM NOWHERE");
}

TEST_F(StatementTest, HandsOverTheRowLimitAndTakesItBackOnClosing) {
  ScriptedResult result;
  result.columns.resize(1);
  Script("SELECT", result);
  statement.SetRowLimitValue(25);
  ASSERT_TRUE(Run("SELECT"));
  statement.CloseStatement();
  EXPECT_EQ(library.rowLimits, (std::vector<std::int32_t>{25, 0}));
  EXPECT_FALSE(library.HasStatement());

  library.Refuse("no row limits here");
  EXPECT_FALSE(Run("SELECT"));  // quietly
}

TEST_F(StatementTest, KeepsThePositionedFetchForTheStatementItWasAskedFor) {
  FieldRecord& name = Needed("NAME", column_class::kText, 10);
  ScriptedResult result;
  result.columns.resize(1);
  result.rows = {{"first"}, {"second"}};
  Script("SELECT", result);
  ASSERT_TRUE(Run("SELECT"));  // a statement open before
  {
    Query query(statement, builder.report, "SELECT", {}, true);
    ASSERT_TRUE(query.Executed());
    EXPECT_TRUE(query.PositionedFetch());
    EXPECT_EQ(library.hints, 1);
    ASSERT_TRUE(query.FetchRowAt(2));
    query.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text, "second");

    const char* const buffer = name.source.fetchBuffer.data();
    query.ReexecuteStatement();
    EXPECT_TRUE(query.PositionedFetch());
    EXPECT_EQ(name.source.fetchBuffer.data(), buffer);
    ASSERT_TRUE(query.FetchNext());
    query.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text, "first");
  }
  EXPECT_FALSE(statement.PositionedFetch());
  EXPECT_FALSE(library.HasStatement());
  EXPECT_EQ(library.rowLimits.back(), 0);
}

TEST_F(StatementTest, LearnsAndSwitchesTheDatabase) {
  ScriptedResult result;
  result.columns.resize(1);
  result.rows = {{"sales   "}};
  Script(std::string(LoadMessageText(Message::SqlCurrentDatabase)), result);
  EXPECT_EQ(statement.GetCurrentDatabaseName(), "sales");
  statement.EnsureDatabase("sales");
  statement.EnsureDatabase("");
  EXPECT_EQ(library.database, "sales");
  statement.EnsureDatabase("stock");
  EXPECT_EQ(library.executed.back(), "use stock");

  result.rows.clear();
  Script(std::string(LoadMessageText(Message::SqlCurrentDatabase)), result);
  EXPECT_EQ(Failure([&] { statement.GetCurrentDatabaseName(); }),
            LoadMessageText(Message::NoCurrentDatabase));
}

class ProbeTest : public StatementTest {
 protected:
  FieldRecord& Probe(ScriptedColumn column, ProbeMode mode, bool expectFits = true) {
    ScriptedResult result;
    result.columns = {std::move(column)};
    Script("PROBE", result);
    FieldRecord& field = builder.Calculated("EXPR", {}, ValueType::Text);
    EXPECT_EQ(DescribeSqlExpressionColumn(statement, "PROBE", field, mode, true), expectFits);
    return field;
  }
};

TEST_F(ProbeTest, ShapesNumbersByPrecisionAndScale) {
  struct Case {
    int precision;
    int scale;
    int width;
    int decimals;
  };
  const Case cases[] = {{25, 10, 19, 4}, {18, 17, 16, 15}, {30, 20, 19, 9}, {8, 2, 8, 2}};
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.precision << "," << test.scale);
    ScriptedColumn column{.name = "X",
                          .libraryClass = LibraryClass::Decimal,
                          .sqlType = 3,
                          .precision = test.precision,
                          .scale = test.scale};
    FieldRecord& field = Probe(column, ProbeMode::SetType);
    EXPECT_EQ(field.Type(), ValueType::Number);
    EXPECT_EQ(field.displayWidth, test.width);
    EXPECT_EQ(field.decimals, test.decimals);
    EXPECT_EQ(field.source.columnLength, test.precision + 1);
    EXPECT_EQ(field.displayFormat.word, DisplayFormat::kNumber);
  }
  ScriptedColumn money{.name = "M",
                       .libraryClass = LibraryClass::Decimal,
                       .sqlType = sql_type::kMoney,
                       .precision = 10,
                       .scale = 2};
  EXPECT_EQ(Probe(money, ProbeMode::SetType).displayFormat.word, DisplayFormat::kCurrency);
}

TEST_F(ProbeTest, SetsTextDateAndLogicalTypes) {
  FieldRecord& text =
      Probe({.name = "T", .libraryClass = LibraryClass::Text, .length = 301}, ProbeMode::SetType);
  EXPECT_EQ(text.Type(), ValueType::Text);
  EXPECT_EQ(text.displayWidth, 254);
  EXPECT_EQ(text.source.columnLength, 300);

  FieldRecord& date =
      Probe({.name = "D", .libraryClass = LibraryClass::Date, .sqlType = 9}, ProbeMode::SetType);
  EXPECT_EQ(date.Type(), ValueType::Date);
  EXPECT_EQ(date.displayFormat.word, DisplayFormat::kDate);
  Probe({.name = "D", .libraryClass = LibraryClass::Date, .sqlType = 9, .dateUsable = false},
        ProbeMode::SetType, false);

  FieldRecord& flag =
      Probe({.name = "L", .libraryClass = LibraryClass::Integer16, .sqlType = sql_type::kBit},
            ProbeMode::SetType);
  EXPECT_EQ(flag.Type(), ValueType::Logical);
  EXPECT_EQ(flag.displayWidth, 1);
}

TEST_F(ProbeTest, ChecksThatTheColumnFitsTheFieldsType) {
  // The probe's field is a text field.
  Probe({.name = "T", .libraryClass = LibraryClass::Text}, ProbeMode::CheckType, true);
  Probe({.name = "N", .libraryClass = LibraryClass::Real8}, ProbeMode::CheckType, false);
  Probe({.name = "D", .libraryClass = LibraryClass::Date, .sqlType = 9}, ProbeMode::CheckType,
        false);
}

TEST_F(ProbeTest, RefusesAStatementOfTwoColumnsAndLeavesTheField) {
  ScriptedResult result;
  result.columns = {{.name = "A", .libraryClass = LibraryClass::Real8},
                    {.name = "B", .libraryClass = LibraryClass::Real8}};
  Script("PROBE", result);
  FieldRecord& field = builder.Calculated("EXPR", {}, ValueType::Text);
  field.displayWidth = 12;
  EXPECT_FALSE(DescribeSqlExpressionColumn(statement, "PROBE", field, ProbeMode::SetType, true));
  EXPECT_EQ(field.Type(), ValueType::Text);
  EXPECT_EQ(field.displayWidth, 12);
  EXPECT_FALSE(library.HasStatement());

  // A statement that fails answers false unless the failure is to end the run.
  EXPECT_FALSE(
      DescribeSqlExpressionColumn(statement, "NONSENSE", field, ProbeMode::SetType, false));
  EXPECT_NE(Failure([&] {
              DescribeSqlExpressionColumn(statement, "NONSENSE", field, ProbeMode::SetType, true);
            }),
            "no failure");
}

}  // namespace
}  // namespace zdk
