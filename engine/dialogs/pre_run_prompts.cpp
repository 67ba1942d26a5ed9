/*
 * Asks the user what a job leaves open before it runs: the record selection, the destination, the
 * printer and the parameter values. The questions come in a fixed order, and the first one refused
 * cancels the run. Answers are written into the job in place, replacing the values that start with
 * a question mark. The question about a test print stands apart and returns its choice to the
 * caller.
 */
#include "engine/dialogs/pre_run_prompts.h"

#include "base/dialog_support.h"
#include "base/messages.h"
#include "data/dialogs/query_dialog.h"
#include "expr/compile_context.h"

namespace zdk {
namespace {

using gui::Dialog;
using gui::DialogEvent;
using gui::DialogEventKind;

constexpr char kParameterTemplate[] = "DRIPARAM";
constexpr char kDestinationTemplate[] = "PRTDEST";
constexpr char kTestPrintTemplate[] = "DRunTest";
constexpr char kPrinterSetupTemplate[] = "DPrSetup";

constexpr int kPromptText = 100;
constexpr int kAnswer = 101;
// Shares its number with the answer box, which does no harm because the two belong to different
// templates. The three destinations must stay consecutive, since they are checked as one radio
// range.
constexpr int kPreview = 101;
constexpr int kPrinter = 102;
constexpr int kExport = 103;
constexpr int kGoOn = 200;

// The longest answer to a parameter's prompt.
constexpr int kMaxAnswer = 254;

// RI_WTITLE, else the report's name; with neither the dialog keeps its own title.
std::string_view JobCaption(const Job& job) {
  // The view points into the job's own strings, so it is good only while the job lives and those
  // strings are unchanged.
  return job.windowTitle.empty() ? std::string_view(job.reportName) : job.windowTitle;
}

bool AsksSelection(const Job& job) {
  return job.inclusion == Inclusion::AskFromStored || job.inclusion == Inclusion::AskAfresh;
}

bool AsksPrinter(const Job& job) {
  // A leading question mark in either the name or the port is enough to ask, and one choice then
  // settles both.
  return job.printerName.starts_with('?') || job.printerPort.starts_with('?');
}

bool AskSelection(ReportSession& session, const gui::Window* owner) {
  Report& report = session.report;
  const CompileContext compile = CompileContext::ForReport(session.data.formulas);
  const CriteriaContext context{compile, report.settings.collation};
  return RunQueryDialog(report, context, owner);
}

bool AskPrinter(ReportSession& session, const PromptServices& services) {
  // A run without a printer chooser has no way to get an answer.
  if (!services.choosePrinter) NobodyToAnswer(kPrinterSetupTemplate);
  Report& report = session.report;
  if (!services.choosePrinter(report)) return false;
  // The choice is copied back into the job, so that its printer name and port agree with the
  // report's printer and the question marks are gone.
  report.job.printerName = report.printer.device;
  report.job.printerPort = report.printer.port;
  return true;
}

}  // namespace

void PromptBeforeRun(ReportSession& session, const PromptServices& services) {
  Job& job = session.report.job;
  // Evaluation stops at the first refusal, so later questions are not shown. A question the job
  // does not need counts as answered. Parameters come last and are asked over the message owner
  // window instead of the services' owner.
  const bool answered =
      (!AsksSelection(job) || AskSelection(session, services.owner)) &&
      (job.destination != Destination::Ask || AskDestination(job, services.owner)) &&
      (!AsksPrinter(job) || AskPrinter(session, services)) &&
      AskUserParams(job, MessageOwnerWindow());
  if (!answered) CancelRun();
}

bool AskUserParams(Job& job, const gui::Window* owner) {
  for (ParameterNode& node : job.parameters) {
    // Reserved names are passed over even when their value starts with a question mark.
    if (IsReservedParamName(node.name) || !node.value.starts_with('?')) continue;
    // A bare "?" asks by the parameter's name. With "?Which city" the value itself is the prompt,
    // and its question mark is kept because AskJobParam uses it to tell the two forms apart.
    const std::string prompt = node.value == "?" ? node.name : node.value;
    const std::optional<std::string> answer = AskJobParam(job, prompt, kMaxAnswer, owner);
    // Answers given before the refusal stay in their nodes.
    if (!answer) return false;
    node.value = *answer;
  }
  return true;
}

std::optional<std::string> AskJobParam(const Job& job, std::string_view prompt, int maxLength,
                                       const gui::Window* owner) {
  // Stays unset unless OK is pressed, so a cancel differs from an empty answer, which is a set but
  // empty string.
  std::optional<std::string> answer;
  RunModalDialog(owner, kParameterTemplate, [&](Dialog& dialog, const DialogEvent& event) {
    if (event.kind == DialogEventKind::Init) {
      CenterWindow(dialog);
      if (!JobCaption(job).empty()) dialog.SetTitle(JobCaption(job));
      // A prompt with a question mark is shown as written, without the mark: "?Which city" becomes
      // "Which city". Other prompts are put after the standard "enter value" text.
      dialog.SetText(kPromptText, prompt.starts_with('?')
                                      ? std::string(prompt.substr(1))
                                      : std::string(LoadMessageText(Message::EnterValueFor)) +
                                            std::string(prompt));
      dialog.SetTextLimit(kAnswer, maxLength);
      dialog.Focus(kAnswer);
      return true;
    }
    if (event.kind != DialogEventKind::Command || event.notification != gui::Notification::None) {
      return false;
    }
    if (event.control == gui::kOkButton) {
      // The text is cut here too, so the length limit holds whatever the edit control returns.
      answer = dialog.Text(kAnswer).substr(0, static_cast<std::size_t>(maxLength));
      // The ending code is not looked at. The caller learns the outcome from the answer alone.
      dialog.End(1);
      return true;
    }
    if (event.control == gui::kCancelButton) {
      dialog.End(2);
      return true;
    }
    return false;
  });
  return answer;
}

bool AskDestination(Job& job, const gui::Window* owner) {
  const int result =
      RunModalDialog(owner, kDestinationTemplate, [&](Dialog& dialog, const DialogEvent& event) {
        if (event.kind == DialogEventKind::Init) {
          CenterWindow(dialog);
          if (!JobCaption(job).empty()) dialog.SetTitle(JobCaption(job));
          dialog.CheckRadio(kPreview, kExport, kPreview);
          dialog.Focus(kPreview);
          return true;
        }
        if (event.kind != DialogEventKind::Command) return false;
        if (event.control >= kPreview && event.control <= kExport &&
            event.notification == gui::Notification::Changed) {
          dialog.CheckRadio(kPreview, kExport, event.control);
          return true;
        }
        if ((event.control == gui::kOkButton || event.control == gui::kCancelButton) &&
            event.notification == gui::Notification::None) {
          // Neither preview nor printer checked means the export dialog. The printer choice keeps
          // the destination stored with the report.
          job.destination = dialog.IsChecked(kPreview)   ? Destination::Preview
                            : dialog.IsChecked(kPrinter) ? Destination::AsStored
                                                         : Destination::ExportDialog;
          // The dialog ends with the number of the button pressed, which the return below compares
          // with OK.
          dialog.End(event.control);
          return true;
        }
        return false;
      });
  return result == gui::kOkButton;
}

TestPrintChoice AskTestPrint(const gui::Window* owner) {
  const int result =
      RunModalDialog(owner, kTestPrintTemplate, [](Dialog& dialog, const DialogEvent& event) {
        if (event.kind == DialogEventKind::Init) {
          CenterWindow(dialog);
          return false;
        }
        if (event.kind != DialogEventKind::Command ||
            event.notification != gui::Notification::None) {
          return false;
        }
        switch (event.control) {
          case gui::kOkButton:
            // The choice itself is the ending code, so the result can be cast back once it is
            // known to be one of the enum's values.
            dialog.End(static_cast<int>(TestPrintChoice::Test));
            return true;
          case kGoOn:
            dialog.End(static_cast<int>(TestPrintChoice::GoOn));
            return true;
          case gui::kCancelButton:
            dialog.End(static_cast<int>(TestPrintChoice::Stop));
            return true;
          default:
            return false;
        }
      });
  // A dialog that could not be shown stops the job, as Cancel does.
  if (result != static_cast<int>(TestPrintChoice::Test) &&
      result != static_cast<int>(TestPrintChoice::GoOn)) {
    return TestPrintChoice::Stop;
  }
  return static_cast<TestPrintChoice>(result);
}

}  // namespace zdk
