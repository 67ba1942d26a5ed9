// A run whose file writes fail, one at a time: for every N the Nth write (creating a file
// included) fails as on a full disk, until a run gets through without meeting the fault. Each run
// must end by itself with the right output or a recorded error, never with a success over wrong
// output, and leave nothing in its temporary directory.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/report_job.h"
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
const std::string kOwnColumn("\x02\x00\x00", 3);

constexpr int kRegion = 1;
constexpr int kCustomer = 2;
constexpr int kAmount = 3;
constexpr int kRegionSum = 4;
constexpr int kGrandTotal = 5;

// More writes than any of these runs makes; a run that still meets the fault there loops.
constexpr int kMaxWrites = 400;

const fs::path kFaultRunner = ZDK_FAULT_RUNNER;

std::string EndingIn(std::string line, std::size_t last, std::string_view figure) {
  line.resize(last + 1 - figure.size(), ' ');
  return line + std::string(figure);
}

// Lines: 0 page header, 1 region header, 2 detail, 3 region footer with the region's sum, 4 report
// footer with the grand total.
void DescribeRegions(ReportWriter& r) {
  r.Column("REGION", {.id = kRegion, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
      .Attributes(kOwnColumn)
      .Column("CUSTOMER",
              {.id = kCustomer, .kind = kNeededText, .line = 2, .position = 4, .width = 10})
      .Attributes(kOwnColumn)
      .Column("AMOUNT",
              {.id = kAmount, .kind = kNeededNumber, .line = 2, .position = 14, .width = 6})
      .Attributes(kOwnColumn)
      .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
             {.id = kRegionSum, .kind = kTotalNumber, .line = 3, .position = 14, .width = 6})
      .Attributes(kOwnColumn)
      .Total("GRAND_TOTAL", kAmount, TotalKind::Sum, kReportLevel,
             {.id = kGrandTotal, .kind = kTotalNumber, .line = 4, .position = 13, .width = 7})
      .Attributes(kOwnColumn)
      .Sort(0, kRegion)
      .Sort(1, kCustomer)
      .Group(0, kRegion)
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, GroupFooter(0), Band::ReportFooter})
      .Text(0, 0, "Sales")
      .Attributes(kOwnColumn)
      .Text(3, 0, "Region")
      .Attributes(kOwnColumn)
      .Text(4, 0, "Total")
      .Attributes(kOwnColumn);
}

// Worked out by hand from the rows that SetUp inserts.
std::string RegionsPage() {
  return test::TextPage({
      "Sales",
      "EAST",
      EndingIn("    Cole", 19, "75"),
      EndingIn("    Dunn", 19, "200"),
      EndingIn("Region", 19, "275"),
      "WEST",
      EndingIn("    Ames", 19, "120"),
      EndingIn("    Bell", 19, "30"),
      EndingIn("Region", 19, "150"),
      EndingIn("Total", 19, "425"),
  });
}

class WriteFault : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    table_ = TestTableName("zdk_wf_");
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + table_);
    database.Run("CREATE TABLE " + table_ +
                 " (REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer)");
    database.Run("INSERT INTO " + table_ +
                 " VALUES ('WEST', 'Ames', 120), ('EAST', 'Dunn', 200), ('WEST', 'Bell', 30), "
                 "('EAST', 'Cole', 75)");
    // The runner must lie in the installation, which it finds beside itself.
    fs::copy_file(kFaultRunner, installation_.Bin() / kFaultRunner.filename());
  }

  std::string Work() const { return installation_.Work(); }

  void WriteLibrary() const {
    LibraryWriter library(LibraryType::Reports, 32);
    ReportWriter report(library.Object("SALES"), 7, 0);
    report.Master(table_).PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    DescribeRegions(report);
    report.End();
    library.Write(Work() + "/sales.zl6");
  }

  std::vector<std::string> Login() const {
    return {"/U" + std::string(kTestUser), "/P" + std::string(kTestPassword)};
  }

  // The run with the Nth write failing; true when it met the fault.
  bool RunFailing(int n, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& outputs) const {
    for (const std::string& output : outputs) fs::remove(Work() + "/" + output);
    fs::remove(Work() + "/zdkrun.out");
    std::vector<std::string> runnerArguments{std::to_string(n)};
    runnerArguments.insert(runnerArguments.end(), arguments.begin(), arguments.end());
    const test::ProgramResult result = test::RunProgram(
        installation_.Bin() / kFaultRunner.filename(), runnerArguments, Work(),
        installation_.Environment({"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
                                   "ODBCINI=" + std::string(std::getenv("ODBCINI"))}));
    const bool reached = result.standardError.ends_with("write fault reached\n");
    const std::string context = "write " + std::to_string(n) + " failing: " + result.standardError;
    for (const auto& left : fs::directory_iterator(installation_.Temp())) {
      ADD_FAILURE() << left.path() << " is left, " << context;
    }
    const std::optional<std::string> status = test::ReadTextFile(Work() + "/zdkrun.out");
    if (!status || !status->ends_with('\x1a')) {
      // Only the status file's own failure may leave it unwritten, and then the run says so on
      // standard error and in its exit code.
      EXPECT_TRUE(reached) << context;
      EXPECT_NE(result.exitCode, 0) << context;
      EXPECT_NE(result.standardError, "write fault reached\n") << context;
      return reached;
    }
    EXPECT_EQ(result.exitCode, 0) << context;
    if (StatusValue(*status, "RO_ECODE") == "N") {
      for (const std::string& output : outputs) {
        EXPECT_EQ(test::ReadTextFile(Work() + "/" + output).value_or("missing"), RegionsPage())
            << output << ", " << context;
      }
    } else {
      EXPECT_TRUE(reached) << *status << context;
      EXPECT_NE(StatusValue(*status, "RO_EMSG"), "") << *status << context;
    }
    return reached;
  }

  // Counts N up from 1 until a run gets through without meeting the fault.
  void FailEveryWrite(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& outputs) const {
    int n = 1;
    while (n < kMaxWrites && RunFailing(n, arguments, outputs) && !HasFailure()) ++n;
    EXPECT_LT(n, kMaxWrites);
    EXPECT_GT(n, 3) << "the runs wrote almost nothing";
  }

  test::Installation installation_;
  std::string table_;
};

TEST_P(WriteFault, AReportWithGroupTotalsIntoATextFile) {
  WriteLibrary();
  test::WriteTextFile(Work() + "/job.ini",
                      "RI_LIBRARY=" + Work() + "/sales.zl6\r\nRI_REPORT=SALES\r\nRI_DSOURCE=" +
                          std::string(GetParam().source) +
                          "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" + Work() + "/OUT\r\n");
  std::vector<std::string> arguments = Login();
  arguments.push_back("/TTjob.ini");
  FailEveryWrite(arguments, {"OUT.TXT"});
}

// Two control files in a list, each printing the report into a file of its own.
TEST_P(WriteFault, TheJobsOfAList) {
  WriteLibrary();
  std::string list;
  for (const char* job : {"1", "2"}) {
    const std::string control = Work() + "/job" + job + ".ini";
    test::WriteTextFile(
        control, "RI_LIBRARY=" + Work() + "/sales.zl6\r\nRI_REPORT=SALES\r\nRI_DSOURCE=" +
                     std::string(GetParam().source) + "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" + Work() +
                     "/OUT" + job + "\r\n");
    list += control + "\r\n";
  }
  test::WriteTextFile(Work() + "/jobs.lst", list);
  std::vector<std::string> arguments = Login();
  arguments.push_back("@jobs.lst");
  FailEveryWrite(arguments, {"OUT1.TXT", "OUT2.TXT"});
}

// The jobs come from a control table, which the runtime copies into its job file first; each of
// its two rows prints the report into a file of its own.
TEST_P(WriteFault, TheJobsOfAControlTable) {
  WriteLibrary();
  DatabaseWriter database(GetParam());
  const std::string jobs = table_ + "_jobs";
  database.Run("DROP TABLE IF EXISTS " + jobs);
  database.Run("CREATE TABLE " + jobs +
               " (RI_ID integer, RI_LIBRARY varchar(260), RI_REPORT varchar(30), "
               "RI_DSOURCE varchar(30), RI_PRINTER varchar(4), RI_OUTFILE varchar(260))");
  for (const char* row : {"1", "2"}) {
    database.Run("INSERT INTO " + jobs + " VALUES (" + row + ", '" + Work() +
                 "/sales.zl6', 'SALES', '" + std::string(GetParam().source) + "', 'T', '" + Work() +
                 "/OUT" + row + "')");
  }
  std::vector<std::string> arguments = Login();
  arguments.insert(arguments.end(),
                   {"/CS" + std::string(GetParam().source), "/CU" + std::string(kTestUser),
                    "/CP" + std::string(kTestPassword), "/TS" + jobs});
  FailEveryWrite(arguments, {"OUT1.TXT", "OUT2.TXT"});
}

INSTANTIATE_TEST_SUITE_P(Databases, WriteFault, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
