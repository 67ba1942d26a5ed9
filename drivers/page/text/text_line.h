// Turns one recorded line into characters of the text file: moves become columns, aligned and
// justified runs are placed by counting their characters, and fonts decide only the hard blank
// and whether a character must change character set.

#pragma once

#include <string_view>

#include "zdk/page_driver.h"

namespace zdk::text_driver {

// The hard blank of `font`, which the line-drawing face has in a place of its own.
char FontSpaceDot(const PrinterFontEntry* fonts, int fontCount, const char* lineDrawingFace,
                  int font);

// False when a write to the file failed; the rest of the line is written all the same.
bool WriteLine(TextFileLayout& out, std::string_view line);

}  // namespace zdk::text_driver
