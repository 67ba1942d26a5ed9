#include <gtest/gtest.h>

#include "model/measures.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

TEST(Measures, ConvertHeights) {
  using enum HeightUnit;
  struct Case {
    int value;
    HeightUnit to, from;
    bool landscape;
    int expected;
  };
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

TEST(Measures, DesignGridCellsAreWholeDots) {
  test::ReportBuilder builder;
  const DesignGrid ten(builder.report);
  EXPECT_EQ(ten.MaxLayoutWidth(), 2540);
  EXPECT_EQ(ten.DotsToCells(25), 2);
  EXPECT_EQ(ten.RoundToCell(15), 10);  // half a cell rounds down
  EXPECT_EQ(ten.RoundToCell(16), 20);
  EXPECT_EQ(ten.GridCell(), 10);
  EXPECT_EQ(ten.LayoutToDeviceY(120), 17);

  builder.report.pitch = 12;
  builder.report.gridLinesPerInch = 8;
  const DesignGrid twelve(builder.report);
  EXPECT_EQ(twelve.CellsToDots(3), 24);
  EXPECT_EQ(twelve.GridCell(), 12);
}

}  // namespace
}  // namespace zdk
