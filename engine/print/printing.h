// A report on paper, in a print file, or in the preview window. Every failure is fatal.

#pragma once

#include "engine/run/run_state.h"
#include "engine/session.h"

namespace zdk {

// Falls back to another port, or to the default printer, when the report's is not installed.
void ValidateCurrentPrinter(Report& report);

// Lets the user choose Report::printer; false when that was cancelled.
bool RunPrinterSetupDialog(Report& report);

void RunPrintJob(ReportSession& session, OutputMode mode);

// True when the user asked for the report to be printed.
bool RunPreview(ReportSession& session, OutputMode mode);

}  // namespace zdk
