// Prints the bands of a report: decides which lines print, has each composed and sends it to the
// page driver, leaves out lines that come out blank, records boxes and pictures once their bottom
// is known, ends the page at page-break lines and when a line does not fit, and collects labels
// printed side by side into rows.

#pragma once

#include <array>
#include <cstdint>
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

  // A run begins. The printer takes the report's lines and objects, and measures their fonts,
  // when the run first needs them, and keeps them for the run: neither the layout nor the fonts
  // of a report change while it runs.
  void StartRun();

  // Prints every line of the band, or with a limit only measures it into the output's measured
  // heights, stopping once they pass the limit. True when the band stopped early.
  bool PrintBand(Band band, int measureLimit = 0);

  // With labels across: takes the cells of one row of labels, each as many lines as the detail
  // band, and works out the height of a row. Out of memory is fatal.
  void AllocLabelRows();
  // The height of the detail band's lines, less blank lines at its end unless labels are
  // across: a row as the run loop tests it against the page, in 1/720 inch.
  int DetailRowHeight() const { return detailRowHeight_; }
  // Empties the row and starts again at its first label.
  void ClearLabelCells();
  // A row of labels is partly filled.
  bool LabelsInUse() const { return report_.print.labelsAcross > 0 && output_.labelIndex > 0; }
  // With labels across: the next record prints in the next label of the row; after the last one
  // the row is written. False when the run stopped.
  bool NextLabel();
  // Writes the labels collected so far, a row not yet full, and starts a new one. A page-break
  // line of a label ends the page at its row line. False when the run stopped.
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

  // A box may run from a line of one band down to a line of a later one, as a frame from a group
  // header to its footer does: it is recorded when its last line prints. A page end between
  // bands cuts it; it goes on at the top of the next page. A new copy forgets those still open.
  void CutCrossingBoxes();
  void ResumeCrossingBoxes();
  void ForgetCrossingBoxes();

 private:
  struct CrossingBox {
    const LineBoxRecord* box;
    int top;            // 1/720 inch down the page
    bool continued;     // cut at a page end: no top edge
    bool awaitingPage;  // cut, and the next page has not started yet
  };

  // How an object of a line bears on whether the line shows anything.
  enum class Shows : std::uint8_t {
    Always,   // a box, a line, a picture, or a text with something to see
    Never,    // a text of blanks
    ByValue,  // a field: shows when its value is not formatted empty
  };
  struct LineObject {
    ReportObject* object;
    Shows shows;
  };
  struct LineLayout {
    std::vector<LineObject> objects;  // in page order
    int height = kNotMeasured;        // as LineHeight gives it
  };
  struct BandLayout {
    std::vector<int> lines;  // up to the report's last, top to bottom
    bool hasBlank = false;   // one of them, not a page-break line, has no objects
    bool hasDrawn = false;   // its objects include boxes, lines or pictures
    bool hasBoxes = false;   // its objects include boxes or lines
  };
  static constexpr int kNotMeasured = -1;

  struct LabelCell {
    std::string bytes;
    int height = 0;
    bool reached = false;  // the label printed the line: its boxes and pictures show
  };

  bool PrintBandPass(Band band, int measureLimit);
  bool IsPlainBand(Band band) const;
  bool IsLabelBand(Band band) const {
    return report_.print.labelsAcross > 0 && band == Band::Detail;
  }
  // The run's view of the layout, taken from the report at the first call of a run.
  void TakeLayout();
  const LineLayout& LayoutOf(int line) {
    if (!layoutTaken_) TakeLayout();
    return lines_[static_cast<std::size_t>(line)];
  }
  const BandLayout& BandLayoutOf(Band band) {
    if (!layoutTaken_) TakeLayout();
    return bands_[static_cast<std::size_t>(band)];
  }
  const std::vector<int>& LinesOf(Band band) { return BandLayoutOf(band).lines; }
  // Whether anything on the line shows for the current record. Values are formatted only until
  // something does.
  bool LineShows(const LineLayout& layout);
  // Bands kept on one page, whose lines print once each and never end the page.
  bool IsKeepTogether(Band band) const;
  int LineLimit(Band band, int lineCount) const;
  // A group footer that ends the page after it, with nothing to print from `line` on.
  bool IsKeepTogetherFooter(int line, Band band);
  bool BandHasMoreOutput(int line, Band band);
  // A page-break line: ends the page as the band asks. False stops the band.
  bool BreakAtLine(Band band, int line);
  // Composes and emits one line. False stops the band.
  bool PrintLine(Band band, int line, const ReportLine* entry, int measureLimit);
  [[noreturn]] static void NeverFits(Band band);
  // The height of the lines without objects at the band's end; with `printingOnly` of those
  // whose condition lets them print.
  int TrailingBlankHeight(Band band, bool printingOnly);
  void FinishBandSpace(Band band);
  int FontHeight(const ReportObject& object);
  bool DetailHasWrappedText() {
    if (!layoutTaken_) TakeLayout();
    return detailWrapped_;
  }
  bool EmitLine(Band band, LineKind kind, int setHeight, int measureLimit);
  bool SendLine(std::string_view bytes, int ascent, int descent, Band band);
  bool EndPage();
  bool ReportBandBreak(Band band, bool footerBefore);
  void CutSpanningBoxes();
  void ResumeSpanningBoxes();
  static int EndLineOf(const ReportObject& object);
  void RecordBox(std::size_t slot, int top, int bottom, Flags<BoxSide> sides);
  void RecordBoxAt(const LineBoxRecord& box, int offset, int top, int bottom, Flags<BoxSide> sides);
  void RecordPicture(const PictureRecord& picture, int offset, int bottom);
  void DrawnObjectRefused();
  void RecordWaitingObjects(Band band, int line, int lineTop);
  void RecordCrossingBoxes(int line, int lineTop);
  int PageBottom();
  void RecordLabelObjects(int row, int labels);
  // Writes the row of the first `labels` labels.
  bool FlushRow(int labels);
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
  bool layoutTaken_ = false;
  std::vector<LineLayout> lines_;                 // by line
  static constexpr std::size_t kBandCodes = 256;  // every value of a band's stored byte
  std::array<BandLayout, kBandCodes> bands_{};
  bool detailWrapped_ = false;  // the detail has a growing text
  std::vector<bool> printingLines_;
  std::vector<int> objectTops_;        // 1/720 inch down the page, for each slot of the band
  std::vector<bool> continued_;        // a box that a page end has cut
  std::vector<bool> covered_;          // lines inside a box that spans lines
  std::vector<CrossingBox> crossing_;  // boxes open into a later band
  bool drawnInBand_ = false;           // the band being printed has boxes, lines or pictures
  int depth_ = 0;                      // bands being printed, one inside the other
  int emitted_ = 0;                    // lines handed to the driver or to a label
  int currentLine_ = 0;
  int lineTop_ = 0;  // where the line being printed starts, 1/720 inch down the page
  std::string scratch_;

  std::vector<std::vector<LabelCell>> cells_;  // by label column, then row line
  std::vector<bool> rowBreaks_;                // a label's page-break line falls on the row line
  std::vector<int> rowTops_;  // where each row line was written, 1/720 inch down the page
  int labelFirstLine_ = 0;
  int detailRowHeight_ = 0;
  int rowLine_ = 0;
  int rowLinesUsed_ = 0;
};

}  // namespace zdk
