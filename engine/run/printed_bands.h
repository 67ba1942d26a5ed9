// The run loop's bands printed for real: band printing answers the loop's questions about heights
// and prints each band it asks for, and ends pages through the loop's own page control, so that
// footers and headers come where the loop puts them.

#pragma once

#include "engine/bands/band_printer.h"
#include "engine/run/output_run.h"

namespace zdk {

class PrintedBands final : public RunBands, public PageBreaker {
 public:
  // Memos and text blocks are read through `window`; without one they print as their value's text.
  PrintedBands(Report& report, PageDriver& driver, FieldFormatter& formatter,
               const PrinterFontTable& fonts, FieldTextWindow* window = nullptr);
  PrintedBands(const PrintedBands&) = delete;

  void BeginRun(OutputRun& run) override { run_ = &run; }
  // The run that prints the bands, once it has begun.
  const OutputRun* Run() const { return run_; }
  // Takes the rows of labels.
  bool PrepareBandOutput() override;
  void FreeLabelRows() override {}
  int BandHeight(Band band, BandMeasure measure) override;
  int BandHeightToPageBreak(Band band) override;
  bool BandHasPageBreakLine(Band band) override;
  bool PrintBand(Band band, RunState& run) override;

  std::int32_t DetailRowCount() override;
  bool LabelsInUse() const override { return printer_.LabelsInUse(); }
  bool FlushLabelRow(RunState& run) override;
  void ClearLabelCells() override;
  void CutSpanningBoxes(const RunState& run) override;
  void ResumeSpanningBoxes(const RunState& run) override;

  bool EndPage() override;
  bool Cancelled() override;
  void ToLastColumn() override;
  bool ReportBandBreak(Band band, bool footerBefore) override;
  bool OuterFootersFollow(Band footer) override;

 private:
  // The loop's view of the page goes to band printing before a band, and back after it.
  void TakeRunState(const RunState& run);
  void GiveRunState(RunState& run) const;

  Report& report_;
  PageDriver& driver_;
  BandOutput output_;
  BandPrinter printer_;
  OutputRun* run_ = nullptr;
  // The page that band positions count from: a new page, or a new copy, starts them at its top.
  std::int32_t page_ = 0;
  int copy_ = -1;
  int column_ = 1;
};

}  // namespace zdk
