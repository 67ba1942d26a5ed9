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

  // In 1/720 inch: the line's set height, else its tallest font, else the default height.
  int LineHeight(int line);
  // The line's height, or 0 when it would print nothing; without `force` a line without objects
  // is 0 too.
  int MeasureLine(int line, bool force, Band band);
  // The height of the band's printing lines above its first page-break line; -1 when a
  // page-break line has nothing above it. Mode 0 leaves out blank lines at the band's end, and
  // measures only the detail's first printing line unless the detail is kept on one page.
  int BandHeight(Band band, int mode);
  // The number of the band's lines, or the sum of their heights. With `stopAtBreak`, what comes
  // before its first page-break line, or -1 when that is nothing.
  int BandLineSpan(Band band, bool stopAtBreak, bool countOnly);

  // How many detail rows a record prints: the value of a count field, else the labels down.
  static bool IsCountField(const FieldRecord& field);
  std::int32_t DetailRowCount(const FieldRecord* field) const;

  // Whether the line's condition lets it print for the current record.
  bool LineConditionHolds(int line) const;

 private:
  struct LabelCell {
    std::string bytes;
    int height = 0;
  };

  bool IsPlainBand(Band band) const;
  int FontHeight(const ReportObject& object);
  bool DetailHasWrappedText() const;
  bool EmitLine(Band band, LineKind kind, int setHeight, int measureLimit);
  bool SendLine(std::string_view bytes, int ascent, int descent, Band band);
  bool EndPage();
  static int EndLineOf(const ReportObject& object);
  void RecordBox(std::size_t slot, int top, int bottom, Flags<BoxSide> sides);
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
  std::vector<bool> continued_;  // a box that a page end has cut
  std::vector<bool> covered_;    // lines inside a box that spans lines
  int currentLine_ = 0;
  int lineTop_ = 0;  // where the line being printed starts, 1/720 inch down the page
  std::string scratch_;

  std::vector<std::vector<LabelCell>> cells_;  // by label column, then row line
  int rowLine_ = 0;
  int rowLinesUsed_ = 0;
};

}  // namespace zdk
