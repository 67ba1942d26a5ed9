/*
 * Runs the real export dialogs through RunExportDialog while a DialogScript plays the user, then
 * checks the returned decision and what was left in report.exports. The call returns only when the
 * dialogs have closed, so a test builds its script first and lets the steps write into locals that
 * it reads afterwards. The tests share the fixture's report and its two service callbacks, which
 * list one registered type and record each request to run it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "base/messages.h"
#include "engine/dialogs/export_dialogs.h"
#include "platform/gui/dialog.h"
#include "platform/os/path.h"
#include "tests/data/criteria_fixture.h"
#include "tests/dialogs/dialog_driver.h"

namespace zdk {
namespace {

using test::ChooseLine;
using test::Click;
using test::ClickLine;
using test::Control;
using test::ControlAs;
using test::DialogScript;
using test::Press;
using test::Type;

// The numbers by which the driver finds the controls: this one is the list of kinds in the first
// dialog, the other three are used in the xBase one.
constexpr int kKinds = 1003;
constexpr int kFileName = 1000;
constexpr int kAcceptAndExport = 1001;
constexpr int kBands = 210;

struct ExportDialogs : ::testing::Test {
  testing::OrdersReport orders;
  Report& report = orders.report;
  std::vector<std::string> interactiveCalls;
  bool libraryExports = false;
  // The second callback reads libraryExports when it is called, so a test can still change the
  // outcome after the fixture is built.
  ExportDialogServices services{[] {
                                  return std::vector<ExportType>{{"MAILER", "/opt/mailer.so"}};
                                },
                                [this](const ExportType& type) {
                                  interactiveCalls.push_back(type.name + "|" + type.path);
                                  return libraryExports;
                                }};

  // Only the first group gets a field here. Its bands are named after it, as in 1H-CITY, while the
  // second group shows the plain wording, as in 2-Group header.
  ExportDialogs() { report.groups[0].field = testing::kCity; }
};

TEST_F(ExportDialogs, BandsAreNamedByTheirGroups) {
  const std::pair<Band, std::string> cases[] = {
      {Band::ReportHeader, "Title"},      {Band::Detail, "Record"},
      {Band::ReportFooter, "Summary"},    {GroupHeader(0), "1H-CITY"},
      {Band(71), "2-Group footer"},       {GroupHeader(1), "2-Group header"},
      {Band::FirstGroupFooter, "1F-CITY"}};
  for (const auto& [band, name] : cases) EXPECT_EQ(BandName(report, band), name) << int(band);
}

TEST_F(ExportDialogs, AnXbaseTableGetsItsExtensionItsFullPathAndItsBand) {
  std::vector<std::string> bands;
  DialogScript script;
  // The double click opens the xBase dialog from within the first step, so that step ends only
  // after the second one has closed its dialog.
  script
      .Then("Export",
            [&](QDialog& dialog) {
              test::SaveScreenshot(dialog, "DEXPDLG");
              EXPECT_FALSE(Control(dialog, 1006).isVisible()) << "no mail without MAPI";
              ClickLine(dialog, kKinds, 1, true);
            })
      .Then("xBase Export", [&](QDialog& dialog) {
        auto& combo = ControlAs<QComboBox>(dialog, kBands);
        for (int line = 0; line < combo.count(); ++line)
          bands.push_back(combo.itemText(line).toStdString());
        ChooseLine(dialog, kBands, 3);
        // Type sends its keys to the focused control, so the name needs the focus moved here
        // first.
        Control(dialog, kFileName).setFocus();
        Type(dialog, "orders");
        test::SaveScreenshot(dialog, "IDD_XBASE_EXPORT");
        Click(dialog, kAcceptAndExport);
      });
  EXPECT_EQ(RunExportDialog(report, services, nullptr), ExportDecision::Export);
  EXPECT_EQ(report.exports.kind, ExportKind::Xbase);
  EXPECT_EQ(report.exports.xbase.file, os::FullPath("orders.DBF"));
  EXPECT_EQ(report.exports.xbase.band, GroupHeader(0));
  // An assertion that stops the test, because the lines below index into the vector.
  ASSERT_EQ(bands.size(), 19u);
  EXPECT_EQ(bands[0], "Title");
  EXPECT_EQ(bands[2], "Record");
  EXPECT_EQ(bands[4], "1F-CITY");
}

TEST_F(ExportDialogs, TextOptionsAreKeptAndCancelExportsNothing) {
  // Starts as the opposite of the expected value, so the check at the end passes only if the
  // dialog has set it.
  report.exports.ansiText = false;
  report.exports.text.file = "/tmp/kept.txt";
  DialogScript script;
  script
      .Then("Export",
            [&](QDialog& dialog) {
              // Return opens the text dialog and comes back once OK has closed it. Escape then
              // cancels the first dialog, so the options are stored although the decision is
              // Nothing.
              Press(dialog, Qt::Key_Return);
              Press(dialog, Qt::Key_Escape);
            })
      .Then("Text Export", [&](QDialog& dialog) {
        test::SaveScreenshot(dialog, "IDD_TEXT_EXPORT");
        Press(dialog, Qt::Key_N, Qt::AltModifier);
        Press(dialog, Qt::Key_B, Qt::AltModifier);
        test::WaitForAnimatedClick();
        Click(dialog, gui::kOkButton);
      });
  EXPECT_EQ(RunExportDialog(report, services, nullptr), ExportDecision::Nothing);
  EXPECT_TRUE(report.exports.ansiText);
  EXPECT_TRUE(report.exports.bandPerLine);
  EXPECT_EQ(report.exports.text.file, "/tmp/kept.txt") << "an empty name keeps the stored one";
}

TEST_F(ExportDialogs, ARegisteredTypeTakesOverAndTheDialogStaysUnlessItExported) {
  for (const bool exported : {false, true}) {
    libraryExports = exported;
    // The fixture lives through both rounds; without this the second would compare two calls with
    // one.
    interactiveCalls.clear();
    DialogScript script;
    script.Then("Export", [&](QDialog& dialog) {
      ClickLine(dialog, kKinds, 3);
      Press(dialog, Qt::Key_Return);
      // If the library reports no export, the dialog is still open and needs Escape. If it reports
      // one, the dialog closes by itself and no further key may be sent to it.
      if (!exported) Press(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(RunExportDialog(report, services, nullptr), ExportDecision::Nothing);
    EXPECT_EQ(interactiveCalls, std::vector<std::string>{"MAILER|/opt/mailer.so"});
    EXPECT_EQ(report.exports.kind, ExportKind::Text) << "the kind stays a built-in one";
  }
}

TEST_F(ExportDialogs, TheConsoleIsNoFileAndEndsTheRun) {
  DialogScript script;
  script.Then("Export", [&](QDialog& dialog) { Press(dialog, Qt::Key_Return); })
      .Then("Text Export", [&](QDialog& dialog) {
        Type(dialog, "con");
        Press(dialog, Qt::Key_Return);
      });
  // The run ends by an exception that leaves RunExportDialog, and its text is what is checked. A
  // normal return has to be reported as a failure by hand.
  try {
    RunExportDialog(report, services, nullptr);
    ADD_FAILURE() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.text, "Cannot create or open the file con.");
  }
}

}  // namespace
}  // namespace zdk
