// The table of the printer's faces. A font index anywhere in the system is an index into it.

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "zdk/flags.h"
#include "zdk/units.h"

namespace zdk {

enum class FontStyle : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
using FontAttributes = Flags<FontStyle>;

enum class FontKind : std::uint8_t { Device = 1, TrueType = 2 };

enum class CharacterSet : std::uint8_t { Ansi = 0, Symbol = 2, Oem = 255 };

constexpr int kRegularWeight = 400;
constexpr int kDefaultFontSize = 120;  // what a size of 0 means, in tenths of a point
constexpr int kMaxListedSizes = 19;

struct LogicalFont {
  int weight = kRegularWeight;
  CharacterSet characterSet = CharacterSet::Ansi;
  bool fixedPitch = false;
  char faceName[32] = {};
};

struct PrinterFontEntry {
  LogicalFont logFont;
  int sizeCount = 0;  // 0 for a scalable face
  Flags<FontKind> kind;
  int regularWeight = 0;  // each weight is 0 when the face lacks that style
  int boldWeight = 0;
  int italicWeight = 0;
  std::uint8_t sizes[kMaxListedSizes] = {};  // whole points
};

// The line-drawing face has a line piece where other faces have the hard blank, so it uses
// another character for that.
constexpr char kLineDrawingFace[] = "Courier-LD";
constexpr char kLineDrawingHardBlank = '\xFA';

inline char SpaceDot(std::span<const PrinterFontEntry> fonts, std::string_view face, int font) {
  if (font < 0 || font >= std::ssize(fonts)) return kHardBlank;
  const LogicalFont& entry = fonts[font].logFont;
  const bool drawsLines = entry.characterSet == CharacterSet::Symbol && entry.faceName == face;
  return drawsLines ? kLineDrawingHardBlank : kHardBlank;
}

}  // namespace zdk
