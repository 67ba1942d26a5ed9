// What the run loop needs of band printing: the heights of bands and the printing of one band for
// the current record. Band printing implements it; the run loop decides only when and where.

#pragma once

#include <cstdint>

#include "engine/run/run_state.h"
#include "model/layout_tables.h"

namespace zdk {

// How a band's height is measured.
enum class BandMeasure {
  AllLines = 0,       // every line, whatever its condition
  PrintingLines = 1,  // only the lines whose condition holds for the value the band shows
  HeaderAtBreak = -1  // a group header as it prints at a break
};

class OutputRun;

class RunBands {
 public:
  // The run that is about to print the bands, whose page control they use.
  virtual void BeginRun(OutputRun& /*run*/) {}

  // Checks the bands and takes the rows of labels before the first page. False stops the run
  // (the reason is shown already).
  virtual bool PrepareBandOutput() = 0;
  virtual void FreeLabelRows() = 0;

  // In 1/720 inch. Negative for a detail band that can grow without limit.
  virtual int BandHeight(Band band, BandMeasure measure) = 0;
  // The height of the band's lines down to its first page-break line.
  virtual int BandHeightToPageBreak(Band band) = 0;
  virtual bool BandHasPageBreakLine(Band band) = 0;

  // Prints the band for the current record. The first line emitted clears `run.topOfPage`, a
  // line on a page of the range sets `run.somethingPrinted`, and fixed-height rows add to
  // `run.printedHeight`. True asks the run to stop: a driver call failed or the last page wanted
  // is done.
  virtual bool PrintBand(Band band, RunState& run) = 0;

  // Labels across. How many detail rows the current record prints (its label count, else the
  // labels down); whether a row of labels is partly filled; writing that row out (false when the
  // run stopped); and emptying the row at the start of a copy, which also forgets the boxes that
  // the copy before left open.
  virtual std::int32_t DetailRowCount() { return 1; }
  virtual bool LabelsInUse() const { return false; }
  virtual bool FlushLabelRow(RunState& /*run*/) { return true; }
  virtual void ClearLabelCells() {}

  // A page end between bands cuts the boxes that run on from one band into a later one, before
  // the page footer prints; they go on once the next page has begun.
  virtual void CutSpanningBoxes(const RunState& /*run*/) {}
  virtual void ResumeSpanningBoxes(const RunState& /*run*/) {}

 protected:
  ~RunBands() = default;
};

}  // namespace zdk
