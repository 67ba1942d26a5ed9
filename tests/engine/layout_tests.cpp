#include "engine/layout/layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/bands/band_output.h"
#include "model/page_objects.h"
#include "tests/engine/measuring_driver.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

// The measuring driver at 96 units to the inch; letters are a tenth of the size wide, blanks
// half that. Widths go onto the design grid, whose inch across is 100 (ten cells of ten at ten
// to the inch), so a width of w driver units covers w x 100 / 96 design units, rounded. Down,
// the fixture's grid has six lines of 16 to the inch, so a design inch is 96: a font of size 120
// is 16 high with a descent of 4, size 240 is 32 with 8.
struct LayoutFixture : ::testing::Test {
  LayoutFixture() { report.gridLinesPerInch = 6; }

  test::ReportBuilder builder;
  Report& report = builder.report;
  test::MeasuringDriver driver;

  TextObjectRecord& Text(std::string text, int line, int x, int endX, int size,
                         std::uint8_t format = 0x10) {
    auto& object = *report.texts.emplace_back(std::make_unique<TextObjectRecord>());
    object.text = std::move(text);
    object.line = line;
    object.x = x;
    object.endX = endX;
    object.fontSize = size;
    object.format = format;
    return object;
  }

  FieldRecord& Field(std::string name, ValueType type, std::uint16_t format, int width, int line) {
    FieldRecord& field = builder.Column(std::move(name), kMasterSlot, type);
    field.displayFormat.word = format;
    field.displayWidth = width;
    field.charWidth = width;
    field.line = line;
    field.fontSize = 120;
    return field;
  }

  void SetLine(int line, Band band, int kind = 0, int spacing = 0, int position = 0) {
    report.lines[line] = {
        .bandCode = band, .spacingKind = kind, .spacing = spacing, .position = position};
  }
};

TEST_F(LayoutFixture, LinesGrowWithTheirFontsAndObjectsSitOnTheBaseline) {
  SetLine(0, Band::PageHeader);
  SetLine(1, Band::Detail);
  SetLine(2, Band::Detail);
  SetLine(3, Band::Detail, 1, 240, 95);  // a set height of 1/3 inch
  SetLine(4, Band::ReportFooter, 1, 60, 119);
  TextObjectRecord& title = Text("Title", 0, 0, 0, 240);
  FieldRecord& name = Field("NAME", ValueType::Text, DisplayFormat::kText, 10, 1);
  FieldRecord& amount = Field("AMOUNT", ValueType::Number, DisplayFormat::kNumber, 8, 1);
  amount.endX = 300;
  TextObjectRecord& centred = Text("abcd", 2, 100, 140, 120, 0x20);
  TextObjectRecord& kept = Text("x", 3, 0, 0, 120);
  kept.extentPosition = 93;  // baseline 89: 6 above its line's bottom
  kept.verticalOffset = 4;
  TextObjectRecord& big = Text("Big", 4, 0, 0, 240);
  big.extentPosition = 119;  // baseline 111
  big.verticalOffset = 8;
  BuildPageObjectList(report);

  LayoutPass pass(report, driver);
  pass.CountBandLines();
  EXPECT_EQ(report.lastLine, 4);
  pass.PositionLineObjects(false, false);

  struct LineFigures {
    int height, position, baseline;
  };
  const LineFigures lines[] = {
      {32, 31, 23},   // from -1, the descent of size 240 below the baseline
      {16, 47, 43},   // two fields of size 120
      {16, 63, 59},   //
      {32, 95, 95},   // its set height; no descent on a set-height line
      {24, 119, 119}  // raised to the ascent of size 240
  };
  for (int line = 0; line < 5; ++line) {
    EXPECT_EQ(report.lines[line].height, lines[line].height) << line;
    EXPECT_EQ(report.lines[line].position, lines[line].position) << line;
    EXPECT_EQ(report.lines[line].baseline, lines[line].baseline) << line;
  }
  EXPECT_EQ(report.lines[5].position, 135);  // unused lines are 1/6 inch each
  EXPECT_EQ(report.lines[kMaxLines].position, 119 + 252 * 16);
  // The raised line keeps its height in its own unit, at least its largest font.
  EXPECT_EQ(report.lines[4].spacing, 240);
  EXPECT_EQ(report.lines[3].spacing, 240);

  struct ObjectFigures {
    const ReportObject* object;
    int x, endX, top, bottom;
  };
  const ObjectFigures objects[] = {
      {&title, 0, 108, -1, 31},     // 104 units: an 'i' is a third of a letter
      {&name, 0, 63, 31, 47},       // ten blanks of 6
      {&amount, 250, 300, 31, 47},  // right-aligned, eight blanks
      {&centred, 95, 145, 47, 63},  // still centred on 120
      {&kept, 0, 13, 77, 93},       // keeps its distance
      {&big, 0, 58, 87, 119},
  };
  for (const ObjectFigures& o : objects) {
    EXPECT_EQ(o.object->x, o.x) << o.object->line;
    EXPECT_EQ(o.object->endX, o.endX) << o.object->line;
    EXPECT_EQ(o.object->linePosition, o.top) << o.object->line;
    EXPECT_EQ(o.object->extentPosition, o.bottom) << o.object->line;
  }

  // Laid out once more, nothing moves.
  EXPECT_FALSE(pass.LayoutBandLines(false));
  EXPECT_EQ(report.lines[4].position, 119);
  EXPECT_EQ(big.extentPosition, 119);
  ASSERT_EQ(report.pageObjects.size(), 6u);
  EXPECT_EQ(report.pageObjects.front(), &title);
  EXPECT_EQ(report.pageObjects.back(), &big);
}

// Band printing turns the layout's heights into the page's with the report's grid: whatever the
// grid, a line as high as its font, and a line of a set height, come back as high as they are.
TEST_F(LayoutFixture, HeightsAreInTheGridsUnitsThatBandPrintingReadsBack) {
  for (const int gridLines : {6, 7, 10, 20}) {
    report.gridLinesPerInch = gridLines;
    SetLine(0, Band::Detail);
    SetLine(1, Band::Detail, 1, 360);  // half an inch
    report.texts.clear();
    Text("Big", 0, 0, 0, 240);
    BuildPageObjectList(report);
    LayoutPass pass(report, driver);
    pass.CountBandLines();
    pass.PositionLineObjects(false, false);

    const BandUnits units(report);
    const int step = kUnitsPerInch / DesignGrid(report).DesignPerInchY() + 1;
    EXPECT_NEAR(units.DeviceY(report.lines[0].height), 240, step) << gridLines;
    EXPECT_NEAR(units.DeviceY(report.lines[1].height), 360, step) << gridLines;
    EXPECT_NEAR(units.DeviceY(report.lines[5].height), kStandardLineHeight, step) << gridLines;
  }
}

TEST_F(LayoutFixture, ColumnAndCentreModesPlaceObjectsOnTheirCells) {
  SetLine(0, Band::Detail);
  TextObjectRecord& start = Text("ab", 0, 3, 3, 120);
  start.column = 5;
  TextObjectRecord& centre = Text("abcd", 0, 0, 0, 120, 0x20);
  centre.column = 10;
  centre.charWidth = 6;
  TextObjectRecord& end = Text("abc", 0, 0, 0, 120, 0x30);
  end.column = 20;
  end.charWidth = 8;
  BuildPageObjectList(report);

  LayoutPass pass(report, driver);
  pass.CountBandLines();
  pass.PositionLineObjects(true, true);
  EXPECT_EQ(start.x, 50);
  EXPECT_EQ(start.endX, 75);
  EXPECT_EQ(centre.x, 105);  // on the middle of cells 10 to 16: 130
  EXPECT_EQ(centre.endX, 155);
  EXPECT_EQ(end.endX, 280);  // the end of cell 28
  EXPECT_EQ(end.x, 242);
}

TEST_F(LayoutFixture, ObjectsAreKeptInsideTheLayout) {
  SetLine(0, Band::Detail);
  TextObjectRecord& wide = Text("abcde", 0, 2500, 2500, 120);
  TextObjectRecord& early = Text("abcd", 0, 0, 20, 120, 0x20);  // its middle is 10
  BuildPageObjectList(report);
  LayoutPass pass(report, driver);
  pass.CountBandLines();
  pass.FitObjectToText(wide);
  EXPECT_EQ(wide.x, 2477);  // moved left from 2563 to the 254th cell's end
  EXPECT_EQ(wide.endX, 2540);
  pass.FitObjectToText(early);
  EXPECT_EQ(early.x, 0);
  EXPECT_EQ(early.endX, 50);
}

TEST_F(LayoutFixture, PageGeometryAndMeasuredFieldWidths) {
  report.measureSystem = MeasureSystem::Metric;
  report.print.topMargin = 254;  // tenths of a millimetre
  report.print.bottomMargin = 127;
  report.print.pageMeasure12 = 508;
  report.print.labelPitch = 254;
  SetLine(0, Band::Detail);
  FieldRecord& sized = Field("SIZED", ValueType::Text, DisplayFormat::kText, 12, 0);
  sized.optionWord = OptionBit::WidthInInches;  // no width yet: it comes from 12 characters
  FieldRecord& flag = Field("FLAG", ValueType::Logical, DisplayFormat::kText, 30, 0);
  flag.optionWord = OptionBit::WidthInInches;
  flag.width = 300;
  FieldRecord& last = Field("LAST", ValueType::Text, DisplayFormat::kText, 10, 0);
  last.optionWord = OptionBit::WidthInInches;
  last.width = 100;
  last.x = 2500;  // column 250
  BuildPageObjectList(report);

  LayoutPass pass(report, driver);
  pass.CountBandLines();
  pass.ComputePageGeometry();
  EXPECT_EQ(report.geometry.topMargin, 720);
  EXPECT_EQ(report.geometry.bottomMargin, 360);
  EXPECT_EQ(report.geometry.fixedDetailHeight, 1440);
  EXPECT_EQ(report.geometry.columnPitch, 96);

  EXPECT_EQ(sized.width, 120);
  EXPECT_EQ(sized.displayWidth, 12);
  EXPECT_EQ(sized.endX, 120);  // a design inch is 100 dots
  EXPECT_EQ(flag.displayWidth, 15);
  EXPECT_EQ(flag.charWidth, 15);
  EXPECT_EQ(flag.width, 150);
  EXPECT_EQ(last.displayWidth, 4);
  EXPECT_EQ(last.x, 2440);
  EXPECT_EQ(last.endX, 2540);
  EXPECT_EQ(last.height, 16);
}

TEST(FieldSample, DatesAndMemosShowTheirPictureOthersBlanks) {
  test::ReportBuilder builder;
  FieldRecord& date = builder.Column("D", kMasterSlot, ValueType::Date);
  date.displayFormat.word = 0x2010;
  FieldRecord& number = builder.Column("N");
  number.displayWidth = 5;
  std::string out;
  EXPECT_EQ(FieldSampleText(builder.report, date, ' ', out), 10u);
  EXPECT_EQ(FieldSampleText(builder.report, number, '0', out), 5u);
  EXPECT_EQ(out, "dd/mm/yyyy00000");
}

}  // namespace
}  // namespace zdk
