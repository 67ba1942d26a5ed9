#include "drivers/export/xbase/xbase_number.h"

#include <cmath>

#include "platform/os/number_text.h"

namespace zdk::xbase_driver {

std::string NumberText(double value, int length, int decimals) {
  if (!std::isfinite(value)) return std::string(length, '*');
  std::string text;
  os::AppendFixed(text, value, decimals);

  int excess = 0;
  if (decimals > 0) {
    const int integerRoom = length - decimals - 1;
    const auto point = text.find('.');
    excess = static_cast<int>(point == std::string::npos ? text.size() : point) - integerRoom;
  } else {
    excess = static_cast<int>(text.size()) - length;
  }
  // A fraction may give up its leading zero, "-.25" for "-0.25", to fit; nothing else may.
  const bool loneZero = text.starts_with("0.") || text.starts_with("-0.");
  if (excess == 1 && decimals > 0 && loneZero) {
    text.erase(text.find('0'), 1);
  } else if (excess >= 1) {
    return std::string(length, '*');
  }
  if (std::ssize(text) > length) text.resize(length);
  text.insert(0, length - text.size(), ' ');
  return text;
}

}  // namespace zdk::xbase_driver
