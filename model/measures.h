// The units that a report is stored in, and the grid of its design.

#pragma once

#include <optional>

#include "model/report.h"
#include "zdk/units.h"

namespace zdk {

// The unit codes of heights and of widths. The two differ in what 0 and 1 mean. The paper sizes
// stand for a page dimension when they are what a value is converted from.
enum class HeightUnit { Hundredths, Lines, Metric, Letter, Legal, Executive, A4, Layout = 10 };
enum class WidthUnit { Characters, Hundredths, Metric, Letter, Legal, Executive, A4 };

// Metric values are tenths of a millimetre, lines are 1/6 inch and Layout is 1/720 inch. Without
// `landscape` a paper size gives its long side for a height and its short side for a width.
int ConvertMeasure(int value, HeightUnit to, HeightUnit from, bool landscape = false);
// Characters are at `pitch` to the inch; 0 stands for 10.
int ConvertMeasurePitch(int value, WidthUnit to, WidthUnit from, int pitch = 10,
                        bool landscape = false);

// The units in which a report's measures are kept.
constexpr HeightUnit HeightUnitOf(MeasureSystem system) {
  return system == MeasureSystem::Inch ? HeightUnit::Hundredths : HeightUnit::Metric;
}
constexpr WidthUnit WidthUnitOf(MeasureSystem system) {
  return system == MeasureSystem::Inch ? WidthUnit::Hundredths : WidthUnit::Metric;
}

// The paper that a printer is asked for: its code, and its size upright in tenths of a
// millimetre.
struct DevicePaper {
  int code = 0;
  int length = 0;
  int width = 0;
  bool operator==(const DevicePaper&) const = default;
};
// Letter, legal, executive and A4 (the paper kinds 3 to 6) as the printer knows them; nothing for
// any other kind.
std::optional<DevicePaper> PaperOfKind(int kind);
// The paper kind whose long side (or with `landscape` its short side) is `height` in the report's
// measure, else letter.
int PaperKindOfHeight(MeasureSystem system, int height, bool landscape);

// A height or a width in the report's measure, in hundredths of an inch.
int HeightInHundredths(const Report& report, int value);
int WidthInHundredths(const Report& report, int value);

// The width of a field sized in a measure, in hundredths of an inch. The width of a field sized in
// characters counts at ten characters to the inch.
int MeasuredFieldWidth(const FieldRecord& field);

// Hundredths of an inch in layout pixels.
constexpr int InchX(int hundredths) { return MulDiv(hundredths, kLayoutPpi, 100); }
constexpr int InchY(int hundredths) { return MulDiv(hundredths, kLayoutPpi, 100); }

// The set height of a line in 1/720 inch, at least 1, or `otherwise` for a line as high as its
// fonts.
int LineSpacing(const Report& report, const ReportLine& line, int otherwise);

// A set height of the given kind (see ReportLine) in design units down, and back. Kinds past 2
// go through 1/720 inch. With the snap flag a height goes back up to whole grid lines.
int MeasureToDotsY(const Report& report, int value, int kind);
int DotsToLineUnit(const Report& report, int kind, int y);

// From one measure system into another: the measured sizes of the pictures, and the set heights of
// the lines that are kept in the report's measure (whose layout height follows).
void ConvertPictureUnits(Report& report, MeasureSystem from, MeasureSystem to);
void ConvertLineUnits(Report& report, MeasureSystem from, MeasureSystem to);

// Cells and grid lines are whole pixels, so a design inch is not quite a layout inch. Objects and
// lines are placed in design units both ways: across in cells of the report's pitch, down in
// grid lines of its grid. The layout pass measures heights in the same unit that band printing
// reads them in.
class DesignGrid {
 public:
  // A report as wide as this many characters fills the widest layout.
  static constexpr int kLayoutColumns = 254;

  explicit DesignGrid(const Report& report);

  int CellsToDots(int cells) const { return cells * cellWidth_; }
  int DotsToCells(int x) const;
  int RoundToCell(int x) const;  // to the nearest cell; exactly half a cell rounds down
  int MaxLayoutWidth() const { return CellsToDots(kLayoutColumns); }

  int GridCell() const { return gridCell_; }  // the height of a grid line, in dots
  int GridLinesPerInch() const { return gridLines_; }
  int Pitch() const { return pitch_; }

  // Design units to the inch.
  int DesignPerInchX() const { return cellWidth_ * pitch_; }
  int DesignPerInchY() const { return gridCell_ * gridLines_; }

  // The layout height of a font size in 1/720 inch.
  int LayoutToDeviceY(int size) const;

 private:
  int pitch_;
  int gridLines_;
  int cellWidth_;
  int gridCell_;
};

}  // namespace zdk
