/*
 * Trims, splits, compares and converts ANSI text. The trimming functions and Split copy nothing:
 * they return views into the caller's buffer, which must outlive them, while the replacing and
 * padding functions change the string they are given.
 */
#include "base/text.h"

#include <algorithm>

namespace zdk {
namespace {

// How the OEM set shows a blank that does not break.
constexpr char kOemHardBlank = '\xFA';

// Where plain char is signed, a byte from 0x80 up would otherwise order below the ASCII letters.
unsigned char Byte(char character) { return static_cast<unsigned char>(character); }

}  // namespace

std::string_view SkipBlanks(std::string_view text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsWhiteSpace);
  return text.substr(first - text.begin());
}

std::string_view TrimWhiteSpaceRight(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  return TrimWhiteSpaceRight(SkipBlanks(text));
}

std::string_view TrimLeft(std::string_view text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlankOrHardBlank);
  return text.substr(first - text.begin());
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlankOrHardBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimTrailingChar(std::string_view text, char character) {
  while (!text.empty() && text.back() == character) text.remove_suffix(1);
  return text;
}

void RestoreProtectedBlanks(std::string& text) { std::ranges::replace(text, kHardBlank, ' '); }

void ProtectBlanks(std::string& text) { std::ranges::replace(text, ' ', kHardBlank); }

void PadToWidth(std::string& text, char fill, std::size_t width) {
  if (text.size() < width) text.resize(width, fill);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t end = text.find(separator);
    // On the last piece `end` is npos and substr takes the rest, so n separators give n + 1
    // pieces: "a,,b" gives three, the middle one empty, and an empty text gives one empty piece.
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

int CompareBytes(std::string_view first, std::string_view second) {
  const std::size_t count = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (first[i] != second[i]) return Byte(first[i]) - Byte(second[i]);
  }
  if (first.size() == second.size()) return 0;
  // One text begins the other here, and the ended one reads as zero: "abc" against "ab" gives 99,
  // the byte of c, and the reverse gives -99.
  return first.size() > count ? Byte(first[count]) : -Byte(second[count]);
}

int CompareNoCaseAt(std::string_view text, std::string_view name) {
  const std::size_t longer = std::max(text.size(), name.size());
  for (std::size_t i = 0; i < longer; ++i) {
    // A text that has ended reads as the terminating zero.
    const unsigned char a = i < text.size() ? Byte(os::AnsiLower(text[i])) : 0;
    const unsigned char b = i < name.size() ? Byte(os::AnsiLower(name[i])) : 0;
    if (a != b) {
      // Counted from 1 because a difference at position 0 could carry no sign: "abc" against "abd"
      // gives -3.
      const int place = static_cast<int>(i) + 1;
      return a > b ? place : -place;
    }
  }
  return 0;
}

void ConvertOemText(std::string& text) {
  // Has to precede the conversion, since 0xFA is looked for as an OEM code. Ordinary blanks become
  // hard ones too, as ProtectBlanks cannot tell the two apart afterwards.
  std::ranges::replace(text, kOemHardBlank, ' ');
  for (char& character : text) character = os::OemToAnsi(character);
  ProtectBlanks(text);
}

}  // namespace zdk
