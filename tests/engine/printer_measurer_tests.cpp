#include "engine/fonts/printer_measurer.h"

#include <gtest/gtest.h>

#include "platform/gui/application.h"

namespace zdk {
namespace {

// Fonts need the window system, offscreen here.
void NeedWindowSystem() {
  static int argc = 1;
  static char name[] = "engine_tests";
  static char* argv[] = {name, nullptr};
  static gui::Application application(argc, argv);
}

// Before any printer is opened, texts measure as the device PDF prints them: at 600 dots to the
// inch, the fixed-pitch faces at 12 points are ten characters to the inch.
TEST(PrinterMeasurer, MeasuresWithThePrintersFontsBeforeThePrinterIsOpen) {
  NeedWindowSystem();
  const PrinterFontTable fonts =
      PrinterFontTable::BuildPrinterFontList({kPdfDevice, "PDF", "FILE:"});
  PrinterMeasurer measurer(fonts);
  const int courier = fonts.FindFontFace("Courier").value();
  const int arial = fonts.FindFontFace("Arial").value();
  EXPECT_EQ(measurer.DeviceUnitsPerInch(), 600);
  EXPECT_EQ(measurer.DotWidth(25), 150);
  for (const char letter : {'i', 'm', ' ', '1'}) {
    EXPECT_EQ(measurer.CharWidth(letter, courier, {}, 120), 60) << letter;
    EXPECT_EQ(measurer.CharWidth(letter, courier, {FontStyle::Bold}, 0), 60) << letter;
  }
  EXPECT_EQ(measurer.CharWidth('x', courier, {}, 240), 120);
  EXPECT_LT(measurer.CharWidth('i', arial, {}, 120), measurer.CharWidth('m', arial, {}, 120));
  // A font outside the table is a tenth of an inch wide.
  EXPECT_EQ(measurer.CharWidth('x', 99, {}, 120), 60);

  // A 12-point line is taller than its size and reaches below the baseline; twice the size, twice
  // as tall.
  const LineExtent twelve = measurer.FontExtent(courier, {}, 120);
  const LineExtent twentyFour = measurer.FontExtent(courier, {}, 240);
  EXPECT_GT(twelve.ascent, 0);
  EXPECT_GT(twelve.descent, 0);
  EXPECT_GE(twelve.ascent + twelve.descent, 120);
  EXPECT_NEAR(twentyFour.ascent + twentyFour.descent, 2 * (twelve.ascent + twelve.descent), 2);
  EXPECT_EQ(measurer.FindAttributes(courier, {FontStyle::Bold, FontStyle::Underline}),
            (FontAttributes{FontStyle::Bold, FontStyle::Underline}));
}

}  // namespace
}  // namespace zdk
