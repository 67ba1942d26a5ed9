/*
 * Drives RunJobs from an argument list to its end, with a recording runner in place of the engine,
 * and checks what each job asked for and what was reported. Jobs come from a control file, a list
 * of such files, a control table or a host, and results go to the status file or to the host.
 * JobDriverTest holds the scratch directory, a sample library and the Runtime, and the later
 * fixtures add a table or a host link. A fatal failure arrives as a RunEnded, whose unrecorded
 * flag tells whether the failure was reported anywhere.
 */
#include "shell/job_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "shell/control_table.h"
#include "shell/report_runner.h"
#include "tests/platform/scratch_directory.h"
#include "tests/support/library_writer.h"

namespace zdk {
namespace {

using test::ReadTextFile;
using test::ScratchDirectory;
using test::WriteTextFile;

// Stands where the engine will: keeps what each job asked for, and turns pages as told.
class RecordingRunner final : public ReportRunner {
 public:
  struct Call {
    std::string report;  // as the library spells it; empty for the picker
    Job job;
  };

  bool RunOneReport(Job& job, LibraryFile& library, const LibraryDirectoryNode* report,
                    PageObserver& pages) override {
    EXPECT_TRUE(library);
    // Copied before onRun can change the job, so calls shows what the driver passed in.
    calls.push_back({report ? report->name : std::string(), job});
    // The pages are turned before onRun is called, so a report that fails there has already had
    // its pages counted.
    for (int page = 0; page < pagesPerReport; ++page) pages.OnPageEnd(true);
    // The job is the driver's own, so a change made here is seen by the driver; the function may
    // also throw to end the run.
    if (onRun) onRun(job);
    return result;
  }

  std::vector<Call> calls;
  int pagesPerReport = 1;
  std::function<void(Job&)> onRun;
  bool result = true;
};

// Splits the text at CR LF and each line at its first '=', so a value may itself hold one. The
// heading has no '=' and the closing 0x1A no line end, so both are left out. A key that came twice
// would keep its last value.
std::map<std::string, std::string> StatusValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

class JobDriverTest : public testing::Test {
 protected:
  JobDriverTest() {
    LibraryWriter library(LibraryType::Reports, 32);
    // The length is given because the text ends in a zero byte, at which a string made from the
    // bare literal would stop.
    library.Object("Monthly").Record(RecordType::Version, std::string("\x08\x00", 2));
    library.Object("Yearly").Record(RecordType::Version, std::string("\x08\x00", 2));
    library.EmptyEntry("Deleted");
    library.Write(libraryPath);
    // The status file goes here unless /O says otherwise, and Status looks for it here.
    runtime.settings.startDirectory = scratch.Path() + "/";
    runtime.reportRunner = &runner;
  }

  void WriteControlFile(const std::string& name, const std::string& lines) {
    WriteTextFile(scratch / name, "[REPORTS]\r\nRI_LIBRARY=" + libraryPath + "\r\n" + lines);
  }

  // Runs with these arguments; what ended the run when a fatal message did.
  std::optional<RunEnded> Run(const std::vector<std::string>& arguments) {
    // The views point into arguments, which outlives the whole run.
    std::vector<std::string_view> views = {"zdkrun"};
    for (const std::string& argument : arguments) views.push_back(argument);
    // Some tests call Run several times, so the switches of the run before are cleared first.
    runtime.commandLine = {};
    EXPECT_TRUE(ParseCommandLine(views, runtime.commandLine));
    // Parsing has filled in the usual link name; it is replaced before RunJobs gets to load the
    // module.
    if (runtime.commandLine.host) runtime.commandLine.host->linkModule = hostLink;
    // Only RunJobs is covered: a switch refused by the parser would leave Run as an exception and
    // fail the test.
    try {
      RunJobs(runtime);
    } catch (const RunEnded& ended) {
      return ended;
    }
    return std::nullopt;
  }

  // A run that a fatal message ended, and whose end was recorded.
  void ExpectRecordedEnd(const std::vector<std::string>& arguments) {
    const std::optional<RunEnded> ended = Run(arguments);
    ASSERT_TRUE(ended) << "the run did not end early";
    EXPECT_FALSE(ended->unrecorded) << ended->text;
  }

  // A run that ended without anybody to tell but the person at the screen.
  std::string UnrecordedEnd(const std::vector<std::string>& arguments) {
    const std::optional<RunEnded> ended = Run(arguments);
    // GoogleTest's ASSERT macros work only in functions that return void, so a run that did not
    // end is reported by hand here.
    if (!ended) {
      ADD_FAILURE() << "the run did not end early";
      return {};
    }
    EXPECT_TRUE(ended->unrecorded) << ended->text;
    return ended->text;
  }

  // A missing file gives "(none)", which no expected text matches, so a comparison fails with
  // something readable.
  std::string Status() const { return ReadTextFile(scratch / "zdkrun.out").value_or("(none)"); }

  ScratchDirectory scratch;
  // Members are initialised in the order they are declared, so scratch has to stand above the
  // paths made from it.
  std::string libraryPath = scratch / "sales.zl6";
  std::string hostLink = ZDK_TEST_HOST_LINK;
  // Declared before runtime, which keeps a pointer to it.
  RecordingRunner runner;
  Runtime runtime;
};

TEST_F(JobDriverTest, RunsTheReportThatAControlFileNames) {
  // "monthly" is matched without regard to case, and the runner receives the library's own
  // spelling. REGION is not one of the driver's settings, so it becomes a parameter of the report.
  WriteControlFile("job.ini", "RI_REPORT=monthly\r\nRI_COPIES=2\r\nREGION=WEST\r\n");
  runner.pagesPerReport = 2;
  EXPECT_FALSE(Run({"/TT" + scratch / "job.ini"}));

  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.calls[0].report, "Monthly");
  EXPECT_EQ(runner.calls[0].job.copies, 2);
  EXPECT_EQ(runner.calls[0].job.number, 1);
  ASSERT_NE(FindParameterNode("region", runner.calls[0].job.parameters), nullptr);
  // RO_RIRECNO stays empty because the job did not come from a table row. The byte 0x1A after the
  // last line end closes the file.
  EXPECT_EQ(Status(),
            "[ZDK Runtime output]\r\nRO_ECODE=N\r\nRO_EMSG=\r\nRO_REPORTS=1\r\nRO_PAGES=2\r\n"
            "RO_RIRECNO=\r\n\x1a");
}

TEST_F(JobDriverTest, RunsAListOfControlFilesEachAfresh) {
  WriteControlFile("first.ini",
                   "RI_REPORT=Monthly\r\nRI_WHERE=AMOUNT > 5\r\nRI_EXPDST=P\r\n"
                   "RI_INCLUDE=O\r\nRI_FILTER=X\r\nRI_PRINTER=Sheets\r\n");
  WriteControlFile("second.ini", "RI_REPORT=Yearly\r\n");
  // The list mixes blanks around a path, empty lines and both kinds of line end, and its last line
  // is closed by 0x1A alone. Exactly two jobs must come out of it.
  WriteTextFile(scratch / "jobs.lst",
                "  " + scratch / "first.ini" + "  \r\n\r\n\n" + scratch / "second.ini" + "\x1a");
  // /O names a directory, so the file in it takes the default name, which is where Status looks.
  EXPECT_FALSE(Run({"@" + scratch / "jobs.lst", "/O" + scratch.Path()}));

  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[0].job.where, "AMOUNT > 5");
  // The second file names only a report, so each field checked here must be back at its default
  // and not at what the first file set.
  const Job& second = runner.calls[1].job;
  EXPECT_EQ(runner.calls[1].report, "Yearly");
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.where, "");
  EXPECT_EQ(second.filter, "");
  EXPECT_EQ(second.exportDestination, "");
  EXPECT_EQ(second.exportType, "");
  EXPECT_EQ(second.inclusion, Inclusion::Stored);
  EXPECT_EQ(StatusValues(Status())["RO_REPORTS"], "2");
}

TEST_F(JobDriverTest, StopsTheListAtAJobThatCannotRun) {
  WriteControlFile("first.ini", "RI_REPORT=Monthly\r\n");
  WriteControlFile("second.ini", "RI_REPORT=Yearly\r\n");
  WriteTextFile(scratch / "jobs.lst", scratch / "first.ini" + "\n" + scratch / "second.ini\n");
  runner.result = false;
  // A false result is not a fatal message, so Run has nothing to return. The list still stops, and
  // the status file holds only its end mark.
  EXPECT_FALSE(Run({"@" + scratch / "jobs.lst"}));
  EXPECT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(Status(), "\x1a") << "a job that did not run is no report";
}

TEST_F(JobDriverTest, ShowsThePickerAgainUntilItIsCancelled) {
  WriteControlFile("job.ini", "RI_REPPICK=?\r\n");
  runner.onRun = [this](Job& job) {
    // The call is recorded before onRun, so a size of three means the third showing. Setting None
    // is how the runner tells the driver to stop; until then the same job is run again.
    if (runner.calls.size() == 3) job.reportPick = ReportPick::None;  // Cancel
  };
  EXPECT_FALSE(Run({"/TT" + scratch / "job.ini"}));
  ASSERT_EQ(runner.calls.size(), 3u);
  EXPECT_EQ(runner.calls[0].report, "");
}

struct FailureCase {
  std::string name;
  std::string lines;  // of the control file, after RI_LIBRARY
  // Expected in RO_ECODE: J for these failures in the control file's own lines, R for those in
  // opening the library or finding the report.
  char letter;
  std::string message;
};

TEST_F(JobDriverTest, RecordsEveryFailureWithItsLetter) {
  const std::string control = scratch / "job.ini";
  const std::string functionsPath = scratch / "functions.zl6";
  LibraryWriter(LibraryType::Functions, 32).Write(functionsPath);
  // This file opens but does not hold a library, which gives CannotReadLibrary. A missing file and
  // a library of the wrong type both give CannotOpenLibrary.
  const std::string notALibraryPath = scratch / "notes.zl6";
  WriteTextFile(notALibraryPath, std::string(600, 'n'));
  // The first case has bad copies as well as no report, and the missing report is what gets
  // recorded, so that check comes first. The empty entry "Deleted" is treated like a name that was
  // never in the library.
  const std::vector<FailureCase> cases = {
      {"no report", "RI_COPIES=1000\r\n", 'J', FormatMessage(Message::NoReportNamed, {})},
      {"bad copies", "RI_REPORT=Monthly\r\nRI_COPIES=1000\r\n", 'J',
       FormatMessage(Message::BadCopies, {1000})},
      {"twice", "RI_REPORT=Monthly\r\nri_report=Yearly\r\n", 'J',
       FormatMessage(Message::DuplicateParameter, {control})},
      {"bad line", "RI_REPORT=Monthly\r\nRI_TEST\r\n", 'J',
       FormatMessage(Message::BadControlLine, {control})},
      {"unknown report", "RI_REPORT=Weekly\r\n", 'R',
       FormatMessage(Message::ReportNotFound,
                     {LibraryErrorText(LibraryState::NotFound), "Weekly"})},
      {"deleted report", "RI_REPORT=deleted\r\n", 'R',
       FormatMessage(Message::ReportNotFound,
                     {LibraryErrorText(LibraryState::NotFound), "deleted"})},
      {"functions library", "RI_LIBRARY=" + functionsPath + "\r\nRI_REPORT=Monthly\r\n", 'R',
       FormatMessage(Message::CannotOpenLibrary, {functionsPath})},
      {"no library", "RI_LIBRARY=" + notALibraryPath + "\r\nRI_REPORT=Monthly\r\n", 'R',
       FormatMessage(Message::CannotReadLibrary, {})},
      {"missing library", "RI_LIBRARY=" + scratch / "none.zl6" + "\r\nRI_REPORT=Monthly\r\n", 'R',
       FormatMessage(Message::CannotOpenLibrary, {scratch / "none.zl6"})},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The first RI_LIBRARY wins only where a case does not bring its own.
    WriteTextFile(control, c.lines.starts_with("RI_LIBRARY")
                               ? c.lines
                               : "RI_LIBRARY=" + libraryPath + "\r\n" + c.lines);
    ExpectRecordedEnd({"/TT" + control});
    const std::string status = Status();
    const auto values = StatusValues(status);
    EXPECT_EQ(values.at("RO_ECODE"), std::string(1, c.letter));
    EXPECT_EQ(values.at("RO_EMSG"), c.message);
    EXPECT_EQ(values.at("RO_RIRECNO"), "");
    EXPECT_TRUE(status.ends_with("\r\n\x1a"));
  }
  // Every case above must fail before the runner is reached.
  EXPECT_TRUE(runner.calls.empty());
}

TEST_F(JobDriverTest, RecordsAFailureOfTheReport) {
  WriteControlFile("job.ini", "RI_REPORT=Monthly\r\n");
  runner.pagesPerReport = 3;
  // Thrown after three pages have been turned: RO_PAGES keeps them, while RO_REPORTS stays at 0
  // because the report did not finish.
  runner.onRun = [](Job&) { FatalError(Message::PrintFailed); };
  ExpectRecordedEnd({"/TT" + scratch / "job.ini"});
  const auto values = StatusValues(Status());
  EXPECT_EQ(values.at("RO_ECODE"), "R");
  EXPECT_EQ(values.at("RO_EMSG"), FormatMessage(Message::PrintFailed, {}));
  EXPECT_EQ(values.at("RO_REPORTS"), "0");
  EXPECT_EQ(values.at("RO_PAGES"), "3");
}

TEST_F(JobDriverTest, ShowsFailuresOnlyForAJobThatAsks) {
  WriteControlFile("loud.ini", "RI_REPORT=Monthly\r\nRI_DISPERR=Y\r\n");
  WriteControlFile("quiet.ini", "RI_REPORT=Yearly\r\n");
  WriteTextFile(scratch / "jobs.lst", scratch / "loud.ini" + "\n" + scratch / "quiet.ini\n");
  std::vector<bool> shown;
  // Read while the job runs, since the setting belongs to each job: the first file turns it on,
  // and the second, which does not mention it, must find it off.
  runner.onRun = [&](Job&) { shown.push_back(MessageChannel::Current().displayErrors); };
  EXPECT_FALSE(Run({"@" + scratch / "jobs.lst"}));
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  // The channel lives on after RunJobs, so the run has to clear what it set there, or the next run
  // would inherit it.
  EXPECT_FALSE(MessageChannel::Current().displayErrors);
  EXPECT_EQ(MessageChannel::Current().listener, nullptr) << "the status file still listens";
}

TEST_F(JobDriverTest, RecordsAJobSourceThatIsMissing) {
  ExpectRecordedEnd({"/TT" + scratch / "none.ini"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"),
            FormatMessage(Message::JobSourceMissing, {scratch / "none.ini"}));

  // These arguments name a data directory but no source of jobs at all.
  ExpectRecordedEnd({"/Ddata"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"),
            FormatMessage(Message::NoJobSource, {Message::TheJobList}));

  WriteTextFile(scratch / "empty.lst", "\r\n  \r\n");
  ExpectRecordedEnd({"@" + scratch / "empty.lst"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"),
            FormatMessage(Message::EmptyJobList, {scratch / "empty.lst"}));

  // The same mistake has two messages: a missing control file named on the command line gives
  // JobSourceMissing, while one named inside a list gives CannotOpenJobSource.
  WriteTextFile(scratch / "gone.lst", scratch / "gone.ini" + "\r\n");
  ExpectRecordedEnd({"@" + scratch / "gone.lst"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"),
            FormatMessage(Message::CannotOpenJobSource, {scratch / "gone.ini"}));

  // A line of 265 characters is the longest that a list may hold.
  const std::string longest = scratch.Path() + "/" + std::string(264 - scratch.Path().size(), 'a');
  // The directory, one slash and the run of 'a' make 265 in all: a directory of 20 characters gets
  // 244 of them. This line passes the length check and fails only because no such file exists,
  // while the 266 characters below are refused for their length.
  WriteTextFile(scratch / "longest.lst", longest + "\r\n");
  ExpectRecordedEnd({"@" + scratch / "longest.lst"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"),
            FormatMessage(Message::CannotOpenJobSource, {longest}));

  WriteTextFile(scratch / "long.lst", std::string(266, 'a') + "\r\n");
  ExpectRecordedEnd({"@" + scratch / "long.lst"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"),
            FormatMessage(Message::JobListLineTooLong, {scratch / "long.lst"}));
  EXPECT_TRUE(runner.calls.empty());
}

TEST_F(JobDriverTest, EndsWithoutAResultWhenTheStatusFileCannotBeWritten) {
  WriteControlFile("job.ini", "RI_REPORT=Monthly\r\n");
  // The directory "missing" does not exist, so the status file cannot be created. That is found
  // out before any job starts, and with nowhere to record it the run ends unrecorded.
  EXPECT_EQ(UnrecordedEnd({"/TT" + scratch / "job.ini", "/O" + scratch / "missing/run.out"}),
            FormatMessage(Message::CannotCreateStatusFile, {scratch / "missing/run.out"}));
  EXPECT_TRUE(runner.calls.empty());
}

TEST_F(JobDriverTest, NeverWritesAPasswordIntoTheStatusFile) {
  // The bad number of copies makes the run fail, so the status file that is searched holds an
  // error message too.
  WriteControlFile("job.ini", "RI_REPORT=Monthly\r\nRI_COPIES=5000\r\n");
  ExpectRecordedEnd({"/TT" + scratch / "job.ini", "/Psecret", "/CPhidden", "/Uann"});
  const std::string status = Status();
  EXPECT_EQ(status.find("secret"), std::string::npos);
  EXPECT_EQ(status.find("hidden"), std::string::npos);
}

// Hands out prepared jobs, as the data layer will from the rows of a control table.
class PreparedTable final : public ControlTableJobs {
 public:
  void ConvertControlTable(const CommandLine& commandLine) override {
    convertedRows = commandLine.rowIds;
  }
  // Numbers count from 1, and a number past the last job gives false, which tells the driver that
  // the table is at its end. The job is handed out as a copy, so the driver's changes do not reach
  // the table.
  bool ReadJob(int number, Job& job) override {
    asked.push_back(number);
    if (number > std::ssize(jobs)) return false;
    job = jobs[number - 1];
    return true;
  }

  std::vector<Job> jobs;
  std::vector<int> convertedRows;
  std::vector<int> asked;
};

class ControlTableTest : public JobDriverTest {
 protected:
  ControlTableTest() { runtime.controlTable = &table; }

  Job TableJob(std::string report, int rowId) const {
    Job job;
    job.paths.library = libraryPath;
    job.reportName = std::move(report);
    job.rowId = rowId;
    return job;
  }

  PreparedTable table;
};

TEST_F(ControlTableTest, RunsEveryRowAndReportsItsRowId) {
  table.jobs = {TableJob("Monthly", 5), TableJob("Yearly", 9)};
  EXPECT_FALSE(Run({"5", "/TDjobs", "9"}));
  EXPECT_EQ(table.convertedRows, (std::vector<int>{5, 9}));
  // Two jobs take three questions, because the last one finds the end.
  EXPECT_EQ(table.asked, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[1].report, "Yearly");
  // RO_REPORTS counts the whole run, but RO_PAGES is 1 after two reports of one page each: it
  // holds the pages of the last report only. The row id is the last one too.
  EXPECT_EQ(Status(),
            "[ZDK Runtime output]\r\nRO_ECODE=N\r\nRO_EMSG=\r\nRO_REPORTS=2\r\nRO_PAGES=1\r\n"
            "RO_RIRECNO=9\r\n\x1a");
}

TEST_F(ControlTableTest, RecordsTheRowIdOfAFailure) {
  // The library has no "Weekly", so the second row fails after the first has been counted, and the
  // row id is that of the failing row.
  table.jobs = {TableJob("Monthly", 5), TableJob("Weekly", 9)};
  ExpectRecordedEnd({"/TDjobs"});
  const auto values = StatusValues(Status());
  EXPECT_EQ(values.at("RO_ECODE"), "R");
  EXPECT_EQ(values.at("RO_REPORTS"), "1");
  EXPECT_EQ(values.at("RO_RIRECNO"), "9");
}

TEST_F(ControlTableTest, AsksForTheSameRowWhileThePickerComesBack) {
  Job picking = TableJob("", 4);
  picking.reportPick = ReportPick::Repeatedly;
  table.jobs = {picking, TableJob("Yearly", 6)};
  runner.onRun = [this](Job& job) {
    if (runner.calls.size() == 2) job.reportPick = ReportPick::None;  // Cancel
  };
  EXPECT_FALSE(Run({"/TDjobs"}));
  // Row 1 is read again for the second showing of the picker, which cancels it. Row 2 then runs
  // once, and 3 finds the end, which makes three calls of the runner.
  EXPECT_EQ(table.asked, (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(runner.calls.size(), 3u);
}

TEST_F(ControlTableTest, RefusesJobsThatCannotRun) {
  struct Case {
    std::vector<Job> jobs;
    std::string message;
  };
  Job withoutLibrary = TableJob("Monthly", 1);
  withoutLibrary.paths.library.clear();
  const std::vector<Case> cases = {
      {{}, FormatMessage(Message::NoJobs, {})},
      {{withoutLibrary}, FormatMessage(Message::NoLibraryNamed, {})},
      {{TableJob("", 2)}, FormatMessage(Message::NoReportNamed, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    table.jobs = c.jobs;
    ExpectRecordedEnd({"/TDjobs"});
    const auto values = StatusValues(Status());
    EXPECT_EQ(values.at("RO_ECODE"), "J");
    EXPECT_EQ(values.at("RO_EMSG"), c.message);
  }
  EXPECT_TRUE(runner.calls.empty());

  // With no table object at all the run still ends with a recorded failure, which names the table
  // given after /TD.
  runtime.controlTable = nullptr;
  ExpectRecordedEnd({"/TDjobs"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"),
            FormatMessage(Message::ControlTableUnreadable, {"jobs"}));
}

// A control table whose rows are given as texts, for the work file of jobs between it and the
// driver.
class TextRowsTable final : public ControlTableReader {
 public:
  explicit TextRowsTable(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}

  std::vector<ControlColumn> Columns() const override {
    // The last number of each column is its place in the rows that FetchRow builds, so the two
    // lists must keep the same order.
    return {{"RI_ID", ControlColumn::Kind::Number, 0},
            {"RI_LIBRARY", ControlColumn::Kind::Text, 1},
            {"RI_REPORT", ControlColumn::Kind::Text, 2},
            {"REGION", ControlColumn::Kind::Text, 3}};
  }
  // Begins a new pass. FetchRow uses up selected_, while rows_ stays whole for the next id.
  void SelectRows(std::optional<int> rowId) override {
    selected_.clear();
    for (const std::vector<std::string>& row : rows_) {
      if (!rowId || std::stoi(row[0]) == *rowId) selected_.push_back(row);
    }
  }
  bool FetchRow(ControlRow& row) override {
    if (selected_.empty()) return false;
    const std::vector<std::string> values = selected_.front();
    selected_.erase(selected_.begin());
    row = {{.number = std::stod(values[0])},
           {.text = values[1]},
           {.text = values[2]},
           {.text = values[3]}};
    return true;
  }

 private:
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::vector<std::string>> selected_;
};

class JobFileTableTest : public JobDriverTest {
 protected:
  JobFileTableTest() { runtime.controlTable = &table; }

  std::vector<std::vector<std::string>> rows;
  // The function reads rows when it is called and not when the fixture is built, so a test can
  // fill them first.
  ControlTableJobFile table{runtime.settings, [this](const CommandLine&) {
                              return std::make_unique<TextRowsTable>(rows);
                            }};
};

TEST_F(JobFileTableTest, RunsTheSelectedRowsInTheOrderOfTheirIds) {
  rows = {{"5", libraryPath, "Monthly", "WEST"},
          {"7", libraryPath, "Monthly", "EAST"},
          {"9", libraryPath, "Yearly", ""}};
  // The jobs follow the ids as they stand on the command line, 9 and then 5, not in rising order.
  // Row 7 was not asked for and is left out.
  EXPECT_FALSE(Run({"9", "/TDjobs", "/CSsource", "5"}));
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[0].report, "Yearly");
  // REGION is empty in row 9, and an empty text makes no parameter.
  EXPECT_EQ(FindParameterNode("REGION", runner.calls[0].job.parameters), nullptr);
  EXPECT_EQ(runner.calls[1].report, "Monthly");
  const ParameterNode* region = FindParameterNode("region", runner.calls[1].job.parameters);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->value, "WEST");
  EXPECT_EQ(StatusValues(Status()).at("RO_RIRECNO"), "5");
}

TEST_F(JobFileTableTest, ATableWithoutRowsHasNoJobToRun) {
  ExpectRecordedEnd({"/TDjobs", "/CSsource"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"), FormatMessage(Message::NoJobs, {}));
  // Without /CS there is no data source to read from, and that is reported in place of the empty
  // table.
  ExpectRecordedEnd({"/TDjobs"});
  EXPECT_EQ(StatusValues(Status()).at("RO_EMSG"), FormatMessage(Message::NoControlSource, {}));
  EXPECT_TRUE(runner.calls.empty());
}

// Host mode, through a host link that is really built and loaded.
class HostModeTest : public JobDriverTest {
 protected:
  HostModeTest() {
    // The blanks around Yearly must be trimmed on the way in, or the library would have no report
    // of that name.
    WriteTextFile(parameters, "RI_LIBRARY=" + libraryPath + "\nRI_REPORT=  Yearly  \n");
  }

  // Gives one entry for each finished line that the host link has logged, and none when there is
  // no log yet.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    const std::string text = ReadTextFile(log).value_or("");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  std::string log = scratch / "host.log";
  std::string parameters = scratch / "host.ini";
  // The loaded module learns both paths through these variables. They are made from log and
  // parameters, so they have to be declared after them.
  test::ScopedVariable logVariable{"ZDK_TEST_HOST_LOG", log.c_str()};
  test::ScopedVariable parameterVariable{"ZDK_TEST_HOST_PARAMS", parameters.c_str()};
};

TEST_F(HostModeTest, TakesTheParametersFromTheHostAndTellsItTheResults) {
  runner.pagesPerReport = 4;
  EXPECT_FALSE(Run({"/HI3", "/HS99"}));
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.calls[0].report, "Yearly");
  EXPECT_TRUE(runner.calls[0].job.fromHost);
  // 3 and 99 are the arguments of /HI and /HS. Two parameters take three questions, the first sent
  // with 1 and the rest with 0, since only the last finds that there are no more. The [1] and [4]
  // near the end match the one report and its four pages.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "send 3 99 1 [0]",
                         "get 3 99 1 49 974",
                         "get 3 99 0 49 974",
                         "get 3 99 0 49 974",
                         "send 3 99 8 null",
                         "send 3 99 4 [1]",
                         "send 3 99 5 [4]",
                         "send 3 99 7 null",
                     }));
  EXPECT_FALSE(ReadTextFile(scratch / "zdkrun.out")) << "host mode wrote a status file";
}

TEST_F(HostModeTest, TellsTheHostOfEveryPageWhenAsked) {
  WriteTextFile(parameters, "RI_LIBRARY=" + libraryPath + "\nRI_REPORT=Yearly\nRI_CHKTIME=P\n");
  runner.pagesPerReport = 2;
  EXPECT_FALSE(Run({"/HI3", "/HS99"}));
  const std::vector<std::string> calls = Calls();
  // An ASSERT, because begin() + 6 below would run past the end of a shorter list.
  ASSERT_EQ(calls.size(), 13u);  // the start, four questions and code 8 come first
  // Each page sends a pair, the reports finished and the pages so far: 0 and 1, then 0 and 2. The
  // closing pair gives the finished report, 1, with the same 2 pages.
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 6, calls.end()), (std::vector<std::string>{
                                                                          "send 3 99 4 [0]",
                                                                          "send 3 99 5 [1]",
                                                                          "send 3 99 4 [0]",
                                                                          "send 3 99 5 [2]",
                                                                          "send 3 99 4 [1]",
                                                                          "send 3 99 5 [2]",
                                                                          "send 3 99 7 null",
                                                                      }));
}

TEST_F(HostModeTest, TellsTheHostOfAFailure) {
  WriteTextFile(parameters, "RI_LIBRARY=" + libraryPath + "\nRI_REPORT=Yearly\nRI_COPIES=1000\n");
  // Telling the host counts as recording the failure, even though no status file is asked for.
  ExpectRecordedEnd({"/HI3", "/HS99"});
  const std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 11u);  // the start, then four questions for three parameters
  // The letter and the message go out first. Both totals are 0 because the job failed before
  // reaching the runner, and here they follow code 7, whereas after a good run they come before
  // it.
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 5, calls.end()),
            (std::vector<std::string>{
                "send 3 99 8 null",
                "send 3 99 2 [J]",
                "send 3 99 3 [" + FormatMessage(Message::BadCopies, {1000}) + "]",
                "send 3 99 7 null",
                "send 3 99 4 [0]",
                "send 3 99 5 [0]",
            }));
}

TEST_F(HostModeTest, WritesTheStatusFileWhenAsked) {
  EXPECT_FALSE(Run({"/HI3", "/HS99", "/HO"}));
  // With /HO the results go to the status file, so the host hears nothing after code 8.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"send 3 99 1 [0]", "get 3 99 1 49 974", "get 3 99 0 49 974",
                                      "get 3 99 0 49 974", "send 3 99 8 null"}));
  EXPECT_EQ(StatusValues(Status())["RO_REPORTS"], "1");
}

TEST_F(HostModeTest, CannotStartWithALinkOfAnotherVersion) {
  hostLink = ZDK_TEST_OLDER_HOST_LINK;
  // Without a usable link there is no host to tell, so each of the three attempts in this test
  // ends unrecorded.
  EXPECT_EQ(UnrecordedEnd({"/HI3", "/HS99"}),
            FormatMessage(Message::HostLinkWrongVersion, {hostLink, "6.0.17", "6.0.18"}));
  // The older link has already been called by the time its version is refused, so its log shows
  // code 1 and then code 7, with no question for parameters between them.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"send 3 99 1 [0]", "send 3 99 7 null"}));

  // This module can be loaded but lacks a function that the driver needs, and the message names
  // that function. A file that is not there gets a message of its own below.
  hostLink = ZDK_TEST_MODULE_WITHOUT_HOST_LINK;
  EXPECT_EQ(UnrecordedEnd({"/HI3", "/HS99"}),
            FormatMessage(Message::HostLinkIncomplete, {hostLink, "rdDLLsendMessage"}));

  hostLink = scratch / "none.so";
  EXPECT_EQ(UnrecordedEnd({"/HI3", "/HS99"}), FormatMessage(Message::HostLinkMissing, {hostLink}));
  EXPECT_TRUE(runner.calls.empty());
}

}  // namespace
}  // namespace zdk
