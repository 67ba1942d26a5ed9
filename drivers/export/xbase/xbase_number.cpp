#include "drivers/export/xbase/xbase_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/os/number_text.h"

namespace zdk::xbase_driver {
namespace {

// More than any column holds, with its sign and point: a text that needs more is stars anyway.
constexpr std::size_t kTextRoom = 320;

}  // namespace

void WriteNumberText(std::span<char> column, double value, int decimals) {
  const auto stars = [column] { std::fill(column.begin(), column.end(), '*'); };
  if (!std::isfinite(value)) return stars();
  std::array<char, kTextRoom> buffer;
  char* end = os::WriteFixed(buffer.data(), buffer.data() + buffer.size(), value, decimals);
  if (!end) return stars();
  std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const auto length = static_cast<int>(column.size());

  // A finite number with places has its point just before them, so the places fit exactly when
  // the whole text does.
  const int excess = static_cast<int>(text.size()) - length;
  // A fraction may give up its leading zero, "-.25" for "-0.25", to fit; nothing else may.
  if (excess == 1 && decimals > 0 && (text.starts_with("0.") || text.starts_with("-0."))) {
    const std::size_t zero = text.find('0');
    std::copy(buffer.data() + zero + 1, end, buffer.data() + zero);
    text.remove_suffix(1);
  } else if (excess >= 1) {
    return stars();
  }
  text = text.substr(0, column.size());
  const std::size_t blanks = column.size() - text.size();
  std::fill_n(column.begin(), blanks, ' ');
  std::copy(text.begin(), text.end(), column.begin() + static_cast<std::ptrdiff_t>(blanks));
}

}  // namespace zdk::xbase_driver
