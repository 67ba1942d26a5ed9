#include "platform/os/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zdk::os {
namespace {

// No double has a nonzero decimal beyond this place, so more decimals are plain zeros.
constexpr int kLastDecimal = 1100;
// Room for the 309 digits of the largest double, its sign and point, and the decimals.
constexpr std::size_t kNumberRoom = 320 + kLastDecimal;

// Powers of ten that a double holds exactly, for the short path of WriteFixed.
constexpr std::array<double, 16> kExactPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Below this the last place of a double is at most a quarter, so every integer is a multiple of it.
constexpr double kShortPathLimit = 0x1p51;
// The longest text of the short path: a sign, a point and at most sixteen digits.
constexpr std::ptrdiff_t kShortRoom = 24;

// Writes `number` rounded to `decimals` places as "%.*f" would, when that can be worked out in
// integers, so that it ends at `end`, and returns its start; null otherwise. There must be room for
// kShortRoom characters before `end`. The product of the number and the power of ten is within
// half its last place of the exact product, and lies a whole number of last places from the
// nearest integer: so unless it is exactly half way, that integer is also the one nearest the exact
// product. The half-way case, where the rules for ties would decide, and large values are left to
// the general path.
char* WriteFixedShort(char* end, double number, int decimals) {
  if (decimals >= static_cast<int>(kExactPowersOfTen.size())) return nullptr;
  const double product = std::fabs(number) * kExactPowersOfTen[static_cast<std::size_t>(decimals)];
  if (!(product < kShortPathLimit)) return nullptr;
  // Both the whole part and what is left are exact below the limit.
  const auto whole = static_cast<std::uint64_t>(product);
  const double fraction = product - static_cast<double>(whole);
  if (fraction == 0.5) return nullptr;
  // From the last digit back: the places first, with their leading zeros, then the whole part.
  std::uint64_t digits = whole + (fraction > 0.5 ? 1 : 0);
  char* at = end;
  for (int place = 0; place < decimals; ++place, digits /= 10) {
    *--at = static_cast<char>('0' + digits % 10);
  }
  if (decimals > 0) *--at = '.';
  do {
    *--at = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  if (std::signbit(number)) *--at = '-';
  return at;
}

}  // namespace

char* WriteFixed(char* first, char* last, double number, int decimals) {
  decimals = std::max(decimals, 0);
  std::array<char, kShortRoom> shortText;
  char* const shortEnd = shortText.data() + shortText.size();
  if (const char* start = WriteFixedShort(shortEnd, number, decimals)) {
    if (last - first < shortEnd - start) return nullptr;
    return std::copy(start, static_cast<const char*>(shortEnd), first);
  }
  const int asked = std::min(decimals, kLastDecimal);
  const auto result = std::to_chars(first, last, number, std::chars_format::fixed, asked);
  if (result.ec != std::errc()) return nullptr;
  const std::ptrdiff_t zeros = std::isfinite(number) ? decimals - asked : 0;
  if (last - result.ptr < zeros) return nullptr;
  return std::fill_n(result.ptr, std::max<std::ptrdiff_t>(zeros, 0), '0');
}

void AppendFixed(std::string& out, double number, int decimals) {
  decimals = std::max(decimals, 0);
  // Built on the stack and appended at once: each append of a piece costs as much as the digits.
  std::array<char, kShortRoom> shortText;
  char* const shortEnd = shortText.data() + shortText.size();
  if (const char* start = WriteFixedShort(shortEnd, number, decimals)) {
    out.append(start, static_cast<std::size_t>(shortEnd - start));
    return;
  }
  const int written = std::min(decimals, kLastDecimal);
  std::array<char, kNumberRoom> buffer;
  const char* end = WriteFixed(buffer.data(), buffer.data() + buffer.size(), number, written);
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  if (std::isfinite(number) && decimals > written) {
    out.append(static_cast<std::size_t>(decimals - written), '0');
  }
}

}  // namespace zdk::os
