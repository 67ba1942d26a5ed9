// Reading a real SQLite database through the ODBC driver: the database is made by the sqlite3
// program, and our code opens its table, binds the fields and converts the rows.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "data/sql/query.h"
#include "data/tables/table_loader.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_databases.h"

extern char** environ;

namespace zdk {
namespace {

// Day numbers of the dates below, counted from 1 March 1600 by another program.
constexpr DayNumber kLeapDay2024 = 154862;
constexpr DayNumber kLastDayOf1999 = 146036;

constexpr char kOrders[] = R"(
CREATE TABLE orders (orderno INTEGER, customer VARCHAR(20), amount NUMERIC(10,2), placed DATE,
                     paid BOOLEAN, note TEXT);
INSERT INTO orders VALUES (1, 'Smith', 12.5, '2024-02-29', 1, 'first line
second line');
INSERT INTO orders VALUES (2, NULL, NULL, NULL, 0, NULL);
INSERT INTO orders VALUES (3, 'Jones', -0.25, '1999-12-31', 0, '');
)";

// Runs the sqlite3 program on `file` with `sql`; its exit code.
int RunSqlite(const std::string& file, const std::string& sql) {
  const char* arguments[] = {"sqlite3", file.c_str(), sql.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "sqlite3", nullptr, nullptr, const_cast<char**>(arguments), environ) !=
      0) {
    return -1;
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NullSources final : public DataSourceLookup {
 public:
  std::optional<std::string> DatabaseOf(std::string_view) override { return std::nullopt; }
  int IndexOf(std::string_view) override { return 0; }
  std::string LoginDatabase() const override { return {}; }
  void SetLoginDatabase(std::string_view) override {}
};

class SqliteTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    ASSERT_EQ(RunSqlite(scratch.File("orders.db"), kOrders), 0);
    // A data source of this test's own, so that its table meets no other test's.
    const std::string settings = scratch.File("odbc.ini");
    std::ofstream(settings) << "[" << kSource
                            << "]\nDriver=SQLite3\nDatabase=" << scratch.File("orders.db")
                            << "\nStepAPI=1\n";
    setenv("ODBCINI", settings.c_str(), 1);
    ASSERT_EQ(connections.ConnectDataSource(kSource, {}, false, true), ConnectResult::Connected);
    connections.SetCurrentConnection(kSource);
    builder.settings.collation.switches.databaseIsAnsi = true;
  }
  void TearDown() override {
    statement.CloseStatement();
    connections.CloseAllConnections();
  }

  static constexpr std::string_view kSource = "ZdkStatements";

  FieldRecord& Field(std::string_view name) {
    FieldRecord* field = FindFieldByName(builder.report, {}, name, kMasterSlot);
    for (const TypeWord kind :
         {TypeWord(TypeBit::Number), TypeWord(TypeBit::Date), TypeWord(TypeBit::Logical)}) {
      if (!field) field = FindFieldByName(builder.report, kind, name, kMasterSlot);
    }
    EXPECT_NE(field, nullptr) << name;
    return *field;
  }

  ScratchDirectory scratch;
  std::unique_ptr<db::Library> library = db::MakeOdbcLibrary(nullptr);
  Connections connections{*library, scratch.File("ZDKSQL.INI")};
  test::ReportBuilder builder;
  Statement statement{connections, builder.settings};
  NullSources sources;
  TableLoader loader{builder.report, statement, sources};
};

TEST_F(SqliteTest, OpensATableAndReadsItsRowsBack) {
  std::optional<int> slot;
  ASSERT_EQ(loader.OpenTableSlot("orders", slot), Status::Ok);
  ASSERT_EQ(slot, kMasterSlot);
  EXPECT_EQ(builder.report.tables[kMasterSlot]->fieldCount, 6);
  EXPECT_EQ(builder.report.tables[kMasterSlot]->alias, "orders");  // the driver has owner names
  for (FieldRecord& field : builder.report.fields) field.hasCurrentValue = true;

  FieldRecord& orderNo = Field("orderno");
  FieldRecord& customer = Field("customer");
  FieldRecord& amount = Field("amount");
  FieldRecord& placed = Field("placed");
  FieldRecord& note = Field("note");
  EXPECT_EQ(orderNo.Type(), ValueType::Number);
  EXPECT_EQ(customer.Type(), ValueType::Text);
  EXPECT_EQ(placed.Type(), ValueType::Date);

  Query query(statement, builder.report,
              "SELECT orderno, customer, amount, placed, paid, note FROM orders ORDER BY orderno",
              {}, true);
  ASSERT_TRUE(query.Executed());

  ASSERT_TRUE(query.FetchNext());
  query.ConvertFetchedRow();
  EXPECT_EQ(orderNo.CurrentValue().number, 1);
  EXPECT_EQ(customer.CurrentValue().text, "Smith");
  EXPECT_EQ(amount.CurrentValue().number, 12.5);
  EXPECT_EQ(placed.CurrentValue().date, kLeapDay2024);
  // A TEXT column is long text: with the editor's rules its single line break is a blank.
  EXPECT_EQ(note.CurrentValue().text, "first line second line");

  ASSERT_TRUE(query.FetchNext());
  query.ConvertFetchedRow();
  EXPECT_EQ(orderNo.CurrentValue().number, 2);
  for (FieldRecord* field : {&customer, &amount, &placed, &note}) {
    EXPECT_TRUE(field->stateByte.Has(StateBit::Null)) << field->name;
  }
  EXPECT_EQ(amount.CurrentValue().number, kMissingNumber);
  EXPECT_EQ(placed.CurrentValue().date, kEmptyDate);

  ASSERT_TRUE(query.FetchNext());
  query.ConvertFetchedRow();
  EXPECT_EQ(customer.CurrentValue().text, "Jones");
  EXPECT_FALSE(customer.stateByte.Has(StateBit::Null));
  EXPECT_EQ(amount.CurrentValue().number, -0.25);
  EXPECT_EQ(placed.CurrentValue().date, kLastDayOf1999);
  EXPECT_FALSE(query.FetchNext());

  // Back to the first row by its number, and a further pass from the start.
  ASSERT_TRUE(query.FetchRowAt(1));
  query.ConvertFetchedRow();
  EXPECT_EQ(customer.CurrentValue().text, "Smith");
  query.ReexecuteStatement();
  int rows = 0;
  while (query.FetchNext()) ++rows;
  EXPECT_EQ(rows, 3);
}

TEST_F(SqliteTest, ReportsTheDriversTextForABadStatement) {
  std::string error;
  EXPECT_FALSE(statement.ExecuteText("SELECT * FROM nowhere", &error));
  EXPECT_TRUE(error.starts_with("DB access: ")) << error;
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
  std::optional<int> slot;
  EXPECT_EQ(loader.OpenTableSlot("nowhere", slot), Status::CannotOpenTable);
}

}  // namespace
}  // namespace zdk
