// Numbers to and from text, whatever the locale, and the number that stands for no value.

#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace zdk {

constexpr double kMissingNumber = -std::numeric_limits<double>::max();

constexpr bool IsMissingNumber(double number) { return number == kMissingNumber; }
constexpr bool IsInfiniteNumber(double number) {
  return number == std::numeric_limits<double>::infinity();
}

// Toward zero. A number out of range gives the nearest that fits, and not-a-number gives 0.
std::int32_t TruncateToInt(double number);

// The number at the start of the text, after any white space; 0 when there is none. A number too
// large for a double gives an infinity, one too small a zero. Only decimal digits are read.
double ParseNumber(std::string_view text);
int ParseInteger(std::string_view text);  // out of range gives the nearest that fits

// No double has a nonzero decimal beyond this place, so more decimals are plain zeros.
constexpr int kMaxDecimals = 1100;

// These append what "%.*f", "%.*E" and "%0*d" print, and allocate only if `out` has to grow. A
// negative count of decimals counts as none.
void AppendFixed(std::string& out, double number, int decimals);
void AppendExponent(std::string& out, double number, int decimals);
void AppendInteger(std::string& out, std::int64_t number, int minimumDigits = 1);

// The fewest digits that read back as the same number.
std::string ExactNumberText(double number);

}  // namespace zdk
