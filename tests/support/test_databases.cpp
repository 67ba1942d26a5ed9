/*
 * Checks the environment for the test run's ODBC settings, and builds connection strings and table
 * names for the tests.
 */
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/database/vqlib.h"

namespace zdk {

std::string TestDatabasesMissing() {
  const char* settings = std::getenv("ODBCINI");
  const char* drivers = std::getenv("ODBCSYSINI");
  // ODBCINI must name something that exists, while ODBCSYSINI need only be set.
  if (settings && drivers && std::filesystem::exists(settings)) return {};
  return "the test databases are not set up: run the tests with ./dev test, or run "
         "./dev databases start and set the variables it prints";
}

std::string TestConnectionString(const TestDatabase& database, std::string_view sqliteFile) {
  std::string text = "DSN=" + std::string(database.source);
  // For a server, sqliteFile is ignored.
  if (database.isServer) {
    text += ";UID=" + db::QuoteValue(kTestUser) + ";PWD=" + db::QuoteValue(kTestPassword);
  } else if (!sqliteFile.empty()) {
    text += ";Database=" + db::QuoteValue(sqliteFile);
  }
  return text;
}

// Must be called while a test is running, as there is no current test info otherwise.
std::string TestTableName(std::string_view prefix) {
  constexpr std::size_t kLongestName = 40;
  std::string table(prefix);
  for (const char c :
       std::string_view(testing::UnitTest::GetInstance()->current_test_info()->name())) {
    if (c == '/') break;  // the database's part of a parameterised test's name
    // Other characters are dropped and the limit includes the prefix: with "t_", the test
    // "Reads_Rows/Sqlite" gives "t_readsrows".
    if (std::isalpha(static_cast<unsigned char>(c)) && table.size() < kLongestName) {
      table += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return table;
}

}  // namespace zdk
