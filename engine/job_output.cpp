#include "engine/job_output.h"

#include <functional>
#include <optional>

#include "base/messages.h"
#include "data/criteria/criteria_description.h"
#include "data/criteria/engine_selection.h"
#include "data/records/field_evaluator.h"
#include "data/records/level_file.h"
#include "data/records/run_setup.h"
#include "data/sort/record_sorts.h"
#include "engine/dialogs/export_dialogs.h"
#include "engine/export/data_export.h"
#include "engine/export/export_library.h"
#include "engine/export/export_run.h"
#include "engine/format/memo_reader.h"
#include "engine/format/run_needs.h"
#include "engine/format/text_measurer.h"
#include "engine/print/abort_dialog.h"
#include "engine/print/printing.h"
#include "engine/run/formula_run.h"
#include "engine/run/pass_progress.h"
#include "engine/run/printed_bands.h"
#include "engine/run/run_data.h"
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

// Everything an output run reads and prints with, for one pass over the report's records: one
// reader of text blocks for everyone who reads them, the record engine with the selection that the
// data source cannot apply, and the bands.
void RunPrepared(ReportSession& session, const std::function<void(PagedRun&)>& body) {
  Report& report = session.report;
  const Engine& engine = session.engine;
  MemoReader memos(report, session.fonts, &engine.printDriver);
  FormulaRun formulaRun(report.job);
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
  CheckBeforeOutput(session.data);
  MarkNeededFields(session.data, true, false);
  MarkFieldsNeedingPreviousValue(report);
  if (!records.StartQuery()) FatalError(Message::InternalError);
  const std::size_t sortPool = SortPoolBytes(engine.settings.sortPoolSize);
  PassProgress progress(session.counters, records);
  // A key that only the engine can compute leaves the statement unordered: the selected records
  // are sorted here, and every later pass replays their numbers in that order.
  if (records.state.lookAheadSort) {
    progress.BeginPass(PassKind::Sorting);
    const RecordSortSetup sortSetup{.keys = EngineSortKeys(report),
                                    .poolSize = sortPool,
                                    .progress = &progress,
                                    .stop = progress.Stop()};
    if (SortSelectedRecords(records, report.settings.collation, sortSetup) != Status::Ok)
      RaiseStatusCode(Status::SortFailed);
    const Status opened = records.OpenRecordFiles();
    if (opened != Status::Ok) RaiseStatusCode(opened);
  }

  // Totals that bands show before the records they cover are added up in a pass of their own,
  // which leaves them in the level file for the output pass to read at each group's start. The
  // fields of a level (totals of totals, and what follows them) are computed at each break of the
  // level whether or not the run looks ahead.
  LookAheadLevels levels(records);
  records.levels = &levels;
  // The pre-pass rewinds its rows by running the query again, so they come back in the order of
  // the sort keys, as the output pass needs them.
  bool mustQuery = false;
  const Status prepared = PrepareAndSortRun(
      records, levels,
      [&] {
        progress.BeginPass(PassKind::Totalling);
        return PrepareRunData(report, records, levels, mustQuery, progress.Stop());
      },
      report.settings.collation, sortPool, &progress);
  if (prepared != Status::Ok) FatalStatusMessage(records, prepared);
  progress.EndPasses();

  DriverMeasurer measurer(engine.printDriver);
  FieldFormatter formatter(report, &measurer);
  PrintedBands bands(report, engine.printDriver, formatter, session.fonts, &memos);
  formulaRun.bands = &bands;
  PagedRun run{records, bands};
  body(run);
  session.data.query.EndQuery();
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
  RunPrepared(session, [&](PagedRun& run) { RunPrintJob(session, mode, run); });
}

// True when the user asked for the report to be printed from the preview.
bool PreviewReport(ReportSession& session, OutputMode mode) {
  bool print = false;
  RunPrepared(session, [&](PagedRun& run) { print = RunPreview(session, mode, run); });
  return print;
}

// Before the run, the person at the screen prints test pages until going on with the run; a
// previewed report shows its test page first and prints it only when asked to.
void OfferTestPrints(ReportSession& session, bool preview) {
  for (;;) {
    switch (AskTestPrint(MessageOwnerWindow())) {
      case TestPrintChoice::Stop:
        CancelRun();
      case TestPrintChoice::GoOn:
        return;
      case TestPrintChoice::Test:
        if (!preview || PreviewReport(session, OutputMode::TestPage)) {
          PrintReport(session, OutputMode::TestPage);
        }
        break;
    }
  }
}

}  // namespace

bool JobOutput::PromptBeforeRun(ReportSession& session) {
  PrinterSetup choosePrinter;
  if (session.engine.dialogs != nullptr) {
    choosePrinter = [&session](Report&) { return RunPrinterSetupDialog(session); };
  }
  zdk::PromptBeforeRun(session, {.owner = MessageOwnerWindow(), .choosePrinter = choosePrinter});
  return true;
}

bool JobOutput::SendOutput(ReportSession& session) {
  const Job& job = session.report.job;
  if (!job.exportType.empty()) {
    RunExportType(session);
    return true;
  }
  switch (job.destination) {
    case Destination::Text:
      RunTextDestination(session);
      return true;
    case Destination::Xbase:
    case Destination::Worksheet:
      RunDataDestination(session);
      return true;
    case Destination::ExportDialog:
      ExportWithDialog(session);
      return true;
    default:
      break;
  }
  const bool paged = GoesToPreview(session.report) || IsPrinterDestination(job.destination) ||
                     job.destination == Destination::AsStored;
  if (!paged) {
    FatalErrorWithValue(Message::DestinationNotAvailable,
                        std::to_string(static_cast<int>(job.destination)));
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

  const bool preview = GoesToPreview(session.report);
  if (job.offerTestPrint) OfferTestPrints(session, preview);
  if (preview) {
    if (PreviewReport(session, OutputMode::Normal)) PrintReport(session, OutputMode::Normal);
    return true;
  }
  PrintReport(session, OutputMode::Normal);
  return true;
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

void ExportWithDialog(ReportSession& session) {
  Report& report = session.report;
  if (gui::Application::HasDisplay()) {
    ExportTypeTable& types = session.engine.exportTypes;
    const ExportDialogServices services{
        .listTypes =
            [&types] {
              types.RegisterConfiguredTypes();
              std::vector<ExportType> listed;
              for (const ExportTypeRecord& type : types.Types()) {
                listed.push_back({type.name, type.path});
              }
              return listed;
            },
        .runInteractiveType =
            [&session, &types](const ExportType& type) {
              const std::optional<int> handle = types.RegisterExportType(type.name, type.path);
              if (!handle) return false;
              SessionExporter exporter(session);
              ExportLibrarySession library(session.report, types, exporter);
              return CallExportInteractiveEntry(library, *handle, type.path, nullptr);
            }};
    if (RunExportDialog(report, services, MessageOwnerWindow()) == ExportDecision::Nothing) return;
    ChooseExportTarget(report, report.exports.kind);
    RunReportExport(session);
    return;
  }
  // Nobody can answer the dialog: the report's own export runs when a file is known for it.
  const ExportKind kind = report.exports.kind;
  if (!report.job.paths.output.empty() || !report.exports.Target(kind).file.empty()) {
    ChooseExportTarget(report, kind);
    RunReportExport(session);
    return;
  }
  FatalErrorWithValue(Message::NobodyToAsk, std::string(LoadMessageText(Message::ExportChoice)));
}

namespace {

// The abort dialog of an export, where the job asks for progress and somebody can see it: the
// records read and, for a table or a worksheet, exported, with Cancel.
class ExportProgress {
 public:
  explicit ExportProgress(ReportSession& session)
      : counters_(session.counters),
        kind_(session.report.exports.kind),
        dialog_(session.report.job.showProgress ? session.engine.dialogs : nullptr,
                DialogText(session.report), [this] { counters_.RequestCancel(); }) {}
  ExportProgress(const ExportProgress&) = delete;
  ~ExportProgress() { dialog_.Close(); }

  // Asked at every record read and, for a table or a worksheet, after every record exported
  // into `context`: the dialog shows the records read, and those exported, every tenth one.
  StopCallback Stop(const RecordEngine& records, const ExportContext* context = nullptr) {
    return [this, &records, context] {
      dialog_.UpdateAbortCounter(records.state.recordsRead, false);
      const std::int64_t exported = context ? ExportedRecordCount(*context, kind_) : 0;
      if (exported != exportedShown_ && exported % kExportStep == 0) {
        exportedShown_ = exported;
        dialog_.ShowPrinted(exported);
      }
      return counters_.CancelRequested();
    };
  }

 private:
  static AbortDialogText DialogText(const Report& report) {
    AbortDialogText text;
    text.caption = report.job.windowTitle.empty()
                       ? std::string(LoadMessageText(Message::ExportCaption))
                       : report.job.windowTitle;
    text.title = "\"" +
                 (report.job.reportName.empty() ? std::string(LoadMessageText(Message::Untitled))
                                                : report.job.reportName) +
                 "\"";
    text.destination = report.exports.Target().file;
    text.allowCancel = report.job.allowCancel;
    if (report.exports.kind != ExportKind::Text) {
      text.readLabel = LoadMessageText(Message::RecordsRead);
      text.printedLabel = LoadMessageText(Message::RecordsExported);
    }
    return text;
  }

  static constexpr int kExportStep = 10;

  RunCounters& counters_;
  ExportKind kind_;
  AbortDialog dialog_;
  std::int64_t exportedShown_ = 0;
};

}  // namespace

void RunReportExport(ReportSession& session) {
  if (session.report.exports.kind == ExportKind::Text) {
    RunTextExportRun(session);
    return;
  }
  const Engine& engine = session.engine;
  ExportProgress progress(session);
  RunPrepared(session, [&](PagedRun& run) {
    ExportContext context;
    RunDataExport({session.report, run.records, engine.printDriver, engine.pageObserver,
                   progress.Stop(run.records, &context)},
                  context);
  });
}

void RunTextDestination(ReportSession& session) {
  ChooseExportTarget(session.report, ExportKind::Text);
  RunTextExportRun(session);
}

void RunTextExportRun(ReportSession& session) {
  const Engine& engine = session.engine;
  ExportProgress progress(session);
  RunPrepared(session, [&](PagedRun& run) {
    RunTextExport({session.report, run.records, engine.printDriver, run.bands, engine.pageObserver,
                   session.fonts.Entries(), progress.Stop(run.records)});
  });
}

}  // namespace zdk
