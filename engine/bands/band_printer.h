// Prints the bands of a report: decides which lines print, has each composed and sends it to the
// page driver, leaves out lines that come out blank, records boxes and pictures once their bottom
// is known, ends the page at page-break lines and when a line does not fit, and collects labels
// printed side by side into rows.

#pragma once

#include <string>
#include <vector>

#include "engine/bands/line_composer.h"
#include "engine/fonts/printer_fonts.h"

namespace zdk {

class BandPrinter {
 public:
  BandPrinter(Report& report, PageDriver& driver, FieldFormatter& formatter,
              const PrinterFontTable& fonts, BandOutput& output, PageBreaker& pages,
              FieldTextWindow* window = nullptr);

  // Prints every line of the band, or with a limit only measures it into the output's measured
  // heights, stopping once they pass the limit. True when the band stopped early.
  bool PrintBand(Band band, int measureLimit = 0);

  // With labels across: the next record prints in the next label of the row; after the last one
  // the row is written. False when the run stopped.
  bool NextLabel();
  // Writes the labels collected so far as one row, and starts a new one.
  bool FlushLabelRow();

  // A line as high as its fonts is this high without any, in 1/720 inch.
  int DefaultLineHeight() const;

  // Whether the line's condition lets it print for the current record.
  bool LineConditionHolds(int line) const;

 private:
  struct LabelCell {
    std::string bytes;
    int height = 0;
  };

  bool IsPlainBand(Band band) const;
  bool EmitLine(Band band, LineKind kind, int setHeight, int measureLimit);
  bool SendLine(std::string_view bytes, int ascent, int descent, Band band);
  void RecordWaitingObjects(int line, int lineTop);
  int LineTop(int line) const;
  int PrinterX(int x) const;
  int PrinterY(int y) const;

  Report& report_;
  PageDriver& driver_;
  const PrinterFontTable& fonts_;
  BandOutput& output_;
  PageBreaker& pages_;
  LineComposer composer_;
  BandUnits units_;
  std::vector<bool> printingLines_;
  std::vector<int> objectTops_;  // 1/720 inch down the page, for each slot of the band

  std::vector<LabelCell> cells_;  // label column by row line
  int linesPerRow_ = 0;
  int rowLine_ = 0;
  int rowLinesUsed_ = 0;
};

}  // namespace zdk
