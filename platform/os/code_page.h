// The two single-byte character sets, ANSI (Windows-1252) and OEM (code page 437), and the way to
// and from Unicode. Nothing here depends on the locale.

#pragma once

#include <string>
#include <string_view>

namespace zdk::os {

// A character that the other set lacks becomes its nearest likeness there.
char OemToAnsi(char character);
char AnsiToOem(char character);
std::string OemToAnsi(std::string_view text);
std::string AnsiToOem(std::string_view text);

char16_t AnsiToUnicode(char character);
char16_t OemToUnicode(char character);
char UnicodeToAnsi(char32_t character);  // '?' for a character that ANSI lacks

std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);
// The same, appended to `out`, which allocates only when `out` has to grow.
void AppendUtf16AsAnsi(std::string& out, std::u16string_view text);
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
bool IsUtf8(std::string_view text);

char AnsiUpper(char character);
char AnsiLower(char character);
std::string AnsiUpper(std::string_view text);
std::string AnsiLower(std::string_view text);
bool IsCharAlpha(char character);
bool IsCharUpper(char character);
bool IsCharLower(char character);

// Compares the lower-case forms byte by byte: negative, zero or positive.
int CompareNoCase(std::string_view first, std::string_view second);

inline bool EqualNoCase(std::string_view first, std::string_view second) {
  return first.size() == second.size() && CompareNoCase(first, second) == 0;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return EqualNoCase(text.substr(0, start.size()), start);
}

}  // namespace zdk::os
