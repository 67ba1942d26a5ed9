// Whole runs that export a report's records: a control file asks for an xBase table or a
// worksheet, the runtime reads the rows from a real database and writes the file, and readers of
// those formats that we did not write read it back. Every expected value comes from the database.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/program_output.h"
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
const std::string kOwnColumn("\x02\x00\x00", 3);

constexpr int kRegion = 1;
constexpr int kCustomer = 2;
constexpr int kAmount = 3;
constexpr int kRegionSum = 4;

// The words of a row that the database gave, split at its blanks.
std::vector<std::string> Words(const std::string& row) {
  std::istringstream in(row);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string PadRight(std::string text, std::size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

class DataExport : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    table_ = TestTableName("zdk_dx_");
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + table_);
    database.Run("CREATE TABLE " + table_ +
                 " (REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer)");
    database.Run("INSERT INTO " + table_ +
                 " VALUES ('WEST', 'Ames', 120), ('EAST', 'Cole', 75), ('WEST', 'Bell', 30),"
                 " ('EAST', 'Dunn', 200), ('NORTH', 'Egan', 5)");
  }

  std::vector<std::string> Rows(const std::string& sql) const {
    return DatabaseWriter(GetParam()).Rows(sql);
  }

  // Writes the library with its one report, and the job that exports it to OUT.
  void WriteJob(char destination, const std::function<void(ReportWriter&)>& describe) {
    WriteJob(std::string(1, destination), describe);
  }
  void WriteJob(const std::string& destination,
                const std::function<void(ReportWriter&)>& describe) {
    LibraryWriter library(LibraryType::Reports, 32);
    ReportWriter report(library.Object("SALES"), 7, 0);
    report.Master(table_).PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    describe(report);
    report.End();
    library.Write(installation_.Work() + "/sales.zl6");
    test::WriteTextFile(installation_.Work() + "/job.ini",
                        "RI_LIBRARY=" + installation_.Work() + "/sales.zl6\r\nRI_REPORT=SALES\r\n" +
                            "RI_DSOURCE=" + std::string(GetParam().source) + "\r\nRI_PRINTER=" +
                            destination + "\r\nRI_OUTFILE=" + installation_.Work() + "/OUT\r\n");
  }

  void Run(std::vector<std::string> environment = {}) const {
    environment.push_back("ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")));
    environment.push_back("ODBCINI=" + std::string(std::getenv("ODBCINI")));
    const test::ProgramResult result = installation_.Run(
        {"/U" + std::string(kTestUser), "/P" + std::string(kTestPassword), "/TTjob.ini"},
        environment);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
  }

  std::string Status() const {
    return test::ReadTextFile(installation_.Work() + "/zdkrun.out").value_or("no status file");
  }
  std::string Out(std::string_view extension) const {
    return installation_.Work() + "/OUT." + std::string(extension);
  }

  test::Installation installation_;
  std::string table_;
};

// The customers in the order of their amounts, largest first, one record each; the region on the
// group header is not in the exported band.
TEST_P(DataExport, WritesEachDetailAsARecordOfAnXbaseTable) {
  WriteJob('X', [](ReportWriter& r) {
    r.Column("REGION", {.id = kRegion, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("CUSTOMER",
                {.id = kCustomer, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT",
                {.id = kAmount, .kind = kNeededNumber, .line = 1, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Sort(0, kAmount, false)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail});
  });
  Run();
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;

  std::string expected =
      "Field 0: Type=C/String, Title=`CUSTOMER', Width=10, Decimals=0\n"
      "Field 1: Type=N/Integer, Title=`AMOUNT', Width=6, Decimals=0\n";
  const std::vector<std::string> rows =
      Rows("SELECT CUSTOMER, AMOUNT FROM " + table_ + " ORDER BY AMOUNT DESC");
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> row = Words(rows[i]);
    // The reader shows a number from its first digit, padded to the column's width.
    expected += "\nRecord: " + std::to_string(i) + "\nCUSTOMER: " + PadRight(row[0], 10) +
                "\nAMOUNT: " + PadRight(row[1], 6) + "\n";
  }
  EXPECT_EQ(test::ProgramOutput("dbfdump", {"-h", "-m", "-r", Out("DBF")}), expected + "\n");
}

// A detail of three lines: one with only a text, which must not end the record before it began,
// the customer, and the amount on a line that shows only amounts above 100. Its amount is still
// stored, blank, so that no column shifts.
TEST_P(DataExport, StoresTheFieldsOfAHiddenLineBlank) {
  constexpr int kBig = 5;
  constexpr std::uint16_t kLogicalFormula = 0x8188;
  WriteJob('X', [](ReportWriter& r) {
    r.Calculated("BIG", "AMOUNT > 100",
                 {.id = kBig, .kind = kLogicalFormula, .line = 0, .position = 0, .width = 1})
        .Attributes(kOwnColumn)
        .Column("CUSTOMER",
                {.id = kCustomer, .kind = kNeededText, .line = 2, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT",
                {.id = kAmount, .kind = kNeededNumber, .line = 3, .position = 0, .width = 6})
        .Attributes(kOwnColumn)
        .Sort(0, kCustomer)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail, Band::Detail, Band::Detail})
        .LineCondition(3, kBig)
        .Text(1, 0, "Customer")
        .Attributes(kOwnColumn);
  });
  Run();
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;

  std::string expected =
      "Field 0: Type=C/String, Title=`CUSTOMER', Width=10, Decimals=0\n"
      "Field 1: Type=N/Integer, Title=`AMOUNT', Width=6, Decimals=0\n";
  const std::vector<std::string> rows = Rows(
      "SELECT CUSTOMER, CASE WHEN AMOUNT > 100 THEN AMOUNT"
      " ELSE 0 END FROM " +
      table_ + " ORDER BY CUSTOMER");
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> row = Words(rows[i]);
    const std::string amount = row[1] == "0" ? "" : row[1];
    expected += "\nRecord: " + std::to_string(i) + "\nCUSTOMER: " + PadRight(row[0], 10) +
                "\nAMOUNT: " + PadRight(amount, 6) + "\n";
  }
  EXPECT_EQ(test::ProgramOutput("dbfdump", {"-h", "-m", "-r", Out("DBF")}), expected + "\n");
}

// Exported at the region footer: one row for each region, with the sum of its amounts.
TEST_P(DataExport, WritesEachGroupFooterAsARowOfAWorksheet) {
  WriteJob('W', [](ReportWriter& r) {
    r.Column("REGION", {.id = kRegion, .kind = kNeededText, .line = 2, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("CUSTOMER",
                {.id = kCustomer, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT",
                {.id = kAmount, .kind = kNeededNumber, .line = 1, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
               {.id = kRegionSum, .kind = kTotalNumber, .line = 2, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Sort(0, kRegion)
        .Group(0, kRegion)
        .Record(RecordType::PrintDetails, "\x02")
        .Record(RecordType::WorksheetExport,
                std::string{'\x02', static_cast<char>(GroupFooter(0))} + "STORED.WKS")
        .Bands({GroupHeader(0), Band::Detail, GroupFooter(0)});
  });
  Run();
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;

  std::string expected = "Col1,Col2\n\"REGION\",\"REGION_SUM\"\n";
  const std::vector<std::string> rows =
      Rows("SELECT REGION, SUM(AMOUNT) FROM " + table_ + " GROUP BY REGION ORDER BY REGION");
  ASSERT_EQ(rows.size(), 3u);
  for (const std::string& line : rows) {
    const std::vector<std::string> row = Words(line);
    expected += "\"" + row[0] + "\",\"" + row[1] + "\"\n";
  }
  EXPECT_EQ(test::ProgramOutput("wks2csv", {Out("WKS")}), expected + "\n");
  EXPECT_FALSE(fs::exists(installation_.Work() + "/STORED.WKS"));
}

// Exported at the report footer: one row, with the grand total and the number of customers.
TEST_P(DataExport, WritesTheReportFooterAsTheOneRowOfAWorksheet) {
  constexpr int kGrandTotal = 5;
  constexpr int kCount = 6;
  WriteJob('W', [](ReportWriter& r) {
    r.Column("AMOUNT", {.id = kAmount, .kind = kNeededNumber, .line = 0, .position = 0, .width = 6})
        .Attributes(kOwnColumn)
        .Total("GRAND_TOTAL", kAmount, TotalKind::Sum, kReportLevel,
               {.id = kGrandTotal, .kind = kTotalNumber, .line = 1, .position = 0, .width = 8})
        .Attributes(kOwnColumn)
        .Total("CUSTOMERS", kAmount, TotalKind::Count, kReportLevel,
               {.id = kCount, .kind = kTotalNumber, .line = 1, .position = 10, .width = 4})
        .Attributes(kOwnColumn)
        .Record(RecordType::PrintDetails, "\x02")
        .Record(RecordType::WorksheetExport,
                std::string{'\x02', static_cast<char>(Band::ReportFooter)})
        .Bands({Band::Detail, Band::ReportFooter});
  });
  Run();
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;
  const std::vector<std::string> row =
      Words(Rows("SELECT SUM(AMOUNT), COUNT(*) FROM " + table_)[0]);
  EXPECT_EQ(test::ProgramOutput("wks2csv", {Out("WKS")}),
            "Col1,Col2\n\"GRAND_TOTAL\",\"CUSTOMERS\"\n\"" + row[0] + "\",\"" + row[1] + "\"\n\n");
}

// The report footer has no fields, so there is nothing to export; the job says so.
TEST_P(DataExport, ABandWithoutFieldsEndsTheJobWithItsMessage) {
  WriteJob('X', [](ReportWriter& r) {
    r.Column("CUSTOMER",
             {.id = kCustomer, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Record(RecordType::PrintDetails, "\x02")
        .Record(RecordType::XbaseExport, std::string{'\x01', static_cast<char>(Band::ReportFooter)})
        .Bands({Band::Detail, Band::ReportFooter})
        .Text(1, 0, "End")
        .Attributes(kOwnColumn);
  });
  Run();
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "R") << status;
  EXPECT_EQ(StatusValue(status, "RO_EMSG"), "The band to be exported has no fields.") << status;
}

// An export type of ZDK.INI named by RI_PRINTER: its library lists the fields, chooses the amount
// and the customer, in that order, and has them exported to the output file as an xBase table.
TEST_P(DataExport, AnExportTypeChoosesTheFieldsThatItsLibraryExports) {
  const std::string library = std::string(ZDK_MODULE_FIXTURE_DIR) + "/export_library.so";
  test::WriteTextFile((installation_.Bin() / "ZDK.INI").string(),
                      "[Export]\r\nExport1=Ledger," + library + "\r\n");
  WriteJob("LEDGER", [](ReportWriter& r) {
    r.Column("CUSTOMER",
             {.id = kCustomer, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT",
                {.id = kAmount, .kind = kNeededNumber, .line = 0, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Sort(0, kCustomer)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
  });
  const std::string log = installation_.Work() + "/calls.log";
  Run({"ZDK_EXPORT_LOG=" + log, "ZDK_EXPORT_PLAN=xbase"});
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;
  // Every column of the table is offered, under the table's alias, in the table's order; the
  // server may give a column that no report record names in lower case.
  std::string calls = test::ReadTextFile(log).value_or("");
  std::transform(calls.begin(), calls.end(), calls.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::size_t aliasAt = calls.find("\nfield ") + 7;
  const std::string alias = calls.substr(aliasAt, calls.find('.', aliasAt) - aliasAt);
  EXPECT_EQ(alias.rfind("zdk_dx", 0), 0u) << alias;
  EXPECT_EQ(calls, "runtime ledger 0\ncallbacks 13\nbad handle 1005\nno field chosen 1003\nfield " +
                       alias + ".region 0\nfield " + alias + ".customer 1\nfield " + alias +
                       ".amount 2\nend 1\nafter end 1\nunknown field 1004\nexport 0\n");

  std::string expected =
      "Field 0: Type=N/Integer, Title=`AMOUNT', Width=6, Decimals=0\n"
      "Field 1: Type=C/String, Title=`CUSTOMER', Width=10, Decimals=0\n";
  const std::vector<std::string> rows =
      Rows("SELECT AMOUNT, CUSTOMER FROM " + table_ + " ORDER BY CUSTOMER");
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> row = Words(rows[i]);
    expected += "\nRecord: " + std::to_string(i) + "\nAMOUNT: " + PadRight(row[0], 6) +
                "\nCUSTOMER: " + PadRight(row[1], 10) + "\n";
  }
  EXPECT_EQ(test::ProgramOutput("dbfdump", {"-h", "-m", "-r", Out("DBF")}), expected + "\n");
}

// A summary: the library groups by the region and asks for the sum and the count of the amounts;
// each region becomes one record, sorted by the region.
TEST_P(DataExport, AnExportTypeExportsASummaryOfEachGroup) {
  const std::string library = std::string(ZDK_MODULE_FIXTURE_DIR) + "/export_library.so";
  test::WriteTextFile((installation_.Bin() / "ZDK.INI").string(),
                      "[Export]\r\nExport1=Ledger," + library + "\r\n");
  WriteJob("Ledger", [](ReportWriter& r) {
    r.Column("CUSTOMER",
             {.id = kCustomer, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT",
                {.id = kAmount, .kind = kNeededNumber, .line = 0, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Column("REGION",
                {.id = kRegion, .kind = kNeededText, .line = 0, .position = 20, .width = 8})
        .Attributes(kOwnColumn)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
  });
  Run({"ZDK_EXPORT_PLAN=summary"});
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;

  // A sum is one character wider than its field, a count three characters.
  std::string expected =
      "Field 0: Type=C/String, Title=`REGION', Width=8, Decimals=0\n"
      "Field 1: Type=N/Integer, Title=`AMOUNT_SUM', Width=7, Decimals=0\n"
      "Field 2: Type=N/Integer, Title=`AMOUNT_CNT', Width=3, Decimals=0\n";
  const std::vector<std::string> rows = Rows("SELECT REGION, SUM(AMOUNT), COUNT(*) FROM " + table_ +
                                             " GROUP BY REGION ORDER BY REGION");
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> row = Words(rows[i]);
    expected += "\nRecord: " + std::to_string(i) + "\nREGION: " + PadRight(row[0], 8) +
                "\nAMOUNT_SUM: " + PadRight(row[1], 7) + "\nAMOUNT_CNT: " + PadRight(row[2], 3) +
                "\n";
  }
  EXPECT_EQ(test::ProgramOutput("dbfdump", {"-h", "-m", "-r", Out("DBF")}), expected + "\n");
}

// A library may ask for a text file too: one line for each record, the chosen fields side by side.
TEST_P(DataExport, AnExportTypeMayExportText) {
  const std::string library = std::string(ZDK_MODULE_FIXTURE_DIR) + "/export_library.so";
  test::WriteTextFile((installation_.Bin() / "ZDK.INI").string(),
                      "[Export]\r\nExport1=Ledger," + library + "\r\n");
  WriteJob("Ledger", [](ReportWriter& r) {
    r.Column("REGION", {.id = kRegion, .kind = kNeededText, .line = 0, .position = 0, .width = 8})
        .Attributes(kOwnColumn)
        .Column("CUSTOMER",
                {.id = kCustomer, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT",
                {.id = kAmount, .kind = kNeededNumber, .line = 1, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Sort(0, kAmount)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail});
  });
  Run({"ZDK_EXPORT_PLAN=text"});
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;

  std::vector<std::string> lines;
  std::istringstream text(test::ReadTextFile(Out("TXT")).value_or(""));
  for (std::string line; std::getline(text, line);) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    lines.push_back(words[0] + (words.size() > 1 ? " " + words[1] : ""));
  }
  EXPECT_EQ(lines, Rows("SELECT CUSTOMER, AMOUNT FROM " + table_ + " ORDER BY AMOUNT"));
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, DataExport, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
