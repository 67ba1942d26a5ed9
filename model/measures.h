// The units that a report is stored in, and the grid of its design.

#pragma once

#include "model/report.h"

namespace zdk {

// The unit codes of heights and of widths. The two differ in what 0 and 1 mean.
enum class HeightUnit { Hundredths, Lines, Metric, Letter, Legal, Executive, A4, Layout = 10 };
enum class WidthUnit { Characters, Hundredths, Metric, Letter, Legal, Executive, A4 };

int ConvertMeasure(int value, HeightUnit to, HeightUnit from, bool landscape = false);
int ConvertMeasurePitch(int value, WidthUnit to, WidthUnit from, int pitch = 10,
                        bool landscape = false);

// A height or a width in the report's measure, in hundredths of an inch.
int HeightInHundredths(const Report& report, int height);
int WidthInHundredths(const Report& report, int width);

// The width of a field that has a measured one, in hundredths of an inch.
int MeasuredFieldWidth(const FieldRecord& field);

// A line's set height in 1/720 inch, or `otherwise` when it has none.
int LineSpacing(const Report& report, int line, int otherwise);

// Cells and grid lines are whole pixels, so a design inch is not quite a layout inch.
class DesignGrid {
 public:
  explicit DesignGrid(const Report& report);

  int CellsToDots(int cells) const;
  int DotsToCells(int x) const;
  int RoundToCell(int x) const;

  // Design units to the inch.
  int InchX() const;
  int InchY() const;

  // The pixel height of a font size.
  int LayoutToDeviceY(int size) const;
};

}  // namespace zdk
