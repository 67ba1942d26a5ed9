#include "platform/os/code_page.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zdk::os {
namespace {

using ByteTable = std::array<char, 256>;

// The upper halves of the two sets, as Unicode. Five places of ANSI are unassigned; they keep the
// control character of the same number, so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

constexpr std::array<char16_t, 128> kOemHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char16_t ToUnicode(const std::array<char16_t, 128>& high, char character) {
  const auto byte = static_cast<unsigned char>(character);
  return byte < 0x80 ? byte : high[byte - 0x80];
}

// The byte of `high`'s set that stands for `code`, or nothing.
constexpr int FromUnicode(const std::array<char16_t, 128>& high, char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  for (int i = 0; i < 128; ++i) {
    if (high[i] == code) return 0x80 + i;
  }
  return -1;
}

// A plain letter or sign that resembles a character, for a set that lacks the character itself.
constexpr char Likeness(char32_t code) {
  // The accented Latin letters, from U+00C0.
  constexpr std::string_view kLatin =
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (code >= 0xC0 && code <= 0xFF) return kLatin[code - 0xC0];
  // Lines drawn with boxes: single and double, across and down; then corners and junctions.
  if (code == 0x2500) return '-';
  if (code == 0x2550) return '=';
  if (code == 0x2502 || code == 0x2551) return '|';
  if (code >= 0x2500 && code <= 0x257F) return '+';
  if (code >= 0x2580 && code <= 0x25A0) return '#';  // blocks, shades and the square
  struct Pair {
    char32_t code;
    char likeness;
  };
  constexpr Pair kPairs[] = {
      {0x20AC, 'E'},  {0x201A, ','},  {0x201E, '"'}, {0x2026, '.'}, {0x2020, '+'},  {0x2021, '+'},
      {0x02C6, '^'},  {0x2030, '%'},  {0x0160, 'S'}, {0x2039, '<'}, {0x0152, 'O'},  {0x017D, 'Z'},
      {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'}, {0x2013, '-'},  {0x2014, '-'},
      {0x02DC, '~'},  {0x2122, 'T'},  {0x0161, 's'}, {0x203A, '>'}, {0x0153, 'o'},  {0x017E, 'z'},
      {0x0178, 'Y'},  {0x00A4, 'o'},  {0x00A6, '|'}, {0x00A7, 'S'}, {0x00A8, '"'},  {0x00A9, 'c'},
      {0x00AD, '-'},  {0x00AE, 'r'},  {0x00AF, '-'}, {0x00B3, '3'}, {0x00B4, '\''}, {0x00B6, 'P'},
      {0x00B8, ','},  {0x00B9, '1'},  {0x00BE, '3'}, {0x20A7, 'P'}, {0x2310, '-'},  {0x03B1, 'a'},
      {0x0393, 'G'},  {0x03C0, 'p'},  {0x03A3, 'S'}, {0x03C3, 's'}, {0x03C4, 't'},  {0x03A6, 'F'},
      {0x0398, 'T'},  {0x03A9, 'O'},  {0x03B4, 'd'}, {0x221E, '8'}, {0x03C6, 'f'},  {0x03B5, 'e'},
      {0x2229, 'n'},  {0x2261, '='},  {0x2265, '>'}, {0x2264, '<'}, {0x2320, '|'},  {0x2321, '|'},
      {0x2248, '~'},  {0x221A, 'v'},  {0x207F, 'n'}};
  for (const Pair& pair : kPairs) {
    if (pair.code == code) return pair.likeness;
  }
  return '?';
}

constexpr ByteTable Translation(const std::array<char16_t, 128>& from,
                                const std::array<char16_t, 128>& to) {
  ByteTable table{};
  for (int i = 0; i < 256; ++i) {
    const char32_t code = ToUnicode(from, static_cast<char>(i));
    const int found = FromUnicode(to, code);
    table[i] = static_cast<char>(found >= 0 ? found : FromUnicode(to, Likeness(code)));
  }
  return table;
}

constexpr ByteTable kOemToAnsi = Translation(kOemHigh, kAnsiHigh);
constexpr ByteTable kAnsiToOem = Translation(kAnsiHigh, kOemHigh);

// Latin-1 letters change case by 0x20, except the signs × and ÷ in their midst; the few letters
// of the upper half that ANSI adds pair up outside that block.
constexpr char32_t UpperCode(char32_t code) {
  if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7)) {
    return code - 0x20;
  }
  switch (code) {
    case 0x0161:
      return 0x0160;
    case 0x0153:
      return 0x0152;
    case 0x017E:
      return 0x017D;
    case 0x00FF:
      return 0x0178;
    default:
      return code;
  }
}

constexpr char32_t LowerCode(char32_t code) {
  if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
    return code + 0x20;
  }
  switch (code) {
    case 0x0160:
      return 0x0161;
    case 0x0152:
      return 0x0153;
    case 0x017D:
      return 0x017E;
    case 0x0178:
      return 0x00FF;
    default:
      return code;
  }
}

template <char32_t (*Change)(char32_t)>
constexpr ByteTable CaseTable() {
  ByteTable table{};
  for (int i = 0; i < 256; ++i) {
    table[i] = static_cast<char>(
        FromUnicode(kAnsiHigh, Change(ToUnicode(kAnsiHigh, static_cast<char>(i)))));
  }
  return table;
}

constexpr ByteTable kUpper = CaseTable<UpperCode>();
constexpr ByteTable kLower = CaseTable<LowerCode>();

constexpr unsigned char Byte(char character) { return static_cast<unsigned char>(character); }

// Letters that have no other case in ANSI: ƒ, ª, µ, º and ß.
constexpr bool IsCaselessLetter(char character) {
  switch (Byte(character)) {
    case 0x83:
    case 0xAA:
    case 0xB5:
    case 0xBA:
    case 0xDF:
      return true;
    default:
      return false;
  }
}

std::string MapBytes(std::string_view text, const ByteTable& table) {
  std::string result(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) result[i] = table[Byte(text[i])];
  return result;
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character of UTF-8 at `text[at]` and moves `at` past it. A malformed sequence is one
// replacement character for its first byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  const unsigned char lead = Byte(text[at++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  if (text.size() - at < static_cast<std::size_t>(length)) return kReplacement;
  for (int i = 0; i < length; ++i) {
    const unsigned char next = Byte(text[at + i]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    code = code << 6 | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  at += length;
  return code;
}

// ANSI has nothing beyond the basic plane, so three bytes are the most.
void AppendUtf8(std::string& text, char16_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | code >> 6);
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

char OemToAnsi(char character) { return kOemToAnsi[Byte(character)]; }
char AnsiToOem(char character) { return kAnsiToOem[Byte(character)]; }
std::string OemToAnsi(std::string_view text) { return MapBytes(text, kOemToAnsi); }
std::string AnsiToOem(std::string_view text) { return MapBytes(text, kAnsiToOem); }

char16_t AnsiToUnicode(char character) { return ToUnicode(kAnsiHigh, character); }
char16_t OemToUnicode(char character) { return ToUnicode(kOemHigh, character); }

char UnicodeToAnsi(char32_t character) {
  const int found = FromUnicode(kAnsiHigh, character);
  return static_cast<char>(found >= 0 ? found : '?');
}

std::u16string AnsiToUtf16(std::string_view text) {
  std::u16string result(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) result[i] = AnsiToUnicode(text[i]);
  return result;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string result;
  AppendUtf16AsAnsi(result, text);
  return result;
}

void AppendUtf16AsAnsi(std::string& out, std::u16string_view text) {
  // Every unit gives at most one character: written in place, then cut to what was written.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* next = out.data() + start;
  // Most texts are plain ASCII, which is copied as it stands in one pass that also tells whether
  // it was; any other text is then written again.
  char16_t any = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    any |= text[i];
    next[i] = static_cast<char>(text[i]);
  }
  if (any < 0x80) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      *next++ = static_cast<char>(unit);
      continue;
    }
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    i += pair;  // no character beyond the basic plane is in ANSI
    *next++ = pair ? '?' : UnicodeToAnsi(unit);
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::string AnsiToUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char character : text) AppendUtf8(result, AnsiToUnicode(character));
  return result;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) result += UnicodeToAnsi(DecodeUtf8(text, at));
  return result;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    // A replacement character that was written as such is valid; one made for a bad byte is not.
    if (DecodeUtf8(text, at) == kReplacement && at - start != 3) return false;
  }
  return true;
}

char AnsiUpper(char character) { return kUpper[Byte(character)]; }
char AnsiLower(char character) { return kLower[Byte(character)]; }
std::string AnsiUpper(std::string_view text) { return MapBytes(text, kUpper); }
std::string AnsiLower(std::string_view text) { return MapBytes(text, kLower); }

bool IsCharUpper(char character) { return AnsiLower(character) != character; }
bool IsCharLower(char character) {
  return AnsiUpper(character) != character || IsCaselessLetter(character);
}
bool IsCharAlpha(char character) { return IsCharUpper(character) || IsCharLower(character); }

int CompareNoCase(std::string_view first, std::string_view second) {
  const std::size_t common = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int difference = Byte(AnsiLower(first[i])) - Byte(AnsiLower(second[i]));
    if (difference != 0) return difference;
  }
  return first.size() < second.size() ? -1 : first.size() > second.size() ? 1 : 0;
}

}  // namespace zdk::os
