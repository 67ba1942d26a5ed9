// Small operations on ANSI text.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/code_page.h"
#include "zdk/units.h"

namespace zdk {

// The longest text that a value can hold.
constexpr std::size_t kMaxTextLength = 8000;

using os::EqualNoCase;
using os::StartsWithNoCase;

constexpr bool IsDigit(char character) { return character >= '0' && character <= '9'; }

constexpr bool IsWhiteSpace(char character) {
  return character == ' ' || (character >= '\t' && character <= '\r');
}

constexpr bool IsBlankOrHardBlank(char character) {
  return IsWhiteSpace(character) || character == kHardBlank;
}

// These drop white space.
std::string_view SkipBlanks(std::string_view text);
std::string_view TrimWhiteSpaceRight(std::string_view text);
std::string_view TrimWhiteSpace(std::string_view text);

// These drop white space and hard blanks.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
inline std::size_t TrimmedLength(std::string_view text) { return TrimRight(text).size(); }

// Drops every copy of the character from the end.
std::string_view TrimTrailingChar(std::string_view text, char character);

// Hard blanks to blanks, and back.
void RestoreProtectedBlanks(std::string& text);
void ProtectBlanks(std::string& text);

// Leaves a text that is already as long alone.
void PadToWidth(std::string& text, char fill, std::size_t width);

// Keeps empty pieces.
std::vector<std::string_view> Split(std::string_view text, char separator);

// The difference of the first pair of unequal bytes, taken unsigned, or 0.
int CompareBytes(std::string_view first, std::string_view second);

// Compares the lower-case forms. 0 when equal; otherwise n + 1 when the text is the greater at
// position n, and -(n + 1) when it is the smaller, so the sign orders and the size says where.
int CompareNoCaseAt(std::string_view text, std::string_view name);

// Text stored in the OEM set, where 0xFA is the shown hard blank, as ANSI with hard blanks.
void ConvertOemText(std::string& text);

}  // namespace zdk
