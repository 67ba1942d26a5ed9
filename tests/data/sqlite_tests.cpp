// Reading a real SQLite database through the ODBC driver: the database is made by the sqlite3
// program, and our code opens its table, binds the fields and converts the rows.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/tables/table_loader.h"
#include "tests/data/statement_query.h"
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
CREATE TABLE customers (customer VARCHAR(20), city VARCHAR(20));
INSERT INTO customers VALUES ('Smith', 'Leeds');
INSERT INTO customers VALUES ('Jones', 'York');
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

// A data source of these tests' own, so that their tables meet no other test's: the driver
// manager reads its settings once per process, so the source and its file last as long.
const ScratchDirectory& ProcessDirectory() {
  static const ScratchDirectory directory;
  return directory;
}
std::string DatabaseFile() { return ProcessDirectory().File("orders.db"); }
constexpr std::string_view kSource = "ZdkStatements";

// The shared settings with the source added, in place of the shared ones.
bool UseOwnDataSource() {
  static const bool done = [] {
    const char* shared = std::getenv("ODBCINI");
    if (!shared) return false;
    const std::string settings = ProcessDirectory().File("odbc.ini");
    std::ofstream out(settings);
    out << std::ifstream(shared).rdbuf() << "\n[" << kSource
        << "]\nDriver=SQLite3\nDatabase=" << DatabaseFile() << "\nStepAPI=1\n";
    out.close();
    return setenv("ODBCINI", settings.c_str(), 1) == 0;
  }();
  return done;
}

class SqliteTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    std::filesystem::remove(DatabaseFile());
    ASSERT_EQ(RunSqlite(DatabaseFile(), kOrders), 0);
    ASSERT_TRUE(UseOwnDataSource());
    ASSERT_EQ(connections.ConnectDataSource(kSource, {}, false, true), ConnectResult::Connected);
    connections.SetCurrentConnection(kSource);
    builder.settings.collation.switches.databaseIsAnsi = true;
  }
  void TearDown() override {
    statement.CloseStatement();
    connections.CloseAllConnections();
  }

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

TEST_F(SqliteTest, ReadsARelatedTableInJoinOrder) {
  const auto record = [&](RecordType type, const std::string& body) {
    const ReportRecordHeader header{static_cast<std::uint16_t>(type),
                                    static_cast<std::uint16_t>(body.size())};
    ASSERT_TRUE(loader.HandleRecord(header, ByteReader(body)));
  };
  record(RecordType::Master, "orders");
  record(RecordType::RelationKey, std::string(2, '\0') + "customer" + '\0');  // a text field
  // File id 1, an inner join on the master's (file 0) text field customer, table customers.
  record(RecordType::Relation, std::string("\x01\x00\x00\x00\x00", 5) + "\x08" + "customer" +
                                   "\x09" + "customers" + '\0' + "CUST");
  const RelationSlot& related = *builder.report.tables[1];
  ASSERT_EQ(related.links.size(), 1u);
  EXPECT_EQ(related.level, 1);

  FieldRecord& city = *FindFieldByName(builder.report, {}, "city", 1);
  FieldRecord& orderNo = *FindFieldByName(builder.report, TypeBit::Number, "orderno", 0);
  for (FieldRecord& field : builder.report.fields) {
    field.hasCurrentValue = true;
    field.typeWord.Set(TypeBit::Needed, &field == &city || &field == &orderNo);
  }
  // The SELECT names the related table's columns first, as its join order says.
  const int order[] = {1, kMasterSlot};
  Query query(statement, builder.report,
              "SELECT CUST.city, orders.orderno FROM customers CUST, orders "
              "WHERE orders.customer = CUST.customer ORDER BY orders.orderno",
              {.joinOrder = order}, false);
  std::vector<std::pair<double, std::string>> rows;
  while (query.FetchNext()) {
    query.ConvertFetchedRow();
    rows.emplace_back(orderNo.CurrentValue().number, city.CurrentValue().text);
  }
  EXPECT_EQ(rows, (std::vector<std::pair<double, std::string>>{{1, "Leeds"}, {3, "York"}}));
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
