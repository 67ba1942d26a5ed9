// The faces of the current printer, and the fonts that fields and texts print with.

#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/report.h"
#include "zdk/printer_font.h"

namespace zdk {

// The device that is always there: it prints to a PDF file at 600 dots per inch.
constexpr char kPdfDevice[] = "PDF";
constexpr int kPdfDotsPerInch = 600;

class PrinterFontTable {
 public:
  // The faces of the device "PDF", which are also those of any device that cannot be asked, and
  // the faces of a text file, which are the same. Empty when no device is chosen.
  static PrinterFontTable BuildPrinterFontList(const PrinterChoice& printer);
  static PrinterFontTable ForTextFile();

  std::span<const PrinterFontEntry> Entries() const { return entries_; }
  int PrinterPpiX() const { return ppiX_; }
  int PrinterPpiY() const { return ppiY_; }

  // Compared without regard to letter case.
  std::optional<int> FindFontFace(std::string_view face) const;
  // The first device font, else the first face; 0 for an empty table.
  int DefaultFace() const;
  // The listed size nearest to `size` (1/720 inch) for a face with a list, else `size`; a size of
  // 0 stands for the usual one.
  int NearestFontSize(int font, int size) const;
  char SpaceDot(int font) const;

  // Gives every field and text the index of its face (the default face for one that the printer
  // lacks) and a size that the face has.
  void AssignAllFonts(Report& report) const;

 private:
  void AddFace(std::string_view name, FontKind kind, bool fixedPitch);
  void SortByFace();

  std::vector<PrinterFontEntry> entries_;
  int ppiX_ = 0;
  int ppiY_ = 0;
};

}  // namespace zdk
