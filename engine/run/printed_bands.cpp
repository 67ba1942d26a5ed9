#include "engine/run/printed_bands.h"

#include <algorithm>

#include "platform/os/process.h"

namespace zdk {
namespace {

RunStatusCode LoopStatus(RunStatus status) {
  switch (status) {
    case RunStatus::Running:
      return RunStatusCode::Running;
    case RunStatus::Cancelled:
      return RunStatusCode::Cancelled;
    case RunStatus::Restart:
      return RunStatusCode::Restart;
    case RunStatus::Stopped:
    case RunStatus::NoMemory:
      break;
  }
  // A line or a picture the driver could not take: the run ends as failed, never as done.
  return RunStatusCode::DriverFailed;
}

}  // namespace

PrintedBands::PrintedBands(Report& report, PageDriver& driver, FieldFormatter& formatter,
                           const PrinterFontTable& fonts, FieldTextWindow* window)
    : report_(report),
      driver_(driver),
      printer_(report, driver, formatter, fonts, output_, *this, window) {}

bool PrintedBands::PrepareBandOutput() {
  printer_.StartRun();
  printer_.ForgetCrossingBoxes();
  output_ = BandOutput{};
  page_ = 0;
  copy_ = -1;
  column_ = 1;
  printer_.AllocLabelRows();
  return true;
}

std::int32_t PrintedBands::DetailRowCount() {
  const FieldRecord* field = report_.fields.FieldByIndex(report_.labelCountField);
  return printer_.DetailRowCount(field && BandPrinter::IsCountField(*field) ? field : nullptr);
}

void PrintedBands::ClearLabelCells() {
  printer_.ClearLabelCells();
  printer_.ForgetCrossingBoxes();
}

void PrintedBands::CutSpanningBoxes(const RunState& run) {
  TakeRunState(run);
  printer_.CutCrossingBoxes();
}

void PrintedBands::ResumeSpanningBoxes(const RunState& run) {
  TakeRunState(run);
  printer_.ResumeCrossingBoxes();
}

bool PrintedBands::FlushLabelRow(RunState& run) {
  TakeRunState(run);
  const bool going = printer_.FlushLabelRow();
  GiveRunState(run);
  return going && run.IsRunning();
}

void PrintedBands::ToLastColumn() {
  if (run_ == nullptr || !run_->state.snaking) return;
  run_->state.currentColumn = run_->state.columnCount;
}

bool PrintedBands::OuterFootersFollow(Band footer) {
  if (run_ == nullptr || run_->state.footerReserve != 0) return false;
  for (int level = 0; level < GroupLevelOf(footer); ++level) {
    if (run_->GroupBroke(level) && printer_.BandHeight(GroupFooter(level), 0) != 0) return true;
  }
  return false;
}

bool PrintedBands::ReportBandBreak(Band band, bool footerBefore) {
  if (run_ == nullptr) return true;
  RunState& run = run_->state;
  GiveRunState(run);
  const bool stop = run_->ReportFooterBreak(band, footerBefore);
  TakeRunState(run);
  return stop || !run.IsRunning();
}

int PrintedBands::BandHeight(Band band, BandMeasure measure) {
  // A row of labels, and a sample row of the test page, take the room of the whole detail band.
  const bool testPage = run_ && run_->state.outputMode == OutputMode::TestPage;
  if (band == Band::Detail && measure == BandMeasure::AllLines &&
      (report_.print.labelsAcross > 0 || testPage))
    return printer_.DetailRowHeight();
  return printer_.BandHeight(band, static_cast<int>(measure));
}

int PrintedBands::BandHeightToPageBreak(Band band) {
  return std::max(0, printer_.BandLineSpan(band, true, false));
}

bool PrintedBands::BandHasPageBreakLine(Band band) {
  const int last = std::min(report_.lastLine, kMaxLines);
  return std::any_of(report_.lines.begin(), report_.lines.begin() + last + 1,
                     [band](const ReportLine& line) {
                       return line.bandCode == band && line.lineFlags.Has(LineFlag::PageBreak);
                     });
}

void PrintedBands::TakeRunState(const RunState& run) {
  // A band starts where the page stands: the run loop moves down the page too, by the top margin
  // of a new page, to the top of a new column and to the room above the page footer.
  output_.position = driver_.PositionOnPage();
  if (run.pageCounter != page_ || run.copyNumber != copy_ || run.currentColumn != column_) {
    page_ = run.pageCounter;
    copy_ = run.copyNumber;
    column_ = run.currentColumn;
  }
  output_.snakingColumn = run.currentColumn;
  output_.columnCount = run.columnCount;
  output_.recordPage = run.Records();
  output_.testPage = run.outputMode == OutputMode::TestPage;
  output_.exporting = run.outputMode == OutputMode::PreparedByExport;
  output_.topOfPage = run.topOfPage;
  output_.somethingPrinted = run.somethingPrinted;
  output_.printedHeight = run.printedHeight;
  output_.footerReserve = run.pageFooterReserve;
  output_.footerLinesPending = run.footerLinesPending;
  output_.inPageEnd = run.inPageEnd;
  output_.detailActive = run.detailActive;
  output_.breakLineOnPage = run.breakLineOnPage;
  output_.bandPrinting = run.bandPrinting;
  output_.repeatedHeader = run.repeatedHeader;
  output_.runStatus = RunStatus::Running;
}

void PrintedBands::GiveRunState(RunState& run) const {
  run.topOfPage = output_.topOfPage;
  run.somethingPrinted = output_.somethingPrinted;
  run.printedHeight = output_.printedHeight;
  run.footerLinesPending = output_.footerLinesPending;
  if (output_.runStatus != RunStatus::Running && run.IsRunning()) {
    run.runStatus = LoopStatus(output_.runStatus);
  }
}

bool PrintedBands::PrintBand(Band band, RunState& run) {
  TakeRunState(run);
  const bool stopped = printer_.PrintBand(band);
  GiveRunState(run);
  return stopped || !run.IsRunning();
}

bool PrintedBands::EndPage() {
  if (run_ == nullptr) return false;
  RunState& run = run_->state;
  GiveRunState(run);
  const bool going = run_->PageEnd(false);
  // The bands that the page end printed have left the loop's state behind them; the band that
  // asked for the page end goes on from the top of the new page.
  TakeRunState(run);
  return going && run.IsRunning();
}

bool PrintedBands::Cancelled() { return os::CancelRequested(); }

}  // namespace zdk
