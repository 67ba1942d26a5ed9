// The benchmark's data: a sales table of a given number of rows, eight regions and fifty rows a
// customer, made inside the database by one statement so that even ten million rows are quick.

#pragma once

#include <cstdint>
#include <string>

#include "bench/odbc_session.h"

namespace zdk::bench {

enum class Engine { Sqlite, Postgres };

inline constexpr int kRegions = 8;
inline constexpr int kRowsPerCustomer = 50;

// The name of the table that holds `rows` rows.
std::string SalesTable(std::int64_t rows);

// The statement that the report runs, as the runtime words it for `engine`, for the bare loop.
std::string SalesQuery(Engine engine, const std::string& table);

// Makes the table with its index unless it is already there with all its rows. Gives an empty
// text, or what went wrong.
std::string MakeSalesTable(OdbcSession& session, Engine engine, std::int64_t rows);

}  // namespace zdk::bench
