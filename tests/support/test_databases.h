// The databases the data tests run on: SQLite through its ODBC driver, and a PostgreSQL server
// started for the test run. Both are named in ODBC settings files of the test run's own, found
// through ODBCSYSINI and ODBCINI; `./dev test` writes them and starts the server.

#pragma once

#include <string>
#include <string_view>

namespace zdk {

struct TestDatabase {
  std::string_view label;  // for test names
  std::string_view source;
  bool isServer;
};

inline constexpr TestDatabase kTestSqlite{"Sqlite", "ZdkSqlite", false};
inline constexpr TestDatabase kTestPostgres{"Postgres", "ZdkPostgres", true};
inline constexpr TestDatabase kTestDatabases[] = {kTestSqlite, kTestPostgres};

// The login of the server's test account.
inline constexpr std::string_view kTestUser = "zdk";
inline constexpr std::string_view kTestPassword = "zdk-test-only";

// Empty when the settings files of the test run are there; else what to do about it.
std::string TestDatabasesMissing();

// A connection string for `database` as the test account. SQLite's database is the file
// `sqliteFile`, or the source's shared one when it is empty.
std::string TestConnectionString(const TestDatabase& database, std::string_view sqliteFile = {});

// A table of the running test's own: `prefix` followed by the letters of the test's name, in lower
// case, so that tests that run side by side never share a table.
std::string TestTableName(std::string_view prefix);

}  // namespace zdk
