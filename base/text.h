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

// These drop white space.
std::string_view SkipBlanks(std::string_view text);
std::string_view TrimWhiteSpaceRight(std::string_view text);
std::string_view TrimWhiteSpace(std::string_view text);

// These drop white space and hard blanks.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);

std::string_view TrimTrailingChar(std::string_view text, char character);

// Hard blanks to blanks, and back.
void RestoreProtectedBlanks(std::string& text);
void ProtectBlanks(std::string& text);

// Leaves a text that is already as long alone.
void PadToWidth(std::string& text, char fill, std::size_t width);

// Keeps empty pieces.
std::vector<std::string_view> Split(std::string_view text, char separator);

}  // namespace zdk
