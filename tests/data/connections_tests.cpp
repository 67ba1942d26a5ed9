// The connections to data sources: against a scripted library for what only shows in the calls,
// and against SQLite and PostgreSQL for what the drivers say.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/messages.h"
#include "data/source/connections.h"
#include "data/sql/statement.h"
#include "data/tables/table_loader.h"
#include "tests/support/report_builder.h"
#include "tests/support/run_end.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_library.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

using test::RunEndText;

// Tests how connections are opened, reused, described and closed, in two layers. The scripted
// tests write this small platform file, set what the library will answer or fail next, and then
// read back the connection strings, databases, statements and row limits it recorded. The real
// ones run the same Connections code over ODBC with the shipped platform file. RunEndText runs
// code that may end the run and hands back the closing text, so a test can go on and look at what
// is left. OpenDataSourceByName makes its source current, while after a plain ConnectDataSource
// the tests choose it with SetCurrentConnection.
constexpr std::string_view kPlatforms = R"([Platforms]
Server=SQL Server
Files=dBASE
Custom=Homegrown

[Server]
DataSourceDBMS=Other:Microsoft SQL Server
DataSourceOuterJoinStyle=2
AlwaysQualifyColList=1
DataSourceSupportsMaxRows=0
DataSourceDBTerm=DATABASE

[Files]
DataSourceDBMS=:dBASE
DataSourceDriver=files.so

[Custom]
DataSourceDBMS=Home
DataSourceDriver=home.so:homew.so
DataSourceOuterJoinStyle=3
AddWhereFalse=0
UseFileExt=0
)";

class ScriptedConnections : public testing::Test {
 protected:
  ScriptedConnections() {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test connects. The connections member already exists by then and has been given just the
    // path.
    std::ofstream(scratch.File("ZDKSQL.INI")) << kPlatforms;
    script.dataSources = {{"Sales", "Home"}, {"Stock", "Home"}};
  }

  // The driver of the next connection says this of itself.
  void Driver(std::string dbms, std::string driver) {
    script.infoTexts[db::info::kDbmsName] = std::move(dbms);
    script.infoTexts[db::info::kDriverName] = std::move(driver);
  }

  // The order matters: connections is built from the two members above it and, being destroyed
  // first, can still use them while it closes.
  ScratchDirectory scratch;
  ScriptedLibrary script;
  Connections connections{script, scratch.File("ZDKSQL.INI")};
};

// Each job reads from the database it names, on a connection that stays open from job to job; a
// job that names none reads from the one the source stands for, not from an earlier job's.
TEST_F(ScriptedConnections, EachJobOnAnOpenSourceHasItsOwnDatabase) {
  script.infoTexts[db::info::kDatabaseName] = "home";
  // The login and the sources live for one job, while connections outlives them, so what one job
  // leaves on the open connection meets the next.
  const auto job = [&](std::string database) {
    Login login{.database = std::move(database)};
    ConnectionSources sources(connections, login);
    EXPECT_TRUE(sources.UseSource("Sales"));
  };
  job("north");
  job("south");
  job("");
  // The last job names no database, yet a call is still needed: without it the job would read from
  // "south". It goes back to "home", which the driver gave as the source's own database.
  EXPECT_EQ(script.databases, (std::vector<std::string>{"north", "south", "home"}));
  EXPECT_EQ(connections.ConnectionCount(), 1);
}

// A report that names its database has it made current on its own source, whichever source an
// earlier job left current; the job's own database comes first.
TEST_F(ScriptedConnections, AReportsDatabaseIsMadeCurrentOnItsOwnSource) {
  // Gives the loader's question about ORDERS one column to find, so that the Master record can be
  // handled.
  script.Answer("ORDERS", {.columns = {{.name = "ID"}}});
  const Settings defaults;
  Statement statement(connections, defaults);
  for (const std::string_view jobDatabase : {"", "south"}) {
    // Leaves the wrong source current on purpose. If the report's database were set on whatever is
    // current, "north" would go to Stock.
    ASSERT_TRUE(connections.OpenDataSourceByName("Stock", {}));
    // Forgets the calls of the earlier pass and of opening Stock, so the lists below hold just
    // what the loader caused.
    script.databases.clear();
    script.statements.clear();
    test::ReportBuilder builder;
    Login login{.database = std::string(jobDatabase)};
    ConnectionSources sources(connections, login);
    TableLoader loader(builder.report, statement, sources);
    // The records come in the order source, database, table, so the source and its database are
    // settled before the table is asked about.
    for (const auto& [type, body] :
         {std::pair{RecordType::DataSource, "Sales"}, std::pair{RecordType::Database, "north"},
          std::pair{RecordType::Master, "ORDERS"}}) {
      // The record's text carries its closing zero, and the size in the header counts it: "Sales"
      // makes 6 bytes.
      const std::string text = std::string(body) + '\0';
      const ReportRecordHeader header{static_cast<std::uint16_t>(type),
                                      static_cast<std::uint16_t>(text.size())};
      EXPECT_TRUE(loader.HandleRecord(header, ByteReader(text)));
    }
    EXPECT_EQ(connections.GetCurrentConnection()->sourceName, "Sales");
    EXPECT_EQ(script.databases,
              std::vector<std::string>{jobDatabase.empty() ? "north" : std::string(jobDatabase)});
    // The condition 1 = 2 is false for every row, so the statement fetches the columns'
    // description and no data.
    EXPECT_EQ(script.statements, std::vector<std::string>{"SELECT * FROM ORDERS WHERE 1 = 2"});
  }
}

TEST_F(ScriptedConnections, BuildsConnectionStringsWithTheLoginQuoted) {
  struct Case {
    std::string_view source;
    Login login;
    bool prompt;
    std::string_view expected;
  };
  // A user name brings PWD with it even when empty, while a password can stand without a user. The
  // login's database is not part of the string, as "north" shows. Values with a semicolon or brace
  // are put in braces and a closing brace inside is doubled, an opening one not: p}{; becomes
  // {p}}{;}.
  const Case cases[] = {
      {"Sales", {}, false, "DSN=Sales;DLG=0;"},
      {"Sales", {}, true, "DSN=Sales;DLG=2;"},
      {"Sales", {"ann", "", ""}, false, "DSN=Sales;DLG=0;UID=ann;PWD=;"},
      {"Sales", {"", "secret", ""}, false, "DSN=Sales;DLG=0;PWD=secret;"},
      {"Sales", {"ann", "secret", "north"}, true, "DSN=Sales;DLG=2;UID=ann;PWD=secret;"},
      {"Sales", {"a;b", "p}{;", ""}, false, "DSN=Sales;DLG=0;UID={a;b};PWD={p}}{;};"},
      {"x;y{", {}, false, "DSN={x;y{};DLG=0;"},
      {"", {}, false, "DSN=Default;DLG=0;"},
  };
  for (const Case& c : cases) {
    script.connectionStrings.clear();
    EXPECT_EQ(connections.ConnectDataSource(c.source, c.login, c.prompt, true),
              ConnectResult::Connected);
    ASSERT_EQ(script.connectionStrings.size(), 1u) << c.expected;
    EXPECT_EQ(script.connectionStrings[0], c.expected);
    // A named connection left open would be reused by the next case, which would then record no
    // string at all. An empty source has to be closed under the name it was given, "Default".
    connections.DisconnectDataSource(c.source.empty() ? "Default" : c.source);
  }

  // While a SID is set, the string holds the source and the SID alone; the login passed with it
  // and the DLG part are left out. The SID is quoted by the same rule as the login.
  connections.SetSidValue("ORCL;X");
  connections.ConnectDataSource("Sales", {"ann", "secret", ""}, false, true);
  EXPECT_EQ(script.connectionStrings.back(), "DSN=Sales;SID={ORCL;X}");
  // The password is kept for connecting again, and shown nowhere.
  connections.ClearSidValue();
  connections.ConnectDataSource("Other", {"ann", "s;cret", ""}, false, true);
  connections.SetCurrentConnection("Other");
  // The quoted password {s;cret} is replaced as a whole, braces included. Hiding by cutting at the
  // first semicolon would have left "cret}" in view.
  EXPECT_EQ(connections.GetCurrentConnection()->ShownConnectionString(),
            "DSN=Other;DLG=0;UID=ann;PWD=***;");
}

TEST_F(ScriptedConnections, ReusesANamedConnectionButConnectsTheDefaultAnew) {
  EXPECT_EQ(connections.ConnectDataSource("Sales", {}, false, true), ConnectResult::Connected);
  EXPECT_EQ(connections.ConnectDataSource("Sales", {}, false, true), ConnectResult::Connected);
  EXPECT_EQ(connections.ConnectDataSource("", {}, false, true), ConnectResult::Connected);
  EXPECT_EQ(connections.ConnectDataSource("", {}, false, true), ConnectResult::Connected);
  // Sales connects once and the empty name twice, which makes three strings and three entries, two
  // of them for the default source.
  EXPECT_EQ(script.connectionStrings.size(), 3u);
  EXPECT_EQ(connections.ConnectionCount(), 3);
  EXPECT_TRUE(script.started);

  // A report that names no source runs on "Default", which each job reuses.
  connections.CloseAllConnections();
  for (int job = 0; job < 2; ++job) {
    ASSERT_TRUE(connections.OpenDataSourceByName("", {}));
    EXPECT_EQ(connections.GetCurrentConnection()->sourceName, "Default");
  }
  EXPECT_EQ(connections.ConnectionCount(), 1);

  // A long name is kept, compared and shown as its first 32 characters.
  const std::string longName(40, 'n');
  connections.ConnectDataSource(longName, {}, false, true);
  // This name has 37 characters, but its first 32 are the same as those kept for the 40 letters,
  // so it finds that connection. Long names that differ only after the 32nd character therefore
  // share one entry.
  EXPECT_TRUE(connections.IsConnected(longName.substr(0, 32) + "other"));
  EXPECT_EQ(script.connectionStrings.back(), "DSN=" + longName.substr(0, 32) + ";DLG=0;");

  connections.CloseAllConnections();
  EXPECT_EQ(connections.ConnectionCount(), 0);
  EXPECT_EQ(script.connections, 0);
  // Closing the last connections also stops the library, which the first connection had started.
  EXPECT_FALSE(script.started);
}

TEST_F(ScriptedConnections, FindsThePlatformByTheDriversNames) {
  struct Case {
    std::string_view dbms, driver, platform;
    PlatformType type;
  };
  // The platform file lists names separated by colons, compared whole and without regard to case.
  // "Other:Microsoft SQL Server" accepts its second name, and [Server] gives no driver pattern, so
  // any.so does not matter there. The Custom row finds its section, but "Homegrown" is not a type
  // the program knows, so the name is set and the type stays None.
  const Case cases[] = {
      {"microsoft SQL SERVER", "any.so", "Server", PlatformType::SqlServer},
      {"Microsoft SQL", "any.so", "", PlatformType::None},  // a prefix is no match
      {"dBASE", "files.so", "", PlatformType::None},        // a list that opens with ':'
      {"Home", "HOMEW.SO", "Custom", PlatformType::None},   // an unknown type
      {"Home", "other.so", "", PlatformType::None},         // both patterns must hold
  };
  for (const Case& c : cases) {
    Driver(std::string(c.dbms), std::string(c.driver));
    connections.ConnectDataSource("Sales", {}, false, true);
    connections.SetCurrentConnection("Sales");
    const ConnectionRecord* record = connections.GetCurrentConnection();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->platformName, c.platform) << c.dbms;
    EXPECT_EQ(record->capabilities.platform, c.type) << c.dbms;
    // With no platform found, the driver's own DBMS name serves as the section name.
    EXPECT_EQ(connections.GetPlatformSection(), c.platform.empty() ? c.dbms : c.platform);
    // Without this the next case would reuse the connection, and the new driver names would not be
    // asked for.
    connections.DisconnectDataSource("Sales");
  }
}

TEST_F(ScriptedConnections, ReadsTheSettingsOfThePlatformAndTheDriversAnswers) {
  Driver("Microsoft SQL Server", "server.so");
  // This answer stays set for both connections. Server takes its outer join style 2 from the
  // platform file; Custom asks for 3, which is out of range, so there the driver's answer counts.
  script.infoTexts[db::info::kOuterJoins] = "y";
  script.infoTexts[db::info::kExpressionsInOrderBy] = "N";
  // A blank is how an ODBC driver says that it does not quote identifiers, so it has to come out
  // as an empty quote and not be put around names.
  script.infoTexts[db::info::kIdentifierQuote] = " ";
  script.infoNumbers[db::info::kIdentifierCase] = 1;
  script.infoNumbers[db::info::kMaxOwnerNameLength] = 128;
  connections.ConnectDataSource("Server", {}, false, true);
  connections.SetCurrentConnection("Server");
  EXPECT_TRUE(connections.IsSqlServerSource());
  EXPECT_FALSE(connections.IsDesktopFileSource());
  EXPECT_EQ(connections.GetOuterJoinStyle(), 2);
  EXPECT_EQ(connections.GetIdentifierCase(), NameFolding::Upper);
  EXPECT_EQ(connections.GetIdentifierQuote(), "");
  EXPECT_EQ(connections.GetDatabaseTerm(), "DATABASE");
  const Capabilities& server = *connections.CurrentCapabilities();
  EXPECT_TRUE(server.alwaysQualifyColList);
  EXPECT_TRUE(server.addWhereFalse);  // by default
  EXPECT_TRUE(server.useFileExt);
  EXPECT_TRUE(server.ownerNames);
  EXPECT_FALSE(server.expressionsInOrderBy);
  EXPECT_FALSE(server.supportsMaxRows);
  // The result is 0 whether or not the limit was passed on, as for Custom below, so the caller
  // cannot tell from it that the limit was dropped. The recorded list shows the difference.
  EXPECT_EQ(connections.SetRowLimit(50), 0);
  EXPECT_TRUE(script.rowLimits.empty());  // the platform does not take row limits

  // A style out of range follows the driver; a failed question about case counts as mixed.
  Driver("Home", "home.so");
  // With no number scripted the question fails, which must not be taken for one of the driver's
  // folding values.
  script.infoNumbers.erase(db::info::kIdentifierCase);
  script.infoTexts[db::info::kIdentifierQuote] = "`";
  connections.ConnectDataSource("Custom", {}, false, true);
  connections.SetCurrentConnection("Custom");
  EXPECT_EQ(connections.GetOuterJoinStyle(), 6);
  EXPECT_EQ(connections.GetIdentifierCase(), NameFolding::AsWritten);
  EXPECT_EQ(connections.GetIdentifierQuote(), "`");
  EXPECT_FALSE(connections.CurrentCapabilities()->addWhereFalse);
  EXPECT_FALSE(connections.CurrentCapabilities()->useFileExt);
  EXPECT_EQ(connections.SetRowLimit(50), 0);
  EXPECT_EQ(script.rowLimits, std::vector<std::int32_t>{50});

  // With no current connection the questions still get fixed answers, style 7 and number 0, so
  // callers need not check first.
  connections.SetCurrentConnection(std::nullopt);
  EXPECT_EQ(connections.GetOuterJoinStyle(), 7);
  EXPECT_EQ(connections.GetOdbcInfoValue(db::info::kStringFunctions), 0u);
}

TEST_F(ScriptedConnections, EndsTheRunWithTheDriversTextUnlessCancelled) {
  script.Fail(ScriptedLibrary::Call::Start, "no driver manager");
  // The last argument tells whether a refused connection ends the run. It is false here, and the
  // run ends all the same, because the library itself could not start; the same false further down
  // gives back Failed.
  EXPECT_EQ(RunEndText([&] { connections.ConnectDataSource("Sales", {}, false, false); }),
            "DB access: no driver manager");
  EXPECT_EQ(connections.ConnectionCount(), 0);

  // The driver may repeat the password in its own text, so it is masked there too, not just in
  // connection strings.
  script.Fail(ScriptedLibrary::Call::Connect, "[drv] login refused for secret");
  EXPECT_EQ(RunEndText([&] {
              connections.ConnectDataSource("Sales", {"ann", "secret", ""}, false, true);
            }),
            "DB access: Sales: [drv] login refused for ***");

  script.Fail(ScriptedLibrary::Call::Connect, "[drv] refused");
  EXPECT_EQ(connections.ConnectDataSource("Sales", {}, false, false), ConnectResult::Failed);

  script.Fail(ScriptedLibrary::Call::Connect, "cancelled", db::Outcome::Cancelled);
  // Cancelling is not an error: even with the last argument true the call returns and the run goes
  // on.
  EXPECT_EQ(connections.ConnectDataSource("Sales", {}, true, true), ConnectResult::Cancelled);

  // With a buffer the text is handed back; without a text the library's silence is said.
  std::string buffer;
  script.Fail(ScriptedLibrary::Call::Prepare, "bad statement");
  // Called on the library directly, just to leave a failure behind for the report to pick up. With
  // no connection record given, the text names no source.
  script.Prepare(db::ConnectionHandle{1}, "x");
  connections.ReportLibraryError(&buffer, nullptr);
  EXPECT_EQ(buffer, "DB access: bad statement");
  script.Fail(ScriptedLibrary::Call::Prepare, "");
  script.Prepare(db::ConnectionHandle{1}, "x");
  EXPECT_EQ(RunEndText([&] { connections.ReportLastLibraryError(); }),
            LoadMessageText(Message::DatabaseFailedSilently));
}

TEST_F(ScriptedConnections, HoldsAHundredConnectionsAndListsEachOnce) {
  for (int number = 0; number < 100; ++number) {
    ASSERT_EQ(connections.ConnectDataSource("S" + std::to_string(number), {}, false, true),
              ConnectResult::Connected);
  }
  // A hundred entries is the limit, so the next name ends the run with a message of the program's
  // own, not the driver's.
  EXPECT_EQ(RunEndText([&] { connections.ConnectDataSource("S100", {}, false, true); }),
            LoadMessageText(Message::TooManyConnections));
  EXPECT_EQ(script.connections, 100);  // the refused one is not left open

  connections.DisconnectDataSource("S0");
  connections.ConnectDataSource("S0 again", {}, false, true);  // takes the freed first entry
  // The walk keeps its place inside connections, so it has to be set back before a full listing; a
  // null record marks the end.
  connections.ResetConnectionIteration();
  std::vector<std::string> names;
  while (const ConnectionRecord* record = connections.NextConnection()) {
    names.push_back(record->sourceName);
  }
  ASSERT_EQ(names.size(), 100u);
  // The listing goes by place in the table and not by age: the newest connection comes first
  // because it took the place of S0.
  EXPECT_EQ(names.front(), "S0 again");
  EXPECT_EQ(names.back(), "S99");
}

TEST_F(ScriptedConnections, AppliesEachLoginsDatabaseToItsOwnOpening) {
  script.infoTexts[db::info::kDatabaseName] = "main";
  // The control table's source with /CD, then a report on the same source without RI_DB, then
  // one with it.
  ASSERT_TRUE(connections.OpenDataSourceByName("Sales", {"ann", "pw", "stock"}));
  // The same source is reused, and through this call an empty database makes no switch, which is
  // why the list below holds two names for three openings. ConnectionSources, by contrast, sends
  // such a job back to the source's own database.
  ASSERT_TRUE(connections.OpenDataSourceByName("Sales", {"ann", "pw", ""}));
  ASSERT_TRUE(connections.OpenDataSourceByName("Sales", {"ann", "pw", "north"}));
  EXPECT_EQ(script.databases, (std::vector<std::string>{"stock", "north"}));
  EXPECT_EQ(script.connectionStrings.size(), 1u);
  EXPECT_EQ(connections.GetCurrentConnection()->sourceName, "Sales");
  // The record keeps the database the source stands for, "main", and not the one last switched to,
  // so that it can still be found after a switch.
  EXPECT_EQ(connections.FindDataSourceRecordByName("Sales")->databaseName, "main");
  EXPECT_EQ(connections.MainTitle(),
            std::string(LoadMessageText(Message::ProgramCaption)) + " - Sales");

  // A silent attempt that fails, then a login that the user cancels.
  script.Fail(ScriptedLibrary::Call::Connect, "who are you");
  script.Fail(ScriptedLibrary::Call::Connect, "cancelled", db::Outcome::Cancelled);
  EXPECT_FALSE(connections.OpenDataSourceByName("Stock", {}));
  // Sales was current before and is still open, but a failed opening leaves nothing current, so
  // later work cannot run on the wrong source by mistake.
  EXPECT_EQ(connections.GetCurrentConnection(), nullptr);
  EXPECT_EQ(script.connectionStrings.back(), "DSN=Stock;DLG=2;");

  script.Fail(ScriptedLibrary::Call::SetDatabase, "no such database");
  EXPECT_EQ(RunEndText([&] {
              // Sales is still open, so the empty login is not used to connect, and the failure
              // comes from the switch of database alone.
              connections.OpenDataSourceByName("Sales", {"", "", "gone"});
            }),
            "DB access: Sales: no such database");
}

TEST_F(ScriptedConnections, LearnsTheDatabaseOfASourceAndListsTheSources) {
  script.infoTexts[db::info::kDatabaseName] = "/data/stock";
  EXPECT_EQ(connections.GetDataSourceDatabase("Stock", {}), "/data/stock");
  EXPECT_FALSE(connections.IsConnected("Stock"));  // connected only for the question
  // A changed answer shows where the next result comes from: the old path means it was remembered,
  // and no second connection was made. Once the record is removed, there is nothing left to remove
  // again.
  script.infoTexts[db::info::kDatabaseName] = "changed";
  EXPECT_EQ(connections.GetDataSourceDatabase("Stock", {}), "/data/stock");
  EXPECT_EQ(script.connectionStrings.size(), 1u);
  EXPECT_TRUE(connections.RemoveDataSourceRecord("Stock"));
  EXPECT_FALSE(connections.RemoveDataSourceRecord("Stock"));
  // A report whose source record names nothing asks about "Default".
  EXPECT_EQ(connections.GetDataSourceDatabase("", {}), "changed");
  EXPECT_NE(connections.FindDataSourceRecordByName("Default"), nullptr);

  EXPECT_EQ(connections.CountDataSources(), 2);
  EXPECT_EQ(connections.DataSourceNames(), (std::vector<std::string>{"Sales", "Stock"}));
  script.Fail(ScriptedLibrary::Call::DataSources, "no list");
  EXPECT_EQ(RunEndText([&] { connections.NextDataSourceName(); }), "DB access: no list");
}

TEST_F(ScriptedConnections, TellsWhetherAnotherSourceUsesTheSameDriver) {
  Driver("Home", "homew.so");
  // Drivers are compared by file name without the directory, so Sales and Same agree on homew.so.
  // Named gives a driver's name in place of a file, which is looked up in that driver's settings
  // and leads to the same file.
  script.sourceSettings["Sales"] = {{"Driver", "/usr/lib/odbc/homew.so"}, {"Host", "a"}};
  script.sourceSettings["Same"] = {{"Driver", "/opt/homew.so"}, {"Host", "a"}};
  script.sourceSettings["Elsewhere"] = {{"Driver", "/opt/homew.so"}, {"Host", "b"}};
  script.sourceSettings["Other"] = {{"Driver", "/opt/other.so"}};
  script.sourceSettings["Named"] = {{"Driver", "Home Unicode"}, {"Host", "a"}};
  script.driverSettings["Home Unicode"] = {{"Driver", "/usr/lib/homew.so"}};
  script.sourceSettings["ODBC Data Sources"] = {{"Sales", "Home Unicode"}};
  // The appended line falls into [Custom], the last section of the file, which is the platform of
  // this driver. It makes Host count as well: "a" against "b" keeps Elsewhere apart although its
  // driver file is the same. It has to be written before the source is opened.
  std::ofstream(scratch.File("ZDKSQL.INI"), std::ios::app) << "DataSourceDriverID=Host\n";
  connections.OpenDataSourceByName("Sales", {});
  EXPECT_TRUE(connections.UsesSameDriver("Same"));
  EXPECT_FALSE(connections.UsesSameDriver("Elsewhere"));
  EXPECT_FALSE(connections.UsesSameDriver("Other"));
  EXPECT_TRUE(connections.UsesSameDriver("Named"));
  EXPECT_EQ(connections.GetCurrentSourceDriverText(), "Home Unicode");

  // The driver's set-up gets the source's present settings.
  EXPECT_TRUE(connections.ConfigureDataSource("Sales"));
  EXPECT_EQ(script.configured,
            (std::vector<std::vector<std::string>>{
                {"Home Unicode", "DSN=Sales", "Driver=/usr/lib/odbc/homew.so", "Host=a"}}));
}

TEST_F(ScriptedConnections, SwitchesTheDatabaseInTheConnectionString) {
  Driver("Microsoft SQL Server", "server.so");
  connections.OpenDataSourceByName("Sales", {"ann", "pw", ""});
  EXPECT_EQ(connections.SwitchDatabase("north", "Sales north"), ConnectResult::Connected);
  // The switch is added behind the kept string, which already ends in a semicolon, hence the two
  // in a row. The word DATABASE is the platform's DataSourceDBTerm, and the password goes in
  // unmasked, as the driver needs it.
  EXPECT_EQ(script.connectionStrings.back(), "DSN=Sales;DLG=0;UID=ann;PWD=pw;;DATABASE=north");
  EXPECT_TRUE(connections.IsConnected("Sales north"));
}

// The same against real drivers.
class RealConnections : public testing::TestWithParam<TestDatabase> {
 protected:
  // A fatal failure in SetUp keeps the test's body from running, so missing databases are reported
  // once and not as a string of failed connections.
  void SetUp() override { ASSERT_EQ(TestDatabasesMissing(), ""); }

  Login TestLogin() const {
    return GetParam().isServer ? Login{std::string(kTestUser), std::string(kTestPassword), ""}
                               : Login{};
  }

  std::unique_ptr<db::Library> library = db::MakeOdbcLibrary(nullptr);
  Connections connections{*library, std::string(ZDK_BIN_DIR) + "/ZDKSQL.INI"};
};

TEST_P(RealConnections, FindTheShippedPlatformAndSayWhatTheDriverSaysOfFailures) {
  const std::string source(GetParam().source);
  ASSERT_TRUE(connections.OpenDataSourceByName(source, TestLogin()));
  // The reference is used down to the end of the test, which works because the later openings of
  // this source reuse its entry.
  const ConnectionRecord& record = *connections.GetCurrentConnection();
  EXPECT_EQ(record.platformName, GetParam().isServer ? "PostgreSQL" : "SQLite");
  EXPECT_EQ(record.identifierQuote, "\"");
  EXPECT_FALSE(record.capabilities.useFileExt);
  EXPECT_EQ(connections.GetOuterJoinStyle(), 6);
  EXPECT_EQ(connections.GetDatabaseTerm(), "Database");
  // SQLite keeps names as written, PostgreSQL folds them to lower case.
  EXPECT_EQ(connections.GetOdbcInfoValue(db::info::kIdentifierCase), GetParam().isServer ? 2u : 3u);

  // The other test source has another driver, and a source is never told apart from itself
  // (SQLite's driver calls itself by another name than its file's).
  EXPECT_TRUE(connections.UsesSameDriver(source));
  EXPECT_FALSE(connections.UsesSameDriver(GetParam().isServer ? "ZdkSqlite" : "ZdkPostgres"));
  const auto settings = library->SourceSection(source);
  ASSERT_FALSE(settings.empty());
  EXPECT_EQ(settings.front().first, "Driver");

  // The database that the source stands for can be asked for again; another cannot be had.
  Login again = TestLogin();
  again.database = connections.FindDataSourceRecordByName(source)->databaseName;
  EXPECT_FALSE(again.database.empty());
  EXPECT_TRUE(connections.OpenDataSourceByName(source, again));
  // So can a report that names it, although neither source knows the server's question for it.
  const Settings defaults;
  Statement statement(connections, defaults);
  EXPECT_EQ(statement.GetCurrentDatabaseName(), again.database);
  // An empty text means that the run did not end, so the database was accepted.
  EXPECT_EQ(RunEndText([&] { statement.EnsureDatabase(again.database); }), "");
  again.database = "no_such_database";
  const std::string refused = RunEndText([&] { connections.OpenDataSourceByName(source, again); });
  // Finding the prefix at position 0 means that the text starts with it; what follows is the
  // driver's own wording and differs between the two.
  EXPECT_EQ(refused.rfind("DB access: " + source + ": ", 0), 0u) << refused;
  const std::string switched = RunEndText([&] { statement.EnsureDatabase(again.database); });
  EXPECT_EQ(switched.rfind("DB access: ", 0), 0u) << switched;

  db::Library& odbc = *library;
  // Preparing a faulty statement succeeds with both drivers; the error comes when it is executed.
  ASSERT_TRUE(odbc.Prepare(record.library, "SELEC 1"));
  EXPECT_EQ(odbc.Execute(record.library), db::StatementHandle::None);
  const std::string text = RunEndText([&] { connections.ReportLibraryError(nullptr, &record); });
  EXPECT_EQ(text.rfind("DB access: " + source + ": ", 0), 0u) << text;
  EXPECT_NE(text.find("syntax error"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(, RealConnections, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RealConnectionFailures, GiveDbAccessWithTheDriversTextAndNoPassword) {
  ASSERT_EQ(TestDatabasesMissing(), "");
  const std::unique_ptr<db::Library> library = db::MakeOdbcLibrary(nullptr);
  Connections connections{*library, std::string(ZDK_BIN_DIR) + "/ZDKSQL.INI"};

  const std::string unknown =
      RunEndText([&] { connections.ConnectDataSource("NoSuchSource", {}, false, true); });
  EXPECT_EQ(unknown.rfind("DB access: NoSuchSource: ", 0), 0u) << unknown;
  EXPECT_NE(unknown.find("not found"), std::string::npos) << unknown;

  const std::string refused = RunEndText([&] {
    connections.ConnectDataSource("ZdkPostgres", {"zdk", "zdk-wrong", ""}, false, true);
  });
  EXPECT_NE(refused.find("password authentication failed"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("zdk-wrong"), std::string::npos) << refused;
}

TEST(RealConnectionFailures, LogInWithSemicolonsAndBracesInUserAndPassword) {
  ASSERT_EQ(TestDatabasesMissing(), "");
  const std::unique_ptr<db::Library> library = db::MakeOdbcLibrary(nullptr);
  Connections connections{*library, std::string(ZDK_BIN_DIR) + "/ZDKSQL.INI"};
  const Login admin{std::string(kTestUser), std::string(kTestPassword), ""};
  ASSERT_TRUE(connections.OpenDataSourceByName("ZdkPostgres", admin));
  // The semicolon, braces and equals sign all have a meaning in connection strings, so an unquoted
  // value would be cut or misread. By the quoting rule the user goes in as {c;o{n}}n}. Neither
  // value holds a quote mark, so both can be put into the SQL below as they are.
  const Login odd{"c;o{n}n", "p;w}d{=", ""};
  auto run = [&](const std::string& sql) {
    library->Prepare(connections.GetCurrentConnection()->library, sql);
    const db::StatementHandle statement =
        library->Execute(connections.GetCurrentConnection()->library);
    // A fatal failure here leaves just the lambda, and the test goes on with its next line.
    ASSERT_NE(statement, db::StatementHandle::None) << library->LastErrorText();
    library->Close(statement);
  };
  // Clears away a role that an interrupted earlier run may have left, which would make CREATE ROLE
  // fail.
  run("DROP ROLE IF EXISTS \"" + odd.user + "\"");
  run("CREATE ROLE \"" + odd.user + "\" LOGIN PASSWORD '" + odd.password + "'");
  // Without this the next call would reuse the administrator's open connection and the odd login
  // would not be tried.
  connections.DisconnectDataSource("ZdkPostgres");

  EXPECT_EQ(connections.ConnectDataSource("ZdkPostgres", odd, false, true),
            ConnectResult::Connected);
  // The odd user's connection has to go first, or the opening below would reuse it, and PostgreSQL
  // does not let a session drop its own user.
  connections.DisconnectDataSource("ZdkPostgres");
  ASSERT_TRUE(connections.OpenDataSourceByName("ZdkPostgres", admin));
  run("DROP ROLE \"" + odd.user + "\"");
}

}  // namespace
}  // namespace zdk
