#include "engine/fonts/printer_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/report_builder.h"

namespace zdk {
namespace {

std::vector<std::string> Faces(const PrinterFontTable& table) {
  std::vector<std::string> faces;
  for (const PrinterFontEntry& entry : table.Entries()) faces.emplace_back(entry.logFont.faceName);
  return faces;
}

TEST(PrinterFonts, ThePdfDeviceHasTheStandardFacesInNameOrder) {
  const PrinterFontTable table =
      PrinterFontTable::BuildPrinterFontList({kPdfDevice, "PDF", "FILE:"});
  EXPECT_EQ(Faces(table),
            (std::vector<std::string>{"Arial", "Courier", "Courier New", "Times New Roman"}));
  EXPECT_EQ(table.PrinterPpiX(), 600);
  EXPECT_EQ(table.PrinterPpiY(), 600);
  EXPECT_EQ(table.DefaultFace(), 1);  // "Courier", the device's own
  EXPECT_EQ(table.FindFontFace("courier NEW"), 2);
  EXPECT_EQ(table.FindFontFace("Courier-LD"), std::nullopt);
  EXPECT_EQ(table.SpaceDot(0), kHardBlank);
  EXPECT_EQ(table.NearestFontSize(0, 0), kDefaultFontSize);  // scalable: any size, 0 the usual
  EXPECT_EQ(table.NearestFontSize(0, 95), 95);
  EXPECT_TRUE(PrinterFontTable::BuildPrinterFontList({}).Entries().empty());
  EXPECT_EQ(Faces(PrinterFontTable::ForTextFile()), Faces(table));
}

TEST(PrinterFonts, ObjectsGetTheirFaceOrTheDefault) {
  test::ReportBuilder builder;
  FieldRecord& named = builder.Column("A");
  named.faceName = "times new roman";
  named.fontSize = 100;
  FieldRecord& missing = builder.Column("B");
  missing.faceName = "Wingdings";
  auto& text = *builder.report.texts.emplace_back(std::make_unique<TextObjectRecord>());

  PrinterFontTable::ForTextFile().AssignAllFonts(builder.report);
  EXPECT_EQ(named.fontIndex, 3);
  EXPECT_EQ(named.fontSize, 100);
  EXPECT_EQ(missing.fontIndex, 1);
  EXPECT_EQ(missing.fontSize, kDefaultFontSize);
  EXPECT_EQ(text.fontIndex, 1);
}

}  // namespace
}  // namespace zdk
