/*
 * Checks the integer arithmetic between hundredths of an inch, 720ths, tenths of a millimetre,
 * lines, characters and design dots. Plain conversions are tested from tables first, then the
 * design grid, which derives dots per inch from the report's pitch and grid lines. The later tests
 * combine the two for line heights, field widths and pictures. Expected values depend on the
 * rounding, so a change to the order of multiplying, adding and dividing can fail them.
 */
#include <gtest/gtest.h>

#include "model/measures.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

// The target unit comes before the source unit, both in the table and in the call.
TEST(Measures, ConvertHeights) {
  using enum HeightUnit;
  struct Case {
    int value;
    HeightUnit to, from;
    bool landscape;
    int expected;
  };
  // A paper name used as the source stands for the whole page, so the value does not count: 0 from
  // Letter gives 1100, or 850 in landscape. As the target it gives the page height in the source
  // unit, 1170 for A4. Lines to or from layout units return the value unchanged.
  const Case cases[] = {
      {1, Hundredths, Layout, false, 0},  // (10 + 36) / 72 rounds down
      {100, Layout, Hundredths, false, 720},
      {6, Hundredths, Lines, false, 100},
      {100, Lines, Hundredths, false, 6},
      {254, Hundredths, Metric, false, 100},
      {100, Metric, Hundredths, false, 254},
      {6, Metric, Lines, false, 254},
      {720, Metric, Layout, false, 254},
      {254, Layout, Metric, false, 720},
      {5, Lines, Layout, false, 5},
      {5, Layout, Lines, false, 5},
      {0, Hundredths, Letter, false, 1100},
      {0, Hundredths, Letter, true, 850},
      {0, Lines, Executive, false, 63},
      {0, Metric, Legal, false, 3556},
      {0, Metric, Legal, true, 2129},
      {3, A4, Hundredths, false, 1170},
      {3, Layout, A4, false, 3},
      {7, Hundredths, Hundredths, false, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertMeasure(c.value, c.to, c.from, c.landscape), c.expected)
        << c.value << " from " << static_cast<int>(c.from) << " to " << static_cast<int>(c.to);
  }
}

TEST(Measures, ConvertWidths) {
  using enum WidthUnit;
  struct Case {
    int value;
    WidthUnit to, from;
    int pitch;
    bool landscape;
    int expected;
  };
  // The pitch is the number of characters to the inch, so 100 hundredths at pitch 12 are 12
  // characters. Characters from a paper size have no conversion, and the 9 comes back as it is.
  const Case cases[] = {
      {100, Characters, Hundredths, 12, false, 12}, {12, Hundredths, Characters, 12, false, 100},
      {10, Hundredths, Characters, 0, false, 100},  // pitch 0 is 10
      {254, Characters, Metric, 10, false, 10},     {10, Metric, Characters, 10, false, 254},
      {100, Metric, Hundredths, 10, false, 254},    {254, Hundredths, Metric, 10, false, 100},
      {0, Hundredths, Letter, 10, false, 850},  // a width is the short side unless landscape
      {0, Hundredths, Letter, 10, true, 1100},      {0, Metric, A4, 10, false, 2100},
      {9, Characters, Letter, 10, false, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertMeasurePitch(c.value, c.to, c.from, c.pitch, c.landscape), c.expected)
        << c.value << " from " << static_cast<int>(c.from) << " to " << static_cast<int>(c.to);
  }
}

// At pitch 10 a cell is 10 dots wide, and 25 dots make 2 whole cells because the rest is dropped.
TEST(Measures, DesignGridCellsAreWholeDots) {
  test::ReportBuilder builder;
  const DesignGrid ten(builder.report);
  EXPECT_EQ(ten.MaxLayoutWidth(), 2540);
  EXPECT_EQ(ten.DotsToCells(25), 2);
  EXPECT_EQ(ten.RoundToCell(15), 10);  // half a cell rounds down
  EXPECT_EQ(ten.RoundToCell(16), 20);
  EXPECT_EQ(ten.GridCell(), 10);
  // At 100 dots to the inch this is (100 x 120 + 360) / 720 = 17.
  EXPECT_EQ(ten.LayoutToDeviceY(120), 17);
  EXPECT_EQ(ten.DesignPerInchX(), 100);
  EXPECT_EQ(ten.DesignPerInchY(), 100);

  builder.report.pitch = 12;
  builder.report.gridLinesPerInch = 8;
  const DesignGrid twelve(builder.report);
  // At pitch 12 a cell is 8 dots wide, and 12 x 8 gives 96 dots to the inch. Down the page, 8 grid
  // lines of 12 dots give 96 as well.
  EXPECT_EQ(twelve.CellsToDots(3), 24);
  EXPECT_EQ(twelve.GridCell(), 12);
  EXPECT_EQ(twelve.DesignPerInchX(), 96);
  EXPECT_EQ(twelve.DesignPerInchY(), 96);
}

// In the inch system a measure is already in hundredths and passes through; in the metric one 254
// becomes 100.
TEST(Measures, ReportMeasuresInHundredths) {
  test::ReportBuilder builder;
  Report& report = builder.report;
  EXPECT_EQ(HeightInHundredths(report, 254), 254);
  report.measureSystem = MeasureSystem::Metric;
  EXPECT_EQ(HeightInHundredths(report, 254), 100);
  EXPECT_EQ(WidthInHundredths(report, 127), 50);

  FieldRecord& field = builder.Column("NAME", kMasterSlot, ValueType::Text);
  field.width = 150;
  // The report is metric at this point, but the field's own option bits decide the unit, so 150
  // stays 150.
  field.optionWord = OptionBit::WidthInInches;
  EXPECT_EQ(MeasuredFieldWidth(field), 150);
  field.optionWord = OptionBit::WidthInMetric;
  EXPECT_EQ(MeasuredFieldWidth(field), 59);  // (150 x 3937 + 5000) / 10000
  field.optionWord = {};
  field.width = 12;
  EXPECT_EQ(MeasuredFieldWidth(field), 120);  // characters at ten to the inch
  EXPECT_EQ(InchX(100), kLayoutPpi);
  EXPECT_EQ(InchY(50), 48);
}

// The kind of spacing decides how the number is read. Kind 0 sets no height and returns the
// fallback of 99, kind 1 is in 720ths, and kind 2 follows the report's system. Kind 4 is metric
// even when the report uses inches.
TEST(Measures, SetLineHeights) {
  test::ReportBuilder builder;
  Report& report = builder.report;
  // Six grid lines of 16 dots: a design inch down is 96 dots.
  report.gridLinesPerInch = 6;
  struct Case {
    int kind;
    int spacing;
    MeasureSystem system;
    int spacing720;  // LineSpacing with 99 for no set height
    int dots;        // MeasureToDotsY
  };
  const Case cases[] = {
      {0, 50, MeasureSystem::Inch, 99, 0},
      {1, 120, MeasureSystem::Inch, 120, 16},  // (96 x 120 + 360) / 720
      {1, 0, MeasureSystem::Inch, 1, 0},       // a set height is at least 1
      {2, 50, MeasureSystem::Inch, 360, 48},   // (96 x 50 + 50) / 100
      {2, 127, MeasureSystem::Metric, 360, 48},
      {4, 254, MeasureSystem::Inch, 720, 96},  // kind 4 is tenths of a millimetre
  };
  for (const Case& c : cases) {
    report.measureSystem = c.system;
    ReportLine line;
    line.spacingKind = c.kind;
    line.spacing = c.spacing;
    EXPECT_EQ(LineSpacing(report, line, 99), c.spacing720) << c.kind << " " << c.spacing;
    EXPECT_EQ(MeasureToDotsY(report, c.spacing, c.kind), c.dots) << c.kind << " " << c.spacing;
  }

  report.measureSystem = MeasureSystem::Inch;
  // The way back from dots at 96 to the inch: 16 x 720 / 96 = 120, and 48 dots are half an inch,
  // which is 50 hundredths or 127 metric units.
  EXPECT_EQ(DotsToLineUnit(report, 1, 16), 120);
  EXPECT_EQ(DotsToLineUnit(report, 2, 48), 50);
  report.measureSystem = MeasureSystem::Metric;
  EXPECT_EQ(DotsToLineUnit(report, 2, 48), 127);

  // Ten grid lines of 10 dots make a design inch of 100 dots, snapped or not; snapped, a height
  // goes back up to whole grid lines.
  report.measureSystem = MeasureSystem::Inch;
  report.gridLinesPerInch = 10;
  EXPECT_EQ(DesignGrid(report).DesignPerInchY(), 100);
  EXPECT_EQ(MeasureToDotsY(report, 120, 1), 17);
  // 16 x 720 / 100 is 115.2, and the fraction is dropped.
  EXPECT_EQ(DotsToLineUnit(report, 1, 16), 115);
  EXPECT_EQ(DotsToLineUnit(report, 2, 16), 16);
  // Snapping changes only the way from dots to units. The 120 still gives 17 dots, although 17 is
  // not a whole number of grid lines.
  report.snapToGrid = true;
  EXPECT_EQ(MeasureToDotsY(report, 120, 1), 17);
  EXPECT_EQ(DotsToLineUnit(report, 1, 16), 144);  // 20 dots, 20 hundredths
  EXPECT_EQ(DotsToLineUnit(report, 2, 16), 20);
}

TEST(Measures, ConvertLineAndPictureUnitsBetweenSystems) {
  test::ReportBuilder builder;
  Report& report = builder.report;
  report.lines[0] = {.bandCode = Band::Detail, .spacingKind = 2, .spacing = 50};
  report.lines[1] = {.bandCode = Band::Detail, .spacingKind = 1, .spacing = 240};
  report.lines[2] = {.bandCode = Band::Detail, .height = 7};
  report.lines[4] = {.bandCode = Band::Detail, .spacingKind = 2, .spacing = 50};  // past the end
  PictureRecord& picture = report.pictures.emplace_back();
  picture.measuredWidth = 100;
  picture.measuredHeight = 50;

  ConvertLineUnits(report, MeasureSystem::Inch, MeasureSystem::Metric);
  ConvertPictureUnits(report, MeasureSystem::Inch, MeasureSystem::Metric);
  // Only kind 2 depends on the system, so its spacing goes from 50 to 127. The 240 of kind 1
  // stays, but its height in dots is worked out anew, and a line without a set spacing keeps its
  // height.
  EXPECT_EQ(report.lines[0].spacing, 127);
  EXPECT_EQ(report.lines[0].height, 50);  // half a design inch of 100
  EXPECT_EQ(report.lines[1].spacing, 240);
  EXPECT_EQ(report.lines[1].height, 33);  // (100 x 240 + 360) / 720
  EXPECT_EQ(report.lines[2].height, 7);
  EXPECT_EQ(report.lines[4].spacing, 50);
  EXPECT_EQ(picture.measuredWidth, 254);
  EXPECT_EQ(picture.measuredHeight, 127);

  // With the same system on both sides nothing may change, or 254 would be converted a second
  // time.
  ConvertPictureUnits(report, MeasureSystem::Metric, MeasureSystem::Metric);
  EXPECT_EQ(picture.measuredWidth, 254);
}

}  // namespace
}  // namespace zdk
