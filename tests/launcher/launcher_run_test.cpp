// The launcher's control file and command, given to a real runtime: the chosen report runs from
// the installed library on its database and its outcome is recorded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "launcher/report_launcher.h"
#include "platform/os/profile.h"
#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/test_databases.h"

namespace zdk::launcher {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

constexpr std::uint16_t kNeededText = 0x8000;
const std::string kOwnColumn("\x02\x00\x00", 3);

// The launcher makes its own directory the current one; the test gives back the one it found.
struct KeepCurrentDirectory {
  ~KeepCurrentDirectory() { fs::current_path(start); }
  fs::path start = fs::current_path();
};

TEST(LauncherRun, StartsTheRuntimeOnTheChosenReport) {
  const KeepCurrentDirectory keep;
  ASSERT_EQ(TestDatabasesMissing(), "");
  if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
  test::DatabaseWriter database(kTestSqlite);
  database.Run("DROP TABLE IF EXISTS zdk_launch");
  database.Run("CREATE TABLE zdk_launch (CUSTOMER varchar(20))");
  database.Run("INSERT INTO zdk_launch VALUES ('Ames')");

  test::Installation installation;
  const fs::path work = installation.Work();
  const fs::path custom = work / "custom reports";
  const fs::path exports = work / "export tables";
  fs::create_directories(custom);
  fs::create_directories(exports);
  LibraryWriter library(LibraryType::Reports, 32);
  test::ReportWriter report(library.Object("Customers"), 7, 0);
  report
      .Record(RecordType::DataSource, std::string(kTestSqlite.source) + '\0')
      // The report reads its own statement, so that its master is no file of the export directory.
      .Record(RecordType::UserSql, "SELECT CUSTOMER FROM zdk_launch"s + '\0')
      .Master("")
      .PageHeight(6, 1100)
      .Margins(0, 0, 0, 0, 10, 850)
      .Column("CUSTOMER", {.id = 1, .kind = kNeededText, .line = 1, .position = 2, .width = 10})
      .Attributes(kOwnColumn)
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::PageHeader, Band::Detail})
      .Text(0, 0, "Customers")
      .Attributes(kOwnColumn)
      .End();
  library.Write(exports / "brenvale.zl6");

  std::vector<std::string> arguments;
  ReportLauncher launcher({custom.string(), exports.string(), (exports / "brenvale.zl6").string()},
                          [&](std::string_view program, const std::vector<std::string>& given) {
                            EXPECT_EQ(program, "zdkrun");
                            arguments = given;
                            return true;
                          });
  ASSERT_EQ(launcher.ListReports(), std::vector<std::string>{"Customers"});
  const ReportStatus& shown = launcher.Select("Customers");
  EXPECT_EQ(shown.warning, kCannotOpenLibrary);
  ASSERT_TRUE(shown.canLaunch);
  ASSERT_EQ(launcher.Launch(), std::nullopt);

  const auto run = [&] {
    const test::ProgramResult result =
        installation.Run(arguments, {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
                                     "ODBCINI=" + std::string(std::getenv("ODBCINI"))});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return test::ReadTextFile((work / "zdkrun.out").string()).value_or("no status file");
  };
  // The job asks where the report should go, which nobody can answer without a display: the run
  // ends there, with the report loaded and its parameters taken.
  const std::string asked = run();
  EXPECT_EQ(test::StatusValue(asked, "RO_ECODE"), "R") << asked;
  EXPECT_EQ(test::StatusValue(asked, "RO_REPORTS"), "0") << asked;

  // Told the destination and the file, the same job runs the report through to its text file.
  ASSERT_TRUE(os::WriteProfileText(launcher.ControlFilePath(), "REPORTS", "RI_PRINTER", "T"));
  ASSERT_TRUE(os::WriteProfileText(launcher.ControlFilePath(), "REPORTS", "RI_OUTFILE",
                                   (work / "OUT").string()));
  const std::string status = run();
  EXPECT_EQ(test::StatusValue(status, "RO_ECODE"), "N") << status;
  EXPECT_EQ(test::StatusValue(status, "RO_REPORTS"), "1") << status;
  // A letter page of 66 lines: the header, then the customer from column 2.
  std::string page = "Customers\r\n  Ames\r\n";
  for (int line = 2; line < 66; ++line) page += "\r\n";
  EXPECT_EQ(test::ReadTextFile((work / "OUT.TXT").string()).value_or("no output"), page);
}

}  // namespace
}  // namespace zdk::launcher
