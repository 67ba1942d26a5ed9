// Faces for reports of the character-cell format, from a printer-font file of the test's own.

#include "engine/fonts/cell_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

class CellFonts : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
    setenv("XDG_CONFIG_HOME", scratch_.Path().c_str(), 1);
    std::filesystem::create_directories(scratch_.Path() / "zdk");
    std::ofstream(scratch_.Path() / "zdk" / kPrinterFontFile)
        << "[None]\r\n10=Letter Gothic,Courier New\r\nCompressed=Courier\r\nCompPitch=40\r\n"
           "[EPSON]\r\n1=Letter Gothic, Times New Roman ,Arial\r\n2=Arial\r\n3=Wingdings\r\n";
  }
  void TearDown() override {
    if (oldConfig_) {
      setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

  ScratchDirectory scratch_;
  std::optional<std::string> oldConfig_;
  test::ReportBuilder builder;
  const PrinterFontTable fonts = PrinterFontTable::ForTextFile();
};

TEST_F(CellFonts, AFontFileGivesEachFontNumberTheFirstFaceThePrinterHas) {
  FieldRecord& first = builder.Column("A");
  first.fontIndex = 0;  // key 1: the first installed of its list, blanks trimmed
  FieldRecord& second = builder.Column("B");
  second.fontIndex = 1;
  FieldRecord& none = builder.Column("C");
  none.fontIndex = 2;  // a list of faces that the printer lacks keeps the default
  MapReportFonts(builder.report, fonts, "C:\\FONTS\\EPSON.FNT");
  EXPECT_EQ(first.faceName, "Times New Roman");
  EXPECT_EQ(second.faceName, "Arial");
  EXPECT_EQ(none.faceName, "");
  fonts.AssignAllFonts(builder.report);
  EXPECT_EQ(first.fontIndex, fonts.FindFontFace("Times New Roman"));
}

TEST_F(CellFonts, WithoutAFontFileThePitchChoosesTheFaceAndTheSize) {
  struct Case {
    int pitch;
    std::string face;
    int size;
    int pitchAfter;
  };
  // Pitch 12 has no key of its own here; compressed print takes CompPitch, which must lie
  // within 4 to 30, else 10.
  const Case cases[] = {{10, "Courier New", 120, 10}, {12, "", 100, 12}, {17, "Courier", 120, 10}};
  for (const Case& each : cases) {
    test::ReportBuilder report;
    report.report.pitch = each.pitch;
    FieldRecord& field = report.Column("A");
    field.fontIndex = 5;
    MapReportFonts(report.report, fonts, "");
    EXPECT_EQ(field.faceName, each.face) << each.pitch;
    EXPECT_EQ(field.fontIndex, 0) << each.pitch;
    EXPECT_EQ(field.fontSize, each.size) << each.pitch;
    EXPECT_EQ(report.report.pitch, each.pitchAfter);
  }
}

// An object that begins where the one before it on its line ends follows it, unless that one was
// stored as standing at its own column; every other object stands at its own column.
TEST_F(CellFonts, ObjectsThatAbutFollowTheOneBefore) {
  test::ReportBuilder report;
  const auto text = [&](int line, int column, std::string content, bool ownColumn) {
    auto& object = *report.report.texts.emplace_back(std::make_unique<TextObjectRecord>());
    object.line = line;
    object.column = column;
    object.x = column * 10;
    object.charWidth = static_cast<int>(content.size());
    object.text = std::move(content);
    object.objectFlags.Set(ObjectFlag::StartsRun, ownColumn);
    return &object;
  };
  const TextObjectRecord* first = text(0, 0, "ab", false);
  const TextObjectRecord* follows = text(0, 2, "cd", false);
  const TextObjectRecord* apart = text(0, 6, "ef", false);
  const TextObjectRecord* placed = text(1, 0, "gh", true);
  const TextObjectRecord* afterPlaced = text(1, 2, "ij", false);
  const TextObjectRecord* nextLine = text(2, 0, "kl", false);
  MapReportFonts(report.report, fonts, "");
  EXPECT_TRUE(first->objectFlags.Has(ObjectFlag::StartsRun));
  EXPECT_FALSE(follows->objectFlags.Has(ObjectFlag::StartsRun));
  EXPECT_TRUE(apart->objectFlags.Has(ObjectFlag::StartsRun));
  EXPECT_TRUE(placed->objectFlags.Has(ObjectFlag::StartsRun));
  EXPECT_TRUE(afterPlaced->objectFlags.Has(ObjectFlag::StartsRun));
  EXPECT_TRUE(nextLine->objectFlags.Has(ObjectFlag::StartsRun));
}

// Besides its fonts, such a report takes its page width from its paper (or keeps the stored one),
// measures its right margin as the room left of that width, prints what it would have shown, and
// makes its lines as high as their font sizes.
TEST_F(CellFonts, TheReportsPageAndOutputSettingsFollowItsFormat) {
  struct Case {
    int paper;
    bool landscape;
    int pageWidth;
    int room;
  };
  // Left margin 50, stored width 800.
  const Case cases[] = {{3, false, 850, 0}, {3, true, 1100, 250}, {0, false, 800, 0}};
  for (const Case& c : cases) {
    test::ReportBuilder report;
    PrintSettingsBlock& print = report.report.print;
    report.report.paperSize = c.paper;
    report.report.formats.currencyText =
        "\xFA"
        "Kr";
    print.landscape = c.landscape;
    print.pageMeasure6 = 800;
    print.leftMargin = 50;
    print.outputKind = OutputKind::Display;
    print.setting50 = 4;
    MapReportFonts(report.report, fonts, "");
    EXPECT_EQ(print.pageWidth, c.pageWidth) << c.paper << c.landscape;
    EXPECT_EQ(print.pageMeasure6, c.room) << c.paper << c.landscape;
    EXPECT_EQ(print.outputKind, OutputKind::Printer);
    EXPECT_TRUE(print.setting38);
    EXPECT_EQ(print.setting50, 1);
    EXPECT_EQ(report.report.formats.currencyText, " Kr");
  }
}

// A character-cell report prints on the paper its page height is the length of, or across a
// landscape page the width of; a report that names its paper keeps it.
TEST(PickPaperSize, ThePageHeightChoosesThePaper) {
  struct Case {
    MeasureSystem system;
    bool landscape;
    int height;
    int stored;
    int kind;
  };
  const Case cases[] = {
      {MeasureSystem::Inch, false, 1400, 0, 4},    // legal
      {MeasureSystem::Inch, true, 725, 0, 5},      // executive, lying
      {MeasureSystem::Inch, false, 1234, 0, 3},    // no paper's: letter
      {MeasureSystem::Metric, false, 2970, 1, 6},  // A4
      {MeasureSystem::Metric, true, 2159, 2, 3},   // letter comes before legal
      {MeasureSystem::Metric, false, 2970, 5, 5},  // its own kind
  };
  for (const Case& c : cases) {
    test::ReportBuilder builder;
    Report& report = builder.report;
    report.measureSystem = c.system;
    report.print.landscape = c.landscape;
    report.print.pageHeight = c.height;
    report.paperSize = c.stored;
    PickPaperSize(report);
    EXPECT_EQ(report.paperSize, c.kind) << c.height;
  }
}

}  // namespace
}  // namespace zdk
