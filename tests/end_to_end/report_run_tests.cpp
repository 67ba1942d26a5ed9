// A whole report run as a scheduler starts it: a control file names the library, the report and a
// text file as the destination; the runtime reads the rows from a real database, prints the bands
// into the text file, and says in the status file how the job went.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/database/vqlib.h"
#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

namespace fs = std::filesystem;
using test::DatabaseWriter;
using test::ReportWriter;
using test::StatusValue;

constexpr std::uint16_t kNeededText = 0x8000;
constexpr std::uint16_t kNeededNumber = 0x8004;
constexpr std::uint16_t kTotalNumber = 0x8084;
constexpr std::uint16_t kDerivedNumber = 0x8006;
// A formula's number that uses the page number says so in its kind.
constexpr std::uint16_t kPageNumberFormula = 0x888C;
// The attributes of an object that stands in its own column instead of following the one before.
const std::string kOwnColumn("\x02\x00\x00", 3);

class ReportRun : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    table_ = TestTableName("zdk_rr_");
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + table_);
    database.Run("CREATE TABLE " + table_ +
                 " (REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer)");
  }

  void Insert(std::string_view values) {
    DatabaseWriter(GetParam()).Run("INSERT INTO " + table_ + " VALUES " + std::string(values));
  }

  // Writes the library with its one report, and the job that runs it into OUT.TXT, or into
  // `output` when one is given. With `ownStatement` the report reads that statement's rows in
  // place of the table's.
  void WriteJob(const std::function<void(ReportWriter&)>& describe,
                std::string_view destination = "RI_PRINTER=T\r\n", std::string output = {},
                std::string_view ownStatement = {}) {
    LibraryWriter library(LibraryType::Reports, 32);
    // Objects are placed by character column, as reports of this version store them.
    ReportWriter report(library.Object("SALES"), 7, 0);
    if (ownStatement.empty()) {
      report.Master(table_);
    } else {
      report.Record(RecordType::UserSql, ownStatement).Master("");
    }
    // A letter page without margins, ten characters to the inch and six lines.
    report.PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    describe(report);
    report.End();
    library.Write(installation_.Work() + "/sales.zl6");
    test::WriteTextFile(
        installation_.Work() + "/job.ini",
        "RI_LIBRARY=" + installation_.Work() +
            "/sales.zl6\r\n"
            "RI_REPORT=SALES\r\n"
            "RI_DSOURCE=" +
            std::string(GetParam().source) + "\r\n" + std::string(destination) +
            "RI_OUTFILE=" + (output.empty() ? installation_.Work() + "/OUT" : output) + "\r\n");
  }

  // The reports' login: the server wants it, SQLite takes no notice of it. The switches may come
  // before or after the control file.
  enum class Login { BeforeControlFile, AfterControlFile };
  test::ProgramResult Run(Login login = Login::BeforeControlFile) const {
    std::vector<std::string> arguments = {"/U" + std::string(kTestUser),
                                          "/P" + std::string(kTestPassword)};
    arguments.insert(login == Login::BeforeControlFile ? arguments.end() : arguments.begin(),
                     "/TTjob.ini");
    return installation_.Run(arguments, {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
                                         "ODBCINI=" + std::string(std::getenv("ODBCINI"))});
  }

  std::string Status() const {
    return test::ReadTextFile(installation_.Work() + "/zdkrun.out").value_or("no status file");
  }
  std::string Output() const {
    return test::ReadTextFile(installation_.Work() + "/OUT.TXT").value_or("no output file");
  }

  void ExpectOneGoodPage() const {
    const std::string status = Status();
    EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;
    EXPECT_EQ(StatusValue(status, "RO_REPORTS"), "1") << status;
    EXPECT_EQ(StatusValue(status, "RO_PAGES"), "1") << status;
  }

  test::Installation installation_;
  std::string table_;
};

// A letter page of 11 inches at six lines to the inch has 66 lines, every one of them written.
std::string Page(const std::vector<std::string>& lines) {
  constexpr std::size_t kPageLines = 66;
  std::string text;
  for (std::size_t i = 0; i < kPageLines; ++i) text += (i < lines.size() ? lines[i] : "") + "\r\n";
  return text;
}

TEST_P(ReportRun, PrintsTheRowOfTheTableUnderThePageHeader) {
  Insert("('WEST', 'Ames', 120)");
  WriteJob([](ReportWriter& r) {
    r.Column("CUSTOMER", {.id = 1, .kind = kNeededText, .line = 1, .position = 4, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT", {.id = 2, .kind = kNeededNumber, .line = 1, .position = 14, .width = 6})
        .Attributes(kOwnColumn)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail})
        .Text(0, 0, "Sales")
        .Attributes(kOwnColumn)
        .Text(1, 22, "|")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOneGoodPage();
  // The customer starts in column 4; the amount, a number, ends in the last of its six columns
  // from 14 to 19; the bar stands in column 22.
  EXPECT_EQ(Output(), Page({"Sales", "    Ames" + std::string(9, ' ') + "120  |"}));
}

// A report may bring its own statement in place of its master table: here a report view that
// names its columns, with a marker that takes the job's value.
TEST_P(ReportRun, AReportsOwnStatementNamesItsColumnsAndTakesTheJobsValues) {
  Insert("('WEST', 'Ames', 120), ('EAST', 'Cole', 75), ('NORTH', 'Bell', 30)");
  WriteJob(
      [](ReportWriter& r) {
        r.Column("Name", {.id = 1, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
            .Attributes(kOwnColumn)
            .Column("Amount",
                    {.id = 2, .kind = kNeededNumber, .line = 0, .position = 10, .width = 6})
            .Attributes(kOwnColumn)
            .Record(RecordType::PrintDetails, "\x02")
            .Bands({Band::Detail});
      },
      "RI_PRINTER=T\r\nRI_REPLACE=<<50>>\r\n", {},
      "define reportview sold (Name, Amount) as select CUSTOMER, AMOUNT from " + table_ +
          " where AMOUNT > <<0>> order by CUSTOMER");
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOneGoodPage();
  EXPECT_EQ(Output(), Page({"Ames         120", "Cole          75"}));
}

// Where a report cannot go, the job ends with the reason, and its status is never that of a report
// that completed: no display for the preview, no such printer, a PDF file that cannot be made or
// cannot be filled.
TEST_P(ReportRun, EndsTheJobWithTheReasonWhenItsPagesCannotBeShownOrPrinted) {
  Insert("('WEST', 'Ames', 120)");
  struct Case {
    std::string destination;
    std::string message;
    std::string output;
  };
  const std::string pdf = "RI_PRINTER=P\r\nRI_WPTR=PDF\r\n";
  const Case cases[] = {
      {"RI_PRINTER=D\r\n", "there is no display to show it on"},
      {"RI_PRINTER=P\r\nRI_WPTR=No Such Printer\r\n", "No installed printer matches"},
      {pdf, "Cannot create or open the file /nonexistent-folder/OUT.PDF",
       "/nonexistent-folder/OUT.PDF"},
      {pdf, "could not be written to /dev/full", "/dev/full"},
  };
  for (const Case& each : cases) {
    WriteJob(
        [](ReportWriter& r) {
          r.Record(RecordType::PrintDetails, "\x02").Bands({Band::Detail}).Text(0, 0, "Sales");
        },
        each.destination, each.output);
    const test::ProgramResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    const std::string status = Status();
    EXPECT_NE(StatusValue(status, "RO_ECODE"), "N") << status;
    EXPECT_NE(StatusValue(status, "RO_EMSG").find(each.message), std::string::npos) << status;
  }
}

// Right-aligned to end in column `last` of a line that already holds `line`.
std::string EndingIn(std::string line, std::size_t last, std::string_view figure) {
  line.resize(last + 1 - figure.size(), ' ');
  return line + std::string(figure);
}

// The columns of the sales table as the region reports place them: the region on the region's
// header (line 1), the customer and the amount on the detail (line 2).
constexpr int kRegion = 1;
constexpr int kCustomer = 2;
constexpr int kAmount = 3;

ReportWriter& SalesColumns(ReportWriter& r) {
  return r
      .Column("REGION", {.id = kRegion, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
      .Attributes(kOwnColumn)
      .Column("CUSTOMER",
              {.id = kCustomer, .kind = kNeededText, .line = 2, .position = 4, .width = 10})
      .Attributes(kOwnColumn)
      .Column("AMOUNT",
              {.id = kAmount, .kind = kNeededNumber, .line = 2, .position = 14, .width = 6})
      .Attributes(kOwnColumn);
}

TEST_P(ReportRun, PrintsEachRegionUnderItsHeaderInTheOrderOfItsSortKeys) {
  Insert("('WEST', 'Ames', 120)");
  Insert("('EAST', 'Cole', 75)");
  Insert("('WEST', 'Bell', 30)");
  Insert("('EAST', 'Dunn', 200)");
  WriteJob([&](ReportWriter& r) {
    // Lines: 0 page header, 1 region header, 2 detail, 3 region footer, 4 report footer.
    SalesColumns(r)
        .Sort(0, kRegion)
        .Sort(1, kAmount, false)
        .Group(0, kRegion)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, GroupFooter(0), Band::ReportFooter})
        .Text(0, 0, "Sales")
        .Attributes(kOwnColumn)
        .Text(3, 0, "End of region")
        .Attributes(kOwnColumn)
        .Text(4, 0, "End of report")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOneGoodPage();
  // Regions ascending, and within each the larger amounts first.
  EXPECT_EQ(Output(), Page({
                          "Sales",
                          "EAST",
                          EndingIn("    Dunn", 19, "200"),
                          EndingIn("    Cole", 19, "75"),
                          "End of region",
                          "WEST",
                          EndingIn("    Ames", 19, "120"),
                          EndingIn("    Bell", 19, "30"),
                          "End of region",
                          "End of report",
                      }));
}

// A sort key that only the runtime can compute leaves the statement without an order: the runtime
// sorts the records itself, here in a pool so small that the sort spills to several run files and
// merges them, and none of its files is left behind.
TEST_P(ReportRun, SortsByAKeyThatOnlyTheRuntimeComputesAndKeepsTheGroupsWhole) {
  // In byte order the capitals would come first; by their upper case they mix.
  Insert(
      "('WEST', 'cole', 40), ('EAST', 'Bell', 75), ('WEST', 'Ames', 120), ('EAST', 'adams', 10),"
      "('EAST', 'bell', 200), ('WEST', 'Dunn', 5), ('EAST', 'Cruz', 60), ('WEST', 'baker', 90),"
      "('EAST', 'ADAMS', 30), ('WEST', 'egan', 15), ('EAST', 'dale', 25), ('WEST', 'Ford', 70)");
  test::WriteTextFile((installation_.Bin() / "ZDK.INI").string(),
                      "[Special]\r\nSortPoolSize=200\r\n");
  // The order and the sums the report must reach, as the database itself finds them.
  DatabaseWriter database(GetParam());
  const std::vector<std::string> rows =
      database.Rows("SELECT REGION, CUSTOMER, UPPER(CUSTOMER), AMOUNT FROM " + table_ +
                    " ORDER BY REGION, UPPER(CUSTOMER), AMOUNT DESC");
  const std::vector<std::string> sums = database.Rows("SELECT REGION, SUM(AMOUNT) FROM " + table_ +
                                                      " GROUP BY REGION ORDER BY REGION");
  ASSERT_EQ(rows.size(), 12u);
  ASSERT_EQ(sums, (std::vector<std::string>{"EAST 400", "WEST 340"}));

  constexpr int kCustomerKey = 4;
  constexpr int kRegionSum = 5;
  constexpr int kRegionAhead = 6;
  constexpr std::uint16_t kCalculatedText = 0x8088;
  constexpr std::uint8_t kLookAhead = 0x10;
  // Once with the region's sum in its footer only, and once with it also in the region's header,
  // computed in a pass before the output, which reads the records in the sorted order too.
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "with the sum computed ahead" : "with the sum in the footer");
    WriteJob([&](ReportWriter& r) {
      // Lines: 0 page header, 1 region header, 2 detail, 3 region footer, 4 report footer.
      SalesColumns(r)
          .Calculated(
              "CUSTOMER_KEY", "UPPER(CUSTOMER)",
              {.id = kCustomerKey, .kind = kCalculatedText, .line = 2, .position = 22, .width = 10})
          .Attributes(kOwnColumn)
          .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
                 {.id = kRegionSum, .kind = kTotalNumber, .line = 3, .position = 14, .width = 6})
          .Attributes(kOwnColumn);
      if (ahead) {
        r.Total("REGION_AHEAD", kAmount, TotalKind::Sum, 0,
                {.id = kRegionAhead,
                 .kind = kTotalNumber,
                 .flags = kLookAhead,
                 .line = 1,
                 .position = 14,
                 .width = 6})
            .Attributes(kOwnColumn);
      }
      r.Sort(0, kRegion)
          .Sort(1, kCustomerKey)
          .Sort(2, kAmount, false)
          .Group(0, kRegion)
          .Record(RecordType::PrintDetails, "\x02")
          .Bands(
              {Band::PageHeader, GroupHeader(0), Band::Detail, GroupFooter(0), Band::ReportFooter})
          .Text(0, 0, "Sales")
          .Attributes(kOwnColumn)
          .Text(3, 0, "Region total")
          .Attributes(kOwnColumn)
          .Text(4, 0, "End of report")
          .Attributes(kOwnColumn);
    });
    std::vector<std::string> expected = {"Sales"};
    std::string region;
    std::size_t sum = 0;
    const auto regionSum = [&] { return sums[sum].substr(region.size() + 1); };
    for (const std::string& row : rows) {
      std::istringstream fields(row);
      std::string rowRegion, customer, key, amount;
      fields >> rowRegion >> customer >> key >> amount;
      if (rowRegion != region) {
        if (!region.empty()) {
          expected.push_back(EndingIn("Region total", 19, regionSum()));
          ++sum;
        }
        region = rowRegion;
        expected.push_back(ahead ? EndingIn(region, 19, regionSum()) : region);
      }
      // The key starts in column 22, after the amount.
      std::string detail = EndingIn("    " + customer, 19, amount);
      detail.resize(22, ' ');
      expected.push_back(detail + key);
    }
    expected.push_back(EndingIn("Region total", 19, regionSum()));
    expected.push_back("End of report");

    const test::ProgramResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    ExpectOneGoodPage();
    EXPECT_EQ(Output(), Page(expected));
    for (const auto& left : fs::directory_iterator(installation_.Temp())) {
      ADD_FAILURE() << "left behind: " << left.path();
    }
  }
}

TEST_P(ReportRun, PrintsEachRegionsSumInItsFooterAndTheGrandTotalAtTheEnd) {
  Insert("('WEST', 'Ames', 120)");
  Insert("('EAST', 'Cole', 75)");
  Insert("('WEST', 'Bell', 30)");
  Insert("('EAST', 'Dunn', 200)");
  Insert("('NORTH', 'Egan', 5)");
  // The figures the report must reach, as the database itself adds them up.
  DatabaseWriter database(GetParam());
  ASSERT_EQ(database.Rows("SELECT REGION, SUM(AMOUNT) FROM " + table_ +
                          " GROUP BY REGION ORDER BY REGION"),
            (std::vector<std::string>{"EAST 275", "NORTH 5", "WEST 150"}));
  ASSERT_EQ(database.Rows("SELECT SUM(AMOUNT) FROM " + table_), std::vector<std::string>{"430"});

  constexpr int kRegionSum = 4;
  constexpr int kGrandTotal = 5;
  constexpr int kPage = 6;
  constexpr int kRunningSum = 7;
  WriteJob([&](ReportWriter& r) {
    // Lines: 0 page header, 1 region header, 2 detail, 3 region footer, 4 report footer. The
    // detail shows the region's sum so far as well, in columns 22 to 27.
    SalesColumns(r)
        .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
               {.id = kRegionSum, .kind = kTotalNumber, .line = 3, .position = 14, .width = 6})
        .Attributes(kOwnColumn)
        .Total("GRAND_TOTAL", kAmount, TotalKind::Sum, kReportLevel,
               {.id = kGrandTotal, .kind = kTotalNumber, .line = 4, .position = 13, .width = 7})
        .Attributes(kOwnColumn)
        .Calculated(
            "PAGE", "PAGENO()",
            {.id = kPage, .kind = kPageNumberFormula, .line = 0, .position = 25, .width = 3})
        .Attributes(kOwnColumn)
        .Derived(kRegionSum,
                 {.id = kRunningSum, .kind = kDerivedNumber, .line = 2, .position = 22, .width = 6})
        .Attributes(kOwnColumn)
        .Sort(0, kRegion)
        .Sort(1, kAmount, false)
        .Group(0, kRegion)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, GroupFooter(0), Band::ReportFooter})
        .Text(0, 0, "Sales")
        .Attributes(kOwnColumn)
        .Text(0, 20, "Page")
        .Attributes(kOwnColumn)
        .Text(3, 0, "Region total")
        .Attributes(kOwnColumn)
        .Text(4, 0, "Grand total")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run(Login::AfterControlFile);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOneGoodPage();
  // Each figure ends in the last column of its field: amounts, region sums and the grand total
  // in 19, the sum so far and the page number in 27.
  const auto detail = [](std::string_view customer, std::string_view amount,
                         std::string_view sumSoFar) {
    return EndingIn(EndingIn("    " + std::string(customer), 19, amount), 27, sumSoFar);
  };
  EXPECT_EQ(Output(), Page({
                          EndingIn("Sales" + std::string(15, ' ') + "Page", 27, "1"),
                          "EAST",
                          detail("Dunn", "200", "200"),
                          detail("Cole", "75", "275"),
                          EndingIn("Region total", 19, "275"),
                          "NORTH",
                          detail("Egan", "5", "5"),
                          EndingIn("Region total", 19, "5"),
                          "WEST",
                          detail("Ames", "120", "120"),
                          detail("Bell", "30", "150"),
                          EndingIn("Region total", 19, "150"),
                          EndingIn("Grand total", 19, "430"),
                      }));
}

// Seventy rows fill the 65 lines under the header of page 1 and go on on page 2, whose header
// shows the new page number.
TEST_P(ReportRun, EachPageHeaderShowsItsOwnPageNumber) {
  constexpr int kRows = 70;
  std::string values;
  for (int i = 1; i <= kRows; ++i) {
    values += (i > 1 ? ", " : "") + std::string("('WEST', 'C") + std::to_string(i) + "', " +
              std::to_string(i) + ")";
  }
  Insert(values);
  constexpr int kAmount = 1;
  constexpr int kPage = 2;
  WriteJob([&](ReportWriter& r) {
    r.Column("AMOUNT", {.id = kAmount, .kind = kNeededNumber, .line = 1, .position = 0, .width = 4})
        .Attributes(kOwnColumn)
        .Calculated("PAGE", "PAGENO()",
                    {.id = kPage, .kind = kPageNumberFormula, .line = 0, .position = 5, .width = 3})
        .Attributes(kOwnColumn)
        .Sort(0, kAmount)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail})
        .Text(0, 0, "Page")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;
  EXPECT_EQ(StatusValue(status, "RO_PAGES"), "2") << status;
  constexpr int kLinesUnderHeader = 65;
  std::vector<std::string> first = {EndingIn("Page", 7, "1")};
  std::vector<std::string> second = {EndingIn("Page", 7, "2")};
  for (int i = 1; i <= kRows; ++i)
    (i <= kLinesUnderHeader ? first : second).push_back(EndingIn("", 3, std::to_string(i)));
  EXPECT_EQ(Output(), Page(first) + Page(second));
}

TEST_P(ReportRun, AParameterLeftToThePersonAtTheScreenEndsARunWithoutADisplay) {
  Insert("('WEST', 'Ames', 120)");
  WriteJob([](ReportWriter& r) {
    r.Column("CUSTOMER", {.id = 1, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Bands({Band::Detail});
  });
  const std::string job = test::ReadTextFile(installation_.Work() + "/job.ini").value_or("");
  test::WriteTextFile(installation_.Work() + "/job.ini", job + "REGION=?Which region\r\n");
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "R") << status;
  EXPECT_EQ(StatusValue(status, "RO_EMSG"),
            "The job shows the dialog \"Report Parameter\", but there is no display on which "
            "anybody could answer it.")
      << status;
  EXPECT_EQ(Output(), "no output file");
}

// A formula that reads PREVIOUS of a column that only the detail shows: the column keeps the
// record before beside its own value, with nothing else asking for it.
TEST_P(ReportRun, AFormulaOnThePreviousRecordSeesTheRecordBefore) {
  Insert("('WEST', 'Ames', 30), ('EAST', 'Cole', 5), ('WEST', 'Bell', 12)");
  constexpr int kAmount = 1;
  constexpr int kChange = 2;
  constexpr std::uint16_t kNumberOnPrevious = 0x808D;
  WriteJob([&](ReportWriter& r) {
    r.Column("AMOUNT", {.id = kAmount, .kind = kNeededNumber, .line = 0, .position = 0, .width = 4})
        .Attributes(kOwnColumn)
        .Calculated(
            "CHANGE", "IIF(RECNO() = 1, 0, AMOUNT - PREVIOUS(AMOUNT))",
            {.id = kChange, .kind = kNumberOnPrevious, .line = 0, .position = 5, .width = 4})
        .Attributes(kOwnColumn)
        .Sort(0, kAmount)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOneGoodPage();
  // 5, 12 and 30 in order: each change from the amount before it.
  EXPECT_EQ(Output(),
            Page({EndingIn(EndingIn("", 3, "5"), 8, "0"), EndingIn(EndingIn("", 3, "12"), 8, "7"),
                  EndingIn(EndingIn("", 3, "30"), 8, "18")}));
}

// A key that no data source computes is sorted by the runtime in memory of the size that ZDK.INI
// gives it; the records come out in the key's order, and a pool too small for one is refused.
TEST_P(ReportRun, TheRuntimesOwnSortTakesItsMemoryFromTheSettings) {
  Insert("('WEST', 'Zed, Ames', 30), ('EAST', 'Ann, Cole', 5), ('WEST', 'Bo, Bell', 12)");
  constexpr int kCustomer = 1;
  constexpr int kFirstNameFirst = 2;
  constexpr std::uint16_t kTextFormula = 0x8088;
  WriteJob([&](ReportWriter& r) {
    r.Column("CUSTOMER",
             {.id = kCustomer, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Calculated(
            "FIRST_NAME_FIRST", "FLIP(CUSTOMER, ',')",
            {.id = kFirstNameFirst, .kind = kTextFormula, .line = 0, .position = 11, .width = 10})
        .Attributes(kOwnColumn)
        .Sort(0, kFirstNameFirst)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
  });
  const test::ProgramResult sorted = Run();
  EXPECT_EQ(sorted.exitCode, 0) << sorted.standardError;
  // By the names with the family name first, not as the table holds them.
  EXPECT_EQ(Output(), Page({"Zed, Ames  Ames Zed", "Bo, Bell   Bell Bo", "Ann, Cole  Cole Ann"}));

  test::WriteTextFile((installation_.Bin() / "ZDK.INI").string(),
                      "[Special]\r\nSortPoolSize=20\r\n");
  const test::ProgramResult refused = Run();
  EXPECT_NE(StatusValue(Status(), "RO_ECODE"), "N") << Status();
  EXPECT_NE(refused.standardError.find("SortPoolSize"), std::string::npos) << refused.standardError;
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, ReportRun, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
