// Fonts: the faces that the machine can draw, and a font of one face, size and style made for a
// surface, with its measures. Texts are ANSI, or OEM for the faces that say so. "Arial", "Times New
// Roman", "Courier New" and "Courier" are always there, drawn with their metric-compatible free
// faces, so a report measures the same on every machine.

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zdk/printer_font.h"

namespace zdk::gui {

class Surface;

struct FaceInfo {
  std::string name;
  bool fixedPitch = false;
  bool scalable = true;     // false for a face of listed sizes only
  bool deviceFace = false;  // "Courier" is the printer's own face
  CharacterSet characterSet = CharacterSet::Ansi;
  bool hasBold = true;
  bool hasItalic = true;
  std::vector<int> sizes;  // whole points, for a face that is not scalable
};

// The faces that a surface can draw, in a stable order, the four standard faces among them. With
// no surface, those of the printer that a PDF file stands for.
std::vector<FaceInfo> InstalledFaces(const Surface* surface = nullptr);

struct FontRequest {
  std::string face;  // empty for the standard face of the pitch
  int height = 0;    // of the character cell without its internal leading, in the surface's pixels
  int weight = kRegularWeight;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool fixedPitch = false;  // chooses the face drawn in place of one that is not installed
  // The text's character set: OEM and symbol faces (the line-drawing face among them) are given
  // text in the OEM character set, every other face ANSI.
  CharacterSet characterSet = CharacterSet::Ansi;
};

struct FontMetrics {
  int ascent = 0;   // above the baseline, pixels
  int descent = 0;  // below it
  int internalLeading = 0;
  int externalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
};

// A Font exists only while the Application does.
class Font {
 public:
  // A face that is not installed falls back to the nearest standard face of its pitch. Fonts are
  // measured for the surface that they are made for.
  Font(const FontRequest& request, const Surface& surface);
  Font(const Font&) = delete;
  ~Font();

  const FontRequest& Request() const;
  // The face that is really drawn.
  std::string DrawnFace() const;
  const FontMetrics& Metrics() const;

  // Whole pixels, so that a text is as wide as its characters added up, drawn or measured.
  int CharWidth(unsigned char character) const;
  int TextWidth(std::string_view text) const;
  // Whether the face, or a face that stands in for it, has a picture of the character. One that
  // none has is drawn as a question mark.
  bool CanDraw(unsigned char character) const;

  struct Native;
  const Native& native() const { return *native_; }

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace zdk::gui
