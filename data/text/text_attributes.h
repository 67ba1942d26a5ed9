// The attribute codes inside a text, which switch the font, size and style of the characters after
// them. A code run is a string of letters, read without regard to case:
//   B, U, I   bold, underline, italic (each once; not with N or D)
//   N         no style (alone among the style codes)
//   D         the field's own font, size and style (first and alone)
//   F name    the rest of the run names a font of the printer
//   P size    a point size of up to three digits and one decimal, such as P10.5
//   R         at the very end: the run returns the reader to the text after a code

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/field_value.h"

namespace zdk {

// The style bits as fonts take them.
enum class TextStyle : std::uint8_t { Bold = 0x01, Italic = 0x02, Underline = 0x04 };

struct TextAttributes {
  int font = 0;  // in the printer's font list
  int sizeInTenths = 0;
  Flags<TextStyle> style;

  bool operator==(const TextAttributes&) const = default;
};

// The printer's fonts, by face name.
class FontFaces {
 public:
  virtual std::optional<int> FindFontFace(std::string_view name) const = 0;

 protected:
  ~FontFaces() = default;
};

struct AttributeCodeResult {
  TextAttributes attributes;
  bool returnsToText = false;  // the run ended with R, and changed nothing
};

// Nothing when the run is malformed.
std::optional<AttributeCodeResult> ReadTextAttributeCodes(std::string_view run,
                                                          const TextAttributes& current,
                                                          const TextAttributes& own,
                                                          const FontFaces& faces);

// Makes the attributes those of the characters that follow in the window.
void ApplyTextAttributes(TextWindowState& window, const TextAttributes& attributes);

}  // namespace zdk
