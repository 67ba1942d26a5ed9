// The report that every case runs: the sales table sorted by region, customer and id, a page
// header with the page number, a header and a sum for each region and each customer, a grand
// total, and on each detail line five columns and the amount, qty * price.

#pragma once

#include <string>

namespace zdk::bench {

enum class ReportKind {
  Plain,
  // The grand total is shown in every region's header, before the rows it adds up are printed.
  LookAheadTotal,
  // One sort key is a formula that the database cannot compute, so the runtime sorts the rows.
  EngineSortKey,
};

// Writes a library at `path` holding the report SALES over `table`.
void WriteSalesLibrary(const std::string& path, const std::string& table, ReportKind kind);

}  // namespace zdk::bench
