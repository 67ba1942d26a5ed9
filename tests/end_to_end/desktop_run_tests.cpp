// The real zdkrun on a screen of the test's own, answered with the keyboard as a person at a desk
// answers it: the destination asked for before the run, the export chosen in its dialogs and
// written with its progress shown, and test prints offered until the person goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "tests/end_to_end/example_on_screen.h"
#include "tests/end_to_end/installation.h"
#include "tests/support/program_output.h"
// Last: the X headers define short names as macros.
#include "tests/end_to_end/virtual_screen.h"

namespace zdk {
namespace {

namespace fs = std::filesystem;

using test::VirtualScreen;

constexpr char kPreviewTitle[] = "Tovalin Runtime - ZdkExample - Invoices";
constexpr int kSecondsToShow = 60;

class DesktopRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_.Ready()) << "no virtual X screen could be started";
    const test::ExampleOnScreen example = test::MakeExampleOnScreen(installation_, screen_.Name());
    ASSERT_EQ(example.failure, "");
    environment_ = example.environment;
  }

  // Starts the job of the Invoices with these further lines.
  void Start(const std::string& lines) {
    std::ofstream(installation_.Work() + "/job.ini")
        << "[REPORTS]\r\nRI_LIBRARY=samples.zl6\r\nRI_REPORT=Invoices\r\n"
           "RI_DSOURCE=ZdkExample\r\n"
        << lines;
    run_ = std::async(std::launch::async, [this] {
      return installation_.Run({"/TTjob.ini", "/Ojob.out"}, environment_, 180);
    });
  }

  // Waits for the window of that title and gives it the keyboard.
  bool Answer(const std::string& title) {
    const std::optional<Window> window = screen_.FindWindow(title, kSecondsToShow);
    if (!window) return false;
    // The dialog takes its focus once it is shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    screen_.Focus(*window);
    return true;
  }

  // Alt and the letter: the button shows itself pressed for a moment before it acts.
  void Mnemonic(KeySym letter) {
    screen_.Chord(XK_Alt_L, letter);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // The run's end, and what its status file says.
  std::string Finish() {
    if (run_.wait_for(std::chrono::seconds(120)) != std::future_status::ready) return "no end";
    const test::ProgramResult result = run_.get();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return test::ReadTextFile(installation_.Work() + "/job.out").value_or("no status file");
  }

  std::string RunError() {
    if (run_.wait_for(std::chrono::seconds(1)) != std::future_status::ready) return "";
    return run_.get().standardError;
  }

  test::Installation installation_;
  VirtualScreen screen_;
  std::vector<std::string> environment_;
  std::future<test::ProgramResult> run_;
};

// Asked where the report goes, the person picks an export, then an xBase table in the export
// dialog, names its file and exports: the table holds every item of the invoices, read back by a
// reader that we did not write. The progress shown while it runs is no press of its Cancel.
TEST_F(DesktopRun, AnExportChosenInItsDialogsIsWrittenWithItsProgressShown) {
  Start("RI_PRINTER=?\r\nRI_STATUS=Y\r\n");
  // The question is titled with the report's name.
  ASSERT_TRUE(Answer("Invoices")) << RunError();
  Mnemonic(XK_e);
  screen_.Key(XK_Return);
  ASSERT_TRUE(Answer("Export")) << RunError();
  // The kinds are listed text, xBase, worksheet, with the report's own (text) chosen.
  screen_.Key(XK_Down);
  screen_.Key(XK_Return);
  ASSERT_TRUE(Answer("xBase Export")) << RunError();
  screen_.Type("items");
  Mnemonic(XK_x);

  const std::string status = Finish();
  EXPECT_NE(status.find("RO_ECODE=N"), std::string::npos) << status;
  const std::string table = installation_.Work() + "/items.DBF";
  ASSERT_TRUE(fs::exists(table)) << status;
  const std::string rows =
      test::ProgramOutput("dbfdump", {"-h", "-m", "-r", table}).value_or("no reader");
  int records = 0;
  for (std::size_t at = rows.find("Record: "); at != std::string::npos;
       at = rows.find("Record: ", at + 1))
    ++records;
  EXPECT_EQ(records, 9) << rows;
  EXPECT_NE(rows.find("Hammer"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Paint, white"), std::string::npos) << rows;
}

// Before a previewed report the person prints a test page, looks at it, and goes on: the test
// print is offered again after the test, and the report itself follows in the preview.
TEST_F(DesktopRun, TestPrintsAreOfferedUntilThePersonGoesOn) {
  Start("RI_PRINTER=D\r\nRI_TEST=Y\r\n");
  ASSERT_TRUE(Answer("Test Print")) << RunError();
  screen_.Key(XK_Return);  // the test
  ASSERT_TRUE(Answer(kPreviewTitle)) << RunError();
  screen_.Key(XK_Escape);
  ASSERT_TRUE(Answer("Test Print")) << RunError();
  Mnemonic(XK_g);  // go on
  ASSERT_TRUE(Answer(kPreviewTitle)) << RunError();
  screen_.Key(XK_Escape);

  const std::string status = Finish();
  EXPECT_NE(status.find("RO_ECODE=N"), std::string::npos) << status;
  // The test page counts among the pages, as every page ended does.
  EXPECT_NE(status.find("RO_PAGES=2"), std::string::npos) << status;
}

}  // namespace
}  // namespace zdk
