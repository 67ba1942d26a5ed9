#include <gtest/gtest.h>

#include <string>

#include "engine/format/text_measurer.h"
#include "engine/layout/layout.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

PageDriver LoadMeasuringDriver() {
  PageDriver driver(os::Module::Load(std::string(ZDK_MODULE_FIXTURE_DIR) + "/measuring_module.so"));
  driver.context.Print().printerPpiX = 300;
  return driver;
}

TEST(DriverMeasurer, AsksTheLoadedDriver) {
  PageDriver driver = LoadMeasuringDriver();
  DriverMeasurer measurer(driver);
  EXPECT_EQ(measurer.FindAttributes(1, {FontStyle::Bold, FontStyle::Italic}),
            FontAttributes(FontStyle::Bold));
  EXPECT_EQ(measurer.CharWidth('x', 2, {}, 120), 12);
  EXPECT_EQ(measurer.DotWidth(50), 150);
  const LineExtent extent = measurer.FontExtent(0, {}, 240);
  EXPECT_EQ(extent.ascent, 240);
  EXPECT_EQ(extent.descent, 60);
  EXPECT_EQ(measurer.DeviceUnitsPerInch(), 300);
}

// Across on the design grid, whose inch is 100 at ten characters to the inch; down in layout
// pixels.
TEST(DriverMeasurer, LaysOutOnTheDesignGridBothWays) {
  PageDriver driver = LoadMeasuringDriver();
  DriverMeasurer measurer(driver);
  test::ReportBuilder builder;
  TextObjectRecord text;
  text.text = "abcde";
  text.fontIndex = 5;  // 15 dots a letter: 75 dots at 300 to the inch, a quarter inch
  // 300 / 720 inch above the baseline and 75 below: 52 and 10 of the 100 design units to the
  // inch of ten grid lines.
  text.fontSize = 300;
  LayoutPass pass(builder.report, measurer);
  const TextExtent extent = pass.MeasureObjectText(text);
  EXPECT_EQ(extent.width, 25);
  EXPECT_EQ(extent.height, 52);
  EXPECT_EQ(extent.descent, 10);
  EXPECT_EQ(extent.length, 5);
}

}  // namespace
}  // namespace zdk
