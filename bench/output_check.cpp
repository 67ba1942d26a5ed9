/*
 * Reads the text output of a report line by line and compares it with figures worked out from the
 * row formula, without asking the database. The order of the region headers is checked as they
 * come; their number, the grand total and the look-ahead total are compared after the last line.
 * The first mismatch ends the check and is returned as text.
 */
#include "bench/output_check.h"

#include <fstream>

#include "bench/sales_data.h"

namespace zdk::bench {
namespace {

constexpr char kRegionHeader[] = "Region  ";
constexpr char kGrandTotal[] = "Grand total";
constexpr char kAllSales[] = "of all sales";
constexpr std::int64_t kCents = 100;

// The last blank-separated word of a line.
std::string LastWord(const std::string& line) {
  const std::size_t end = line.find_last_not_of(" \r");
  if (end == std::string::npos) return {};
  const std::size_t start = line.find_last_of(' ', end);
  return line.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

}  // namespace

std::string ExpectedGrandTotal(std::int64_t rows) {
  // Row i sells i % 10 + 1 pieces at (i % 1000) / 10 + 1, that is (i % 1000) * 10 + 100 cents.
  std::int64_t cents = 0;
  // Whole cents keep the sum exact. Row 1 sells 2 at 110 cents and row 2 sells 3 at 120, so two
  // rows make 220 + 360 = 580 cents, "5.80".
  for (std::int64_t i = 1; i <= rows; ++i) cents += (i % 10 + 1) * ((i % 1000) * 10 + kCents);
  // Adding 100 and dropping the first digit keeps leading zeros: 0 cents become "100", then "00".
  const std::string fraction = std::to_string(100 + cents % kCents).substr(1);
  return std::to_string(cents / kCents) + "." + fraction;
}

std::string CheckTextReport(const std::string& path, std::int64_t rows, ReportKind kind) {
  std::ifstream in(path);
  if (!in) return "no text file";
  const std::string expected = ExpectedGrandTotal(rows);
  // Rounds up, so that a customer with fewer rows counts too: 120 rows give 169 / 50 = 3 customers
  // and 3 regions. From 351 rows on there are eight customers or more, and the regions stay at
  // eight.
  const std::int64_t customers = (rows + kRowsPerCustomer - 1) / kRowsPerCustomer;
  const std::int64_t regions = std::min<std::int64_t>(kRegions, customers);
  int regionsSeen = 0;
  std::string firstAllSales;
  std::string grandTotal;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kRegionHeader, 0) == 0) {
      if (regionsSeen == regions)
        return "more region headers than the " + std::to_string(regions) + " regions";
      const std::string expectedRegion = "REGION " + std::to_string(regionsSeen);
      if (line.find(expectedRegion) == std::string::npos) {
        return "region header " + std::to_string(regionsSeen + 1) + " is not " + expectedRegion;
      }
      ++regionsSeen;
      // LastWord gives the total only while nothing is printed to the right of it on the header
      // line.
      if (firstAllSales.empty() && line.find(kAllSales) != std::string::npos) {
        firstAllSales = LastWord(line);
      }
    } else if (line.rfind(kGrandTotal, 0) == 0) {
      // If several lines start this way, the last one counts.
      grandTotal = LastWord(line);
    }
  }
  if (regionsSeen != regions) {
    return std::to_string(regionsSeen) + " region headers, not " + std::to_string(regions);
  }
  if (grandTotal != expected) return "grand total " + grandTotal + ", not " + expected;
  if (kind == ReportKind::LookAheadTotal && firstAllSales != expected) {
    return "first region header shows " + firstAllSales + " of all sales, not " + expected;
  }
  return {};
}

}  // namespace zdk::bench
