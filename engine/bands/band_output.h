// What the bands of one output run share with the run loop: where the page stands, how the run
// goes, and the units that turn design positions into the page driver's.

#pragma once

#include <cstdint>

#include "model/measures.h"
#include "model/report.h"
#include "zdk/units.h"

namespace zdk {

// What the run loop does for the bands: ends the page when a band needs a new one (false stops
// the band), and after every line says whether the user has cancelled the run.
class PageBreaker {
 public:
  virtual bool EndPage() = 0;
  virtual bool Cancelled() { return false; }
  // The page end that a page-break line asks for starts a new page, whichever snaking column
  // the band is in.
  virtual void ToLastColumn() {}
  // The report header or footer needs a new page, or found a page-break line (`footerBefore`:
  // the line before it belongs to the report footer). True stops the band.
  virtual bool ReportBandBreak(Band /*band*/, bool /*footerBefore*/) { return !EndPage(); }
  // The footers of outer groups that ended with this record print after this group footer: a
  // page-break line in it leaves them on its page.
  virtual bool OuterFootersFollow(Band /*footer*/) { return false; }

 protected:
  ~PageBreaker() = default;
};

enum class RunStatus : std::int8_t {
  Running = 0,
  Stopped = -1,  // after a message
  NoMemory = -2,
  Cancelled = -3,
  Restart = 2,
};

struct BandOutput {
  RunStatus runStatus = RunStatus::Running;
  bool testPage = false;
  bool exporting = false;
  bool recordPage = true;  // false on the pages before the first one wanted
  // Set by a page end; the first line of any band but the page header clears it.
  bool topOfPage = true;
  Band pageEndCause = Band::None;
  bool somethingPrinted = false;  // on this page
  int printedHeight = 0;          // of detail lines on this page, 1/720 inch
  int position = 0;               // down the page, 1/720 inch
  int footerReserve = 0;          // the height of the page footer
  bool footerLinesPending = false;
  int blankHeight = 0;  // emitted since the last line that printed
  int snakingColumn = 1;
  int columnCount = 1;
  int labelIndex = 0;
  int pendingBoxes = 0;
  int pendingPictures = 0;
  // What decides whether a band shows the record's values or those of the record before.
  bool inPageEnd = false;
  bool detailActive = false;
  bool breakLineOnPage = false;
  Band bandPrinting = Band::None;
  Band repeatedHeader = Band::None;
  // While a band is only measured.
  int measuredTotal = 0;
  int measuredBlank = 0;
};

// Design units across are cells of the report's pitch, down grid lines of its grid.
class BandUnits {
 public:
  explicit BandUnits(const Report& report)
      : grid_(report),
        designPerInchX_(grid_.DesignPerInchX()),
        designPerInchY_(grid_.DesignPerInchY()) {}

  int LayoutX(int x) const { return MulDiv(kLayoutPpi, x < 0 ? 0 : x, designPerInchX_); }
  int LayoutY(int y) const { return (y * kLayoutPpi + designPerInchY_ / 2) / designPerInchY_; }
  // Design y to 1/720 inch.
  int DeviceY(int y) const { return MulDiv(kUnitsPerInch, y, designPerInchY_); }
  const DesignGrid& Grid() const { return grid_; }

 private:
  DesignGrid grid_;
  int designPerInchX_;
  int designPerInchY_;
};

}  // namespace zdk
