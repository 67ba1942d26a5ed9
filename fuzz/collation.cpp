// The collation file: any text is read as one, and the tables it gives compare and match texts.

#include <cstdint>
#include <string_view>

#include "base/collation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zdk::Collation collation = zdk::ParseCollation(text);
  const std::string_view half = text.substr(0, size / 2);
  const std::string_view rest = text.substr(size / 2);
  collation.Compare(half, rest);
  collation.CollateCompareDefault(rest, half);
  return 0;
}
