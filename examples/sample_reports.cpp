// The sample reports: the tables of a small business in a data source, a report library with
// three reports over them, and the text-block file of the letter.
//
// There is no report designer, so the reports are described here record by record. They are
// stored as a character-cell layout of version 7.0: ten characters to the inch, six lines to the
// inch, a letter page with margins.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "examples/sample_reports.h"
#include "platform/database/vqlib.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"

namespace zdk {
namespace {

using test::ReportWriter;

using namespace test::stored;

// A box's solid fill, which with no fill colour leaves it empty.
constexpr std::uint8_t kNoHatch = 255;

// Margins of each page in hundredths of an inch: the left one is a whole number of columns, so that
// a text file and a printed page keep the same columns.
constexpr int kTopMargin = 50;
constexpr int kBottomMargin = 50;
constexpr int kLeftMargin = 80;
constexpr int kPitch = 10;
constexpr int kLetterWidth = 850;

ReportWriter& PageWithMargins(ReportWriter& report) {
  return report.CharacterPage().Margins(kTopMargin, kBottomMargin, kLeftMargin, 0, kPitch,
                                        kLetterWidth);
}

// Numbers with two decimals and thousand separators.
constexpr std::uint16_t kAmountFormat = 0x3005;

const std::vector<std::string> kTables = {
    "DROP TABLE IF EXISTS INVOICE_LINES",
    "DROP TABLE IF EXISTS CUSTOMERS",
    R"(CREATE TABLE CUSTOMERS (CUSTNO integer, NAME varchar(30), STREET varchar(30),
                            CITY varchar(30)))",
    R"(INSERT INTO CUSTOMERS VALUES
         (1, 'Ames Hardware', '12 Mill Road', 'Springfield'),
         (2, 'Bell & Sons', '4 Harbour Street', 'Portland'),
         (3, 'Cole Bakery', '88 Elm Avenue', 'Madison'),
         (4, 'Dunn Books', '7 Market Square', 'Salem'),
         (5, 'Egan Garden Supply', '230 Orchard Lane', 'Fairview'))",
    R"(CREATE TABLE INVOICE_LINES (INVOICE_NO integer, CUSTNO integer, ITEM varchar(20),
                                QUANTITY integer, PRICE double precision))",
    R"(INSERT INTO INVOICE_LINES VALUES
         (1001, 1, 'Hammer', 2, 12.5), (1001, 1, 'Nails, box', 10, 3.2), (1001, 1, 'Saw', 1, 24),
         (1002, 3, 'Flour, 25 kg', 4, 18.75), (1002, 3, 'Yeast', 12, 0.95),
         (1003, 1, 'Ladder', 1, 89),
         (1004, 2, 'Rope, 20 m', 3, 14.4), (1004, 2, 'Paint, white', 6, 21.1),
         (1004, 2, 'Brush', 6, 4.35))",
};

// Invoices: one group per invoice with its customer from the joined table, a line per item, the
// invoice's sum and count in its footer and the grand total at the end. A box frames the page
// header with the firm's picture.
void WriteInvoices(LibraryObject& object) {
  enum : int { kInvoiceNo = 1, kItem, kQuantity, kPrice, kName, kCity, kAmount };
  enum : int { kInvoiceSum = 10, kInvoiceItems, kGrandTotal, kInvoiceCount, kPage };
  // Lines: 0-1 page header and 2 the space below it, 3 invoice header, 4 column titles, 5 item,
  // 6-7 invoice footer, 8 report footer.
  ReportWriter report(object, 7, 0);
  PageWithMargins(report)
      .EachInItsOwnColumn()
      .Master("INVOICE_LINES")
      .Column("INVOICE_NO",
              {.id = kInvoiceNo, .kind = kNumber, .line = 3, .position = 8, .width = 4})
      .Column("ITEM", {.id = kItem, .kind = kText, .line = 5, .position = 2, .width = 20})
      .Column("QUANTITY", {.id = kQuantity, .kind = kNumber, .line = 5, .position = 24, .width = 5})
      .Column("PRICE", {.id = kPrice,
                        .kind = kNumber,
                        .format = kAmountFormat,
                        .line = 5,
                        .position = 31,
                        .width = 9,
                        .decimals = 2})
      .RelationKey("CUSTNO")
      .Relation(3, "CUSTOMERS", "CUSTOMERS", "CUSTNO")
      .Column("NAME", {.id = kName, .kind = kText, .line = 3, .position = 16, .width = 20})
      .Column("CITY", {.id = kCity, .kind = kText, .line = 3, .position = 38, .width = 15})
      .BackToMaster()
      .Calculated("AMOUNT", "QUANTITY * PRICE",
                  {.id = kAmount,
                   .kind = kCalculatedNumber,
                   .format = kAmountFormat,
                   .line = 5,
                   .position = 42,
                   .width = 10,
                   .decimals = 2})
      .Total("INVOICE_SUM", kAmount, TotalKind::Sum, 0,
             {.id = kInvoiceSum,
              .kind = kTotal,
              .format = kAmountFormat,
              .line = 6,
              .position = 42,
              .width = 10,
              .decimals = 2})
      .Total("INVOICE_ITEMS", kItem, TotalKind::Count, 0,
             {.id = kInvoiceItems, .kind = kTotal, .line = 6, .position = 16, .width = 3})
      .Total("GRAND_TOTAL", kAmount, TotalKind::Sum, kReportLevel,
             {.id = kGrandTotal,
              .kind = kTotal,
              .format = kAmountFormat,
              .line = 8,
              .position = 41,
              .width = 11,
              .decimals = 2})
      .Total("INVOICE_COUNT", kInvoiceNo, TotalKind::Count, kReportLevel,
             {.id = kInvoiceCount, .kind = kTotal, .line = 8, .position = 16, .width = 3}, 0)
      .Calculated("PAGE", "PAGENO()",
                  {.id = kPage, .kind = kPageNumberFormula, .line = 0, .position = 49, .width = 3})
      .Sort(0, kInvoiceNo)
      .Sort(1, kItem)
      .Group(0, kInvoiceNo)
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::PageHeader, Band::PageHeader, Band::PageHeader, GroupHeader(0), GroupHeader(0),
              Band::Detail, GroupFooter(0), GroupFooter(0), Band::ReportFooter})
      .Text(0, 8, "Hartley Trading Company")
      .Text(0, 44, "Page")
      .Text(1, 8, "Invoices of the month")
      .Text(3, 0, "Invoice")
      .Text(4, 2, "Item")
      .Text(4, 25, "Qty")
      .Text(4, 35, "Price")
      .Text(4, 46, "Amount")
      .Text(6, 2, "Total of")
      .Text(6, 20, "items")
      .Text(8, 0, "Total of all")
      .Text(8, 20, "invoices")
      // The frame of the page header, and a rule over each invoice's total; neither is filled.
      .LineBox({.x = 0, .height = 2, .width = 530, .hatch = kNoHatch, .line = 0})
      .LineBox({.x = 420, .height = 1, .width = 100, .borders = 0x04, .hatch = kNoHatch, .line = 6})
      // The firm's sign inside the frame, six characters wide and two lines high.
      .Picture({.x = 10, .width = 60, .height = 33, .line = 0, .file = "logo.xpm"})
      .End();
}

// Address labels for the customers, two across, three lines each with a blank line between.
void WriteLabels(LibraryObject& object) {
  enum : int { kName = 1, kStreet, kCity };
  ReportWriter report(object, 7, 0);
  PageWithMargins(report)
      .EachInItsOwnColumn()
      .Master("CUSTOMERS")
      .Column("NAME", {.id = kName, .kind = kText, .line = 0, .position = 2, .width = 30})
      .Column("STREET", {.id = kStreet, .kind = kText, .line = 1, .position = 2, .width = 30})
      .Column("CITY", {.id = kCity, .kind = kText, .line = 2, .position = 2, .width = 30})
      .Sort(0, kName)
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::Detail, Band::Detail, Band::Detail, Band::Detail})
      // One label more than `across` to a row, 3.5 inches apart.
      .Labels(1, 350, -1, 1)
      .End();
}

// A letter to each customer on a page of its own: the address opens a group whose header starts a
// new page, and the text is a text block that names the customer's fields.
void WriteLetter(LibraryObject& object) {
  enum : int { kName = 1, kStreet, kCity, kBody };
  ReportWriter report(object, 7, 0);
  PageWithMargins(report)
      .EachInItsOwnColumn()
      .Master("CUSTOMERS")
      .Column("NAME", {.id = kName, .kind = kText, .line = 0, .position = 6, .width = 30})
      .Column("STREET", {.id = kStreet, .kind = kText, .line = 1, .position = 6, .width = 30})
      .Column("CITY", {.id = kCity, .kind = kText, .line = 2, .position = 6, .width = 30})
      .TextBlockFile("LETTERS.TXT")
      .Column("REMINDER", {.id = kBody,
                           .kind = kTextBlock,
                           .format = 0x0140,
                           .line = 4,
                           .position = 6,
                           .width = 60})
      .BackToMaster()
      .Sort(0, kName)
      .Group(0, kName, static_cast<std::uint8_t>(GroupFlag::HeaderOnNewPage))
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({GroupHeader(0), GroupHeader(0), GroupHeader(0), GroupHeader(0), Band::Detail})
      .End();
}

const char kLetters[] =
    ".REMINDER\r\n"
    "{Dear friends at \\NAME\\,\r\n"
    "\r\n"
    "thank you for trading with us this year. Our new catalogue is on its way to \\STREET\\ "
    "in \\CITY\\; we hope you find in it what your shop needs for the coming season.\r\n"
    "\r\n"
    "Yours sincerely, Hartley Trading Company}\r\n";

}  // namespace

bool MakeSampleTables(const std::string& connectionString) {
  std::unique_ptr<db::Library> library = db::MakeOdbcLibrary(nullptr);
  if (!library->Start()) return false;
  const db::ConnectionHandle connection = library->Connect(connectionString);
  bool done = connection != db::ConnectionHandle::None;
  for (const std::string& sql : kTables) {
    if (!done) break;
    db::StatementHandle statement = db::StatementHandle::None;
    if (library->Prepare(connection, sql)) statement = library->Execute(connection);
    done = statement != db::StatementHandle::None;
    if (done) library->Close(statement);
  }
  if (!done) std::fprintf(stderr, "sample tables: %s\n", library->LastErrorText().c_str());
  if (connection != db::ConnectionHandle::None) library->Disconnect(connection);
  library->Shutdown();
  return done;
}

void WriteSampleFiles(const std::filesystem::path& directory) {
  LibraryWriter library(LibraryType::Reports, 64);
  WriteInvoices(library.Object("Invoices"));
  WriteLabels(library.Object("Labels"));
  WriteLetter(library.Object("Letter"));
  library.Write(directory / "samples.zl6");
  std::ofstream(directory / "LETTERS.TXT", std::ios::binary) << kLetters;
}

}  // namespace zdk
