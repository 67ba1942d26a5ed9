// Where a job's prepared report goes: the destination that the job's RI_PRINTER names. A report
// exported to text runs its query, steps its records and prints its bands into the text file.

#pragma once

#include "engine/dialogs/pre_run_prompts.h"
#include "engine/run_one_report.h"

namespace zdk {

class JobOutput final : public ReportOutput {
 public:
  // A job asks nothing of the person at the screen unless one of its values is "?"; then the
  // prompts ask, and a cancelled one cancels the run.
  bool PromptBeforeRun(ReportSession& session) override;
  bool SendOutput(ReportSession& session) override;
};

// Runs the report into the text file that the job names, or else into the report's own text
// export file. Every failure is fatal.
void RunTextDestination(ReportSession& session);

// Exports the records to the xBase table or worksheet that the job names, or else to the report's
// own export file of that kind. Every failure is fatal.
void RunDataDestination(ReportSession& session);

// The export dialog asks which export to run and how. Where nobody can answer it, the report's own
// export runs when the report or the job names its file; otherwise the job cannot run, and says so.
void ExportWithDialog(ReportSession& session);

// The export of the report's current kind into that kind's file, as the report stands.
void RunReportExport(ReportSession& session);
void RunTextExportRun(ReportSession& session);

// The job's output file becomes the file of the export kind; without either the job cannot run.
ExportTarget& ChooseExportTarget(Report& report, ExportKind kind);

}  // namespace zdk
