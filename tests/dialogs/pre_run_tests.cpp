/*
 * Puts the questions that come before a run to a scripted user and checks whether the run goes on.
 * Each test sets up the job, where a question mark as a parameter's value or as the printer port
 * stands for a question, and then calls the fixture's Prompt. That turns the outcome into text:
 * the message of the RunEnded that was thrown, or "went on".
 */
#include <gtest/gtest.h>

#include "base/messages.h"
#include "engine/dialogs/pre_run_prompts.h"
#include "platform/os/module.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_library.h"

namespace zdk {
namespace {

using test::DialogScript;
using test::Press;

class NoPages final : public PageObserver {
 public:
  void OnPageEnd(bool) override {}
};

// A session of a report without tables, for the questions that come before its run.
struct PreRun : ::testing::Test {
  ScratchDirectory scratch;
  ScriptedLibrary script;
  Settings settings;
  UdfLibrary functions;
  // Members are built in the order in which they are declared, so script and scratch must stay
  // above this one.
  Connections connections{script, scratch.File("ZDKSQL.INI")};
  PageDriver driver{os::Module::Load("ZDKPD.DLL")};
  ExportTypeTable types;
  NoPages pages;
  Engine engine{.settings = settings,
                .functions = functions,
                .connections = connections,
                .printDriver = driver,
                .exportTypes = types,
                .pageObserver = pages};
  Job job;
  // The message channel outlasts a single test and a cancelled run changes its letter, so the
  // letter is saved before the test body and put back by the destructor.
  ResultLetter letterBefore = MessageChannel::Current().resultLetter;

  ~PreRun() override { MessageChannel::Current().resultLetter = letterBefore; }

  // What ended the run, or "went on".
  std::string Prompt() {
    ReportSession session(engine, job);
    try {
      PromptBeforeRun(session, {});
    } catch (const RunEnded& ended) {
      return ended.text;
    }
    // The answers are in the session's copy of the job and are taken over only when the run goes
    // on. After RunEnded, job is as the test set it.
    job = session.report.job;
    return "went on";
  }
};

TEST_F(PreRun, ACancelledPromptCancelsTheRunWithItsLetter) {
  job.parameters = {{"REGION", "?"}};
  DialogScript dialogs;
  dialogs.Then("Report Parameter", [](QDialog& dialog) { Press(dialog, Qt::Key_Escape); });
  EXPECT_EQ(Prompt(), "The report was cancelled.");
  EXPECT_EQ(MessageChannel::Current().resultLetter, ResultLetter::Cancelled);
}

// There is no script, because no dialog is expected to open. The letter must not say Cancelled,
// since no user chose to stop.
TEST_F(PreRun, APrinterAskedForWhereNobodyCanAnswerEndsTheRunWithAnError) {
  job.printerPort = "?";
  EXPECT_EQ(Prompt(),
            "The job shows the dialog \"Printer\", but there is no display on which anybody "
            "could answer it.");
  EXPECT_NE(MessageChannel::Current().resultLetter, ResultLetter::Cancelled);
}

// Two questions are pending but the script has a step only for the first, so the parameter must
// not be asked for after the cancel.
TEST_F(PreRun, TheSelectionIsAskedFirstAndItsCancelAsksNothingMore) {
  job.inclusion = Inclusion::AskAfresh;
  job.parameters = {{"REGION", "?"}};
  DialogScript dialogs;
  dialogs.Then("Insert Condition", [](QDialog& dialog) { Press(dialog, Qt::Key_Escape); });
  EXPECT_EQ(Prompt(), "The report was cancelled.");
}

TEST_F(PreRun, AnsweredPromptsLetTheRunGoOn) {
  job.destination = Destination::Ask;
  job.parameters = {{"REGION", "?"}};
  DialogScript dialogs;
  // Return accepts the dialog as it opens, which turns Ask into Preview. The typed West then
  // replaces the question mark.
  dialogs.Then("Destination", [](QDialog& dialog) { Press(dialog, Qt::Key_Return); })
      .Then("Report Parameter", [](QDialog& dialog) {
        test::Type(dialog, "West");
        Press(dialog, Qt::Key_Return);
      });
  EXPECT_EQ(Prompt(), "went on");
  EXPECT_EQ(job.destination, Destination::Preview);
  EXPECT_EQ(job.parameters[0].value, "West");
}

}  // namespace
}  // namespace zdk
