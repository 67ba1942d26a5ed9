/*
 * Passes measuring questions on to the page driver, measures a font's extent on a tiny recorded
 * line, and reads the resolution from the driver's layout.
 */
#include "engine/format/text_measurer.h"

#include "zdk/recorded_line.h"

namespace zdk {
namespace {

// The text-file driver counts columns of a tenth of an inch.
constexpr int kTextFileColumnsPerInch = 10;

}  // namespace

FontAttributes DriverMeasurer::FindAttributes(int font, FontAttributes wanted) {
  return driver_.FindAttributes(font, wanted);
}

int DriverMeasurer::CharWidth(char character, int font, FontAttributes attributes, int size) {
  return driver_.CharWidth(character, font, attributes, size);
}

int DriverMeasurer::DotWidth(int hundredths) { return driver_.DotWidth(hundredths); }

LineExtent DriverMeasurer::FontExtent(int font, FontAttributes attributes, int size) {
  line_.clear();
  RecordedLineWriter(line_).Font(font, attributes, size).Text("x");
  return driver_.LineHeight(line_, true);
}

int DriverMeasurer::DeviceUnitsPerInch() {
  // A print layout of 600 dots gives 600; a resolution of zero, or another kind of layout, gives
  // 10.
  if (const auto* print = std::get_if<PrintLayout>(&driver_.context.layout)) {
    if (print->printerPpiX > 0) return print->printerPpiX;
  }
  return kTextFileColumnsPerInch;
}

}  // namespace zdk
