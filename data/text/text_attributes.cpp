#include "data/text/text_attributes.h"

#include <cctype>

namespace zdk {
namespace {

constexpr std::size_t kMaxSizeCharacters = 5;
constexpr int kMaxWholeDigits = 3;
constexpr int kMaxDecimals = 1;
constexpr int kTenths = 10;

// The digits after P, in tenths of a point. Nothing for more digits than a size has, or for 0.
std::optional<int> ReadPointSize(std::string_view run, std::size_t& position) {
  int whole = 0;
  int decimals = 0;
  bool point = false;
  int value = 0;
  for (std::size_t read = 0; read < kMaxSizeCharacters && position < run.size(); ++read) {
    const char character = run[position];
    if (character == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(character))) {
      value = value * 10 + (character - '0');
      ++(point ? decimals : whole);
    } else {
      break;
    }
    ++position;
  }
  if (whole > kMaxWholeDigits || decimals > kMaxDecimals) return std::nullopt;
  if (decimals == 0) value *= kTenths;
  if (value == 0) return std::nullopt;
  return value;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<AttributeCodeResult> ReadTextAttributeCodes(std::string_view run,
                                                          const TextAttributes& current,
                                                          const TextAttributes& own,
                                                          const FontFaces& faces) {
  Flags<TextStyle> style;
  bool styleGiven = false;
  bool normal = false;
  bool fieldOwn = false;
  std::optional<int> font;
  int size = 0;
  for (std::size_t position = 0; position < run.size();) {
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(run[position++])));
    switch (code) {
      case 'R':
        if (position != run.size()) return std::nullopt;
        return AttributeCodeResult{current, true};
      case 'B':
      case 'U':
      case 'I': {
        const TextStyle bit = code == 'B'   ? TextStyle::Bold
                              : code == 'U' ? TextStyle::Underline
                                            : TextStyle::Italic;
        if (style.Has(bit) || normal || fieldOwn) return std::nullopt;
        style.Set(bit);
        styleGiven = true;
        break;
      }
      case 'N':
        if (styleGiven || fieldOwn) return std::nullopt;
        normal = true;
        styleGiven = true;
        break;
      case 'D':
        if (styleGiven || font || size != 0) return std::nullopt;
        fieldOwn = true;
        break;
      case 'F': {
        if (font || fieldOwn) return std::nullopt;
        font = faces.FindFontFace(TrimTrailingBlanks(run.substr(position)));
        if (!font) return std::nullopt;
        position = run.size();
        break;
      }
      case 'P': {
        if (size != 0 || fieldOwn) return std::nullopt;
        const std::optional<int> tenths = ReadPointSize(run, position);
        if (!tenths) return std::nullopt;
        size = *tenths;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  if (fieldOwn) return AttributeCodeResult{own, false};
  TextAttributes result = current;
  if (font) result.font = *font;
  if (styleGiven) result.style = style;
  if (size != 0) result.sizeInTenths = size;
  return AttributeCodeResult{result, false};
}

void ApplyTextAttributes(TextWindowState& window, const TextAttributes& attributes) {
  window.fontIndex = attributes.font;
  window.fontSize = attributes.sizeInTenths;
  window.attributeByte = attributes.style.Stored();
}

}  // namespace zdk
