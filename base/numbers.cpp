#include "base/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/text.h"
#include "platform/os/number_text.h"

namespace zdk {
namespace {

// Room for the 309 digits of the largest double, its sign and point, the decimals and an exponent.
constexpr std::size_t kNumberRoom = 320 + kMaxDecimals;

// Appends the text and then the decimals beyond what to_chars was asked for.
void AppendWithZeros(std::string& out, const char* first, const char* last, int zeros) {
  out.append(first, last);
  if (zeros > 0) out.append(static_cast<std::size_t>(zeros), '0');
}

}  // namespace

std::int32_t TruncateToInt(double number) {
  if (std::isnan(number)) return 0;
  if (number <= INT32_MIN) return INT32_MIN;
  if (number >= INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(number);
}

double ParseNumber(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Find the extent of digits, point, digits and exponent ourselves, so that nothing but a plain
  // decimal number is read.
  std::size_t end = 0;
  std::size_t leadingDigits = 0;  // before the point, leading zeros not counted
  bool anyDigit = false;
  while (end < text.size() && IsDigit(text[end])) {
    if (text[end] != '0' || leadingDigits > 0) ++leadingDigits;
    anyDigit = true;
    ++end;
  }
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && IsDigit(text[end])) {
      anyDigit = true;
      ++end;
    }
  }
  if (!anyDigit) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponentEnd = end + 1;
    if (exponentEnd < text.size() && (text[exponentEnd] == '+' || text[exponentEnd] == '-')) {
      ++exponentEnd;
    }
    if (exponentEnd < text.size() && IsDigit(text[exponentEnd])) {
      while (exponentEnd < text.size() && IsDigit(text[exponentEnd])) ++exponentEnd;
      end = exponentEnd;
    }
  }
  double number = 0.0;
  if (std::from_chars(text.data(), text.data() + end, number).ec ==
      std::errc::result_out_of_range) {
    // Too large or too small: which, the place of the first significant digit tells.
    const std::size_t exponentAt = text.substr(0, end).find_first_of("eE");
    std::int64_t magnitude =
        exponentAt == std::string_view::npos ? 0 : ParseInteger(text.substr(exponentAt + 1));
    if (leadingDigits > 0) {
      magnitude += static_cast<std::int64_t>(leadingDigits);
    } else {
      const std::size_t point = text.find('.');
      const std::size_t firstSignificant = text.find_first_not_of('0', point + 1);
      magnitude -= static_cast<std::int64_t>(firstSignificant - point - 1);
    }
    number = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -number : number;
}

int ParseInteger(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  for (const char character : text) {
    if (!IsDigit(character)) break;
    value = std::min<std::int64_t>(value * 10 + (character - '0'), std::int64_t{INT32_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

void AppendFixed(std::string& out, double number, int decimals) {
  os::AppendFixed(out, number, decimals);
}

void AppendExponent(std::string& out, double number, int decimals) {
  decimals = std::max(decimals, 0);
  const int asked = std::min(decimals, kMaxDecimals);
  std::array<char, kNumberRoom> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                    std::chars_format::scientific, asked);
  if (!std::isfinite(number)) {
    // As printf writes them under %E.
    for (const char* at = buffer.data(); at != result.ptr; ++at) out += os::AnsiUpper(*at);
    return;
  }
  const char* exponent = std::find(buffer.data(), result.ptr, 'e');
  AppendWithZeros(out, buffer.data(), exponent, decimals - asked);
  out += 'E';
  out.append(exponent + 1, static_cast<const char*>(result.ptr));
}

void AppendInteger(std::string& out, std::int64_t number, int minimumDigits) {
  std::array<char, 24> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
  const char* digits = buffer.data();
  std::size_t length = result.ptr - digits;
  // As with "%0*d", the sign counts toward the width and the zeros go behind it.
  if (number < 0) {
    out += '-';
    ++digits;
    --length;
    --minimumDigits;
  }
  if (minimumDigits > 0 && length < static_cast<std::size_t>(minimumDigits)) {
    out.append(static_cast<std::size_t>(minimumDigits) - length, '0');
  }
  out.append(digits, length);
}

std::string ExactNumberText(double number) {
  std::array<char, 32> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace zdk
