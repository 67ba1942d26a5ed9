// The database library against real drivers: the same tests on SQLite and on PostgreSQL.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/database/vqlib.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_databases.h"

namespace zdk::db {
namespace {

// Runs each test once per test database, with a started library and an open connection. Tests
// create tables through Table, which notes their names, and TearDown drops them over the same
// connection before closing it.
class DatabaseLibrary : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    const std::string missing = TestDatabasesMissing();
    // Missing databases fail the test rather than skip it, with the missing part in the message.
    // GoogleTest still calls TearDown after a failed SetUp; no table is noted then, so no DROP is
    // sent.
    ASSERT_EQ(missing, "");
    ASSERT_TRUE(library->Start());
    connection = library->Connect(TestConnectionString(GetParam(), scratch.File("test.db")));
    ASSERT_NE(connection, ConnectionHandle::None) << library->LastErrorText();
  }
  void TearDown() override {
    for (const std::string& table : tables) Run("DROP TABLE " + table);
    library->Disconnect(connection);
    library->Shutdown();
  }

  // A table of this test's own, so that tests running side by side on the server do not meet.
  std::string Table(std::string_view columns) {
    // The name of a parameterized test ends in a slash and the database's label, so the two runs
    // of one test get different tables. The slash becomes an underscore below.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "t_" + std::string(test->name());
    for (char& character : name) {
      character = std::isalnum(static_cast<unsigned char>(character))
                      ? static_cast<char>(std::tolower(static_cast<unsigned char>(character)))
                      : '_';
    }
    // Numbers the tables within one test: the first ends in _0, the second in _1.
    name += "_" + std::to_string(tables.size());
    // Clears what a run that broke off before TearDown may have left, which would make the CREATE
    // fail.
    Run("DROP TABLE IF EXISTS " + name);
    Run("CREATE TABLE " + name + " (" + std::string(columns) + ")");
    tables.push_back(name);
    return name;
  }

  StatementHandle Open(std::string_view sql) {
    // Prepare leaves the SQL with the connection and Execute takes it from there, so no other
    // Prepare on this connection may come between them. The checks are not fatal: after a failure
    // the caller gets None and goes on.
    EXPECT_TRUE(library->Prepare(connection, sql));
    const StatementHandle statement = library->Execute(connection);
    EXPECT_NE(statement, StatementHandle::None) << sql << ": " << library->LastErrorText();
    return statement;
  }
  void Run(std::string_view sql) {
    const StatementHandle statement = Open(sql);
    if (statement != StatementHandle::None) library->Close(statement);
  }

  bool IsServer() const { return GetParam().isServer; }

  // Declared before the library and so destroyed after it: the directory object outlives the
  // library that uses a file in it.
  ScratchDirectory scratch;
  // A null prompt means that these tests have no login dialog; the login tests further down pass a
  // scripted one.
  std::unique_ptr<Library> library = MakeOdbcLibrary(nullptr);
  ConnectionHandle connection = ConnectionHandle::None;
  std::vector<std::string> tables;
};

// One bound column: its buffer and length slot.
struct Bound {
  // Bind is given this storage and later fetches write into it, so the vector must not be resized,
  // nor the Bound destroyed, while its statement is still being fetched.
  std::vector<char> buffer = std::vector<char>(64);
  std::int32_t length = 0;

  std::string Text() const { return buffer.data(); }
  // The value as text, whatever the class of its column.
  std::string Value(ColumnClass columnClass) const {
    switch (columnClass) {
      case ColumnClass::Int32:
        return std::to_string(As<std::int32_t>());
      case ColumnClass::Real64:
        return std::to_string(As<double>());
      default:
        return Text();
    }
  }
  template <typename Number>
  Number As() const {
    Number number;
    // Copies the bytes instead of casting the pointer, since a char buffer may not be read as
    // another type. The caller must pick the type that fits the column's class; nothing here
    // checks it.
    std::memcpy(&number, buffer.data(), sizeof number);
    return number;
  }
};

// One row holds values at the edges of their types and one holds nothing but NULL. The test checks
// first how the columns are described, then what a fetch puts into their buffers.
TEST_P(DatabaseLibrary, ReadsBackEveryKindOfColumnWithItsClass) {
  const std::string table = Table(
      "name VARCHAR(20), note TEXT, amount NUMERIC(10,2), count INTEGER, small SMALLINT, "
      "big BIGINT, ratio DOUBLE PRECISION, born DATE, seen TIMESTAMP, flag BOOLEAN");
  // The big value is 2 to the 53rd plus 1, the first whole number that a double cannot hold; count
  // is the largest 32-bit integer and small the lowest 16-bit one.
  Run("INSERT INTO " + table +
      " VALUES ('Smith', 'a long note', -1234.5, 2147483647, -32768, 9007199254740993, 0.125, "
      "'2024-02-29', '1999-12-31 23:59:58', TRUE)");
  Run("INSERT INTO " + table +
      " VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL)");
  const StatementHandle statement = Open("SELECT * FROM " + table + " ORDER BY name");

  struct Expected {
    std::string_view name;
    ColumnClass columnClass;
    SqlType sqlType;
  };
  // SQLite keeps no exact decimals: its driver describes them as doubles.
  const Expected amount = IsServer() ? Expected{"amount", ColumnClass::Decimal, SqlType::Numeric}
                                     : Expected{"amount", ColumnClass::Real64, SqlType::Double};
  // Several SQL types share a class: BIGINT is delivered as a double, BOOLEAN as a 16-bit integer,
  // and DATE and TIMESTAMP both as Date, so only the SQL type tells those two apart.
  const Expected expected[] = {
      {"name", ColumnClass::VarText, SqlType::VarChar},
      {"note", ColumnClass::VarText, SqlType::LongText},
      amount,
      {"count", ColumnClass::Int32, SqlType::Integer},
      {"small", ColumnClass::Int16, SqlType::SmallInt},
      {"big", ColumnClass::Real64, SqlType::BigInt},
      {"ratio", ColumnClass::Real64, SqlType::Double},
      {"born", ColumnClass::Date, SqlType::Date},
      {"seen", ColumnClass::Date, SqlType::Timestamp},
      {"flag", ColumnClass::Int16, SqlType::Boolean},
  };
  // Fatal, because the loop below asks for as many columns as the table of expectations has.
  ASSERT_EQ(library->ColumnCount(statement), std::size(expected));
  Bound bound[std::size(expected)];
  // The library counts columns from 1 and the arrays from 0, hence the column - 1.
  for (int column = 1; column <= static_cast<int>(std::size(expected)); ++column) {
    const Expected& want = expected[column - 1];
    EXPECT_EQ(library->ColumnName(statement, column), want.name);
    EXPECT_EQ(library->ClassOf(statement, column), want.columnClass) << want.name;
    EXPECT_EQ(library->SqlTypeOf(statement, column), want.sqlType) << want.name;
    ASSERT_TRUE(
        library->Bind(statement, column, bound[column - 1].buffer, &bound[column - 1].length));
  }
  EXPECT_EQ(library->ColumnLength(statement, 1), 20);
  // Asked of the server alone, as SQLite describes amount as a double, which has no declared
  // digits.
  if (IsServer()) {
    EXPECT_EQ(library->ColumnPrecision(statement, 3), 10);
    EXPECT_EQ(library->ColumnScale(statement, 3), 2);
  }
  EXPECT_TRUE(library->UsableAsDate(statement, 8));
  EXPECT_TRUE(library->UsableAsDate(statement, 9));
  EXPECT_FALSE(library->UsableAsDate(statement, 1));

  // PostgreSQL sorts NULL last and SQLite first: the rows are told apart by their first column.
  for (int row = 0; row < 2; ++row) {
    ASSERT_EQ(library->FetchNext(statement), Fetched::Row) << library->LastErrorText();
    // In the NULL row the length slot is the only thing to look at; the buffers are not compared.
    if (bound[0].length == kLengthNull) {
      for (const Bound& column : bound) EXPECT_EQ(column.length, kLengthNull);
      continue;
    }
    EXPECT_EQ(bound[0].Text(), "Smith");
    EXPECT_EQ(bound[0].length, 5);
    EXPECT_EQ(bound[1].Text(), "a long note");
    // A Decimal column arrives as text and is converted with the declared precision 10 and scale
    // 2; on SQLite the buffer already holds a double.
    EXPECT_EQ(IsServer() ? DecimalToReal(bound[2].Text(), 10, 2) : bound[2].As<double>(), -1234.5);
    EXPECT_EQ(bound[3].As<std::int32_t>(), 2147483647);
    EXPECT_EQ(bound[4].As<std::int16_t>(), -32768);
    EXPECT_EQ(bound[5].As<double>(), 9007199254740992.0);  // the nearest double
    EXPECT_EQ(bound[6].As<double>(), 0.125);
    EXPECT_EQ(bound[7].Text(), "2024-02-29");
    // Compares the 19 characters up to the seconds, so a fraction that a driver may add does not
    // matter.
    EXPECT_EQ(bound[8].Text().substr(0, 19), "1999-12-31 23:59:58");
    EXPECT_EQ(bound[9].As<std::int16_t>(), 1);
  }
  EXPECT_EQ(library->FetchNext(statement), Fetched::End);
  EXPECT_TRUE(library->Close(statement));
}

// The literals are split after \xDF and \x80 because the e and the 5 that follow are hexadecimal
// digits and would be read as part of the escape.
TEST_P(DatabaseLibrary, ConvertsTextBetweenAnsiAndUnicodeBothWays) {
  const std::string table = Table("word VARCHAR(40)");
  // "Grüße €5" in ANSI goes in through the library; the database must hold the Unicode text.
  Run("INSERT INTO " + table +
      " VALUES ('Gr\xFC\xDF"
      "e \x80"
      "5')");
  // Lets the database itself count: eight characters, the seventh being the euro sign. A wrong
  // conversion on the way in could be hidden by its reverse on the way out, but not from this
  // query.
  const StatementHandle stored =
      Open("SELECT length(word), " + std::string(IsServer() ? "ascii" : "unicode") +
           "(substr(word, 7, 1)) FROM " + table);
  ASSERT_EQ(library->FetchNext(stored), Fetched::Row);
  EXPECT_EQ(library->ColumnText(stored, 1, "", 10), "8");
  EXPECT_EQ(library->ColumnText(stored, 2, "", 10), "8364");  // the euro sign
  library->Close(stored);

  // A character that ANSI lacks comes out as '?'; a text cut by its buffer says so.
  Run("INSERT INTO " + table + " VALUES ('x' || " + (IsServer() ? "chr" : "char") +
      "(26085) || 'y')");
  const StatementHandle read = Open("SELECT word FROM " + table + " ORDER BY word");
  // Room for four characters and the closing zero, so the eight of the first row are cut while the
  // three of the second fit.
  std::vector<char> buffer(5);
  std::int32_t length = 0;
  ASSERT_TRUE(library->Bind(read, 1, buffer, &length));
  ASSERT_EQ(library->FetchNext(read), Fetched::Row);
  EXPECT_STREQ(buffer.data(), "Gr\xFC\xDF");
  // The slot holds the mark for a cut text instead of a length; the next fetch overwrites it with
  // 3.
  EXPECT_EQ(length, kLengthCut);
  ASSERT_EQ(library->FetchNext(read), Fetched::Row);
  EXPECT_STREQ(buffer.data(), "x?y");
  EXPECT_EQ(length, 3);
  library->Close(read);
}

// Rows numbered 1 to 1000 with a random number each, so that a second run of the query could
// never give the same values.
constexpr std::string_view kRandomRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
    "SELECT i, random() FROM n";

TEST_P(DatabaseLibrary, FetchesByRowNumberTheRowsOfTheFirstPass) {
  // Must come before the statement is executed, since the announcement applies to the connection's
  // next statement.
  library->ExpectRowNumbers(connection);
  const StatementHandle statement = Open(kRandomRows);
  Bound number, random;
  ASSERT_TRUE(library->Bind(statement, 1, number.buffer, &number.length));
  ASSERT_TRUE(library->Bind(statement, 2, random.buffer, &random.length));
  // SQLite describes expression columns as text.
  const ColumnClass numberClass = *library->ClassOf(statement, 1);
  const ColumnClass randomClass = *library->ClassOf(statement, 2);
  // Both lambdas read the bound buffers when called, so they give the row fetched last.
  auto row = [&] { return number.Value(numberClass); };
  auto value = [&] { return random.Value(randomClass); };

  // Row 300 first: the library streams on to it.
  ASSERT_EQ(library->FetchRow(statement, 300), Fetched::Row);
  EXPECT_EQ(row(), "300");
  const std::string at300 = value();

  // The placeholder at index 0 makes the index equal to the row number, and size() the number of
  // the row about to be added: 1 at first, 1001 after the last of 1000 rows.
  std::vector<std::string> firstPass = {""};
  // Goes back from row 300 to row 1; FetchNext then continues from there, through rows already
  // delivered and on to new ones.
  ASSERT_EQ(library->FetchRow(statement, 1), Fetched::Row);
  do {
    EXPECT_EQ(row(), std::to_string(firstPass.size()));
    firstPass.push_back(value());
  } while (library->FetchNext(statement) == Fetched::Row);
  ASSERT_EQ(firstPass.size(), 1001u);
  // The random value seen before going back must turn up again, which a second run of the query
  // would not give.
  EXPECT_EQ(firstPass[300], at300);

  // Jumps to the last row, the first, a middle one, back again and far ahead, so that no jump is
  // just a step to the next row.
  for (const std::int32_t wanted : {1000, 1, 517, 2, 999}) {
    ASSERT_EQ(library->FetchRow(statement, wanted), Fetched::Row) << wanted;
    EXPECT_EQ(row(), std::to_string(wanted));
    EXPECT_EQ(value(), firstPass[wanted]) << wanted;
  }
  ASSERT_EQ(library->FetchNext(statement), Fetched::Row);  // goes on from row 999
  EXPECT_EQ(row(), "1000");
  // A number past the last row and the number 0 both answer End, not Failed.
  EXPECT_EQ(library->FetchRow(statement, 1001), Fetched::End);
  EXPECT_EQ(library->FetchRow(statement, 0), Fetched::End);
  library->Close(statement);
}

// A statement that was not announced keeps no rows: it goes forward by number, may deliver its
// current row again, and refuses to go back rather than give other values.
TEST_P(DatabaseLibrary, GoesBackOnlyOnAStatementAnnouncedForRowNumbers) {
  const StatementHandle statement = Open(kRandomRows);
  Bound number;
  ASSERT_TRUE(library->Bind(statement, 1, number.buffer, &number.length));
  const ColumnClass numberClass = *library->ClassOf(statement, 1);
  ASSERT_EQ(library->FetchRow(statement, 10), Fetched::Row);
  EXPECT_EQ(number.Value(numberClass), "10");
  ASSERT_EQ(library->FetchRow(statement, 10), Fetched::Row);
  EXPECT_EQ(number.Value(numberClass), "10");
  // Row 3 lies behind the current row 10 and was not kept.
  EXPECT_EQ(library->FetchRow(statement, 3), Fetched::Failed);
  EXPECT_NE(library->LastErrorText().find("row number"), std::string::npos);
  // The refused call does not move the statement: the row after 10 is still 11.
  ASSERT_EQ(library->FetchNext(statement), Fetched::Row);
  EXPECT_EQ(number.Value(numberClass), "11");
  library->Close(statement);

  // The announcement holds for the next statement only.
  library->ExpectRowNumbers(connection);
  const StatementHandle announced = Open(kRandomRows);
  ASSERT_EQ(library->FetchRow(announced, 5), Fetched::Row);
  EXPECT_EQ(library->FetchRow(announced, 2), Fetched::Row);
  library->Close(announced);
  // Executed without a new announcement, so going back from row 5 to row 2 fails here though it
  // worked on the statement before.
  const StatementHandle after = Open(kRandomRows);
  ASSERT_EQ(library->FetchRow(after, 5), Fetched::Row);
  EXPECT_EQ(library->FetchRow(after, 2), Fetched::Failed);
  library->Close(after);
}

TEST_P(DatabaseLibrary, CutsALongTextToItsBufferAndSaysSo) {
  // Both forms give 10000 characters. SQLite turns 5000 zero bytes into 10000 hexadecimal zeros
  // and replaces each pair with ab.
  const std::string tenThousand =
      IsServer() ? "repeat('ab', 5000)" : "replace(hex(zeroblob(5000)), '00', 'ab')";
  const StatementHandle statement = Open("SELECT " + tenThousand + ", 'after'");
  // Holds 8000 characters and the closing zero.
  std::vector<char> text(8001);
  Bound after;
  // Note the crossed slots: the first column's length goes to after.length, while the second
  // column, whose text goes to after.buffer, uses afterLength.
  ASSERT_TRUE(library->Bind(statement, 1, text, &after.length));
  std::int32_t afterLength = 0;
  ASSERT_TRUE(library->Bind(statement, 2, after.buffer, &afterLength));
  ASSERT_EQ(library->FetchNext(statement), Fetched::Row);
  EXPECT_EQ(std::string(text.data()).size(), 8000u);
  // The kept part ends on a whole pair: position 7996 is even, so the last four characters are
  // abab.
  EXPECT_EQ(std::string(text.data()).substr(7996), "abab");
  EXPECT_EQ(after.length, kLengthCut);
  EXPECT_EQ(after.Text(), "after");  // the columns behind it are read whole
  EXPECT_EQ(afterLength, 5);
  library->Close(statement);
}

// The driver fills the leading columns of a row in one call; a row wider than their buffers may
// take has its further columns read one by one, and a text far longer than the usual piece is
// still kept to the length that any cell keeps.
TEST_P(DatabaseLibrary, ReadsWideRowsAndLongTextsWhole) {
  constexpr int kColumns = 40;
  constexpr int kRows = 3;
  std::string select = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       std::to_string(kRows) + ") SELECT ";
  for (int column = 1; column <= kColumns; ++column) {
    // A column is NULL in the row whose number has the same remainder by 3. In row 1 columns 1, 4,
    // 7 and so on are NULL and column 5 reads c5-1, so a value shifted by a column or a row is
    // noticed.
    select += "CASE WHEN i % 3 = " + std::to_string(column % 3) + " THEN NULL ELSE 'c" +
              std::to_string(column) + "-' || i END, ";
  }
  select += IsServer() ? "repeat('ab', 35000)" : "replace(hex(zeroblob(35000)), '00', 'ab')";
  const StatementHandle statement = Open(select + " FROM n ORDER BY i");
  for (int row = 1; row <= kRows; ++row) {
    ASSERT_EQ(library->FetchNext(statement), Fetched::Row) << row;
    for (int column = 1; column <= kColumns; ++column) {
      // The same remainder rule as in the SQL above; the two must be changed together.
      const std::string expected = row % 3 == column % 3
                                       ? "<null>"
                                       : "c" + std::to_string(column) + "-" + std::to_string(row);
      EXPECT_EQ(library->ColumnText(statement, column, "<null>", 100), expected)
          << row << " " << column;
    }
    // The limit of 100000 lies above the 70000 characters of the text, so a shorter result comes
    // from what the library kept of the cell and not from this call.
    const std::string text = *library->ColumnText(statement, kColumns + 1, "", 100'000);
    // The exact length is left open: at least 64 KB must be kept, and at most the whole text.
    EXPECT_GE(text.size(), 64u * 1024u);
    EXPECT_LE(text.size(), 70'000u);
    // Finds stray bytes, such as a closing zero left between two pieces of the text.
    EXPECT_EQ(text.find_first_not_of("ab"), std::string::npos);
    EXPECT_EQ(text.substr(0, 4), "abab");
  }
  EXPECT_EQ(library->FetchNext(statement), Fetched::End);
  library->Close(statement);
}

// Rows 1 to 1000, of which row 500 cannot be computed: a driver that holds the whole result
// fails at executing, one that streams only when it gets there.
std::string FailingAtRow500(bool isServer) {
  // The two databases need different errors: PostgreSQL refuses to divide by zero, whereas SQLite
  // answers NULL for it and so gets malformed JSON instead. For its other rows the CASE gives
  // NULL.
  return std::string(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
             "1000) SELECT i, ") +
         (isServer ? "1 / (i - 500)" : "CASE WHEN i = 500 THEN json('x') END") + " FROM n";
}

TEST_P(DatabaseLibrary, ReportsAFailureInTheMiddleOfAStream) {
  const StatementHandle statement = Open(FailingAtRow500(IsServer()));
  // Execute has to succeed although the query cannot be finished, which shows that the rows are
  // streamed.
  ASSERT_NE(statement, StatementHandle::None);
  int rows = 0;
  Fetched fetched;
  while ((fetched = library->FetchNext(statement)) == Fetched::Row) ++rows;
  // The loop above ends on End as well as on Failed; a stream that merely stopped early must not
  // pass for a complete result.
  EXPECT_EQ(fetched, Fetched::Failed);
  // At most 499 rows can come first. A driver that reads ahead in blocks may fail sooner, so no
  // exact count is asked for.
  EXPECT_LT(rows, 500);
  EXPECT_NE(library->LastErrorText().find(IsServer() ? "division by zero" : "malformed JSON"),
            std::string::npos)
      << library->LastErrorText();
  library->Close(statement);
}

// SQLite keeps whatever text was stored in a date column; it comes through as text that is no
// date, ASCII as it stands and anything else as characters ANSI lacks.
TEST_P(DatabaseLibrary, ReadsStrayTextInADateColumnAsNoDate) {
  if (IsServer()) GTEST_SKIP() << "the server refuses such a value";
  const std::string table = Table("born DATE");
  Run("INSERT INTO " + table + " VALUES ('2024-02-29 sometime')");
  // Split after \xED because the a that follows is a hexadecimal digit.
  Run("INSERT INTO " + table +
      " VALUES ('d\xED"
      "a')");  // the ANSI i with an acute accent
  const StatementHandle statement = Open("SELECT born FROM " + table + " ORDER BY born");
  Bound bound;
  ASSERT_TRUE(library->Bind(statement, 1, bound.buffer, &bound.length));
  ASSERT_EQ(library->FetchNext(statement), Fetched::Row);
  EXPECT_EQ(bound.Text(), "2024-02-29 sometime");
  ASSERT_EQ(library->FetchNext(statement), Fetched::Row);
  // The accented i takes two bytes in UTF-8, and two question marks stand in its place. The row is
  // still delivered and the fetch does not fail.
  EXPECT_EQ(bound.Text(), "d??a");
  EXPECT_TRUE(library->Close(statement));
}

TEST_P(DatabaseLibrary, StopsAtTheRowLimitAndReadsDateForms) {
  const std::string table = Table("born DATE");
  Run("INSERT INTO " + table + " VALUES ('2024-02-29')");
  Run("INSERT INTO " + table + " VALUES ('2024-03-01')");
  // The bracketed date is the library's own form, which neither database understands; the count of
  // 1 shows that it was rewritten and matched the first row alone.
  const StatementHandle dated =
      Open("SELECT count(*) FROM " + table + " WHERE born = [d'2024-02-29']");
  ASSERT_EQ(library->FetchNext(dated), Fetched::Row);
  EXPECT_EQ(library->ColumnText(dated, 1, "", 10), "1");
  library->Close(dated);

  // Set on the connection before the statement is executed; the query has 1000 rows, and the
  // fetches end after three.
  ASSERT_TRUE(library->SetRowLimit(connection, 3));
  const StatementHandle limited = Open(kRandomRows);
  int rows = 0;
  while (library->FetchNext(limited) == Fetched::Row) ++rows;
  EXPECT_EQ(rows, 3);
  library->Close(limited);
  // The limit belongs to the connection, which TearDown still uses, so it goes back to 0.
  ASSERT_TRUE(library->SetRowLimit(connection, 0));
}

TEST_P(DatabaseLibrary, AnswersQuestionsAboutItselfAndItsSources) {
  EXPECT_EQ(library->InfoText(connection, info::kDbmsName), IsServer() ? "PostgreSQL" : "SQLite");
  EXPECT_EQ(library->InfoText(connection, info::kIdentifierQuote), "\"");
  EXPECT_TRUE(library->InfoNumber(connection, info::kIdentifierCase).has_value());

  const std::string table = Table("a INTEGER, b VARCHAR(5)");
  Run("INSERT INTO " + table + " VALUES (7, NULL)");
  const StatementHandle row = Open("SELECT a, b, 'c' FROM " + table);
  ASSERT_EQ(library->FetchNext(row), Fetched::Row);
  // The third argument is the text to give for NULL.
  EXPECT_EQ(library->ColumnText(row, 2, "none", 10), "none");
  // The separator stands before each column, the first included, and NULL adds no text: 7, NULL
  // and c become .7..c.
  EXPECT_EQ(library->ColumnsText(row, 1, -1, '.'), ".7..c");
  library->Close(row);

  // The catalogue comes as a statement that is fetched and closed like a query; the table's name
  // is in its third column.
  const StatementHandle catalogue = library->Tables(connection, table);
  ASSERT_NE(catalogue, StatementHandle::None) << library->LastErrorText();
  ASSERT_EQ(library->FetchNext(catalogue), Fetched::Row);
  EXPECT_EQ(library->ColumnText(catalogue, 3, "", 100), table);
  EXPECT_EQ(library->FetchNext(catalogue), Fetched::End);
  library->Close(catalogue);

  const StatementHandle sources = library->DataSources();
  std::vector<std::string> names;
  while (library->FetchNext(sources) == Fetched::Row) {
    names.push_back(*library->ColumnText(sources, 1, "", 32));
  }
  // Compares the names in their order, so a data source added to the test set-up must be added
  // here too.
  EXPECT_EQ(names, (std::vector<std::string>{"ZdkSqlite", "ZdkPostgres", "ZdkSqliteDefault",
                                             "ZdkPostgresDefault"}));
}

TEST_P(DatabaseLibrary, GivesTheDriversTextForBadSql) {
  // Prepare accepts the bad text; the driver's complaint comes from Execute. Both databases use
  // the words looked for below.
  ASSERT_TRUE(library->Prepare(connection, "SELEC nothing"));
  EXPECT_EQ(library->Execute(connection), StatementHandle::None);
  EXPECT_EQ(library->LastOutcome(), Outcome::Failed);
  EXPECT_NE(library->LastErrorText().find("syntax error"), std::string::npos)
      << library->LastErrorText();
}

// Tells streaming from its opposite by the query that fails at row 500: a driver that fetches the
// whole result first fails in Execute, one that streams returns a statement and its first row.
TEST(DatabaseLibraryStreaming, StreamsUnlessTheSourceOrTheStringSaysOtherwise) {
  ASSERT_EQ(TestDatabasesMissing(), "");
  const std::string login = ";UID=zdk;PWD=zdk-test-only";
  struct Case {
    std::string text;
    bool isServer;
    bool streams;
  };
  // Each source is tried as it stands and then with the driver's own option, StepAPI or
  // UseDeclareFetch, set to 0 in the string, which must win over the default.
  const Case cases[] = {
      {"DSN=ZdkSqliteDefault", false, true},
      {"DSN=ZdkSqliteDefault;StepAPI=0", false, false},
      {"DSN=ZdkPostgresDefault" + login, true, true},
      {"DSN=ZdkPostgresDefault;UseDeclareFetch=0" + login, true, false},
  };
  const std::unique_ptr<Library> library = MakeOdbcLibrary(nullptr);
  ASSERT_TRUE(library->Start());
  for (const Case& c : cases) {
    const ConnectionHandle connection = library->Connect(c.text);
    ASSERT_NE(connection, ConnectionHandle::None) << c.text << ": " << library->LastErrorText();
    ASSERT_TRUE(library->Prepare(connection, FailingAtRow500(c.isServer)));
    const StatementHandle statement = library->Execute(connection);
    EXPECT_EQ(statement != StatementHandle::None, c.streams) << c.text;
    if (statement != StatementHandle::None) {
      EXPECT_EQ(library->FetchNext(statement), Fetched::Row);
      library->Close(statement);
    }
    library->Disconnect(connection);
  }
}

// The label becomes the last part of the test's name, so labels must be unique and made of
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(, DatabaseLibrary, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DatabaseLibraryLogin, RefusesAnUnknownSourceAndAWrongPassword) {
  ASSERT_EQ(TestDatabasesMissing(), "");
  const std::unique_ptr<Library> library = MakeOdbcLibrary(nullptr);
  ASSERT_TRUE(library->Start());
  EXPECT_EQ(library->Connect("DSN=NoSuchSource"), ConnectionHandle::None);
  EXPECT_NE(library->LastErrorText().find("not found"), std::string::npos)
      << library->LastErrorText();

  EXPECT_EQ(library->Connect("DSN=ZdkPostgres;UID=zdk;PWD=wrong-secret"), ConnectionHandle::None);
  EXPECT_EQ(library->LastOutcome(), Outcome::Failed);
  EXPECT_NE(library->LastErrorText().find("password authentication failed"), std::string::npos)
      << library->LastErrorText();
  // The error text may be shown or logged, so the password from the connection string must not
  // appear in it.
  EXPECT_EQ(library->LastErrorText().find("wrong-secret"), std::string::npos);
}

TEST(DatabaseLibraryLogin, LogsInWithBracesAndSemicolonsInUserAndPassword) {
  ASSERT_EQ(TestDatabasesMissing(), "");
  const std::unique_ptr<Library> library = MakeOdbcLibrary(nullptr);
  ASSERT_TRUE(library->Start());
  const ConnectionHandle admin = library->Connect(TestConnectionString(kTestPostgres));
  ASSERT_NE(admin, ConnectionHandle::None) << library->LastErrorText();
  // Both values hold the characters that end or open a value in a connection string. The user has
  // no double quote and the password no single quote, so they can be put into the SQL below as
  // they are.
  const std::string user = "o;dd{us}er";
  const std::string password = "p;w}{d=}";
  auto run = [&](std::string sql) {
    // Makes no checks of its own: a statement that fails here shows up in the login below.
    library->Prepare(admin, sql);
    const StatementHandle statement = library->Execute(admin);
    if (statement != StatementHandle::None) library->Close(statement);
  };
  run("DROP ROLE IF EXISTS \"" + user + "\"");
  run("CREATE ROLE \"" + user + "\" LOGIN PASSWORD '" + password + "'");

  // QuoteValue wraps the user in braces and doubles its closing brace, giving {o;dd{us}}er}. DLG=0
  // keeps a failure from asking for a login.
  const ConnectionHandle odd = library->Connect("DSN=ZdkPostgres;UID=" + QuoteValue(user) +
                                                ";PWD=" + QuoteValue(password) + ";DLG=0");
  // Not fatal, so that the role is dropped below even when the login fails.
  EXPECT_NE(odd, ConnectionHandle::None) << library->LastErrorText();
  if (odd != ConnectionHandle::None) {
    EXPECT_EQ(library->InfoText(odd, info::kDbmsName), "PostgreSQL");
    library->Disconnect(odd);
  }
  run("DROP ROLE \"" + user + "\"");
  library->Disconnect(admin);
}

// Stands for the login dialog: answers with a login, or cancels.
class ScriptedPrompt final : public LoginPrompt {
 public:
  // Left empty, it stands for a user who cancels.
  std::optional<Login> answer;
  // One entry per question, as source/user, so a test can check both how often and for whom it was
  // asked.
  std::vector<std::string> askedFor;

  std::optional<Login> Ask(std::string_view sourceName, std::string_view user,
                           std::string_view) override {
    askedFor.push_back(std::string(sourceName) + "/" + std::string(user));
    return answer;
  }
};

TEST(DatabaseLibraryLogin, AsksForALoginWhenTheStringSaysSoAndConnectingFails) {
  ASSERT_EQ(TestDatabasesMissing(), "");
  // Declared before the library, which is given its address, so it is destroyed after it.
  ScriptedPrompt prompt;
  const std::unique_ptr<Library> library = MakeOdbcLibrary(&prompt);
  ASSERT_TRUE(library->Start());
  const std::string wrong = "DSN=ZdkPostgres;UID=zdk;PWD=wrong";

  EXPECT_EQ(library->Connect(wrong + ";DLG=0"), ConnectionHandle::None);
  EXPECT_TRUE(prompt.askedFor.empty());

  // With DLG=2 the failed attempt leads to a question. The prompt has no answer yet, so the
  // outcome is Cancelled and not Failed.
  EXPECT_EQ(library->Connect(wrong + ";DLG=2"), ConnectionHandle::None);
  EXPECT_EQ(library->LastOutcome(), Outcome::Cancelled);
  // Exactly one entry: the call with DLG=0 asked nothing, and cancelling does not bring the
  // question up again.
  EXPECT_EQ(prompt.askedFor, std::vector<std::string>{"ZdkPostgres/zdk"});

  // The string still carries the wrong password, so the connection can succeed only with the login
  // from the prompt.
  prompt.answer = LoginPrompt::Login{std::string(kTestUser), std::string(kTestPassword)};
  const ConnectionHandle connection = library->Connect(wrong + ";DLG=2");
  EXPECT_NE(connection, ConnectionHandle::None) << library->LastErrorText();
  // The first, refused attempt leaves no trace in the outcome once the second succeeds.
  EXPECT_EQ(library->LastOutcome(), Outcome::Ok);
  EXPECT_TRUE(library->Disconnect(connection));
}

}  // namespace
}  // namespace zdk::db
