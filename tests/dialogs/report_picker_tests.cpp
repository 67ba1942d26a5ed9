/*
 * Checks the report chooser against a library file written afresh for each test. The fixture
 * stores one report with a stamp and a usable source, one with neither, and one whose source does
 * not exist, while a scripted database library offers Sales and Stock. Each test opens the file,
 * queues its dialog steps and then runs the picker.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "engine/dialogs/report_picker.h"
#include "platform/gui/dialog.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/support/library_writer.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_library.h"

namespace zdk {
namespace {

using namespace std::string_literals;
using test::ChooseLine;
using test::ClickLine;
using test::ControlAs;
using test::DialogScript;
using test::Press;

// Version 8.1, then the stamp of 4 March 2025, 09:08:07, little-endian year first.
const std::string kStamped = "\x08\x01\xE9\x07\x03\x04\x09\x08\x07"s;

struct ReportPicker : ::testing::Test {
  ReportPicker() {
    script.dataSources = {{"Sales", "Home"}, {"Stock", "Home"}};
    LibraryWriter library(LibraryType::Reports, 32);
    // Zeta is written first but expected last, so the list cannot simply follow the file. The s
    // suffix keeps the zero that ends each text, which a plain literal would lose on its way into
    // a string.
    library.Object("Zeta")
        .Record(RecordType::Version, kStamped)
        .Record(RecordType::ReportDescription, "Stock by shelf\0"s)
        .Record(RecordType::DataSource, "Stock\0"s)
        .Record(RecordType::End);
    library.Object("alpha").Record(RecordType::Version, "\x08\x01"s).Record(RecordType::End);
    // The first byte counts the name: 4 takes "Gone" and leaves out the XX behind it. No such
    // source is offered, so the picker marks it as not available.
    library.Object("Beta")
        .Record(RecordType::Version, kStamped)
        .Record(RecordType::CountedDataSource, "\x04GoneXX"s)
        .Record(RecordType::End);
    library.Write(path);
  }

  std::string Text(QDialog& dialog, int control) {
    return ControlAs<QLabel>(dialog, control).text().toStdString();
  }

  ScratchDirectory scratch;
  // Members are built in this order and before the constructor body runs: path needs scratch, and
  // connections needs script and scratch.
  std::string path = scratch.File("reports.zl6");
  ScriptedLibrary script;
  Connections connections{script, scratch.File("ZDKSQL.INI")};
};

TEST_F(ReportPicker, ShowsEachReportsStampAndSourceAndConnectsTheChoice) {
  LibraryFile library = LibraryFile::OpenLibraryFile(path);
  ASSERT_TRUE(library);
  std::vector<std::string> names;
  std::string stamp, description, zetaSource, betaSource, libraryName;
  DialogScript dialogs;
  dialogs.Then("Choose a Report", [&](QDialog& dialog) {
    auto& list = ControlAs<QListWidget>(dialog, 200);
    for (int row = 0; row < list.count(); ++row)
      names.push_back(list.item(row)->text().toStdString());
    libraryName = Text(dialog, 201);
    ClickLine(dialog, 200, 2);
    stamp = Text(dialog, 208);
    description = Text(dialog, 209);
    zetaSource = ControlAs<QComboBox>(dialog, 206).currentText().toStdString();
    test::SaveScreenshot(dialog, "DRepRead");
    ClickLine(dialog, 200, 1);
    betaSource = ControlAs<QComboBox>(dialog, 206).currentText().toStdString();
    // Beta's own source is not available, so Sales, the first line, is chosen in its place and is
    // what gets connected.
    ChooseLine(dialog, 206, 0);
    Press(dialog, Qt::Key_Return);
  });
  const std::optional<PickedReport> picked =
      RunReportPicker(library, connections, {}, {.preselect = "z"}, nullptr);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
  EXPECT_EQ(libraryName, "reports.zl6");
  EXPECT_EQ(stamp, "03/04/2025  09:08:07");
  EXPECT_EQ(description, "Stock by shelf");
  EXPECT_EQ(zetaSource, "Stock");
  EXPECT_EQ(betaSource, "Gone  (Not available)");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->entry.name, "Beta");
  EXPECT_EQ(picked->dataSource, "Sales");
  ASSERT_NE(connections.GetCurrentConnection(), nullptr);
  EXPECT_EQ(connections.GetCurrentConnection()->sourceName, "Sales");
}

TEST_F(ReportPicker, CancelPicksNothingAndTheCompactFormKeepsEachReportsSource) {
  LibraryFile library = LibraryFile::OpenLibraryFile(path);
  int fullHeight = 0;
  int compactHeight = 0;
  {
    // The inner block ends this script before the second one is made, so the two never wait for
    // dialogs together.
    DialogScript dialogs;
    dialogs.Then("Choose a Report", [&](QDialog& dialog) {
      fullHeight = dialog.height();
      Press(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunReportPicker(library, connections, {}, {}, nullptr));
  }
  DialogScript dialogs;
  dialogs.Then("Choose a Report", [&](QDialog& dialog) {
    compactHeight = dialog.height();
    test::SaveScreenshot(dialog, "DRepRead_compact");
    // The final true takes the line at once, with no key to confirm; Zeta's own source, Stock,
    // must come with it.
    ClickLine(dialog, 200, 2, true);
  });
  const std::optional<PickedReport> picked =
      RunReportPicker(library, connections, {}, {.alwaysUseSameDataSource = true}, nullptr);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->dataSource, "Stock");
  EXPECT_LT(compactHeight, fullHeight);
}

}  // namespace
}  // namespace zdk
