// The launcher: the report list, the master table's state, the control file and command that
// start the runtime, and the window's procedure on a view without a display.

#include "launcher/report_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher/installation_paths.h"
#include "launcher/report_list_dialog.h"
#include "platform/os/path.h"
#include "tests/support/library_writer.h"
#include "tests/support/scratch_directory.h"

namespace zdk::launcher {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Binary mode keeps line ends as they were written, so a comparison sees "\r\n" and "\n" as
// different. A file that cannot be opened gives an empty text.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Local noon of the day, so that no time zone moves it to another date.
fs::file_time_type LocalNoon(int year, int month, int day) {
  std::tm time{};
  // std::tm counts years from 1900 and months from 0: 5 March 1996 is stored as 96, 2, 5.
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = 12;
  // A negative flag leaves it to mktime to find out whether daylight saving time held on that day.
  time.tm_isdst = -1;
  const auto since1970 = std::chrono::system_clock::from_time_t(std::mktime(&time));
  // File times have a clock of their own, whose epoch need not be 1970, so the system time is
  // converted before it can be set on a file.
  return std::chrono::file_clock::from_sys(since1970);
}

// Gives the tests a library with one report for each state of a master table: Staff names one that
// exists, Stock names one that does not, and Letters names none. The constructor writes everything
// to disk before a test creates a launcher.
class ReportLauncherTest : public testing::Test {
 protected:
  ReportLauncherTest() {
    fs::create_directories(custom);
    fs::create_directories(exports);
    LibraryWriter library(LibraryType::Reports, 32);
    // The stored master has quotes, a drive path and capitals, while the table on disk is
    // "emp.dbf" in the export directory. The tests expect the launcher to find it there by its
    // file name in lower case.
    library.Object("Staff")
        .Record(RecordType::Version, "\x08\x00"s)
        .Record(RecordType::Master, "\"c:\\korvel\\data\\EMP.DBF\"\0"s)
        .Record(RecordType::End);
    library.Object("Stock").Record(RecordType::Master, "stock.dbf\0"s).Record(RecordType::End);
    // An entry without an object, which must not turn up in the report list.
    library.EmptyEntry("Deleted");
    library.Object("Letters").Record(RecordType::Version, "\x08\x00"s).Record(RecordType::End);
    library.Write(exports / "brenvale.zl6");
    std::ofstream(exports / "emp.dbf") << "rows";
    fs::last_write_time(exports / "emp.dbf", LocalNoon(1996, 3, 5));
  }
  // Listing reports changes the current directory to `custom`. This body runs before the members
  // are destroyed, so the process has left the scratch directory by the time `scratch` goes.
  ~ReportLauncherTest() override { fs::current_path(start); }

  ReportLauncher Launcher() {
    return ReportLauncher(
        {custom.string(), exports.string(), (exports / "brenvale.zl6").string()},
        [this](std::string_view program, const std::vector<std::string>& arguments) {
          started.emplace_back(program);
          started.insert(started.end(), arguments.begin(), arguments.end());
          return runtimeThere;
        });
  }

  // Members are initialized in this order: `start` is taken before a launcher can change the
  // directory, and `scratch` must come before the two paths built from it.
  fs::path start = fs::current_path();
  ScratchDirectory scratch;
  fs::path custom = scratch.Path() / "custom";
  fs::path exports = scratch.Path() / "export tables";  // a blank, which a shell would split at
  std::vector<std::string> started;
  bool runtimeThere = true;
};

TEST_F(ReportLauncherTest, ListsTheLibrarysReportsFromTheLauncherDirectory) {
  EXPECT_EQ(Launcher().ListReports(), (std::vector<std::string>{"Staff", "Stock", "Letters"}));
  EXPECT_TRUE(fs::equivalent(fs::current_path(), custom));

  fs::remove(exports / "brenvale.zl6");
  EXPECT_TRUE(Launcher().ListReports().empty());
  fs::remove_all(custom);
  EXPECT_TRUE(Launcher().ListReports().empty());
}

TEST_F(ReportLauncherTest, ShowsWhetherTheMasterTableIsThereAndHowOld) {
  ReportLauncher launcher = Launcher();
  struct Case {
    std::optional<std::string> report;
    std::string line;
    bool canLaunch;
    bool warns;
  };
  // One launcher goes through the cases in turn, so each also shows that nothing stays from the
  // one before: the last, with no report, must drop the warning that Letters raised. The date has
  // no leading zeros, 5 March 1996 giving 3\5\1996.
  const std::vector<Case> cases = {
      {"Staff", "\"emp.dbf\" source file date = 3\\5\\1996", true, false},
      {"Stock", "\"stock.dbf\" was not found", false, false},
      {"Letters", "", true, true},
      {std::nullopt, "", false, false},
  };
  for (const Case& c : cases) {
    const ReportStatus& status = launcher.Select(c.report);
    const std::string report = c.report.value_or("no report");
    EXPECT_EQ(status.lines[0], c.line) << report;
    EXPECT_EQ(status.lines[1], "") << report;
    EXPECT_EQ(status.canLaunch, c.canLaunch) << report;
    EXPECT_EQ(status.warning,
              c.warns ? std::optional<std::string>(kCannotOpenLibrary) : std::nullopt)
        << report;
  }
}

TEST_F(ReportLauncherTest, WritesTheControlFileAndStartsTheRuntimeWithSeparateArguments) {
  ReportLauncher launcher = Launcher();
  launcher.ListReports();
  launcher.Select("Staff");
  // A control file left by an earlier run: the exact comparison below fails if RI_OLD survives or
  // the new text is merely appended.
  std::ofstream(custom / "RUNVQ.INI") << "[REPORTS]\r\nRI_OLD=from before\r\n";
  EXPECT_EQ(launcher.Launch(), std::nullopt);

  const std::string master = (exports / "emp.dbf").string();
  EXPECT_EQ(FileText(custom / "RUNVQ.INI"),
            "[REPORTS]\nRI_REPORT=Staff\nRI_COPIES=1\nRI_DISPERR=T\nRI_PRINTER=?\n"
            "RI_LIBRARY=brenvale\nRI_MASTER=" +
                master + "\n");
  const std::string control = (custom / "RUNVQ.INI").string();
  // The export path contains a blank, yet "/R" and the path must arrive as one element, so the
  // whole command has four.
  EXPECT_EQ(started, (std::vector<std::string>{"zdkrun", "/TT" + control, "/R" + exports.string(),
                                               "/D" + exports.string()}));
}

TEST_F(ReportLauncherTest, ForgetsTheMasterOfTheReportChosenBefore) {
  ReportLauncher launcher = Launcher();
  launcher.Select("Staff");
  EXPECT_EQ(launcher.MasterPath(), (exports / "emp.dbf").string());
  launcher.Select("Letters");
  EXPECT_EQ(launcher.MasterPath(), "");
  EXPECT_EQ(launcher.Launch(), std::nullopt);
  // Letters has no master, so the key is left out altogether and not written with an empty value.
  EXPECT_EQ(FileText(custom / "RUNVQ.INI").find("RI_MASTER"), std::string::npos);
  // Stock does name a master, but its file does not exist, and the path stays empty just as for a
  // report without one.
  launcher.Select("Stock");
  EXPECT_EQ(launcher.MasterPath(), "");
}

TEST_F(ReportLauncherTest, SaysSoWhenTheRuntimeCannotBeStarted) {
  ReportLauncher launcher = Launcher();
  // Launching with nothing chosen returns the same as a successful start, so only the empty
  // `started` tells the two apart.
  EXPECT_EQ(launcher.Launch(), std::nullopt);
  EXPECT_TRUE(started.empty()) << "nothing is started without a report";
  runtimeThere = false;
  launcher.Select("Staff");
  EXPECT_EQ(launcher.Launch(), kRuntimeNotFound);
}

// The window's procedure, on a view that records what it is told.
class RecordingView : public ReportListView {
 public:
  void AddReport(std::string_view name) override { reports.emplace_back(name); }
  std::optional<std::string> SelectedReport() const override { return selected; }
  // Keeps the first status line and the button state, the parts that the dialog tests compare.
  void ShowStatus(const ReportStatus& status) override {
    line = status.lines[0];
    okEnabled = status.canLaunch;
  }
  void ShowMessage(std::string_view text, std::string_view caption) override {
    messages.push_back(std::string(caption) + ": " + std::string(text));
  }
  void ShowAbout() override { ++abouts; }
  void End() override { ended = true; }

  std::vector<std::string> reports;
  std::optional<std::string> selected;
  // This text and the enabled button below are values that the Init event must replace, so a
  // handler that never shows a status fails the test.
  std::string line = "not shown";
  bool okEnabled = true;
  std::vector<std::string> messages;
  int abouts = 0;
  bool ended = false;
};

class ReportListDialogTest : public ReportLauncherTest {
 protected:
  bool Send(gui::DialogEventKind kind, int control = 0,
            gui::Notification notification = gui::Notification::None) {
    return HandleReportListEvent(launcher, view, {kind, control, notification});
  }
  // The event carries no report name; the handler has to ask the view for it, so the selection is
  // set before the event is sent.
  bool Choose(std::optional<std::string> report) {
    view.selected = std::move(report);
    return Send(gui::DialogEventKind::Command, kReportList, gui::Notification::SelectionChanged);
  }

  // The base fixture is complete when this initializer runs, so the library is already on disk.
  ReportLauncher launcher = Launcher();
  RecordingView view;
};

TEST_F(ReportListDialogTest, FillsTheListAndFollowsTheSelection) {
  ASSERT_TRUE(Send(gui::DialogEventKind::Init));
  EXPECT_EQ(view.reports, (std::vector<std::string>{"Staff", "Stock", "Letters"}));
  EXPECT_EQ(view.line, "");
  EXPECT_FALSE(view.okEnabled);

  ASSERT_TRUE(Choose("Stock"));
  EXPECT_EQ(view.line, "\"stock.dbf\" was not found");
  EXPECT_FALSE(view.okEnabled);
  ASSERT_TRUE(Choose("Letters"));
  EXPECT_EQ(view.line, "");
  EXPECT_TRUE(view.okEnabled);
  // Comparing the whole list also proves that choosing Stock, whose table is missing, brought up
  // no message.
  EXPECT_EQ(view.messages, std::vector<std::string>{"Korvelplan Plus Custom Reports: " +
                                                    std::string(kCannotOpenLibrary)});
  ASSERT_TRUE(Choose(std::nullopt));
  EXPECT_FALSE(view.okEnabled);
}

TEST_F(ReportListDialogTest, LaunchesAndStaysOpenUntilClosed) {
  Send(gui::DialogEventKind::Init);
  Choose("Staff");
  ASSERT_TRUE(Send(gui::DialogEventKind::Command, kLaunchButton));
  // The program name and its three arguments.
  EXPECT_EQ(started.size(), 4u);
  EXPECT_FALSE(view.ended);

  runtimeThere = false;
  Send(gui::DialogEventKind::Command, kLaunchButton);
  // A single message after two launches: the first, which succeeded, reported nothing.
  EXPECT_EQ(view.messages, std::vector<std::string>{"Error: " + std::string(kRuntimeNotFound)});

  Send(gui::DialogEventKind::Command, kHelpButton);
  Send(gui::DialogEventKind::Help);
  // The start error, then one help message from the button and one from the Help event.
  EXPECT_EQ(view.messages.size(), 3u);
  EXPECT_TRUE(view.messages[1].starts_with(kHelpCaption));
  Send(gui::DialogEventKind::Command, kAboutButton);
  EXPECT_EQ(view.abouts, 1);
  EXPECT_FALSE(view.ended);
  Send(gui::DialogEventKind::Command, kCloseButton);
  EXPECT_TRUE(view.ended);
}

TEST(LauncherTemplates, KeepEveryControlInsideItsDialog) {
  for (const DialogTemplate* dialog : {&ReportListTemplate(), &AboutTemplate()}) {
    std::vector<int> ids;
    for (int i = 0; i < dialog->controlCount; ++i) {
      const ControlTemplate& control = dialog->controls[i];
      // A control may touch the edge: at x 10 and 90 wide it still fits a dialog 100 wide.
      EXPECT_LE(control.x + control.width, dialog->width) << dialog->name << " " << control.id;
      EXPECT_LE(control.y + control.height, dialog->height) << dialog->name << " " << control.id;
      // Controls with id 0 may share it, so they are left out of the search for duplicates.
      if (control.id != 0) ids.push_back(control.id);
    }
    // adjacent_find compares neighbours, so 3, 1, 3 would pass unless sorted to 1, 3, 3 first.
    std::ranges::sort(ids);
    EXPECT_EQ(std::ranges::adjacent_find(ids), ids.end()) << dialog->name;
  }
}

TEST(InstallationPaths, ComeFromTheInstallationSettingsOrTheirDefaults) {
  const ScratchDirectory scratch;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because setenv may invalidate what getenv returned; afterwards `old` is
  // just tested for null.
  const std::string kept = old ? old : "";
  setenv("XDG_CONFIG_HOME", scratch.Path().c_str(), 1);

  // The program directory holds no settings file either.
  InstallationPaths paths = ReadInstallationPaths();
  EXPECT_EQ(paths.custom, "c:\\korvel\\custom");
  EXPECT_EQ(paths.exportDirectory, "c:\\korvel\\export");
  // The default is a drive path; its native form has no drive letter and uses forward slashes.
  EXPECT_EQ(os::NativePath(paths.library), "/korvel/export/brenvale.zl6");

  fs::create_directories(scratch.Path() / "zdk");
  // The temporary stream closes at the end of the statement, so the settings are on disk before
  // they are read again.
  std::ofstream(scratch.Path() / "zdk" / "KVLINST.INI")
      << "[Install]\r\nCustom=/opt/korvel/my reports\r\nExport=/srv/korvel data\r\n";
  paths = ReadInstallationPaths();
  EXPECT_EQ(paths.custom, "/opt/korvel/my reports");
  EXPECT_EQ(paths.exportDirectory, "/srv/korvel data");
  EXPECT_EQ(paths.library, "/srv/korvel data/brenvale.zl6");

  // A variable that was unset is removed again, since leaving it empty would be a different state.
  // The checks above are EXPECTs, which do not leave the test, so a failed one still gets here.
  if (old) {
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace zdk::launcher
