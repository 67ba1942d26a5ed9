// A report on paper, in a print file, or in the preview window. Every failure is fatal.

#pragma once

#include "engine/run/output_run.h"
#include "engine/run/run_state.h"
#include "engine/session.h"

namespace zdk {

// Falls back to another port, or to the default printer, when the report's is not installed.
void ValidateCurrentPrinter(Report& report);

// Lets the user choose Report::printer among the installed printers; false when that was
// cancelled or cannot be shown. A new printer gets its font table.
bool RunPrinterSetupDialog(DialogHost* host, Report& report, PrinterFontTable& fonts);
inline bool RunPrinterSetupDialog(ReportSession& session) {
  return RunPrinterSetupDialog(session.engine.dialogs, session.report, session.fonts);
}

// What an output run reads and prints with, made ready by the caller.
struct PagedRun {
  RecordEngine& records;
  RunBands& bands;
};

// What a print job prints with besides the run: the report, its printer's fonts and the driver.
struct PrintTarget {
  Report& report;
  const PrinterFontTable& fonts;
  PageDriver& driver;
  PageObserver& observer;
  RunCounters& counters;
  DialogHost* dialogs = nullptr;
  bool silentWithoutRecords = false;
};
PrintTarget PrintTargetOf(ReportSession& session);

void RunPrintJob(const PrintTarget& target, OutputMode mode, PagedRun& run);
inline void RunPrintJob(ReportSession& session, OutputMode mode, PagedRun& run) {
  RunPrintJob(PrintTargetOf(session), mode, run);
}

// True when the user asked for the report to be printed.
bool RunPreview(const PrintTarget& target, OutputMode mode, PagedRun& run);
inline bool RunPreview(ReportSession& session, OutputMode mode, PagedRun& run) {
  return RunPreview(PrintTargetOf(session), mode, run);
}

}  // namespace zdk
