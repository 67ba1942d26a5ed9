/*
 * Runs the prompts that precede a report against scripted answers: parameter values, the
 * destination and the test print. Each test queues its steps in a DialogScript before it calls the
 * prompt, because the call returns only once its dialogs are closed and the steps act while it
 * waits. Steps note what a dialog shows in local variables, and the checks after the call compare
 * these, the result and the changed job.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "engine/dialogs/pre_run_prompts.h"
#include "platform/gui/dialog.h"
#include "tests/dialogs/dialog_driver.h"

namespace zdk {
namespace {

using test::Click;
using test::Control;
using test::ControlAs;
using test::DialogScript;
using test::Press;
using test::Type;

std::string LabelOf(QDialog& dialog, int control) {
  return ControlAs<QLabel>(dialog, control).text().toStdString();
}

// REGION holds a bare question mark and gets the stock wording; TOPIC brings its own text after
// the mark. RI_MEMO is passed over although its value is "?" too, so four parameters need just two
// steps. The first answer is confirmed by key, the second by button.
TEST(ParameterPrompts, AskTheParametersThatWaitForAnAnswerInOrder) {
  Job job;
  job.reportName = "Orders";
  job.parameters = {
      {"REGION", "?"}, {"RI_MEMO", "?"}, {"PLAIN", "kept"}, {"TOPIC", "?Which topic"}};
  std::vector<std::string> prompts;
  std::string caption;
  int limit = 0;
  DialogScript script;
  script
      .Then([&](QDialog& dialog) {
        test::SaveScreenshot(dialog, "DRIPARAM");
        caption = dialog.windowTitle().toStdString();
        prompts.push_back(LabelOf(dialog, 100));
        limit = ControlAs<QLineEdit>(dialog, 101).maxLength();
        Type(dialog, "North");
        Press(dialog, Qt::Key_Return);
      })
      .Then([&](QDialog& dialog) {
        prompts.push_back(LabelOf(dialog, 100));
        Type(dialog, "Sales");
        Click(dialog, gui::kOkButton);
      });
  ASSERT_TRUE(AskUserParams(job, nullptr));
  EXPECT_EQ(prompts, (std::vector<std::string>{"Enter a value for REGION", "Which topic"}));
  EXPECT_EQ(caption, "Orders");
  EXPECT_EQ(limit, 254);
  EXPECT_EQ(job.parameters[0].value, "North");
  EXPECT_EQ(job.parameters[1].value, "?") << "the job's own settings are never asked";
  EXPECT_EQ(job.parameters[2].value, "kept");
  EXPECT_EQ(job.parameters[3].value, "Sales");
}

// One step serves two waiting parameters: once REGION is cancelled, TOPIC must not be asked.
TEST(ParameterPrompts, CancelStopsTheQuestionsAndKeepsTheValue) {
  Job job;
  job.windowTitle = "Year End";
  job.parameters = {{"REGION", "?"}, {"TOPIC", "?"}};
  std::string caption;
  DialogScript script;
  script.Then([&](QDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    Type(dialog, "typed but not taken");
    Press(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(AskUserParams(job, nullptr));
  EXPECT_EQ(caption, "Year End") << "RI_WTITLE names the prompts";
  EXPECT_EQ(job.parameters[0].value, "?");
}

TEST(DestinationPrompt, TheCheckedButtonChoosesAndCancelRefusesWhateverIsChecked) {
  struct Case {
    int key;  // the mnemonic pressed, 0 for none
    bool ok;
    Destination expected;
  };
  // Return with no mnemonic gives Preview, the choice at the start. In the last row Escape returns
  // false and yet job.destination becomes ExportDialog, so a caller has to look at the result
  // before the destination.
  const Case cases[] = {{0, true, Destination::Preview},
                        {Qt::Key_P, true, Destination::AsStored},
                        {Qt::Key_E, true, Destination::ExportDialog},
                        {Qt::Key_E, false, Destination::ExportDialog}};
  for (const Case& item : cases) {
    Job job;
    job.destination = Destination::Ask;
    DialogScript script;
    script.Then([&](QDialog& dialog) {
      if (item.key == 0) test::SaveScreenshot(dialog, "PRTDEST");
      if (item.key != 0) {
        Press(dialog, item.key, Qt::AltModifier);
        // A mnemonic presses a Qt button through an animated click that takes effect after a short
        // delay; Return sent earlier would still find the old button checked.
        test::WaitForAnimatedClick();
      }
      Press(dialog, item.ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    EXPECT_EQ(AskDestination(job, nullptr), item.ok) << item.key;
    EXPECT_EQ(job.destination, item.expected) << item.key;
  }
}

TEST(TestPrintPrompt, EachButtonGivesItsChoice) {
  const std::pair<int, TestPrintChoice> cases[] = {{gui::kOkButton, TestPrintChoice::Test},
                                                   {200, TestPrintChoice::GoOn},
                                                   {gui::kCancelButton, TestPrintChoice::Stop}};
  for (const auto& [button, choice] : cases) {
    DialogScript script;
    script.Then([&, button = button](QDialog& dialog) {
      if (button == gui::kOkButton) test::SaveScreenshot(dialog, "DRunTest");
      Click(dialog, button);
    });
    EXPECT_EQ(AskTestPrint(nullptr), choice) << button;
  }
}

}  // namespace
}  // namespace zdk
