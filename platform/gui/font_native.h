// What a Font is to Qt: the raw faces that draw it and a table of the 256 characters of its
// character set, so that measuring and drawing find each glyph and its advance at once. Private to
// this folder.

#pragma once

#include <QRawFont>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/font.h"

namespace zdk::gui {

struct FontGlyph {
  std::uint32_t index = 0;  // in the raw face
  int face = 0;             // index into Font::Native::faces
  int advance = 0;          // whole pixels
  bool known = false;       // false: no face has the character, and this is the question mark
};

struct Font::Native {
  FontRequest request;
  std::string drawnFace;
  FontMetrics metrics;
  std::vector<QRawFont> faces;  // the face asked for first, then those that stand in for it
  std::array<FontGlyph, 256> glyphs{};
};

}  // namespace zdk::gui
