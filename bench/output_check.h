// A check that a text report of the sales table came out right, so that a fast run of a wrong
// report never counts: every region appears once, in order, the grand total is the sum that the
// data maker put in, and a look-ahead total already shows that sum in the first region's header.

#pragma once

#include <cstdint>
#include <string>

#include "bench/sales_report.h"

namespace zdk::bench {

// The grand total of the table of `rows` rows, worked out from how the rows were made.
std::string ExpectedGrandTotal(std::int64_t rows);

// Empty when the text file at `path` is the report of `rows` rows; else what is wrong.
std::string CheckTextReport(const std::string& path, std::int64_t rows, ReportKind kind);

}  // namespace zdk::bench
