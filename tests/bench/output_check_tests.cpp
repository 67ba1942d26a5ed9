// The benchmark counts a run only when its report is right: these show that the check finds a
// report out of order, one with a wrong total, and a look-ahead total that is only a running sum.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/output_check.h"
#include "tests/platform/scratch_directory.h"

namespace zdk::bench {
namespace {

// The sums as SQLite itself adds up qty * price over the data maker's first rows.
TEST(BenchOutputCheck, GrandTotalIsTheSumOfTheMadeRows) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {50, "995.00"}, {100, "3365.00"}, {10'000, "2810500.00"}, {100'000, "28105000.00"}};
  for (const auto& [rows, total] : cases) EXPECT_EQ(ExpectedGrandTotal(rows), total) << rows;
}

// A report of the first hundred rows: two customers, each in a region of its own.
std::string Report(const std::string& firstRegion, const std::string& secondRegion,
                   const std::string& grandTotal, const std::string& allSales = {}) {
  const std::string share = allSales.empty() ? "" : "              of all sales   " + allSales;
  return "Sales by region and customer                                 Page     1\r\n"
         "Region  " +
         firstRegion + share +
         "\r\n"
         "Customer  C0000000\r\n"
         "        1  1/2/2026    P1           2      1.10        2.20\r\n"
         "Region total                                       1000.00\r\n"
         "Region  " +
         secondRegion + share +
         "\r\n"
         "Customer  C0000001\r\n"
         "       51  2/21/2026   P51          2      6.10       12.20\r\n"
         "Region total                                       2365.00\r\n"
         "Grand total                                        " +
         grandTotal + "\r\n";
}

TEST(BenchOutputCheck, FindsWhatIsWrongWithAReport) {
  struct Case {
    std::string name;
    ReportKind kind;
    std::string text;
    std::string fault;  // empty for a right report
  };
  const std::vector<Case> cases = {
      {"right", ReportKind::Plain, Report("REGION 0", "REGION 1", "3365.00"), ""},
      {"regions out of order", ReportKind::Plain, Report("REGION 1", "REGION 0", "3365.00"),
       "region header 1 is not REGION 0"},
      {"a region twice", ReportKind::Plain,
       Report("REGION 0", "REGION 1", "3365.00") + "Region  REGION 0\r\n",
       "more region headers than the 2 regions"},
      {"a region missing", ReportKind::Plain, "Region  REGION 0\r\nGrand total  3365.00\r\n",
       "1 region headers, not 2"},
      {"total off by a cent", ReportKind::Plain, Report("REGION 0", "REGION 1", "3364.99"),
       "grand total 3364.99, not 3365.00"},
      {"look-ahead total known", ReportKind::LookAheadTotal,
       Report("REGION 0", "REGION 1", "3365.00", "3365.00"), ""},
      {"look-ahead total as a running sum", ReportKind::LookAheadTotal,
       Report("REGION 0", "REGION 1", "3365.00", "2.20"),
       "first region header shows 2.20 of all sales, not 3365.00"},
  };
  test::ScratchDirectory scratch;
  for (const Case& c : cases) {
    std::ofstream(scratch / "OUT.TXT", std::ios::binary) << c.text;
    EXPECT_EQ(CheckTextReport(scratch / "OUT.TXT", 100, c.kind), c.fault) << c.name;
  }
  EXPECT_EQ(CheckTextReport(scratch / "NONE.TXT", 100, ReportKind::Plain), "no text file");
}

}  // namespace
}  // namespace zdk::bench
