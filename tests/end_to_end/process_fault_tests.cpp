// The real zdkrun under faults from outside its process: a cancel signal in each pass of a long
// run, the database dropping the run's connection mid-report, runs side by side on one library
// and one temporary directory, and a long list of jobs that must not make the process grow.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/report_job.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test::DatabaseWriter;
using test::ReportWriter;
using test::StatusValue;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::uint16_t kNeededText = 0x8000;
constexpr std::uint16_t kNeededNumber = 0x8004;
const std::string kOwnColumn("\x02\x00\x00", 3);

constexpr auto kPoll = milliseconds(2);
constexpr auto kLongest = std::chrono::seconds(120);

// Enough rows that each pass of a run lasts a while.
constexpr int kLongTableRows = 60000;
// The rows of the small table, and the pages they make: one line each under a header.
constexpr int kShortTableRows = 3;

std::string FillSql(const TestDatabase& database, const std::string& table, int rows) {
  const std::string count = std::to_string(rows);
  if (database.isServer) {
    return "INSERT INTO " + table + " SELECT 'R' || (i % 7), 'C' || i, i FROM generate_series(1, " +
           count + ") AS i";
  }
  return "INSERT INTO " + table +
         " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count +
         ") SELECT 'R' || (i % 7), 'C' || i, i FROM n";
}

constexpr int kUnsorted = 0;
// The field that only the runtime can compute, so that it sorts the rows itself.
constexpr int kRuntimeSortKey = 3;

// Lines: 0 page header, 1 detail with the customer and the amount.
void DescribeList(ReportWriter& r, int sortField) {
  if (sortField != kUnsorted) r.Sort(0, sortField, false);
  r.Column("CUSTOMER", {.id = 1, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
      .Attributes(kOwnColumn)
      .Column("AMOUNT", {.id = 2, .kind = kNeededNumber, .line = 1, .position = 10, .width = 8})
      .Attributes(kOwnColumn);
  if (sortField == kRuntimeSortKey) {
    // The database has no form of UPPER.
    r.Calculated("CUSTKEY", "UPPER(CUSTOMER)",
                 {.id = kRuntimeSortKey,
                  .kind = test::stored::kCalculatedText,
                  .line = 1,
                  .position = 20,
                  .width = 10})
        .Attributes(kOwnColumn);
  }
  r.Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::PageHeader, Band::Detail})
      .Text(0, 0, "Customers")
      .Attributes(kOwnColumn);
}

// The page of the short table, worked out by hand: amounts descending, right-aligned to column
// 17.
std::string ShortTablePage() {
  return test::TextPage(
      {"Customers", "C3               3", "C2               2", "C1               1"});
}

std::optional<std::int64_t> FileSize(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return std::nullopt;
  return static_cast<std::int64_t>(size);
}

// What /proc tells of a running process.
struct ProcessUse {
  std::int64_t residentKilobytes = 0;
  int openFiles = 0;
};

ProcessUse UseOf(pid_t process) {
  ProcessUse use;
  const std::string proc = "/proc/" + std::to_string(process);
  const std::string status = test::ReadTextFile(proc + "/status").value_or("");
  const std::size_t at = status.find("VmRSS:");
  if (at != std::string::npos) use.residentKilobytes = std::atoll(status.c_str() + at + 6);
  std::error_code error;
  for (fs::directory_iterator it(proc + "/fd", error), end; !error && it != end;
       it.increment(error)) {
    ++use.openFiles;
  }
  return use;
}

// Whether the process holds open a work file whose name begins with `prefix`. Work files are made
// in the temporary directory and leave it at once, but the process still names them.
bool HoldsWorkFile(pid_t process, const std::string& temporaryDirectory, std::string_view prefix) {
  std::error_code error;
  for (fs::directory_iterator it("/proc/" + std::to_string(process) + "/fd", error), end;
       !error && it != end; it.increment(error)) {
    std::error_code unreadable;
    const fs::path target = fs::read_symlink(it->path(), unreadable);
    if (!unreadable && target.string().starts_with(temporaryDirectory + "/") &&
        target.filename().string().starts_with(prefix)) {
      return true;
    }
  }
  return false;
}

// Waits until `reached` holds; false when the program ended first or it took too long.
bool WaitUntil(const test::StartedProgram& program, const std::function<bool()>& reached) {
  const auto start = std::chrono::steady_clock::now();
  while (!reached()) {
    int status = 0;
    if (waitpid(program.process, &status, WNOHANG) != 0) return false;
    if (std::chrono::steady_clock::now() - start > kLongest) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

class ProcessFault : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    table_ = TestTableName("zdk_pf_");
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + table_);
    database.Run("CREATE TABLE " + table_ +
                 " (REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer)");
  }

  void Fill(int rows) { DatabaseWriter(GetParam()).Run(FillSql(GetParam(), table_, rows)); }

  std::string Work() const { return installation_.Work(); }

  // The library with the report SALES, sorted descending by the field `sortField` (1 the
  // customer, 2 the amount) or kUnsorted.
  void WriteLibrary(int sortField) const {
    LibraryWriter library(LibraryType::Reports, 32);
    ReportWriter report(library.Object("SALES"), 7, 0);
    report.Master(table_).PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    DescribeList(report, sortField);
    report.End();
    library.Write(Work() + "/sales.zl6");
  }

  // A control file that prints SALES into `output` (.TXT is added).
  void WriteControlFile(const std::string& name, const std::string& output) const {
    test::WriteTextFile(Work() + "/" + name,
                        "RI_LIBRARY=" + Work() + "/sales.zl6\r\nRI_REPORT=SALES\r\nRI_DSOURCE=" +
                            std::string(GetParam().source) +
                            "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" + Work() + "/" + output + "\r\n");
  }

  test::StartedProgram Start(std::vector<std::string> arguments,
                             const std::vector<std::string>& extra = {}) const {
    arguments.insert(arguments.begin(),
                     {"/U" + std::string(kTestUser), "/P" + std::string(kTestPassword)});
    std::vector<std::string> environment{"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
                                         "ODBCINI=" + std::string(std::getenv("ODBCINI"))};
    environment.insert(environment.end(), extra.begin(), extra.end());
    return test::StartProgram(installation_.Bin() / "zdkrun", arguments, Work(),
                              installation_.Environment(environment));
  }

  std::string Status(const std::string& name = "zdkrun.out") const {
    return test::ReadTextFile(Work() + "/" + name).value_or("no status file");
  }

  void ExpectNoWorkFileLeft(const std::string& context) const {
    for (const auto& left : fs::directory_iterator(installation_.Temp())) {
      ADD_FAILURE() << left.path() << " is left, " << context;
    }
  }

  test::Installation installation_;
  std::string table_;
};

// The signal comes at the moment each pass is seen from outside: as soon as the status file is
// there; while the database sorts the rows, before the first page is written; while the runtime
// reads the rows into its own sort, and while it merges the sort's runs, each seen by its work
// file; and while the pages are being written.
TEST_P(ProcessFault, ACancelSignalInEachPassEndsTheRunAsCancelled) {
  Fill(kLongTableRows);
  WriteControlFile("job.ini", "OUT");
  const std::string output = Work() + "/OUT.TXT";
  const std::string status = Work() + "/zdkrun.out";
  pid_t process = 0;
  const struct {
    std::string_view pass;
    int sortField;
    std::function<bool()> reached;
  } passes[] = {
      {"start", 1, [&] { return fs::exists(status); }},
      {"sorting", 1, [&] { return FileSize(output) == 0; }},
      {"reading for its own sort", kRuntimeSortKey,
       [&] { return HoldsWorkFile(process, installation_.Temp(), "SRT"); }},
      {"merging its own sort", kRuntimeSortKey,
       [&] { return HoldsWorkFile(process, installation_.Temp(), "000"); }},
      {"writing", 1, [&] { return FileSize(output) > 64 * 1024; }},
  };
  for (const auto& [pass, sortField, reached] : passes) {
    fs::remove(output);
    fs::remove(status);
    WriteLibrary(sortField);
    const test::StartedProgram run = Start({"/TTjob.ini"});
    ASSERT_GT(run.process, 0);
    process = run.process;
    const bool inPass = WaitUntil(run, reached);
    if (inPass) kill(run.process, SIGTERM);
    const test::ProgramResult result = test::WaitForProgram(run);
    ASSERT_TRUE(inPass) << pass << " was not seen: " << Status() << result.standardError;
    const std::string context = std::string(pass) + ": " + Status() + result.standardError;
    EXPECT_EQ(result.exitCode, 0) << context;
    EXPECT_EQ(StatusValue(Status(), "RO_EMSG"), "The report was cancelled.") << context;
    EXPECT_EQ(StatusValue(Status(), "RO_ECODE"), "C") << context;
    EXPECT_EQ(StatusValue(Status(), "RO_REPORTS"), "0") << context;
    ExpectNoWorkFileLeft(context);
  }
}

// The database goes away while the pages are being written: the server ends the run's connection,
// or the file of a SQLite source loses its contents. The run says in the status file that it lost
// its data, and leaves nothing behind.
TEST_P(ProcessFault, TheDatabaseGoingAwayMidReportIsRecorded) {
  const std::string database = Work() + "/private.db";
  std::string settings = std::getenv("ODBCINI");
  std::string source(GetParam().source);
  if (GetParam().isServer) {
    Fill(kLongTableRows);
  } else {
    // A database file of the test's own, which it may spoil.
    settings = Work() + "/odbc.ini";
    source = "ZdkPrivate";
    test::WriteTextFile(settings, "[ZdkPrivate]\nDriver=SQLite3\nDatabase=" + database +
                                      "\nStepAPI=1\nTimeout=10000\n");
    DatabaseWriter writer(GetParam(), database);
    writer.Run("CREATE TABLE " + table_ +
               " (REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer)");
    writer.Run(FillSql(GetParam(), table_, kLongTableRows));
  }
  // Unsorted, so that the rows are read as the pages are written.
  WriteLibrary(kUnsorted);
  test::WriteTextFile(Work() + "/job.ini",
                      "RI_LIBRARY=" + Work() + "/sales.zl6\r\nRI_REPORT=SALES\r\nRI_DSOURCE=" +
                          source + "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" + Work() + "/OUT\r\n");
  const std::string output = Work() + "/OUT.TXT";
  const test::StartedProgram run = test::StartProgram(
      installation_.Bin() / "zdkrun",
      {"/U" + std::string(kTestUser), "/P" + std::string(kTestPassword), "/TTjob.ini"}, Work(),
      installation_.Environment(
          {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")), "ODBCINI=" + settings}));
  const bool writing = WaitUntil(run, [&] { return FileSize(output) > 16 * 1024; });
  bool gone = false;
  if (writing && GetParam().isServer) {
    // The run's connection is the one that holds the table open, for its cursor.
    gone = DatabaseWriter(GetParam())
               .Rows(
                   "SELECT pg_terminate_backend(l.pid) FROM pg_locks l JOIN pg_class c ON "
                   "c.oid = l.relation WHERE c.relname = '" +
                   table_ + "' AND l.pid <> pg_backend_pid()") == std::vector<std::string>{"1"};
  } else if (writing) {
    fs::resize_file(database, 0);
    gone = true;
  }
  const test::ProgramResult result = test::WaitForProgram(run);
  ASSERT_TRUE(writing) << Status() << result.standardError;
  ASSERT_TRUE(gone) << "the run's connection was not found";
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(StatusValue(Status(), "RO_ECODE"), "R") << Status();
  EXPECT_THAT(StatusValue(Status(), "RO_EMSG"), StartsWith("DB access:")) << Status();
  ExpectNoWorkFileLeft(Status());
}

// Sixteen runs of one library at once, sharing the temporary directory, each with its own
// control file, output and status file.
TEST_P(ProcessFault, SixteenRunsSideBySideEachGiveTheRightPage) {
  constexpr int kRuns = 16;
  Fill(kShortTableRows);
  WriteLibrary(2);
  std::vector<test::StartedProgram> runs;
  for (int i = 0; i < kRuns; ++i) {
    const std::string number = std::to_string(i);
    WriteControlFile("job" + number + ".ini", "OUT" + number);
    runs.push_back(Start({"/TTjob" + number + ".ini", "/O" + Work() + "/run" + number + ".out"}));
  }
  for (int i = 0; i < kRuns; ++i) {
    const std::string number = std::to_string(i);
    const test::ProgramResult result = test::WaitForProgram(runs[i]);
    EXPECT_EQ(result.exitCode, 0) << number << ": " << result.standardError;
    EXPECT_EQ(StatusValue(Status("run" + number + ".out"), "RO_ECODE"), "N")
        << Status("run" + number + ".out");
    EXPECT_EQ(test::ReadTextFile(Work() + "/OUT" + number + ".TXT").value_or("missing"),
              ShortTablePage())
        << number;
  }
  ExpectNoWorkFileLeft("after the runs");
}

// Five hundred jobs in one list: the process's memory and open files are measured when the
// 50th, the 250th and the 450th job have written their pages, and must not grow between them.
TEST_P(ProcessFault, FiveHundredJobsInOneListDoNotGrowTheProcess) {
  constexpr int kJobs = 500;
  constexpr int kMeasuredJobs[] = {50, 250, 450};
  // What one job may hold open when it is looked at (control file, library, output, database),
  // which is not growth with the jobs.
  constexpr int kFilesOfAJob = 8;
  // Room for what the allocator keeps in reserve, which is not growth with the jobs. The
  // sanitizers' own bookkeeping grows by some tens of kilobytes with every job (an optimised
  // build stays within a few kilobytes over all of them), so under them the room is wider.
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::int64_t kAllowedGrowthKilobytes = 32 * 1024;
#else
  constexpr std::int64_t kAllowedGrowthKilobytes = 2 * 1024;
#endif
  Fill(kShortTableRows);
  WriteLibrary(2);
  std::string list;
  for (int i = 1; i <= kJobs; ++i) {
    const std::string number = std::to_string(i);
    WriteControlFile("job" + number + ".ini", "OUT" + number);
    list += Work() + "/job" + number + ".ini\r\n";
  }
  test::WriteTextFile(Work() + "/jobs.lst", list);
  // Without the sanitizer's quarantine, which keeps freed memory on purpose.
  const test::StartedProgram run = Start({"@jobs.lst"}, {"ASAN_OPTIONS=quarantine_size_mb=0"});
  std::vector<ProcessUse> uses;
  for (const int job : kMeasuredJobs) {
    const std::string written = Work() + "/OUT" + std::to_string(job + 1) + ".TXT";
    if (!WaitUntil(run, [&] { return fs::exists(written); })) break;
    uses.push_back(UseOf(run.process));
  }
  const test::ProgramResult result = test::WaitForProgram(run);
  ASSERT_EQ(uses.size(), std::size(kMeasuredJobs)) << Status() << result.standardError;
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(StatusValue(Status(), "RO_ECODE"), "N") << Status();
  EXPECT_EQ(StatusValue(Status(), "RO_REPORTS"), std::to_string(kJobs)) << Status();
  for (const ProcessUse& use : uses) {
    EXPECT_LT(use.openFiles, uses.front().openFiles + kFilesOfAJob);
    EXPECT_LT(use.residentKilobytes, uses.front().residentKilobytes + kAllowedGrowthKilobytes)
        << "from " << uses.front().residentKilobytes << " kB";
  }
  EXPECT_EQ(test::ReadTextFile(Work() + "/OUT500.TXT").value_or("missing"), ShortTablePage());
  ExpectNoWorkFileLeft(Status());
}

INSTANTIATE_TEST_SUITE_P(Databases, ProcessFault, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
