// The first step of compiling: the formula copied into the compile buffer, upper case outside its
// quoted ranges, with the delimiters of delimited keywords turned into marks the scanner knows.

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "expr/compile_limits.h"
#include "expr/keywords.h"

namespace zdk {

enum class PrepareResult { Ok, OpenQuote, TooLong, TooManyQuotes };

class PreparedText {
 public:
  // `position` gets where the fault lies when the result is not Ok.
  PrepareResult Prepare(std::string_view formula, const KeywordTexts& keywords, int& position);

  std::string_view Text() const { return {buffer_.data(), length_}; }

  // Whether the offset lies between the quotes of a quoted range.
  bool IsQuoted(std::size_t offset) const;

 private:
  struct QuotedRange {
    std::uint16_t first = 0;  // the first character inside
    std::uint16_t end = 0;    // the closing quote
  };

  void MarkDelimitedWord(std::string_view word);

  std::array<char, kCompileTextSize> buffer_{};
  std::size_t length_ = 0;
  std::array<QuotedRange, kMaxQuotedRanges> ranges_{};
  int rangeCount_ = 0;
};

}  // namespace zdk
