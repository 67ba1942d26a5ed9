// The statements sent to the platforms that cannot run here, as a scripted database library
// receives them: each platform is found through ZDKSQL.INI from what its driver says of itself.

#include <gtest/gtest.h>

#include <fstream>

#include "data/sql/select_text.h"
#include "data/sql/source_traits.h"
#include "data/sql/sql_dialect.h"
#include "data/sql/sql_table_open.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_library.h"

namespace zdk {
namespace {

// A platform's section is tied to a driver by DataSourceDBMS, which equals the name the scripted
// driver gives. UseFileExt=0 takes the extension off the table name when columns are learned:
// C:\DATA\ORDERS.DBF is asked for as C:\DATA\ORDERS. Outer join style 1 gives the *= operator and
// style 2 the (+) mark, even though those two drivers say they support outer joins.
constexpr std::string_view kSettings = R"([Platforms]
Files=dBASE
Tables=Paradox
Engine=Btrieve
Server=SQL Server
Big=Oracle
Net=NetWare SQL

[Files]
DataSourceDBMS=XBASE
UseFileExt=0
[Tables]
DataSourceDBMS=PDX
[Engine]
DataSourceDBMS=BTR
UseFileExt=0
[Server]
DataSourceDBMS=MSS
DataSourceOuterJoinStyle=1
[Big]
DataSourceDBMS=ORA
DataSourceOuterJoinStyle=2
[Net]
DataSourceDBMS=NWS
)";

// The first six members are what goes in, partly as the driver's answers and partly as table
// paths. The last two are the exact texts expected back, including their blanks.
struct Platform {
  std::string_view dbms;
  std::string_view quote;
  bool outerJoins;         // what the driver says
  std::uint32_t nameCase;  // 1 upper, 4 mixed
  std::string_view master;
  std::string_view related;
  std::string_view select;    // orders outer-joined to customer on the customer's name
  std::string_view describe;  // the statement that learns the master's columns
};

// The rows differ where the platforms do. Without outer joins in the driver and without a style,
// the link becomes a plain condition in WHERE. The path F:\DATA\"ORDERS" is written with the
// quotes round the whole of it. For MSS the SELECT leaves out the database name sales, while the
// column query keeps it. For ORA, with name case 1, the quoted columns turn to upper case. NWS is
// the one row that wraps both sides of the comparison in LOWER.
constexpr Platform kPlatforms[] = {
    {"XBASE", "", false, 4, "C:\\DATA\\ORDERS.DBF", "C:\\DATA\\CUST.DBF",
     R"(SELECT ORDERS.id,CUST.name FROM C:\DATA\ORDERS.DBF ORDERS,C:\DATA\CUST.DBF CUST  )"
     R"(WHERE  ORDERS.cname = CUST.name )",
     R"(SELECT * FROM C:\DATA\ORDERS WHERE 1 = 2)"},
    {"PDX", "\"", true, 4, "C:\\P\\ORDERS.DB", "C:\\P\\CUST.DB",
     R"(SELECT ORDERS."id",CUST."name" FROM {oj C:\P\ORDERS.DB ORDERS LEFT OUTER JOIN )"
     R"(C:\P\CUST.DB CUST ON ORDERS."cname" = CUST."name" } )",
     R"(SELECT * FROM C:\P\ORDERS.DB WHERE 1 = 2)"},
    {"BTR", "\"", false, 4, "F:\\DATA\\\"ORDERS\"", "F:\\DATA\\\"CUST\"",
     R"(SELECT ORDERS."id",CUST."name" FROM "F:\DATA\ORDERS" ORDERS,"F:\DATA\CUST" CUST  )"
     R"(WHERE  ORDERS."cname" = CUST."name" )",
     R"(SELECT * FROM "F:\DATA\ORDERS" WHERE 1 = 2)"},
    {"MSS", "\"", true, 4, "sales.dbo.orders", "sales.dbo.cust",
     R"(SELECT ORDERS."id",CUST."name" FROM dbo.orders ORDERS,dbo.cust CUST  )"
     R"(WHERE  ORDERS."cname" *= CUST."name" )",
     R"(SELECT * FROM sales.dbo.orders WHERE 1 = 2)"},
    {"ORA", "\"", true, 1, "orders", "cust",
     R"(SELECT ORDERS."ID",CUST."NAME" FROM orders,cust  WHERE  ORDERS."CNAME" = CUST."NAME"(+) )",
     R"(SELECT * FROM orders WHERE 1 = 2)"},
    {"NWS", "", true, 4, "orders", "cust",
     R"(SELECT orders.id,cust.name FROM {oj orders LEFT OUTER JOIN cust ON )"
     R"(LOWER(orders.cname) = LOWER(cust.name) } )",
     R"(SELECT * FROM orders WHERE 1 = 2)"},
};

TEST(SqlPlatforms, StatementsOfEachPlatform) {
  ScratchDirectory scratch;
  const std::string settings = scratch.File("ZDKSQL.INI");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before Connections reads it.
  std::ofstream(settings) << kSettings;
  for (const Platform& platform : kPlatforms) {
    ScriptedLibrary library;
    // The driver's answers have to be in place before the data source is opened, because the
    // platform is found from them. A new library and new connections for each row keep one
    // platform's answers from reaching the next.
    library.infoTexts = {{db::info::kDbmsName, std::string(platform.dbms)},
                         {db::info::kDriverName, "driver.so"},
                         {db::info::kIdentifierQuote, std::string(platform.quote)},
                         {db::info::kOuterJoins, platform.outerJoins ? "Y" : "N"},
                         {db::info::kExpressionsInOrderBy, "Y"}};
    library.infoNumbers = {{db::info::kIdentifierCase, platform.nameCase}};
    Connections connections(library, settings);
    ASSERT_TRUE(connections.OpenDataSourceByName("src", {}));
    const SqlDialect dialect = CurrentSqlDialect(connections);

    test::ReportBuilder builder;
    Report& report = builder.report;
    const int id = builder.Column("id").index;
    const int ownName = builder.Column("cname", kMasterSlot, ValueType::Text).index;
    const int name = builder.Column("name", 1, ValueType::Text).index;
    report.tables[0]->path = platform.master;
    report.tables[0]->alias = "ORDERS";
    report.tables[1]->path = platform.related;
    report.tables[1]->alias = "CUST";
    RelationSlot& cust = *report.tables[1];
    // The link joins two text columns, so the rule for ignoring case applies to it. A numeric link
    // would not show the LOWER of the NWS row.
    cust.links.push_back({ownName, name});
    cust.linked = true;
    cust.linkType = LinkType::RelatedOptional;
    for (const int index : {id, name}) report.fields[index].typeWord.Set(TypeBit::Needed);

    const SelectText select = BuildSelectText(
        {.report = report, .dialect = dialect, .collation = {.compareIgnoresCase = true}});
    EXPECT_EQ(select.text, platform.select) << platform.dbms;

    // The scripted answer has to be given before the table is opened, since the table's fields are
    // made from the columns in it.
    library.Answer("", {.columns = {{.name = "id"}}});
    ASSERT_TRUE(OpenSqlTableAsData(report, connections, {.slot = kMasterSlot}));
    // Stops the test here if nothing was sent, as back() on an empty list is undefined.
    ASSERT_FALSE(library.statements.empty());
    EXPECT_EQ(library.statements.back(), platform.describe) << platform.dbms;
  }
}

TEST(SqlPlatforms, StatementsOfTheReportRunWithoutRowsFirst) {
  ScratchDirectory scratch;
  const std::string settings = scratch.File("ZDKSQL.INI");
  std::ofstream(settings) << kSettings;
  ScriptedLibrary library;
  library.infoTexts = {{db::info::kDbmsName, "ORA"}};
  Connections connections(library, settings);
  ASSERT_TRUE(connections.OpenDataSourceByName("src", {}));
  test::ReportBuilder builder;
  builder.report.tables[kMasterSlot].emplace().path = "RESULT";

  library.Answer("", {.columns = {{.name = "n"}}});
  // The value 1994 in the marker gives way to 2001, and the original condition is put in brackets
  // behind 1 = 2. No row can match, so the database returns the columns without the data. The
  // ORDER BY stays outside the condition.
  ASSERT_TRUE(OpenSqlTableAsData(
      builder.report, connections,
      {.statement = "select n from t where y = <<1994>> order by n", .replacement = "<<2001>>"}));
  EXPECT_EQ(
      library.statements,
      std::vector<std::string>{"select n from t where  ( 1 = 2 ) and ( y = 2001  ) order by n"});

  // A procedure's columns come from a view of its name when there is one, else from a run.
  library.statements.clear();
  // The failure hits the first execution, which is the query on the view. The run of the procedure
  // that follows succeeds, so the opening as a whole does too.
  library.Fail(ScriptedLibrary::Call::Execute, "no such view");
  // The view is looked for under the procedure's name alone, without its argument 1994. The
  // fallback sends the statement complete with the argument.
  ASSERT_TRUE(OpenSqlTableAsData(builder.report, connections, {.statement = "myproc 1994"}));
  EXPECT_EQ(library.statements,
            (std::vector<std::string>{"select * from ZDK_myproc", "myproc 1994"}));

  // A procedure whose name begins with the word is no SELECT.
  library.statements.clear();
  // This time the view answers, so the procedure itself is not run and a single statement is sent.
  ASSERT_TRUE(OpenSqlTableAsData(builder.report, connections, {.statement = "selectall 1994"}));
  EXPECT_EQ(library.statements, std::vector<std::string>{"select * from ZDK_selectall"});
}

// A table's columns are told apart as every result column is: on SQL Server an image column is
// of no use to a report, and a currency column is money.
TEST(SqlPlatforms, TablesOpenWithTheirPlatformsTypeClasses) {
  ScratchDirectory scratch;
  const std::string settings = scratch.File("ZDKSQL.INI");
  std::ofstream(settings) << kSettings;
  ScriptedLibrary library;
  library.infoTexts = {{db::info::kDbmsName, "MSS"}};
  Connections connections(library, settings);
  ASSERT_TRUE(connections.OpenDataSourceByName("src", {}));
  test::ReportBuilder builder;
  RelationSlot& table = builder.report.tables[kMasterSlot].emplace();
  table.path = "sales.dbo.items";

  // The three columns stand for three outcomes: an ordinary one, one that is left out and one that
  // gets a money format. The image column is described as text, so its SQL type alone marks it as
  // unusable.
  library.Answer("", {.columns = {{.name = "code"},
                                  {.name = "picture",
                                   .columnClass = db::ColumnClass::Text,
                                   .sqlType = static_cast<db::SqlType>(sql_type::kServerImage)},
                                  {.name = "price",
                                   .columnClass = db::ColumnClass::Decimal,
                                   .sqlType = db::SqlType::Currency,
                                   .precision = 10,
                                   .scale = 2}}});
  ASSERT_TRUE(OpenSqlTableAsData(builder.report, connections, {.slot = kMasterSlot}));
  // Two of the three columns become fields. The picture leaves no gap, so the price is found
  // directly after the code.
  ASSERT_EQ(table.fieldCount, 2);
  const FieldRecord& code = builder.report.fields[table.firstField->index];
  const FieldRecord& price = builder.report.fields[table.firstField->index + 1];
  EXPECT_EQ(code.name, "code");
  EXPECT_EQ(price.name, "price");
  EXPECT_EQ(price.displayFormat.word, DisplayFormat::kCurrency);
  EXPECT_EQ(price.decimals, 2);
  // The flag has to be clear, because one column of the table was left out.
  EXPECT_EQ(table.sqlFlags & kAllColumnsUsable, 0);
}

}  // namespace
}  // namespace zdk
