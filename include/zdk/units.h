// The units that the runtime and the page drivers share.

#pragma once

#include <algorithm>
#include <cstdint>

namespace zdk {

constexpr int kUnitsPerInch = 720;  // vertical positions and font sizes
constexpr int kStandardLineHeight = kUnitsPerInch / 6;
constexpr int kLayoutPpi = 96;  // the same on every machine, so that pages break alike

// Stands for a blank that neither breaks a line nor is trimmed.
constexpr char kHardBlank = '\xB7';

// value * multiplier / divisor, rounded half away from zero; -1 for a divisor of zero.
constexpr int MulDiv(int value, int multiplier, int divisor) {
  if (divisor == 0) return -1;
  const std::int64_t product = std::int64_t{value} * multiplier;
  const std::int64_t half = (product < 0) == (divisor < 0) ? divisor / 2 : -(divisor / 2);
  return static_cast<int>(
      std::clamp<std::int64_t>((product + half) / divisor, INT32_MIN, INT32_MAX));
}

}  // namespace zdk
