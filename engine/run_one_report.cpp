#include "engine/run_one_report.h"

#include "base/messages.h"
#include "engine/export/export_run.h"
#include "engine/fonts/cell_fonts.h"
#include "engine/fonts/pictures.h"
#include "engine/fonts/printer_measurer.h"
#include "engine/format/memo_reader.h"
#include "engine/format/run_needs.h"
#include "engine/format/text_measurer.h"
#include "engine/layout/layout.h"
#include "engine/load/loader.h"
#include "engine/load/model_reset.h"
#include "engine/print/printer_choice.h"
#include "engine/print/printing.h"
#include "model/page_objects.h"
#include "platform/os/file.h"

namespace zdk {
namespace {

// Destinations from 1 to this one are printers that never print to a file.
constexpr int kLastPrinterDestination = 8;

bool IsCellLayout(const Report& report) {
  constexpr int kFirstPositionedVersion = 7;
  return report.oemText || (report.version == kFirstPositionedVersion && report.subVersion == 0);
}

void ChooseJobPrinter(Report& report) {
  const Job& job = report.job;
  if (job.printerName.empty() && job.printerPort.empty()) return;
  const bool toFile = report.print.outputKind == OutputKind::File;
  const std::optional<PrinterChoice> printer =
      SelectNamedPrinter(report.printer, job.printerName, job.printerPort, toFile);
  if (!printer) FatalError(Message::UnknownPrinter);
  report.printer = *printer;
}

// Fonts for the chosen printer, then every object placed with them and the lines laid out. The
// placing goes over the page's objects, so their list is made first, and ordered again from the
// positions that the placing gives.
void PrepareReportLayout(ReportSession& session) {
  Report& report = session.report;
  // A report written to a text file is measured in the file's columns.
  std::optional<TextDriverSwap> textColumns;
  if (report.job.destination == Destination::Text && report.job.exportType.empty()) {
    textColumns.emplace(session.engine.printDriver);
  }
  ValidateCurrentPrinter(report);
  session.fonts = PrinterFontTable::BuildPrinterFontList(report.printer);
  if (IsCellLayout(report)) {
    MapReportFonts(report, session.fonts, report.fontFile);
    PickPaperSize(report);
  }
  RecomputeFieldWidths(report);
  // A report for a printer or the preview is measured with the printer's fonts, which the print
  // driver can only measure once the printer is open, after the layout.
  DriverMeasurer columns(session.engine.printDriver);
  std::optional<PrinterMeasurer> printerFonts;
  if (!textColumns) printerFonts.emplace(session.fonts);
  TextMeasurer& measurer = printerFonts ? static_cast<TextMeasurer&>(*printerFonts) : columns;
  LayoutPass pass(report, measurer);
  pass.CountBandLines();
  session.fonts.AssignAllFonts(report);
  pass.ComputePageGeometry();
  BuildPageObjectList(report);
  pass.PositionLineObjects(false, IsCellLayout(report));
  BuildPageObjectList(report);
}

}  // namespace

void ApplyJobOverrides(Report& report, const ScreenMetrics& screen, bool (*isWindow)(int)) {
  const Job& job = report.job;
  if (!job.paths.output.empty()) report.print.outputKind = OutputKind::File;
  if (job.firstPage != 0) report.firstPage = job.firstPage;
  if (job.lastPage != 0) report.lastPage = job.lastPage;
  if (job.copies != 0) report.print.copies = job.copies;
  const int destination = static_cast<int>(job.destination);
  if (destination >= 1 && destination <= kLastPrinterDestination) {
    report.print.outputKind = OutputKind::Printer;
    report.printFile.clear();
  }
  ChooseJobPrinter(report);
  ApplySortOverrides(report);
  ApplyGroupOverrides(report);
  CheckWindowParams(job.window, screen, isWindow);
}

bool RunOneReport(ReportSession& session, LibraryFile& library, const LibraryDirectoryNode& entry,
                  ReportRunServices& services) {
  Report& report = session.report;
  if (library.Type() != LibraryType::Reports && library.Type() != LibraryType::OemReports) {
    FatalError(Message::CannotOpenLibrary, {library.Name()});
  }
  ResetReportModel(report);
  report.oemText = library.Type() == LibraryType::OemReports;
  report.job.reportName = entry.name;
  {
    const std::unique_ptr<TableLoader> tables = session.data.MakeTableLoader(services.sources);
    LoadContext context{report, session.data.formulas, *tables};
    LoadSelectedReport(context, library, entry.firstChunk, entry.name);
    session.data.TakeLoadedTables(*tables);
  }
  FindBlockReferences(report, session.fonts);
  CheckLoadedFunctions(session.data);
  // The export types that the report brings stay registered for the rest of the run.
  for (const StoredExportType& type : report.exportTypes) {
    session.engine.exportTypes.RegisterStoredType(type);
  }
  // A picture that is missing or cannot be read ends the run with the file's name.
  for (PictureRecord& picture : report.pictures) LoadPicture(report, picture);
  if (!services.output.PromptBeforeRun(session)) return false;
  ApplyJobOverrides(report, services.screen, services.isWindow);
  PrepareReportLayout(session);
  return services.output.SendOutput(session);
}

}  // namespace zdk
