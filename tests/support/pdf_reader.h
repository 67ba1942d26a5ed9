// Reads a PDF file back with the poppler tools, as someone checking a printed report would: the
// words with their boxes, the page size and the fonts, and pages turned into pictures.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zdk {

// Runs a program with its arguments and gives what it wrote on standard output; empty when it
// could not be run or failed.
std::string ProgramOutput(const std::vector<std::string>& arguments);

// In points from the page's top left corner.
struct PdfWord {
  int page = 0;  // from 1
  std::string text;
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
};

struct PdfPageSize {
  double width = 0;  // points
  double height = 0;
};

std::vector<PdfWord> PdfWords(const std::string& pdf);
// The first word with that text, or one with empty text.
PdfWord FindWord(const std::vector<PdfWord>& words, const std::string& text, int page = 1);
std::vector<PdfPageSize> PdfPageSizes(const std::string& pdf);

struct PdfFont {
  std::string name;  // without the subset prefix
  bool embedded = false;
};
std::vector<PdfFont> PdfFonts(const std::string& pdf);

// A page turned into pixels.
struct PdfPicture {
  int width = 0;
  int height = 0;
  std::string rgb;  // three bytes a pixel, row by row

  // Red in the low byte; white outside the picture.
  std::uint32_t At(int x, int y) const;
};

// Renders page `page` at `dotsPerInch`; an empty picture when that failed.
PdfPicture RenderPdfPage(const std::string& pdf, int page, int dotsPerInch);

}  // namespace zdk
