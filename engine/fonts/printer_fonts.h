// The faces of the current printer, and the screen fonts that the layout is measured with.

#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "model/report.h"
#include "zdk/printer_font.h"

namespace zdk {

class PrinterFontTable {
 public:
  // Empty for a printer that cannot be asked.
  static PrinterFontTable BuildPrinterFontList(const PrinterChoice& printer);

  std::span<const PrinterFontEntry> Entries() const;
  int PrinterPpiX() const;
  int PrinterPpiY() const;

  std::optional<int> FindFontFace(std::string_view face) const;
  int DefaultFace() const;
  int NearestFontSize(int font, int size) const;
  char SpaceDot(int font) const;

  // Gives every field and text its font index, size, height and descent.
  void AssignAllFonts(Report& report) const;

  // The width of a text in an object's screen font, in layout pixels.
  int TextWidth(const Report& report, const ReportObject& object, std::string_view text) const;
};

}  // namespace zdk
