#include "engine/job_output.h"

#include "base/messages.h"
#include "data/criteria/engine_selection.h"
#include "data/records/field_evaluator.h"
#include "engine/export/export_run.h"
#include "engine/format/run_needs.h"
#include "engine/format/text_measurer.h"
#include "engine/run/formula_run.h"
#include "engine/run/printed_bands.h"
#include "engine/run/run_preparation.h"
#include "expr/interpreter.h"

namespace zdk {
namespace {

// The selection that the data source cannot apply is parsed for the engine before the run.
void PrepareSelection(EngineSelection& selection) {
  switch (selection.Prepare()) {
    case TreeBuildResult::Ok:
      return;
    case TreeBuildResult::NoMemory:
      FatalError(Message::NoMemoryForSelection);
    case TreeBuildResult::LimitExceeded:
      FatalError(Message::SelectionTooComplex);
    case TreeBuildResult::Syntax:
      break;
  }
  FatalError(Message::InternalError);
}

}  // namespace

bool JobOutput::PromptBeforeRun(ReportSession& session) {
  zdk::PromptBeforeRun(session, {.owner = MessageOwnerWindow(), .choosePrinter = choosePrinter_});
  return true;
}

bool JobOutput::SendOutput(ReportSession& session) {
  const Job& job = session.report.job;
  if (job.destination != Destination::Text || !job.exportType.empty()) {
    const std::string named =
        job.exportType.empty() ? std::to_string(static_cast<int>(job.destination)) : job.exportType;
    FatalErrorWithValue(Message::DestinationNotAvailable, named);
  }
  RunTextDestination(session);
  return true;
}

void RunTextDestination(ReportSession& session) {
  Report& report = session.report;
  const Job& job = report.job;
  const Engine& engine = session.engine;

  ExportTarget& target = report.exports.text;
  if (!job.paths.output.empty()) target.file = job.paths.output;
  if (target.file.empty()) FatalError(Message::BadOutputFile);
  report.exports.kind = ExportKind::Text;

  FormulaRun formulaRun(job);
  Interpreter interpreter(session.data.formulas, formulaRun, &engine.functions);
  InterpreterEvaluator evaluator(interpreter);
  RecordEngine records(report, evaluator, &session.data.query, &session.data);
  EngineSelection selection(report, report.settings.collation);
  records.criteria = &selection;
  session.data.query.engine = &records;
  formulaRun.records = &records;

  PrepareSelection(selection);
  MarkNeededFields(session.data, true, false);
  MarkFieldsNeedingPreviousValue(report);
  if (!records.StartQuery()) FatalError(Message::InternalError);

  DriverMeasurer measurer(engine.printDriver);
  FieldFormatter formatter(report, &measurer);
  PrintedBands bands(report, engine.printDriver, formatter, session.fonts);
  formulaRun.bands = &bands;
  RunTextExport(
      {report, records, engine.printDriver, bands, engine.pageObserver, session.fonts.Entries()});
  session.data.query.EndQuery();
}

}  // namespace zdk
