// The faces of the current printer, and the fonts that fields and texts print with.

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/report.h"
#include "platform/gui/font.h"
#include "zdk/printer_font.h"

namespace zdk {

// The device that is always there: it prints to a PDF file at 600 dots per inch.
constexpr char kPdfDevice[] = "PDF";
constexpr int kPdfDotsPerInch = 600;

// One style of a face as a printer lists it, in the order that it lists them.
struct EnumeratedFont {
  std::string face;
  Flags<FontKind> kind;  // neither bit for a raster face of the screen
  bool raster = false;   // a face of listed sizes only
  bool fixedPitch = false;
  CharacterSet characterSet = CharacterSet::Ansi;
  int weight = kRegularWeight;
  bool italic = false;
  int height = 0;  // of the character cell, and its internal leading, in printer pixels
  int internalLeading = 0;
};

// The styles of the faces that a device can draw, in their order: each face regular, then bold,
// bold italic and italic as far as it has them; a face of listed sizes once for each of its sizes,
// measured at `ppiY` dots per inch.
std::vector<EnumeratedFont> EnumerateFaces(std::span<const gui::FaceInfo> faces, int ppiY);

class PrinterFontTable {
 public:
  // The table of the faces that a printer of that resolution lists, each face once, sorted by
  // name.
  static PrinterFontTable FromEnumeration(std::span<const EnumeratedFont> styles, int ppiX,
                                          int ppiY);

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
  // lacks) and a size that the face has. A text is made fit for the line-drawing face that it
  // prints with, or that it wanted and the printer lacks.
  void AssignAllFonts(Report& report) const;

 private:
  // The steps of the enumeration: a face, then each of its styles. False stops the enumeration
  // of the face.
  bool EnumAllFaces(const EnumeratedFont& face);
  bool EnumAllFonts(PrinterFontEntry& entry, const EnumeratedFont& style, bool first) const;
  void SortByFace();
  void FitLineDrawingText(TextObjectRecord& text, bool faceFound) const;

  std::vector<PrinterFontEntry> entries_;
  int ppiX_ = 0;
  int ppiY_ = 0;
};

}  // namespace zdk
