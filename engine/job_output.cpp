#include "engine/job_output.h"

#include <functional>
#include <optional>

#include "base/messages.h"
#include "data/criteria/engine_selection.h"
#include "data/records/field_evaluator.h"
#include "engine/export/export_run.h"
#include "engine/format/run_needs.h"
#include "engine/format/text_measurer.h"
#include "engine/print/abort_dialog.h"
#include "engine/print/printing.h"
#include "engine/run/formula_run.h"
#include "engine/run/printed_bands.h"
#include "engine/run/run_preparation.h"
#include "expr/compile_readiness.h"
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

// Everything an output run reads and prints with, for one pass over the report's records.
void RunPrepared(ReportSession& session, const std::function<void(PagedRun&)>& body) {
  Report& report = session.report;
  const Engine& engine = session.engine;
  FormulaRun formulaRun(report.job);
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
  PagedRun run{records, bands};
  body(run);
  session.data.query.EndQuery();
}

// A formula or a total's condition that did not compile would only fail while the pages print.
void CheckBeforeOutput(ReportSession& session) {
  const FieldRecord* uncompiled = FindUncompiledCalcField(
      session.report, [&session](Report&) { MarkNeededFields(session.data, true, false); });
  if (uncompiled == nullptr) return;
  if (uncompiled->IsTotal()) FatalErrorWithValue(Message::BadTotalCondition, uncompiled->name);
  FatalErrorWithValue(Message::UncompiledFunction, uncompiled->name);
}

bool IsPrinterDestination(Destination destination) {
  return static_cast<int>(destination) >= static_cast<int>(Destination::Printer) &&
         destination != Destination::Ask;
}

bool GoesToPreview(const Report& report) {
  const Destination destination = report.job.destination;
  if (destination == Destination::Preview) return true;
  return destination == Destination::AsStored && report.print.outputKind == OutputKind::Display;
}

void PrintReport(ReportSession& session, OutputMode mode) {
  if (mode == OutputMode::Normal) CheckBeforeOutput(session);
  RunPrepared(session, [&](PagedRun& run) { RunPrintJob(session, mode, run); });
}

}  // namespace

bool JobOutput::PromptBeforeRun(ReportSession&) { return true; }

bool JobOutput::SendOutput(ReportSession& session) {
  const Job& job = session.report.job;
  const bool text = job.destination == Destination::Text && job.exportType.empty();
  const bool paged = job.exportType.empty() &&
                     (GoesToPreview(session.report) || IsPrinterDestination(job.destination) ||
                      job.destination == Destination::AsStored);
  if (!text && !paged) {
    const std::string named =
        job.exportType.empty() ? std::to_string(static_cast<int>(job.destination)) : job.exportType;
    FatalErrorWithValue(Message::DestinationNotAvailable, named);
  }
  if (text) {
    RunTextDestination(session);
    return true;
  }
  std::optional<CountersDialog> counters;
  if (session.engine.dialogs && job.showProgress) {
    counters.emplace(*session.engine.dialogs, job.windowTitle,
                     [&session] { session.counters.RequestCancel(); });
    session.counters.display = &*counters;
  }
  struct Detach {
    RunCounters& counters;
    ~Detach() { counters.display = nullptr; }
  } detach{session.counters};

  if (GoesToPreview(session.report)) {
    if (job.offerTestPrint) {
      RunPrepared(session, [&](PagedRun& run) { RunPreview(session, OutputMode::TestPage, run); });
    }
    bool print = false;
    CheckBeforeOutput(session);
    RunPrepared(session,
                [&](PagedRun& run) { print = RunPreview(session, OutputMode::Normal, run); });
    if (print) PrintReport(session, OutputMode::Normal);
    return true;
  }
  if (job.offerTestPrint) PrintReport(session, OutputMode::TestPage);
  PrintReport(session, OutputMode::Normal);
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

  RunPrepared(session, [&](PagedRun& run) {
    RunTextExport({report, run.records, engine.printDriver, run.bands, engine.pageObserver,
                   session.fonts.Entries()});
  });
}

}  // namespace zdk
