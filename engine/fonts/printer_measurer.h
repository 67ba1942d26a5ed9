// Measures texts with the printer's own fonts before the printer is opened, the way the print
// driver measures them once it is: each face of the printer's font table made at the printer's
// resolution on a picture in memory. The layout pass places objects with it, so that what it lays
// out fits what the printer will print.

#pragma once

#include <memory>
#include <vector>

#include "engine/fonts/printer_fonts.h"
#include "engine/format/text_measurer.h"
#include "platform/gui/font.h"
#include "platform/gui/surface.h"

namespace zdk {

class PrinterMeasurer final : public TextMeasurer {
 public:
  explicit PrinterMeasurer(const PrinterFontTable& fonts);

  FontAttributes FindAttributes(int font, FontAttributes wanted) override;
  // Printer dots; a font outside the table is a tenth of an inch wide, as the driver answers.
  int CharWidth(char character, int font, FontAttributes attributes, int size) override;
  int DotWidth(int hundredths) override;
  LineExtent FontExtent(int font, FontAttributes attributes, int size) override;
  int DeviceUnitsPerInch() override;

 private:
  struct MadeFont {
    int font = 0;
    std::uint8_t attributes = 0;
    int size = 0;
    std::unique_ptr<gui::Font> made;
  };
  // The font made with the styles that the face offers; null for an index outside the table.
  const gui::Font* FontFor(int font, FontAttributes attributes, int size);

  const PrinterFontTable& fonts_;
  int ppiX_;
  int ppiY_;
  gui::ImageSurface surface_;
  std::vector<MadeFont> made_;
};

}  // namespace zdk
