#include "engine/job_output.h"

#include "base/messages.h"
#include "data/criteria/criteria_description.h"
#include "data/criteria/engine_selection.h"
#include "data/records/field_evaluator.h"
#include "engine/export/data_export.h"
#include "engine/export/export_library.h"
#include "engine/export/export_run.h"
#include "engine/format/memo_reader.h"
#include "engine/format/run_needs.h"
#include "engine/format/text_measurer.h"
#include "engine/run/formula_run.h"
#include "engine/run/printed_bands.h"
#include "engine/run/run_preparation.h"
#include "expr/interpreter.h"
#include "platform/gui/application.h"
#include "platform/os/code_page.h"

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

// A library export runs the report's export as the library has set it up.
class SessionExporter final : public ReportExporter {
 public:
  explicit SessionExporter(ReportSession& session) : session_(session) {}
  bool ExportReport() override {
    RunReportExport(session_);
    return true;
  }

 private:
  ReportSession& session_;
};

// The export types that the job can name: those of ZDK.INI, besides those that reports brought.
void RunExportType(ReportSession& session) {
  const Job& job = session.report.job;
  ExportTypeTable& types = session.engine.exportTypes;
  types.RegisterConfiguredTypes();
  SessionExporter exporter(session);
  ExportLibrarySession library(session.report, types, exporter);
  CallExportRuntimeEntry(library, job.exportType, os::EqualNoCase(job.exportDestination, "P"),
                         job.paths.output);
}

}  // namespace

bool JobOutput::PromptBeforeRun(ReportSession&) { return true; }

bool JobOutput::SendOutput(ReportSession& session) {
  const Job& job = session.report.job;
  if (!job.exportType.empty()) {
    RunExportType(session);
    return true;
  }
  {
    switch (job.destination) {
      case Destination::Text:
        RunTextDestination(session);
        return true;
      case Destination::Xbase:
      case Destination::Worksheet:
        RunDataDestination(session);
        return true;
      case Destination::ExportDialog:
        ExportWithoutDialog(session);
        return true;
      default:
        break;
    }
  }
  const std::string named =
      job.exportType.empty() ? std::to_string(static_cast<int>(job.destination)) : job.exportType;
  FatalErrorWithValue(Message::DestinationNotAvailable, named);
}

// The job's output file, or else the report's own export file of the kind.
ExportTarget& ChooseExportTarget(Report& report, ExportKind kind) {
  ExportTarget& target = report.exports.Target(kind);
  if (!report.job.paths.output.empty()) target.file = report.job.paths.output;
  if (target.file.empty()) FatalError(Message::BadOutputFile);
  report.exports.kind = kind;
  return target;
}

void RunDataDestination(ReportSession& session) {
  ChooseExportTarget(session.report, session.report.job.destination == Destination::Xbase
                                         ? ExportKind::Xbase
                                         : ExportKind::Worksheet);
  RunReportExport(session);
}

void ExportWithoutDialog(ReportSession& session) {
  Report& report = session.report;
  const ExportKind kind = report.exports.kind;
  const bool builtIn =
      kind == ExportKind::Text || kind == ExportKind::Xbase || kind == ExportKind::Worksheet;
  if (builtIn && (!report.job.paths.output.empty() || !report.exports.Target(kind).file.empty())) {
    ChooseExportTarget(report, kind);
    RunReportExport(session);
    return;
  }
  if (!gui::Application::HasDisplay()) {
    FatalErrorWithValue(Message::NobodyToAsk, std::string(LoadMessageText(Message::ExportChoice)));
  }
  FatalErrorWithValue(Message::DestinationNotAvailable,
                      std::to_string(static_cast<int>(Destination::ExportDialog)));
}

void RunReportExport(ReportSession& session) {
  if (session.report.exports.kind == ExportKind::Text) {
    RunTextExportRun(session);
    return;
  }
  Report& report = session.report;
  const Job& job = report.job;
  const Engine& engine = session.engine;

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
  ExportContext context;
  RunDataExport({report, records, engine.printDriver, engine.pageObserver, {}}, context);
  session.data.query.EndQuery();
}

void RunTextDestination(ReportSession& session) {
  ChooseExportTarget(session.report, ExportKind::Text);
  RunTextExportRun(session);
}

void RunTextExportRun(ReportSession& session) {
  Report& report = session.report;
  const Job& job = report.job;
  const Engine& engine = session.engine;

  MemoReader memos(report, session.fonts, &engine.printDriver);
  FormulaRun formulaRun(job);
  formulaRun.memos = &memos;
  formulaRun.criteriaDescription = DescribeCriteria(
      {CompileContext::ForReport(session.data.formulas), report.settings.collation},
      report.criteria);
  Interpreter interpreter(session.data.formulas, formulaRun, &engine.functions);
  InterpreterEvaluator evaluator(interpreter);
  RecordEngine records(report, evaluator, &session.data.query, &session.data);
  EngineSelection selection(report, report.settings.collation, &memos);
  records.criteria = &selection;
  records.filler = &memos;
  session.data.query.engine = &records;
  formulaRun.records = &records;

  PrepareSelection(selection);
  CheckRunCompiled(session.data);
  MarkNeededFields(session.data, true, false);
  MarkFieldsNeedingPreviousValue(report);
  if (!records.StartQuery()) FatalError(Message::InternalError);

  DriverMeasurer measurer(engine.printDriver);
  FieldFormatter formatter(report, &measurer);
  PrintedBands bands(report, engine.printDriver, formatter, session.fonts, &memos);
  formulaRun.bands = &bands;
  RunTextExport(
      {report, records, engine.printDriver, bands, engine.pageObserver, session.fonts.Entries()});
  session.data.query.EndQuery();
}

}  // namespace zdk
