// The control table read from a real database: each column at its own place whatever stands
// beside it, NULL as a missing value, the rows of one id, a name quoted for the driver, and the
// table's connection gone once it has been read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "platform/database/vqlib.h"
#include "shell/control_table_source.h"
#include "tests/shell/fatal_text.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The name is split at its dots, and each part is folded to the asked case and wrapped in the
// quote, so sched.Jobs in upper case becomes "SCHED"."JOBS". A name that holds the quote itself, a
// line break or an empty part gives nullopt, so no half-quoted name can reach an SQL statement.
TEST(QuotedTableName, QuotesEachPartOrRefusesTheName) {
  constexpr NameFolding kUpper = NameFolding::Upper;
  constexpr NameFolding kLower = NameFolding::Lower;
  constexpr NameFolding kAsWritten = NameFolding::AsWritten;
  const struct {
    std::string_view name;
    std::string_view quote;
    NameFolding identifierCase;
    std::optional<std::string> quoted;
  } cases[] = {
      {"Jobs", "\"", kAsWritten, "\"Jobs\""},
      {"Jobs", "\"", kLower, "\"jobs\""},
      {"sched.Jobs", "\"", kUpper, "\"SCHED\".\"JOBS\""},
      {"my jobs", "`", kAsWritten, "`my jobs`"},
      {"jobs\"; DROP TABLE x; --", "\"", kAsWritten, std::nullopt},
      {"jo`bs", "`", kAsWritten, std::nullopt},
      {"jobs\n", "\"", kAsWritten, std::nullopt},
      {"sched..jobs", "\"", kAsWritten, std::nullopt},
      {"", "\"", kAsWritten, std::nullopt},
      // Without a quote only a plain name is safe as it stands.
      {"jobs_2", "", kAsWritten, "jobs_2"},
      {"jobs 2", "", kAsWritten, std::nullopt},
      {"jobs;", "", kAsWritten, std::nullopt},
  };
  for (const auto& [name, quote, identifierCase, quoted] : cases) {
    EXPECT_EQ(QuotedTableName(name, quote, identifierCase), quoted) << name;
  }
}

// Gives each test a table of three rows, two of which share the id 7, and a command line that
// names that table. Each test then opens its own reader through the shared connections_.
class ControlTableSource : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    library_ = db::MakeOdbcLibrary(nullptr);
    connections_.emplace(*library_, ZDK_BIN_DIR "/ZDKSQL.INI");
    const Login login{std::string(kTestUser), std::string(kTestPassword), ""};
    ASSERT_TRUE(connections_->OpenDataSourceByName(GetParam().source, login));
    // A table of each test's own, since the tests of one database may run side by side.
    table_ = TestTableName("zdk_cts_");
    const std::string blob = GetParam().isServer ? "bytea" : "blob";
    Run("DROP TABLE IF EXISTS " + table_);
    // The binary column stands between the others, so a value read one place off would show up in
    // the texts that Rows builds.
    Run("CREATE TABLE " + table_ + " (ri_id integer, photo " + blob +
        ", ri_report varchar(30), ri_copies integer, ri_noesc varchar(1), note text)");
    Run("INSERT INTO " + table_ + " VALUES (7, NULL, 'SALES', 3, 'y', 'first')");
    Run("INSERT INTO " + table_ + " VALUES (8, NULL, NULL, NULL, NULL, NULL)");
    Run("INSERT INTO " + table_ + " VALUES (7, NULL, 'STOCK', -2, 'n', 'again')");
    // Closed again so that the connection checks in the tests speak only of what OpenControlTable
    // opened.
    connections_->DisconnectDataSource(GetParam().source);

    line_.source = JobSource::ControlTable;
    // In capitals: folded as the driver folds a plain name.
    for (const char c : table_) line_.sourcePath += static_cast<char>(std::toupper(c));
    line_.tableDataSource = std::string(GetParam().source);
    line_.tableLogin = {std::string(kTestUser), std::string(kTestPassword)};
  }

  // A failure of either Prepare or Execute leaves the handle at None, and the driver's text is
  // then shown with the statement. The ASSERT returns from Run alone, so SetUp goes on to its next
  // statement.
  void Run(const std::string& sql) {
    db::StatementHandle statement = db::StatementHandle::None;
    const db::ConnectionHandle connection = connections_->GetCurrentConnection()->library;
    if (library_->Prepare(connection, sql)) statement = library_->Execute(connection);
    ASSERT_NE(statement, db::StatementHandle::None) << sql << ": " << library_->LastErrorText();
    library_->Close(statement);
  }

  // Each row as "report|copies|noesc|note", with "-" for a missing value.
  std::vector<std::string> Rows(ControlTableReader& table, std::optional<int> rowId) {
    // Values are found by column name and then by position, so the texts keep one order wherever
    // the reader places each column.
    std::map<std::string, ControlColumn> byName;
    for (const ControlColumn& column : table.Columns()) byName[column.name] = column;
    // Selecting starts a new reading, which lets one reader be asked for every row and then for
    // single ids.
    table.SelectRows(rowId);
    std::vector<std::string> rows;
    ControlRow row;
    while (table.FetchRow(row)) {
      std::string text;
      for (const std::string_view name : {"ri_report", "ri_copies", "ri_noesc", "note"}) {
        const ControlColumn& column = byName.at(std::string(name));
        // at() throws for a place that the row does not have, which fails the test instead of
        // reading past the end.
        const ControlValue& value = row.at(static_cast<std::size_t>(column.position));
        if (!text.empty()) text += '|';
        if (value.isNull) {
          text += '-';
        } else if (column.kind == ControlColumn::Kind::Number) {
          // Cast first, because std::to_string of a double would give "3.000000" and not "3".
          text += std::to_string(static_cast<int>(value.number));
        } else {
          text += value.text;
        }
      }
      rows.push_back(text);
    }
    return rows;
  }

  // Declared before connections_, which is built on it: members are destroyed in reverse order, so
  // the connections go while the library still exists.
  std::unique_ptr<db::Library> library_;
  std::optional<Connections> connections_;
  CommandLine line_;
  std::string table_;
  Settings settings_;
};

TEST_P(ControlTableSource, ReadsEachColumnFromItsOwnPlace) {
  std::unique_ptr<ControlTableReader> table = OpenControlTable(*connections_, settings_, line_);
  // Only names and kinds are compared here; the positions are tested by Rows, which reads through
  // them.
  std::vector<std::pair<std::string, ControlColumn::Kind>> columns;
  for (const ControlColumn& column : table->Columns())
    columns.emplace_back(column.name, column.kind);
  // The binary column is no parameter's, and is left out.
  EXPECT_EQ(columns, (std::vector<std::pair<std::string, ControlColumn::Kind>>{
                         {"ri_id", ControlColumn::Kind::Number},
                         {"ri_report", ControlColumn::Kind::Text},
                         {"ri_copies", ControlColumn::Kind::Number},
                         {"ri_noesc", ControlColumn::Kind::Text},
                         {"note", ControlColumn::Kind::Text}}));

  // The rows may come in any order, since SQL promises none unless it is asked for. A NULL shows
  // as "-" for numbers and texts alike.
  EXPECT_THAT(Rows(*table, std::nullopt),
              testing::UnorderedElementsAre("SALES|3|y|first", "-|-|-|-", "STOCK|-2|n|again"));
  EXPECT_THAT(Rows(*table, 7),
              testing::UnorderedElementsAre("SALES|3|y|first", "STOCK|-2|n|again"));
  EXPECT_THAT(Rows(*table, 8), testing::ElementsAre("-|-|-|-"));
  EXPECT_THAT(Rows(*table, 99), testing::IsEmpty());

  // The table's login and database stay with the table: the reports connect afresh.
  EXPECT_TRUE(connections_->IsConnected(GetParam().source));
  // Destroying the reader is what closes the connection: it is open just before this line and gone
  // just after.
  table.reset();
  EXPECT_FALSE(connections_->IsConnected(GetParam().source));
}

TEST_P(ControlTableSource, EndsWithTheDriversTextForATableThatIsNotThere) {
  // The table is missing but the source is good, so the failure comes from OpenControlTable
  // itself, before any row has been asked for.
  line_.sourcePath = "zdk_ct_not_there";
  const std::string text =
      test::FatalText([&] { OpenControlTable(*connections_, settings_, line_); });
  EXPECT_THAT(text, StartsWith("DB access: "));
  EXPECT_THAT(text, HasSubstr("zdk_ct_not_there"));
}

TEST_P(ControlTableSource, NamesTheSourceThatCannotBeReached) {
  line_.tableDataSource = "ZdkNoSuchSource";
  const std::string text =
      test::FatalText([&] { OpenControlTable(*connections_, settings_, line_); });
  EXPECT_THAT(text, HasSubstr("ZdkNoSuchSource"));
  // SetUp has closed its own connection, so a count of zero means that the failed attempt left
  // nothing behind.
  EXPECT_EQ(connections_->ConnectionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, ControlTableSource, testing::ValuesIn(kTestDatabases),
                         [](const testing::TestParamInfo<TestDatabase>& info) {
                           // The label becomes part of the test's name, so it must be unique and
                           // hold only characters that GoogleTest allows there.
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace zdk
