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

// A text in the line-drawing face on a printer without it shows its OEM lines as their ANSI
// likenesses in the default face; on a printer whose default face it is, a text that wanted
// another face has its hard blanks drawn as that face's dot.
TEST(PrinterFonts, TextsAreMadeFitForTheLineDrawingFace) {
  test::ReportBuilder builder;
  auto& boxed = *builder.report.texts.emplace_back(std::make_unique<TextObjectRecord>());
  boxed.faceName = "courier-ld";
  boxed.text = "\xDA\xC4\xBF x\xFAy";  // corners, a line; its dot is the hard blank
  auto& plain = *builder.report.texts.emplace_back(std::make_unique<TextObjectRecord>());
  plain.faceName = "Arial";
  plain.text =
      "a\xB7"
      "b";
  PrinterFontTable::ForTextFile().AssignAllFonts(builder.report);
  EXPECT_EQ(boxed.fontIndex, 1);
  EXPECT_EQ(boxed.text, "+-+ x\xB7y");
  EXPECT_EQ(plain.text,
            "a\xB7"
            "b");
  // Given its fonts again, as after a change of printer, the text is not converted twice.
  PrinterFontTable::ForTextFile().AssignAllFonts(builder.report);
  EXPECT_EQ(boxed.text, "+-+ x\xB7y");

  // A printer whose only device face draws lines.
  const std::vector<EnumeratedFont> styles = {
      {.face = "Courier-LD", .kind = FontKind::Device, .characterSet = CharacterSet::Symbol},
      {.face = "Arial", .kind = FontKind::TrueType}};
  boxed.text = "\xC4\xB7";
  boxed.faceName = "Courier-LD";
  plain.faceName = "Gone Roman";
  PrinterFontTable::FromEnumeration(styles, 300, 300).AssignAllFonts(builder.report);
  EXPECT_EQ(boxed.fontIndex, 1);  // sorted after Arial
  EXPECT_EQ(boxed.text, "\xC4\xB7");
  EXPECT_EQ(plain.fontIndex, 1);
  EXPECT_EQ(plain.text,
            "a\xFA"
            "b");
}

// A printer's list as it enumerates it. At 288 dots per inch a raster style of cell height h and
// internal leading l is (h - l) * 72 / 288 points, four dots to the point.
// The faces that the drawing layer reports become the table's entries: the device's own face is
// the default, a face without a bold style has no bold weight, and a face of listed sizes keeps
// its sizes as whole points, also at a resolution that 72 does not divide.
TEST(PrinterFonts, TheInstalledFacesOfADeviceMakeItsTable) {
  const std::vector<gui::FaceInfo> faces{
      {.name = "Zeta Sans", .hasBold = false},
      {.name = "Courier", .fixedPitch = true, .deviceFace = true},
      {.name = "Alpha Fixed",
       .fixedPitch = true,
       .scalable = false,
       .hasItalic = false,
       .sizes = {8, 10, 12}},
      {.name = "Screen Only", .scalable = false, .sizes = {9}},
  };
  constexpr int kPpi = 300;
  const std::vector<EnumeratedFont> styles = EnumerateFaces(faces, kPpi);
  // Zeta: regular and italic; Courier: four styles; Alpha: regular and bold in three sizes;
  // Screen Only: four styles of one size.
  EXPECT_EQ(styles.size(), 2U + 4U + 6U + 4U);
  const PrinterFontTable table = PrinterFontTable::FromEnumeration(styles, kPpi, kPpi);
  // A face of listed sizes that is not the device's own does not print.
  ASSERT_EQ(Faces(table), (std::vector<std::string>{"Courier", "Zeta Sans"}));
  EXPECT_EQ(table.DefaultFace(), 0);
  const PrinterFontEntry& courier = table.Entries()[0];
  EXPECT_TRUE(courier.kind.Has(FontKind::Device));
  EXPECT_TRUE(courier.logFont.fixedPitch);
  EXPECT_EQ(courier.boldWeight, 700);
  EXPECT_EQ(courier.italicWeight, 400);  // the plain italic is listed last
  const PrinterFontEntry& zeta = table.Entries()[1];
  EXPECT_TRUE(zeta.kind.Has(FontKind::TrueType));
  EXPECT_EQ(zeta.regularWeight, 400);
  EXPECT_EQ(zeta.boldWeight, 0);
  EXPECT_EQ(zeta.italicWeight, 400);

  // The device's own face of listed sizes, measured as the device lists it.
  std::vector<gui::FaceInfo> deviceFaces{faces[2]};
  deviceFaces[0].deviceFace = true;
  const PrinterFontTable sized =
      PrinterFontTable::FromEnumeration(EnumerateFaces(deviceFaces, kPpi), kPpi, kPpi);
  ASSERT_EQ(sized.Entries().size(), 1U);
  const PrinterFontEntry& alpha = sized.Entries()[0];
  ASSERT_EQ(alpha.sizeCount, 3);
  EXPECT_EQ((std::vector<int>{alpha.sizes[0], alpha.sizes[1], alpha.sizes[2]}),
            (std::vector<int>{8, 10, 12}));
  EXPECT_EQ(sized.NearestFontSize(0, 105), 100);
  EXPECT_EQ(alpha.boldWeight, 700);
  EXPECT_EQ(alpha.italicWeight, 0);
}

TEST(PrinterFonts, TheEnumeratedStylesMakeOneEntryForEachFace) {
  std::vector<EnumeratedFont> styles = {
      {.face = "Roman", .kind = FontKind::Device, .weight = 400},
      {.face = "roman", .kind = FontKind::TrueType, .weight = 700},  // the same face again
      {.face = "Roman", .kind = FontKind::Device, .weight = 600, .italic = true},
      {.face = "Screen", .raster = true, .height = 50},  // not the printer's own: left out
      {.face = "Arial", .kind = FontKind::TrueType, .weight = 500},
  };
  // A raster face of the printer with 21 sizes, 8 to 28 points, one of them twice.
  for (int points = 8; points <= 28; ++points) {
    styles.push_back({.face = "Line Printer",
                      .kind = FontKind::Device,
                      .raster = true,
                      .height = points * 4 + 2,
                      .internalLeading = 2});
    if (points == 9) styles.push_back(styles.back());
  }
  const PrinterFontTable table = PrinterFontTable::FromEnumeration(styles, 288, 288);
  EXPECT_EQ(Faces(table), (std::vector<std::string>{"Arial", "Line Printer", "Roman"}));
  const PrinterFontEntry& arial = table.Entries()[0];
  EXPECT_EQ(arial.regularWeight, 400);  // medium counts as regular
  EXPECT_EQ(arial.boldWeight, 0);
  EXPECT_EQ(arial.italicWeight, 0);
  const PrinterFontEntry& roman = table.Entries()[2];
  EXPECT_EQ(roman.kind, Flags<FontKind>(FontKind::Device));  // the kind listed first
  EXPECT_EQ(roman.regularWeight, 400);
  EXPECT_EQ(roman.boldWeight, 600);  // the last style heavier than medium
  EXPECT_EQ(roman.italicWeight, 600);
  EXPECT_EQ(roman.sizeCount, 0);  // scalable
  const PrinterFontEntry& printer = table.Entries()[1];
  ASSERT_EQ(printer.sizeCount, kMaxListedSizes);
  EXPECT_EQ(printer.sizes[0], 8);
  EXPECT_EQ(printer.sizes[1], 9);
  EXPECT_EQ(printer.sizes[2], 10);
  EXPECT_EQ(printer.sizes[18], 26);  // the first 19 sizes, 8 to 26
  EXPECT_EQ(table.NearestFontSize(1, 275), 260);
  EXPECT_EQ(table.DefaultFace(), 1);
}

}  // namespace
}  // namespace zdk
