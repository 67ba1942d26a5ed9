// Statements against the scripted library: what is run, which column each field reads, and what
// a fetched row becomes.

#include <gtest/gtest.h>

#include "data/sql/column_fields.h"
#include "expr/formula_scope.h"
#include "tests/data/statement_fixture.h"
#include "tests/data/statement_query.h"

namespace zdk {
namespace {

using db::ColumnClass;
using test::ColumnOf;
using test::ResultSet;

// The count starts at 0 on 1 March 1600. Four hundred years of 365 days make 146000, and the leap
// days from 1604 to 2000 add 97, since 1700, 1800 and 1900 have none: 146097.
constexpr DayNumber kFirstOfMarch2000 = 146097;  // four hundred years after the first day

using StatementTest = test::StatementFixture;

// One row carries a value for each class. The needed fields take the columns in the order in which
// they were added to the report, so the nine fields and the nine columns of the answer must be
// kept in the same order. The test also holds on to references while it adds more fields, which
// requires that the report never moves a field.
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
  // Only the decimal field is given a precision and a scale; the money field has to read 19.99
  // without them.
  decimal.source.precision = 8;
  decimal.source.scale = 2;
  // The library's class alone does not settle the result. Money arrives as Decimal, and SHORT and
  // FLAG both arrive as Int16, yet one becomes a number and the other a logical value, because the
  // class stored in the field differs.
  library.Answer("SELECT",
                 {.columns = {ColumnOf(ColumnClass::Text), ColumnOf(ColumnClass::Decimal),
                              ColumnOf(ColumnClass::Decimal), ColumnOf(ColumnClass::Int32),
                              ColumnOf(ColumnClass::Int16), ColumnOf(ColumnClass::Real32),
                              ColumnOf(ColumnClass::Real64), ColumnOf(ColumnClass::Int16),
                              ColumnOf(ColumnClass::Date)},
                  .rows = {{"AB    ", "-1234.25", "19.99", "-70000", "-12", "0.5", "1e300", "1",
                            "2000-03-01"}}});
  builder.settings.collation.switches.databaseIsAnsi = true;

  FetchFrom("SELECT");
  EXPECT_EQ(fixed.CurrentValue().text, "AB    ");  // trailing blanks stay
  // These comparisons are exact. The values -1234.25 and 0.5 have exact binary forms, so 0.5 also
  // survives the 4-byte real, while 19.99 has none and must come out as the very double that the
  // literal gives.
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

// A null sets the bit and also replaces the value, so code that reads only the value meets
// kMissingNumber or a blank text and not what an earlier row left there.
TEST_F(StatementTest, NullMarksTheFieldUntilARowHasAValue) {
  FieldRecord& amount = Needed("AMOUNT", column_class::kReal8, 8, kMasterSlot, ValueType::Number);
  FieldRecord& code = Needed("CODE", column_class::kFixedText, 4);
  library.Answer("SELECT", {.columns = {ColumnOf(ColumnClass::Real64), ColumnOf(ColumnClass::Text)},
                            .rows = {{std::nullopt, std::nullopt}, {"7.5", "XY  "}}});

  // The second pass executes the statement again while the first is still open and starts at the
  // null row once more. By then AMOUNT holds 7.5 and its Null bit is clear, so this pass also
  // shows that a null after a value sets the bit again.
  for (const bool desktop : {false, true}) {
    SCOPED_TRACE(desktop ? "desktop file source" : "SQL source");
    Platform().platform = desktop ? PlatformType::DBase : PlatformType::None;
    FetchFrom("SELECT");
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

// The text has 9000 characters and both columns allow 20000, so the cut does not come from the
// column length. A table column keeps 8000 characters, a calculated field read from the data
// source one fewer, 7999.
TEST_F(StatementTest, CutsOverlongTextsToTheLongestTextAField) {
  FieldRecord& column = Needed("NOTE", column_class::kText, 20000);
  FieldRecord& expression = builder.Calculated("UPPERNOTE", {}, ValueType::Text);
  expression.typeWord.Set(TypeBit::Needed);
  // With this option and the Needed bit a calculated field takes a result column like a table's
  // field does. It comes after the table columns, hence the second column of the answer is its
  // own.
  expression.optionWord.Set(OptionBit::FromDataSource);
  expression.source.columnClass = column_class::kText;
  expression.source.columnLength = 20000;
  const std::string text(9000, 'x');
  library.Answer("SELECT", {.columns = {ColumnOf(ColumnClass::VarText, 20000),
                                        ColumnOf(ColumnClass::VarText, 20000)},
                            .rows = {{text, text}}});

  FetchFrom("SELECT");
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
  // A date that cannot be read gives kEmptyDate but does not count as null: the driver did deliver
  // a value. The exception is the zero date on NetWareSql, which sets the Null bit as well. The
  // result 0 for 1600-03-01 is a real date, the first day of the count, and must not be taken for
  // an empty one.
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
  // The length of 19 is that of the longest case, "2000-03-01 00:00:00": ten characters of date, a
  // blank and eight of time.
  FieldRecord& date = Needed("DAY", column_class::kDate, 19, kMasterSlot, ValueType::Date);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    Platform().platform = test.netWare ? PlatformType::NetWareSql : PlatformType::None;
    // The date is part of the statement, so that each text finds its own answer in the library.
    // The two zero dates share a statement, which does no harm because their rows are the same and
    // only the platform differs.
    const std::string text = std::string("SELECT '") + test.text + "'";
    library.Answer(text, {.columns = {ColumnOf(ColumnClass::Date)}, .rows = {{test.text}}});
    FetchFrom(text);
    EXPECT_EQ(date.CurrentValue().date, test.expected);
    EXPECT_EQ(date.stateByte.Has(StateBit::Null), test.null);
  }
}

// The byte 0x81 becomes 0xFC, the same letter in the Windows code page, unless the database is
// marked as ANSI; then the bytes pass unchanged.
TEST_F(StatementTest, ConvertsTextsFromOemUnlessTheDatabaseIsAnsi) {
  FieldRecord& name = Needed("NAME", column_class::kText, 10);
  library.Answer("SELECT", {.columns = {ColumnOf(ColumnClass::VarText)},
                            .rows = {{"M\x81ller"}}});  // u with diaeresis in code page 437
  for (const bool ansi : {false, true}) {
    builder.settings.collation.switches.databaseIsAnsi = ansi;
    // A statement made after the switch is set cannot carry over anything that an earlier one
    // derived from the other setting.
    Statement fresh(connections, builder.settings);
    ASSERT_TRUE(fresh.ExecuteStatement(builder.report, "SELECT", {}));
    ASSERT_EQ(fresh.FetchNext(), FetchResult::Row);
    fresh.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text, ansi ? "M\x81ller" : "M\xFCller");
  }
}

// The first value is one character long and the second thirty, the full column length. The address
// can stay the same only if room for the whole column was there before the first conversion;
// growing on demand would move the text at the second row.
TEST_F(StatementTest, ConvertsARowWithoutMovingTheValues) {
  FieldRecord& name = Needed("NAME", column_class::kText, 30);
  library.Answer("SELECT", {.columns = {ColumnOf(ColumnClass::VarText, 30)},
                            .rows = {{"a"}, {std::string(30, 'b')}, {"c"}}});
  FetchFrom("SELECT");
  const char* const room = name.CurrentValue().text.data();
  while (statement.FetchNext() == FetchResult::Row) {
    statement.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text.data(), room);
  }
  // The last value is shorter than the one before it, so nothing of the thirty characters may
  // remain behind it.
  EXPECT_EQ(name.CurrentValue().text, "c");
}

// With the ASCII editor a single break inside a text becomes a blank and a single one at the end
// disappears, while two in a row stay as two. Without it a single break stays. In both settings a
// carriage return next to a line feed goes, a tab becomes a blank and the control character 0x01
// is dropped.
TEST(LineBreaks, FollowTheEditorSetting) {
  struct Case {
    std::string text;
    bool asciiEditor;
    std::string expected;
  };
  // The literals with 0x01 are split in two because a hex escape takes every hex digit that
  // follows: written in one piece, the "c" would become part of the character. The byte 0x8D
  // before a break is removed only when the break is kept; where the break turns into a blank, the
  // byte stays.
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
    // The rules change the text in place, so they get a copy and the message of a failure can
    // still show the input.
    std::string text = test.text;
    ApplyLineBreakRules(text, test.asciiEditor);
    EXPECT_EQ(text, test.expected) << testing::PrintToString(test.text) << " " << test.asciiEditor;
  }
}

// A driver's date reads as its pieces at their places; a text of another shape is read leniently,
// piece by piece.
TEST(IsoDates, ReadByTheirPieces) {
  // The year 2000 is a leap year, so the day before 1 March, number 146096, is 29 February.
  const DayNumber lastOfFebruary2000 = kFirstOfMarch2000 - 1;
  // The pieces start at offsets 0, 5 and 8, and what follows the day is ignored. In "2000-3-01"
  // offset 5 holds "3-", read as 3, and offset 8 holds "1", so the date is still 1 March. A
  // leading blank shifts everything: the year piece then reads as 200, which lies before the first
  // day, as 1599 does. "2000-03" has no day piece at all.
  const struct {
    std::string_view text;
    DayNumber expected;
  } cases[] = {
      {"2000-03-01", kFirstOfMarch2000}, {"2000-02-29 23:59:59", lastOfFebruary2000},
      {"2000-3-01", kFirstOfMarch2000},  // the month piece is "3-", the day piece "1"
      {"2000-02-30", kEmptyDate},        {"0000-00-00", kEmptyDate},
      {"1599-12-31", kEmptyDate},        {" 2000-03-01", kEmptyDate},  // the year piece " 200"
      {"2000-03", kEmptyDate},
  };
  for (const auto& test : cases) EXPECT_EQ(ReadIsoDate(test.text), test.expected) << test.text;
}

// Both fields have the same column class and receive the same text; only the SQL type kLongText
// puts MEMO under the line break rules. PLAIN keeps its break in both passes, and charRaw makes
// MEMO keep it too.
TEST_F(StatementTest, LongTextsFollowTheLineBreakRulesUnlessRaw) {
  FieldRecord& memo = Needed("MEMO", column_class::kText, 100);
  memo.source.sqlType = sql_type::kLongText;
  FieldRecord& plain = Needed("PLAIN", column_class::kText, 100);
  library.Answer("SELECT", {.columns = {ColumnOf(ColumnClass::VarText, 100),
                                        ColumnOf(ColumnClass::VarText, 100)},
                            .rows = {{"one\ntwo", "one\ntwo"}}});
  builder.settings.collation.switches.databaseIsAnsi = true;
  for (const bool raw : {false, true}) {
    builder.settings.charRaw = raw;
    Statement fresh(connections, builder.settings);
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
    PlatformType platform;
    int revision;
    int expected;
  };
  // Rows with the same library class show what else decides. The server's image type is unusable
  // on SqlServer but plain text elsewhere. The codes named for revision one count only at that
  // revision: kRevisionOneMoney gives kMoney at 1 and kDecimal at 2, and kRevisionOneLogical falls
  // back to kInteger16 in the same way. Classes 0 and 9 lie outside the known range and are
  // unusable.
  const Case cases[] = {
      {1, 1, PlatformType::None, 2, kFixedText},
      {2, sql_type::kBinary, PlatformType::None, 2, kUnusable},
      {2, sql_type::kLongBinary, PlatformType::None, 2, kUnusable},
      {2, sql_type::kServerImage, PlatformType::SqlServer, 2, kUnusable},
      {2, sql_type::kServerImage, PlatformType::None, 2, kText},
      {3, sql_type::kMoney, PlatformType::None, 2, kMoney},
      {3, sql_type::kRevisionOneMoney, PlatformType::SqlServer, 1, kMoney},
      {3, sql_type::kRevisionOneMoney, PlatformType::SqlServer, 2, kDecimal},
      {5, sql_type::kBit, PlatformType::None, 2, kLogical},
      {5, sql_type::kRevisionOneLogical, PlatformType::NetWareSql, 1, kLogical},
      {5, sql_type::kRevisionOneLogical, PlatformType::NetWareSql, 2, kInteger16},
      {7, 8, PlatformType::None, 2, kReal8},
      {8, sql_type::kTime, PlatformType::None, 2, kUnusable},
      {8, 9, PlatformType::None, 2, kDate},
      {0, 1, PlatformType::None, 2, kUnusable},
      {9, 1, PlatformType::None, 2, kUnusable},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(TypeClassOf(test.libraryClass, test.sqlType, test.platform, test.revision),
              test.expected)
        << test.libraryClass << "/" << test.sqlType;
  }
  // The second argument is the revision, and again the older code is long text only at revision 1.
  EXPECT_TRUE(IsLongTextType(sql_type::kLongText, 2));
  EXPECT_TRUE(IsLongTextType(sql_type::kRevisionOneLongText, 1));
  EXPECT_FALSE(IsLongTextType(sql_type::kRevisionOneLongText, 2));
}

// Columns are matched by position, not by name, so the binding order must follow the SELECT. A
// field that is not needed takes no column; if UNUSED took one, every field after it would read
// its neighbour's value.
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
  library.Answer("SELECT", {.columns = std::vector(4, ColumnOf(ColumnClass::VarText)),
                            .rows = {{"sortkey", "from 1", "from M", "expr"}}});

  // Table 1 comes before the master although the master's field was added first. The four columns
  // are therefore one leading column that no field reads, TOTAL, NAME and then EXPR.
  const int order[] = {1, kMasterSlot};
  ASSERT_TRUE(Run("SELECT", {.joinOrder = order, .leadingColumns = 1}));
  ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
  statement.ConvertFetchedRow();
  EXPECT_EQ(orderTotal.CurrentValue().text, "from 1");
  EXPECT_EQ(masterName.CurrentValue().text, "from M");
  EXPECT_EQ(expression.CurrentValue().text, "expr");
  EXPECT_TRUE(unused.CurrentValue().text.empty());
}

// With BindOrder::TablePositions every field of the table takes the column at its own position,
// needed or not. Binding by need would give the first column to RI_COPIES, the only needed field,
// and it would read "7" in place of its null.
TEST_F(StatementTest, BindsAControlTableByTheTruePositionsOfItsColumns) {
  FieldRecord& first = builder.Column("RI_ID", kMasterSlot, ValueType::Text);
  FieldRecord& second = builder.Column("RI_REPORT", kMasterSlot, ValueType::Text);
  FieldRecord& third = builder.Column("RI_COPIES", kMasterSlot, ValueType::Text);
  for (FieldRecord* field : {&first, &second, &third}) {
    field->source.columnClass = column_class::kText;
    field->source.columnLength = 20;
  }
  third.typeWord.Set(TypeBit::Needed);  // what the run needs plays no part here
  library.Answer("FROM JOBS", {.columns = std::vector(3, ColumnOf(ColumnClass::VarText)),
                               .rows = {{"7", "Sales", std::nullopt}}});

  ASSERT_TRUE(Run("SELECT * FROM JOBS", {.order = BindOrder::TablePositions}));
  ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
  statement.ConvertFetchedRow();
  EXPECT_EQ(first.CurrentValue().text, "7");
  EXPECT_EQ(second.CurrentValue().text, "Sales");
  EXPECT_TRUE(third.stateByte.Has(StateBit::Null));
  EXPECT_FALSE(second.stateByte.Has(StateBit::Null));
}

// Without a place for the error text a failure ends the run by an exception; with one the call
// answers false and the text goes there. The wording is the same on both ways.
TEST_F(StatementTest, EndsTheRunWithTheDriversTextUnlessGivenRoomForIt) {
  library.Fail(ScriptedLibrary::Call::Execute, "no such table: NOWHERE");
  EXPECT_EQ(Failure([&] { Run("SELECT * FROM NOWHERE"); }), "DB access: no such table: NOWHERE");
  // A scripted failure serves one call, so it has to be set again here, and the statement on
  // BROKEN further down executes normally.
  library.Fail(ScriptedLibrary::Call::Execute, "no such table: NOWHERE");
  std::string error;
  EXPECT_FALSE(statement.ExecuteStatement(builder.report, "SELECT * FROM NOWHERE", {}, &error));
  EXPECT_EQ(error, "DB access: no such table: NOWHERE");

  Needed("NAME", column_class::kText, 10);
  // The failing row counts from 1: the first fetch delivers "one", and the second fails although
  // the answer has a row for it. An error while fetching must not pass for the end of the rows.
  library.Answer("FROM BROKEN", {.columns = {ColumnOf(ColumnClass::VarText)},
                                 .rows = {{"one"}, {"two"}},
                                 .failAtRow = 2,
                                 .failText = "connection lost"});
  ASSERT_TRUE(Run("SELECT * FROM BROKEN"));
  EXPECT_EQ(statement.FetchNext(), FetchResult::Row);
  EXPECT_EQ(Failure([&] { statement.FetchNext(); }), "DB access: connection lost");
}

// The limit belongs to the connection's source and would outlast the statement, so closing sends 0
// after the 25.
TEST_F(StatementTest, HandsOverTheRowLimitAndTakesItBackOnClosing) {
  library.Answer("SELECT", {.columns = {ColumnOf(ColumnClass::VarText)}});
  statement.SetRowLimitValue(25);
  ASSERT_TRUE(Run("SELECT"));
  statement.CloseStatement();
  EXPECT_EQ(library.rowLimits, (std::vector<std::int32_t>{25, 0}));
  EXPECT_FALSE(statement.IsOpen());

  // The next execution turns to the source's row limit again, and a refusal there ends the run.
  // Its text names the connection, "Test", between the prefix and the driver's words, which the
  // failures of an execution do not.
  library.Fail(ScriptedLibrary::Call::SetRowLimit, "no row limits here");
  EXPECT_EQ(Failure([&] { Run("SELECT"); }), "DB access: Test: no row limits here");
}

TEST_F(StatementTest, KeepsThePositionedFetchForTheStatementItWasAskedFor) {
  FieldRecord& name = Needed("NAME", column_class::kText, 10);
  library.Answer("SELECT",
                 {.columns = {ColumnOf(ColumnClass::VarText)}, .rows = {{"first"}, {"second"}}});
  // This statement was not asked for positioned fetching and is left open on purpose of the
  // sequence below: replacing it must not lose the request that the Query makes just before it
  // executes.
  ASSERT_TRUE(Run("SELECT"));  // a statement open before
  {
    Query query(statement, builder.report, "SELECT", {}, true);
    ASSERT_TRUE(query.Executed());
    EXPECT_TRUE(query.PositionedFetch());
    // Row 2 is read directly, with no fetch of row 1 before it.
    ASSERT_TRUE(query.FetchRowAt(2));
    query.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text, "second");

    // The columns stay bound to this buffer when the statement runs again. If the buffer moved,
    // the driver would write the next row to the old place.
    const char* const buffer = name.source.fetchBuffer.data();
    query.ReexecuteStatement();
    EXPECT_TRUE(query.PositionedFetch());
    EXPECT_EQ(name.source.fetchBuffer.data(), buffer);
    ASSERT_TRUE(query.FetchNext());
    query.ConvertFetchedRow();
    EXPECT_EQ(name.CurrentValue().text, "first");
  }
  // The Query's destructor has closed the statement here, and closing also drops the positioned
  // fetch, so that the next statement does not inherit it.
  EXPECT_FALSE(statement.PositionedFetch());
  EXPECT_FALSE(statement.IsOpen());
  EXPECT_EQ(library.rowLimits.back(), 0);
  EXPECT_EQ(library.statements.size(), 3u);  // the first, the query, and the query again
  EXPECT_EQ(library.rowNumberHints, 2);      // the query and the query again
}

// The library records each switch it is asked for. The current database and an empty name must
// cause none; only "stock" differs from what the connection reports.
TEST_F(StatementTest, LearnsAndSwitchesTheDatabase) {
  const std::string question(LoadMessageText(Message::SqlCurrentDatabase));
  // The answer is padded with blanks and the name comes back without them. Otherwise "sales" would
  // not match it below and would cause a needless switch.
  library.Answer(question, {.columns = {ColumnOf(ColumnClass::VarText)}, .rows = {{"sales   "}}});
  EXPECT_EQ(statement.GetCurrentDatabaseName(), "sales");
  statement.EnsureDatabase("sales");
  statement.EnsureDatabase("");
  EXPECT_TRUE(library.databases.empty());
  statement.EnsureDatabase("stock");
  EXPECT_EQ(library.databases, std::vector<std::string>{"stock"});
}

class ProbeTest : public test::StatementFixture {
 protected:
  // Scripts a statement of one column, describes it into a new calculated field and checks the
  // answer against `expectFits`. The counter gives each call a statement text of its own, so that
  // an earlier answer is not found again. The field starts as text, which is the type CheckType
  // compares with and SetType replaces.
  FieldRecord& Probe(test::Column column, ProbeMode mode, bool expectFits = true) {
    const std::string probe = "PROBE " + std::to_string(++probes);
    library.Answer(probe, {.columns = {std::move(column)}});
    FieldRecord& field = builder.Calculated("EXPR", {}, ValueType::Text);
    EXPECT_EQ(DescribeSqlExpressionColumn(statement, probe, field, mode, true), expectFits);
    return field;
  }
  int probes = 0;
};

TEST_F(ProbeTest, ShapesNumbersByPrecisionAndScale) {
  struct Case {
    std::int16_t precision;
    std::int16_t scale;
    int width;
    int decimals;
  };
  // The digits before the point, precision minus scale, are kept in each case, and only decimals
  // are given up. For 25,10 there are 15 such digits, and a width of 19 leaves 4 decimals; for
  // 30,20 there are 10, which leaves 9. For 18,17 the decimals stop at 15 and the width becomes
  // 16. The pair 8,2 passes unchanged.
  const Case cases[] = {{25, 10, 19, 4}, {18, 17, 16, 15}, {30, 20, 19, 9}, {8, 2, 8, 2}};
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.precision << "," << test.scale);
    test::Column column{.name = "X",
                        .columnClass = ColumnClass::Decimal,
                        .sqlType = db::SqlType::Numeric,
                        .precision = test.precision,
                        .scale = test.scale};
    FieldRecord& field = Probe(column, ProbeMode::SetType);
    EXPECT_EQ(field.Type(), ValueType::Number);
    EXPECT_EQ(field.displayWidth, test.width);
    EXPECT_EQ(field.decimals, test.decimals);
    // The length for reading follows the full precision, not the reduced display width: 26 for the
    // first case, which displays 19.
    EXPECT_EQ(field.source.columnLength, test.precision + 1);
    EXPECT_EQ(field.displayFormat.word, DisplayFormat::kNumber);
  }
  // The column class is Decimal as before; the SQL type Currency alone changes the display format.
  test::Column money{.name = "M",
                     .columnClass = ColumnClass::Decimal,
                     .sqlType = db::SqlType::Currency,
                     .precision = 10,
                     .scale = 2};
  EXPECT_EQ(Probe(money, ProbeMode::SetType).displayFormat.word, DisplayFormat::kCurrency);
}

TEST_F(ProbeTest, SetsTextDateAndLogicalTypes) {
  // The display width stops at 254, while the length for reading keeps the whole 300, so a wide
  // text is not cut when it is fetched.
  FieldRecord& text =
      Probe({.name = "T", .columnClass = ColumnClass::VarText, .length = 300}, ProbeMode::SetType);
  EXPECT_EQ(text.Type(), ValueType::Text);
  EXPECT_EQ(text.displayWidth, 254);
  EXPECT_EQ(text.source.columnLength, 300);

  FieldRecord& date =
      Probe({.name = "D", .columnClass = ColumnClass::Date, .sqlType = db::SqlType::Date},
            ProbeMode::SetType);
  EXPECT_EQ(date.Type(), ValueType::Date);
  EXPECT_EQ(date.displayFormat.word, DisplayFormat::kDate);
  // Class and SQL type are those of the column above; the library's word that it cannot be used as
  // a date is enough to refuse it.
  Probe({.name = "D",
         .columnClass = ColumnClass::Date,
         .sqlType = db::SqlType::Date,
         .usableAsDate = false},
        ProbeMode::SetType, false);

  // The column class is that of a small integer, so the logical type comes from the SQL type
  // Boolean.
  FieldRecord& flag =
      Probe({.name = "L", .columnClass = ColumnClass::Int16, .sqlType = db::SqlType::Boolean},
            ProbeMode::SetType);
  EXPECT_EQ(flag.Type(), ValueType::Logical);
  EXPECT_EQ(flag.displayWidth, 1);
}

TEST_F(ProbeTest, ChecksThatTheColumnFitsTheFieldsType) {
  // The probe's field is a text field.
  Probe({.name = "T", .columnClass = ColumnClass::VarText}, ProbeMode::CheckType, true);
  Probe({.name = "N", .columnClass = ColumnClass::Real64}, ProbeMode::CheckType, false);
  // SetType accepts such a date column for the same text field and changes the field's type;
  // CheckType refuses it.
  Probe({.name = "D", .columnClass = ColumnClass::Date, .sqlType = db::SqlType::Date},
        ProbeMode::CheckType, false);
}

TEST_F(ProbeTest, RefusesAStatementOfTwoColumnsAndLeavesTheField) {
  // Both columns are numbers, so a description that went ahead with the first would turn the field
  // into a number. The type and the width of 12 set below show that the refusal comes before any
  // change to the field.
  library.Answer("PROBE", {.columns = {{.name = "A", .columnClass = ColumnClass::Real64},
                                       {.name = "B", .columnClass = ColumnClass::Real64}}});
  FieldRecord& field = builder.Calculated("EXPR", {}, ValueType::Text);
  field.displayWidth = 12;
  EXPECT_FALSE(DescribeSqlExpressionColumn(statement, "PROBE", field, ProbeMode::SetType, true));
  EXPECT_EQ(field.Type(), ValueType::Text);
  EXPECT_EQ(field.displayWidth, 12);
  // A refused probe must close its statement as well.
  EXPECT_FALSE(statement.IsOpen());

  // A statement that fails answers false unless the failure is to end the run.
  EXPECT_FALSE(
      DescribeSqlExpressionColumn(statement, "NONSENSE", field, ProbeMode::SetType, false));
  EXPECT_NE(Failure([&] {
              DescribeSqlExpressionColumn(statement, "NONSENSE", field, ProbeMode::SetType, true);
            }),
            "DB access: syntax error");
}

}  // namespace
}  // namespace zdk
