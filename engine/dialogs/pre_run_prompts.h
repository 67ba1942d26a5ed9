// The questions that a job leaves to the person at the screen, asked after its report has loaded
// and before it runs: the record selection, the destination, the printer and every parameter whose
// value begins with '?'. Cancelling any of them cancels the run.

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/session.h"
#include "platform/gui/window.h"

namespace zdk {

// Lets the user choose the report's printer; false when that was cancelled.
using PrinterSetup = std::function<bool(Report& report)>;

struct PromptServices {
  const gui::Window* owner = nullptr;
  PrinterSetup choosePrinter;  // empty: there is no display to ask on
};

// Asks in order: the selection (RI_INCLUDE ? or I), the destination (RI_PRINTER ?), the printer
// (RI_WPTR or RI_WPORT beginning with '?'), then the parameters. A cancelled prompt ends the run
// with the result letter C.
void PromptBeforeRun(ReportSession& session, const PromptServices& services);

// Every parameter of the job whose value begins with '?', other than the job's own settings: the
// prompt is its name for a value of "?" alone, else the text after the '?'. The answers replace
// the values. False when one was cancelled.
bool AskUserParams(Job& job, const gui::Window* owner);

// The answer to one parameter's prompt, at most `maxLength` characters; nothing on Cancel.
std::optional<std::string> AskJobParam(const Job& job, std::string_view prompt, int maxLength,
                                       const gui::Window* owner);

// Preview, printer or export: the job's destination becomes Preview, Printer (as stored) or the
// export dialog. False on Cancel.
bool AskDestination(Job& job, const gui::Window* owner);

enum class TestPrintChoice { Stop = 0, Test = 1, GoOn = 2 };
// Before a run that offers test prints (RI_TEST): print a test, go on with the run, or stop.
TestPrintChoice AskTestPrint(const gui::Window* owner);

}  // namespace zdk
