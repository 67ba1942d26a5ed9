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

// Powers of ten that a double holds exactly, for the short path of AppendFixed.
constexpr std::array<double, 16> kExactPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Below this the last place of a double is at most a quarter, so every integer is a multiple of it.
constexpr double kShortPathLimit = 0x1p51;

// Appends `number` rounded to `decimals` places as "%.*f" would, when that can be worked out in
// integers. The product of the number and the power of ten is within half its last place of the
// exact product, and lies a whole number of last places from the nearest integer: so unless it is
// exactly half way, that integer is also the one nearest the exact product. The half-way case,
// where the rules for ties would decide, and large values are left to the general path.
bool AppendFixedShort(std::string& out, double number, int decimals) {
  if (decimals >= static_cast<int>(kExactPowersOfTen.size())) return false;
  const double product = std::fabs(number) * kExactPowersOfTen[static_cast<std::size_t>(decimals)];
  if (!(product < kShortPathLimit)) return false;
  const double nearest = std::nearbyint(product);
  if (std::fabs(product - nearest) == 0.5) return false;
  std::array<char, 24> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                    static_cast<std::uint64_t>(nearest));
  const auto length = static_cast<std::size_t>(result.ptr - digits.data());
  if (std::signbit(number)) out += '-';
  const auto places = static_cast<std::size_t>(decimals);
  if (length <= places) {
    out += "0.";
    out.append(places - length, '0');
    out.append(digits.data(), length);
    return true;
  }
  out.append(digits.data(), length - places);
  if (places > 0) {
    out += '.';
    out.append(digits.data() + length - places, places);
  }
  return true;
}

}  // namespace

void AppendFixed(std::string& out, double number, int decimals) {
  decimals = std::max(decimals, 0);
  if (AppendFixedShort(out, number, decimals)) return;
  const int asked = std::min(decimals, kLastDecimal);
  std::array<char, kNumberRoom> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                    std::chars_format::fixed, asked);
  const bool finite = std::isfinite(number);
  out.append(buffer.data(), result.ptr);
  if (finite && decimals > asked) out.append(static_cast<std::size_t>(decimals - asked), '0');
}

}  // namespace zdk::os
