// The launcher starting the real runtime: the control file it writes and the command it gives run
// the chosen report from the installed library on its database, and the outcome is recorded.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "launcher/report_launcher.h"
#include "platform/os/process.h"
#include "platform/os/profile.h"
#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_databases.h"

namespace zdk::launcher {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

constexpr std::uint16_t kNeededText = 0x8000;
const std::string kOwnColumn("\x02\x00\x00", 3);

// The launcher makes its own directory the current one, and the runtime it starts takes its
// environment; the test gives back what it found.
class LaunchingScope {
 public:
  explicit LaunchingScope(const fs::path& scratch) {
    // Nobody is there to answer a question on a display.
    Change("DISPLAY", nullptr);
    Change("WAYLAND_DISPLAY", nullptr);
    Change("XDG_CONFIG_HOME", (scratch / "config").c_str());
    Change("TMPDIR", scratch.c_str());
  }
  ~LaunchingScope() {
    fs::current_path(start_);
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  void Change(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

  fs::path start_ = fs::current_path();
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The runtime is not waited for: the status file tells when it has said how the job went.
std::string StatusOnceItSays(const fs::path& path, std::string_view outcome) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::string status;
  while (std::chrono::steady_clock::now() < deadline) {
    status = test::ReadTextFile(path.string()).value_or("");
    if (test::StatusValue(status, "RO_ECODE") == outcome) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return status;
}

TEST(LauncherRun, StartsTheRuntimeBesideItOnTheChosenReport) {
  ASSERT_EQ(TestDatabasesMissing(), "");
  if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
  test::DatabaseWriter database(kTestSqlite);
  database.Run("DROP TABLE IF EXISTS zdk_launch");
  database.Run("CREATE TABLE zdk_launch (CUSTOMER varchar(20))");
  database.Run("INSERT INTO zdk_launch VALUES ('Ames')");

  const ScratchDirectory scratch;
  const LaunchingScope scope(scratch.Path());
  const fs::path custom = scratch.Path() / "custom reports";
  const fs::path exports = scratch.Path() / "export tables";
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

  // The runtime is the one beside the program, started as the launcher starts it.
  ReportLauncher launcher({custom.string(), exports.string(), (exports / "brenvale.zl6").string()},
                          os::StartProgram);
  ASSERT_EQ(launcher.ListReports(), std::vector<std::string>{"Customers"});
  const ReportStatus& shown = launcher.Select("Customers");
  EXPECT_EQ(shown.warning, kCannotOpenLibrary);
  ASSERT_TRUE(shown.canLaunch);
  ASSERT_EQ(launcher.Launch(), std::nullopt);

  // The job asks where the report should go, which nobody can answer without a display: the run
  // ends there, with the report loaded and its parameters taken.
  const fs::path statusFile = custom / "zdkrun.out";
  const std::string asked = StatusOnceItSays(statusFile, "R");
  EXPECT_EQ(test::StatusValue(asked, "RO_ECODE"), "R") << asked;
  EXPECT_EQ(test::StatusValue(asked, "RO_REPORTS"), "0") << asked;

  // Told the destination and the file, the same job runs the report through to its text file.
  fs::remove(statusFile);
  const std::string control = launcher.ControlFilePath();
  ASSERT_TRUE(os::WriteProfileText(control, "REPORTS", "RI_PRINTER", "T"));
  ASSERT_TRUE(
      os::WriteProfileText(control, "REPORTS", "RI_OUTFILE", (scratch.Path() / "OUT").string()));
  ASSERT_TRUE(os::StartProgram(kRuntimeProgram, launcher.RuntimeArguments()));
  const std::string status = StatusOnceItSays(statusFile, "N");
  EXPECT_EQ(test::StatusValue(status, "RO_ECODE"), "N") << status;
  EXPECT_EQ(test::StatusValue(status, "RO_REPORTS"), "1") << status;
  // A letter page of 66 lines: the header, then the customer from column 2.
  std::string page = "Customers\r\n  Ames\r\n";
  for (int line = 2; line < 66; ++line) page += "\r\n";
  EXPECT_EQ(test::ReadTextFile((scratch.Path() / "OUT.TXT").string()).value_or("no output"), page);
}

}  // namespace
}  // namespace zdk::launcher
