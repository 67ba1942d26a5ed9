// The runtime takes its jobs from a control table of a real database, each row one job, and says
// in the status file how each ended. The outcomes asserted here are those of the job flow itself:
// a row that cannot start its report, the rows chosen on the command line, a table that is not
// there, and logins that stay out of every file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/database/vqlib.h"
#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace fs = std::filesystem;
using test::DatabaseWriter;
using test::StatusValue;

constexpr std::string_view kRowSecret = "row-secret-7781";

struct Outcome {
  std::string ecode;
  std::string emsg;
  std::string rowId;
};

class ControlTable : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    missingLibrary_ = installation_.Work() + "/missing.zl6";
    salesLibrary_ = installation_.Work() + "/sales.zl6";
    LibraryWriter library(LibraryType::Reports, 32);
    library.Object("SALES")
        .Record(RecordType::Version, std::string("\x08\x00", 2))
        .Record(RecordType::End);
    library.Write(salesLibrary_);
    // A table of each test's own, since the tests of one database may run side by side.
    table_ = TestTableName("zdk_ct_");
    // A column that no parameter can use stands between the others: every column behind it must
    // still be read from its own place.
    const std::string blob = GetParam().isServer ? "bytea" : "blob";
    DatabaseWriter writer(GetParam());
    writer.Run("DROP TABLE IF EXISTS " + table_);
    writer.Run("CREATE TABLE " + table_ + " (RI_ID integer, RI_LIBRARY varchar(260), PHOTO " +
               blob + ", RI_REPORT varchar(30), REGION_PASSWORD varchar(40), REGION varchar(10))");
    writer.Run("INSERT INTO " + table_ + " VALUES (1, '" + missingLibrary_ + "', NULL, 'SALES', '" +
               std::string(kRowSecret) + "', 'WEST')");
    writer.Run("INSERT INTO " + table_ + " VALUES (2, '" + missingLibrary_ +
               "', NULL, NULL, NULL, 'EAST')");
    writer.Run("INSERT INTO " + table_ + " VALUES (3, NULL, NULL, 'SALES', NULL, NULL)");
    writer.Run("INSERT INTO " + table_ + " VALUES (4, '   ', NULL, 'SALES', NULL, NULL)");
    writer.Run("INSERT INTO " + table_ + " VALUES (5, '" + salesLibrary_ +
               "', NULL, 'NOSUCH', NULL, NULL)");
    writer.Run("INSERT INTO " + table_ + " VALUES (6, '" + salesLibrary_ +
               "', NULL, 'sales', NULL, NULL)");
  }

  // The table's own login: the server wants it, SQLite takes no notice of it.
  std::vector<std::string> Arguments(std::vector<std::string> more) const {
    std::vector<std::string> arguments{"/CS" + std::string(GetParam().source),
                                       "/CU" + std::string(kTestUser),
                                       "/CP" + std::string(kTestPassword)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }

  test::ProgramResult Run(const std::vector<std::string>& arguments) const {
    return installation_.Run(arguments, {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
                                         "ODBCINI=" + std::string(std::getenv("ODBCINI"))});
  }

  std::string Status() const {
    return test::ReadTextFile(installation_.Work() + "/zdkrun.out").value_or("no status file");
  }

  void ExpectOutcome(const Outcome& expected, const std::string& context) const {
    const std::string status = Status();
    EXPECT_EQ(StatusValue(status, "RO_ECODE"), expected.ecode) << context;
    EXPECT_EQ(StatusValue(status, "RO_EMSG"), expected.emsg) << context;
    EXPECT_EQ(StatusValue(status, "RO_RIRECNO"), expected.rowId) << context;
  }

  test::Installation installation_;
  std::string missingLibrary_;
  std::string salesLibrary_;
  std::string table_;
};

TEST_P(ControlTable, RunsTheRowsThatTheCommandLineChoosesInItsOrder) {
  const std::string noLibrary = "The job names no report library: give RI_LIBRARY.";
  const struct {
    std::vector<std::string> rowIds;
    Outcome outcome;
  } cases[] = {
      // Every row, the first first: its library is not there.
      {{}, {"R", "Cannot open the report library " + missingLibrary_ + ".", "1"}},
      {{"2"}, {"J", "The job names no report: give RI_REPORT or RI_REPPICK.", "2"}},
      {{"3", "2"}, {"J", noLibrary, "3"}},
      {{"4", "1"}, {"J", noLibrary, "4"}},
      // No row has that id: nothing to run.
      {{"9"}, {"J", "The control table has no job to run.", ""}},
  };
  for (const auto& [rowIds, outcome] : cases) {
    std::vector<std::string> more{"/TS" + table_};
    more.insert(more.end(), rowIds.begin(), rowIds.end());
    const test::ProgramResult result = Run(Arguments(more));
    const std::string context = "rows " + testing::PrintToString(rowIds);
    EXPECT_EQ(result.exitCode, 0) << context;
    EXPECT_EQ(result.standardError, outcome.emsg + "\n") << context;
    ExpectOutcome(outcome, context);
  }
}

// A row that names a report of a real library reaches it: a report that the library lacks is
// said, and the row whose report is there is the job that the status file reports on, however
// the report itself then ends.
TEST_P(ControlTable, ReachesTheReportThatARowNames) {
  Run(Arguments({"/TS" + table_, "5"}));
  EXPECT_EQ(StatusValue(Status(), "RO_ECODE"), "R");
  EXPECT_THAT(StatusValue(Status(), "RO_EMSG"), HasSubstr("Cannot find the report NOSUCH."));
  EXPECT_EQ(StatusValue(Status(), "RO_RIRECNO"), "5");

  Run(Arguments({"/TS" + table_, "6"}));
  EXPECT_EQ(StatusValue(Status(), "RO_RIRECNO"), "6");
  EXPECT_THAT(StatusValue(Status(), "RO_EMSG"), Not(HasSubstr("Cannot find the report")));
}

TEST_P(ControlTable, EndsWithTheDriversTextForATableThatIsNotThere) {
  const test::ProgramResult result = Run(Arguments({"/TSzdk_no_such_table"}));
  EXPECT_EQ(result.exitCode, 0);
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "J");
  EXPECT_THAT(StatusValue(status, "RO_EMSG"), StartsWith("DB access: "));
  EXPECT_THAT(StatusValue(status, "RO_EMSG"), HasSubstr("zdk_no_such_table"));
  EXPECT_EQ(StatusValue(status, "RO_RIRECNO"), "");
}

TEST_P(ControlTable, RefusesWhatCannotNameTheTableOrItsSource) {
  const struct {
    std::vector<std::string> arguments;
    std::string emsg;
  } cases[] = {
      {Arguments({"/TSjobs\"; DROP TABLE " + table_ + "; --"}),
       "The control table's name jobs\"; DROP TABLE " + table_ +
           "; -- cannot be written safely in SQL: it holds a quote or a control character."},
      {{"/TS" + table_}, "A control table needs its data source: give /CS."},
  };
  for (const auto& [arguments, emsg] : cases) {
    const test::ProgramResult result = Run(arguments);
    EXPECT_EQ(result.standardError, emsg + "\n");
    ExpectOutcome({"J", emsg, ""}, emsg);
  }
  // The table is still there, and its first row still runs.
  Run(Arguments({"/TS" + table_, "2"}));
  ExpectOutcome({"J", "The job names no report: give RI_REPORT or RI_REPPICK.", "2"}, "after");
}

// Neither the table's login, nor the reports', nor a row's password column reaches the status
// file, the messages or any file that the run leaves behind; the job file itself is gone.
TEST_P(ControlTable, KeepsEveryPasswordOutOfItsFiles) {
  const std::string reportPassword = "report-secret-4410";
  const std::string wrongPassword = "wrong-secret-9035";
  const std::vector<std::vector<std::string>> runs = {
      Arguments({"/TS" + table_, "1", "/P" + reportPassword}),
      {"/CS" + std::string(GetParam().source), "/CU" + std::string(kTestUser),
       "/CP" + wrongPassword, "/TS" + table_},
  };
  for (const std::vector<std::string>& arguments : runs) {
    const test::ProgramResult result = Run(arguments);
    for (const std::string_view secret :
         {std::string_view(kTestPassword), std::string_view(reportPassword),
          std::string_view(wrongPassword), kRowSecret}) {
      EXPECT_THAT(result.standardError, Not(HasSubstr(secret)));
      for (const fs::directory_entry& entry :
           fs::recursive_directory_iterator(installation_.Work())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_THAT(test::ReadTextFile(entry.path()).value_or(""), Not(HasSubstr(secret)))
            << entry.path();
      }
    }
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(installation_.Work())) {
      if (entry.is_regular_file()) {
        EXPECT_THAT(entry.path().string(),
                    testing::AnyOf(installation_.Work() + "/zdkrun.out", salesLibrary_))
            << "a work file is left";
      }
    }
  }
  // The first run reached its row; the second could not log in on the server.
  if (GetParam().isServer) {
    EXPECT_EQ(StatusValue(Status(), "RO_ECODE"), "J");
    EXPECT_THAT(StatusValue(Status(), "RO_EMSG"), StartsWith("DB access: "));
  }
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, ControlTable, testing::ValuesIn(kTestDatabases),
                         [](const testing::TestParamInfo<TestDatabase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace zdk
