#include "bench/sales_data.h"

namespace zdk::bench {
namespace {

constexpr char kColumns[] =
    "(ID integer PRIMARY KEY, REGION varchar(10), CUSTOMER varchar(12), SOLD date, "
    "PRODUCT varchar(8), QTY integer, PRICE numeric(9,2))";

// The row numbered i (from 1): customer (i - 1) / 50, its region that number modulo 8, a sale on
// one of the days of 2026, one of a hundred products, one to ten pieces at one to a hundred.
std::string FillStatement(Engine engine, const std::string& table, std::int64_t rows) {
  const std::string count = std::to_string(rows);
  const std::string customer = "((i - 1) / " + std::to_string(kRowsPerCustomer) + ")";
  const std::string region = "'REGION ' || (" + customer + " % " + std::to_string(kRegions) + ")";
  const std::string rest = "'P' || (i % 100), i % 10 + 1, (i % 1000) / 10.0 + 1";
  if (engine == Engine::Sqlite) {
    // The statement starts with INSERT: the driver takes one that starts with WITH for a query.
    return "INSERT INTO " + table +
           " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count +
           ") SELECT i, " + region + ", 'C' || substr('0000000' || " + customer +
           ", -7), date('2026-01-01', '+' || (i % 365) || ' days'), " + rest + " FROM n";
  }
  return "INSERT INTO " + table + " SELECT i, " + region + ", 'C' || lpad(" + customer +
         "::text, 7, '0'), date '2026-01-01' + (i % 365), " + rest + " FROM generate_series(1, " +
         count + ") AS i";
}

}  // namespace

std::string SalesTable(std::int64_t rows) { return "sales_" + std::to_string(rows); }

std::string SalesQuery(Engine engine, const std::string& table) {
  // The runtime quotes each column as the driver names it: PostgreSQL folds the unquoted names
  // of the CREATE TABLE to lower case.
  std::string text = R"(SELECT "ID","REGION","CUSTOMER","SOLD","PRODUCT","QTY","PRICE" FROM )" +
                     table + R"(  ORDER BY "REGION","CUSTOMER","ID")";
  if (engine == Engine::Postgres) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

std::string MakeSalesTable(OdbcSession& session, Engine engine, std::int64_t rows) {
  const std::string table = SalesTable(rows);
  if (session.Number("SELECT COUNT(*) FROM " + table) == rows) return {};
  const bool made =
      session.Run("DROP TABLE IF EXISTS " + table) &&
      session.Run("CREATE TABLE " + table + " " + kColumns) &&
      session.Run(FillStatement(engine, table, rows)) &&
      session.Run("CREATE INDEX " + table + "_region ON " + table + " (REGION)") &&
      session.Run("CREATE INDEX " + table + "_customer ON " + table + " (CUSTOMER)") &&
      session.Run("ANALYZE " + table);
  return made ? std::string() : table + ": " + session.Error();
}

}  // namespace zdk::bench
