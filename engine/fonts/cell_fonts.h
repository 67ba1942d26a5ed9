// The faces of a report in the older character-cell format. Such a report knows its fonts only by
// number and pitch; the printer-font file ZDKFIF.INI turns each number into a list of faces, of
// which the first that the printer has is taken.

#pragma once

#include <string_view>

#include "engine/fonts/printer_fonts.h"
#include "model/report.h"

namespace zdk {

constexpr char kPrinterFontFile[] = "ZDKFIF.INI";

// Gives every field and text the face (and, without a font file, the size) that its font number
// and the report's pitch stand for. `fontFile` names the section of ZDKFIF.INI by its base name;
// empty takes the section "None" by the report's pitch. Then sets what such a report prints with
// besides: its page width, lines as high as their font sizes, and the printer for the screen.
void MapReportFonts(Report& report, const PrinterFontTable& fonts, std::string_view fontFile);

// Such a report prints on one of the four papers: its own paper kind when it names one, else the
// one whose length (the width of a landscape page) its page height is, else letter.
void PickPaperSize(Report& report);

}  // namespace zdk
