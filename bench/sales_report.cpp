/*
 * Describes one report to a ReportWriter and saves the library that holds it. The table and page
 * come first, then the fields, the sort keys, groups and bands, and last the fixed texts. Items
 * refer to each other by number: totals, sort keys and groups name a field by its id, and fields
 * and texts name the line they stand on. `kind` either adds a look-ahead total with its label or
 * swaps the second sort key; the rest is the same for all kinds.
 */
#include "bench/sales_report.h"

#include <cstdint>

#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"

namespace zdk::bench {
namespace {

using test::ReportWriter;

constexpr std::uint16_t kText = 0x8000;
constexpr std::uint16_t kNumber = 0x8004;
constexpr std::uint16_t kDate = 0x8200;
constexpr std::uint16_t kCalculatedNumber = 0x808C;
constexpr std::uint16_t kCalculatedText = 0x8088;
constexpr std::uint16_t kTotal = 0x8084;
constexpr std::uint16_t kPageNumberFormula = 0x888C;
constexpr std::uint8_t kLookAhead = 0x10;
constexpr std::uint16_t kDateFormat = 0xA100;
constexpr int kTwoDecimals = 2;
// An object that stands in its own column instead of following the one before.
const std::string kOwnColumn("\x02\x00\x00", 3);

// Field ids.
enum : int {
  // Totals, sort keys and groups find a field by these numbers, so each must be unique within the
  // report. Counting from 1, kAmount is 8.
  kRegion = 1,
  kCustomer,
  kId,
  kSold,
  kProduct,
  kQty,
  kPrice,
  kAmount,
  kCustomerSum,
  kRegionSum,
  kGrandTotal,
  kPage,
  kAllSales,
  kCustomerKey,
};

// Lines, one for each band in the order the bands are listed.
enum : int {
  // The numbers come from the order here, so a new band needs its line at the same place as in the
  // Bands list: kDetailLine is 3, and Band::Detail has three bands before it.
  kPageHeaderLine,
  kRegionHeaderLine,
  kCustomerHeaderLine,
  kDetailLine,
  kCustomerFooterLine,
  kRegionFooterLine,
  kReportFooterLine,
};

// Region is the outer group and customer the one inside it. The same numbers go to the totals, the
// groups and the header and footer bands, and must agree among them.
constexpr int kRegionLevel = 0;
constexpr int kCustomerLevel = 1;

}  // namespace

void WriteSalesLibrary(const std::string& path, const std::string& table, ReportKind kind) {
  LibraryWriter library(LibraryType::Reports, 32);
  // Placed by character column on a letter page at ten characters to the inch and six lines.
  ReportWriter r(library.Object("SALES"), 7, 0);
  r.Master(table).PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
  // The argument is evaluated first, so the item has already been added when Attributes is called
  // on the writer.
  const auto place = [&](ReportWriter& writer) -> ReportWriter& {
    return writer.Attributes(kOwnColumn);
  };
  // The label "Region" fills columns 0 to 5 and the value starts at 8. That puts two blanks after
  // the label, and CheckTextReport knows a region header by exactly this beginning.
  place(r.Column(
      "REGION",
      {.id = kRegion, .kind = kText, .line = kRegionHeaderLine, .position = 8, .width = 10}));
  place(r.Column(
      "CUSTOMER",
      {.id = kCustomer, .kind = kText, .line = kCustomerHeaderLine, .position = 10, .width = 12}));
  // Position plus width gives the first free column, and the detail fields must not run into each
  // other: ID fills 0 to 8, SOLD 11 to 20, PRODUCT 23 to 30, QTY 32 to 36, PRICE 38 to 46 and
  // AMOUNT 48 to 59.
  place(
      r.Column("ID", {.id = kId, .kind = kNumber, .line = kDetailLine, .position = 0, .width = 9}));
  place(r.Column("SOLD", {.id = kSold,
                          .kind = kDate,
                          .format = kDateFormat,
                          .line = kDetailLine,
                          .position = 11,
                          .width = 10}));
  place(r.Column("PRODUCT",
                 {.id = kProduct, .kind = kText, .line = kDetailLine, .position = 23, .width = 8}));
  place(r.Column("QTY",
                 {.id = kQty, .kind = kNumber, .line = kDetailLine, .position = 32, .width = 5}));
  place(r.Column("PRICE", {.id = kPrice,
                           .kind = kNumber,
                           .line = kDetailLine,
                           .position = 38,
                           .width = 9,
                           .decimals = kTwoDecimals}));
  place(r.Calculated("AMOUNT", "QTY * PRICE",
                     {.id = kAmount,
                      .kind = kCalculatedNumber,
                      .line = kDetailLine,
                      .position = 48,
                      .width = 12,
                      .decimals = kTwoDecimals}));
  // Wider than AMOUNT but with the same right edge: 46 + 14 and 48 + 12 are both 60. The grand
  // total keeps it too, with 44 + 16.
  place(r.Total("CUSTOMER_SUM", kAmount, TotalKind::Sum, kCustomerLevel,
                {.id = kCustomerSum,
                 .kind = kTotal,
                 .line = kCustomerFooterLine,
                 .position = 46,
                 .width = 14,
                 .decimals = kTwoDecimals}));
  place(r.Total("REGION_SUM", kAmount, TotalKind::Sum, kRegionLevel,
                {.id = kRegionSum,
                 .kind = kTotal,
                 .line = kRegionFooterLine,
                 .position = 46,
                 .width = 14,
                 .decimals = kTwoDecimals}));
  place(r.Total("GRAND_TOTAL", kAmount, TotalKind::Sum, kReportLevel,
                {.id = kGrandTotal,
                 .kind = kTotal,
                 .line = kReportFooterLine,
                 .position = 44,
                 .width = 16,
                 .decimals = kTwoDecimals}));
  place(r.Calculated("PAGE", "PAGENO()",
                     {.id = kPage,
                      .kind = kPageNumberFormula,
                      .line = kPageHeaderLine,
                      .position = 66,
                      .width = 5}));
  if (kind == ReportKind::LookAheadTotal) {
    // Sums the same field at the same level as GRAND_TOTAL, but stands on the region header line
    // with the look-ahead flag. It is the rightmost item there, which CheckTextReport relies on
    // when it takes the last word of the line.
    place(r.Total("ALL_SALES", kAmount, TotalKind::Sum, kReportLevel,
                  {.id = kAllSales,
                   .kind = kTotal,
                   .flags = kLookAhead,
                   .line = kRegionHeaderLine,
                   .position = 44,
                   .width = 16,
                   .decimals = kTwoDecimals}));
  }
  // The sort keys follow the nesting of the groups, region before customer, so that the rows of a
  // group arrive together and its footer is printed once.
  r.Sort(0, kRegion);
  if (kind == ReportKind::EngineSortKey) {
    // The database has no form of UPPER, so only the runtime can order by it.
    place(r.Calculated("CUSTOMER_KEY", "UPPER(CUSTOMER)",
                       {.id = kCustomerKey,
                        .kind = kCalculatedText,
                        .line = kCustomerHeaderLine,
                        .position = 24,
                        .width = 12}));
    // The customer names made for the table are a capital C and digits, which UPPER leaves as they
    // are. The rows therefore keep their order, and the group below can stay on kCustomer.
    r.Sort(1, kCustomerKey);
  } else {
    r.Sort(1, kCustomer);
  }
  // ID is the table's primary key, so as the last sort key it leaves no ties and the row order is
  // fixed.
  r.Sort(2, kId)
      .Group(kRegionLevel, kRegion)
      .Group(kCustomerLevel, kCustomer)
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::PageHeader, GroupHeader(kRegionLevel), GroupHeader(kCustomerLevel),
              Band::Detail, GroupFooter(kCustomerLevel), GroupFooter(kRegionLevel),
              Band::ReportFooter});
  place(r.Text(kPageHeaderLine, 0, "Sales by region and customer"));
  place(r.Text(kPageHeaderLine, 61, "Page"));
  place(r.Text(kRegionHeaderLine, 0, "Region"));
  // CheckTextReport looks for this label before it reads the total. It fills columns 30 to 41,
  // clear of the total at 44.
  if (kind == ReportKind::LookAheadTotal) place(r.Text(kRegionHeaderLine, 30, "of all sales"));
  place(r.Text(kCustomerHeaderLine, 0, "Customer"));
  place(r.Text(kCustomerFooterLine, 0, "Customer total"));
  place(r.Text(kRegionFooterLine, 0, "Region total"));
  // Has to start at column 0, because the check looks for these words at the beginning of a line.
  place(r.Text(kReportFooterLine, 0, "Grand total"));
  r.End();
  library.Write(path);
}

}  // namespace zdk::bench
