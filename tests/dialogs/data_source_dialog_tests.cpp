/*
 * Drives the data source list and the current connections dialog with clicks and keys, against a
 * scripted library in place of a real driver. The tests queue their steps in a DialogScript before
 * calling the Run function, because that call does not return until its dialog has closed. The
 * steps run meanwhile and store what they see in local variables, which are checked afterwards.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "base/messages.h"
#include "data/dialogs/data_source_dialogs.h"
#include "platform/gui/dialog.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_library.h"

namespace zdk {
namespace {

using test::Click;
using test::ClickLine;
using test::Control;
using test::ControlAs;
using test::DialogScript;
using test::Press;

// Both dialogs keep their list in control 200, so this serves either one.
std::vector<std::string> Lines(QDialog& dialog) {
  std::vector<std::string> lines;
  auto& list = ControlAs<QListWidget>(dialog, 200);
  for (int row = 0; row < list.count(); ++row)
    lines.push_back(list.item(row)->text().toStdString());
  return lines;
}

struct DataSourceDialogs : ::testing::Test {
  DataSourceDialogs() {
    script.dataSources = {{"Sales", "Home"}, {"Stock", "Home"}, {"Wages", "Home"}};
  }

  std::string Current() const {
    const ConnectionRecord* current = connections.GetCurrentConnection();
    return current ? current->sourceName : "(none)";
  }

  // The order matters: connections is built from script and from a path in scratch, so both have
  // to come first and outlive it.
  ScratchDirectory scratch;
  ScriptedLibrary script;
  Connections connections{script, scratch.File("ZDKSQL.INI")};
};

TEST_F(DataSourceDialogs, TheListOffersOnlyWhatIsNotConnectedAndConnectsTheChoice) {
  connections.ConnectDataSource("Stock", {}, false, true);
  std::vector<std::string> offered;
  // Starts as true, so that a step that never ran cannot pass for a disabled button.
  bool administrator = true;
  DialogScript dialogs;
  dialogs.Then("Data Sources", [&](QDialog& dialog) {
    test::SaveScreenshot(dialog, "DSlist");
    offered = Lines(dialog);
    administrator = Control(dialog, 201).isEnabled();
    ClickLine(dialog, 200, 1, true);
  });
  const SourceListOutcome outcome = RunDataSourceListDialog(connections, {}, true, nullptr);
  EXPECT_EQ(offered, (std::vector<std::string>{"Sales", "Wages"}));
  EXPECT_FALSE(administrator) << "no administrator program is installed here";
  EXPECT_EQ(outcome.result, SourceListResult::Connected);
  EXPECT_EQ(outcome.chosen, "Wages");
  // Stock counts too, although the list leaves it out.
  EXPECT_EQ(outcome.sourceCount, 3);
  EXPECT_TRUE(connections.IsConnected("Wages"));
  EXPECT_EQ(Current(), "Wages");
}

TEST_F(DataSourceDialogs, CancelChoosesNothingAndARefusedConnectionEndsTheRun) {
  {
    // This script ends before the next is made, so its leftover steps are checked here and two
    // scripts never wait for the same dialog.
    DialogScript dialogs;
    dialogs.Then("Data Sources", [&](QDialog& dialog) { Press(dialog, Qt::Key_Escape); });
    const SourceListOutcome outcome = RunDataSourceListDialog(connections, {}, false, nullptr);
    EXPECT_EQ(outcome.result, SourceListResult::Cancelled);
    EXPECT_TRUE(outcome.chosen.empty());
  }
  script.Fail(ScriptedLibrary::Call::Connect, "[drv] refused");
  DialogScript dialogs;
  dialogs.Then("Data Sources", [&](QDialog& dialog) { Press(dialog, Qt::Key_Return); });
  try {
    RunDataSourceListDialog(connections, {}, false, nullptr);
    // Without this, a refusal that was swallowed would go unnoticed.
    ADD_FAILURE() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_NE(ended.text.find("[drv] refused"), std::string::npos) << ended.text;
  }
  EXPECT_FALSE(connections.IsConnected("Sales"));
}

TEST_F(DataSourceDialogs, TheConnectionsDialogConnectsDisconnectsAndMakesCurrent) {
  connections.ConnectDataSource("Sales", {}, false, true);
  connections.ConnectDataSource("Stock", {}, false, true);
  std::vector<std::string> before;
  std::vector<std::string> after;
  std::string okText;
  DialogScript dialogs;
  dialogs
      .Then("Connections",
            [&](QDialog& dialog) {
              test::SaveScreenshot(dialog, "CurConnect");
              okText = ControlAs<QPushButton>(dialog, 1).text().toStdString();
              before = Lines(dialog);
              Click(dialog, 201);  // Connect: the list dialog opens
              ClickLine(dialog, 200, 0);
              Click(dialog, 202);  // Disconnect Sales
              after = Lines(dialog);
              ClickLine(dialog, 200, 1);
              Press(dialog, Qt::Key_Return);
            })
      .Then("Data Sources", [&](QDialog& dialog) { Press(dialog, Qt::Key_Return); });
  EXPECT_TRUE(RunCurrentConnectionsDialog(connections, {}, true, nullptr));
  EXPECT_EQ(okText, "&Select");
  EXPECT_EQ(before, (std::vector<std::string>{"Sales", "Stock"}));
  EXPECT_EQ(after, (std::vector<std::string>{"Stock", "Wages"}));
  EXPECT_FALSE(connections.IsConnected("Sales"));
  EXPECT_EQ(Current(), "Wages");
}

}  // namespace
}  // namespace zdk
