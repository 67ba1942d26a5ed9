// Small steps that many executors share: optional arguments, delimiters, fixed-point text and
// today's date.

#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "expr/builtins/executors.h"
#include "platform/os/clock.h"

namespace zdk {

// Room for the digits of any double with as many decimals as a text can hold.
constexpr std::size_t kFixedTextRoom = kMaxTextLength + 512;

// A text of "%*.*f" for a number, right-aligned in `width`. Never longer than the buffer.
inline std::string_view FormatFixed(std::span<char> buffer, double number, int width,
                                    int decimals) {
  char digits[kFixedTextRoom];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, decimals);
  const std::size_t length = error == std::errc{} ? static_cast<std::size_t>(end - digits) : 0;
  const std::size_t pad =
      width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
  const std::size_t total = std::min(buffer.size(), pad + length);
  std::size_t at = 0;
  for (; at < pad && at < total; ++at) buffer[at] = ' ';
  for (std::size_t i = 0; at < total; ++at, ++i) buffer[at] = digits[i];
  return {buffer.data(), total};
}

inline std::int32_t PopOptionalWhole(ValueStack& stack, std::int32_t fallback) {
  return stack.PopOmittedArgument() ? fallback : stack.PopWholeNumber();
}

inline CaseRule PopCaseRule(ValueStack& stack) {
  if (stack.PopOmittedArgument()) return CaseRule::Setting;
  return stack.PopWholeNumber() == 0 ? CaseRule::Ignore : CaseRule::Distinct;
}

// Pops a text into the buffer with its protected blanks made blanks.
inline std::string_view PopPlainText(ValueStack& stack, TextBuffer& buffer) {
  stack.PopText(buffer);
  RestoreBlanks(buffer);
  return buffer.View();
}

// The optional delimiter set of the word functions, or the default.
inline std::string_view PopDelimiters(ValueStack& stack, TextBuffer& buffer) {
  if (stack.PopOmittedArgument()) return kDefaultDelimiters;
  return PopPlainText(stack, buffer);
}

inline bool IsDelimiter(char character, std::string_view delimiters) {
  return delimiters.find(character) != std::string_view::npos;
}

// Nothing when the system's date is outside the calendar.
inline std::optional<DayNumber> TodayNumber() { return DateToDayNumber(os::GetTodayDate()); }

}  // namespace zdk
