// The conversions of bound numbers and connection-string values, which need no driver.

#include <charconv>
#include <string>

#include "platform/database/vqlib.h"

namespace zdk::db {

double Int16ToReal(std::int16_t value) { return value; }
double Int32ToReal(std::int32_t value) { return value; }
double Real32ToReal(float value) { return value; }

double DecimalToReal(std::string_view text, int /*precision*/, int /*scale*/) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  // The text is the driver's, with its point where the value has it: the scale is already there.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

std::string QuoteValue(std::string_view value) {
  if (value.find_first_of(";{}") == std::string_view::npos) return std::string(value);
  std::string quoted = "{";
  for (const char character : value) {
    quoted += character;
    if (character == '}') quoted += '}';
  }
  quoted += '}';
  return quoted;
}

}  // namespace zdk::db
