/*
 * Copies a formula into a fixed buffer in one pass, upper-casing what lies outside quotes and
 * noting where the quoted ranges begin and end. A formula that gets through then has its delimited
 * keywords marked, a second step that needs the finished ranges to leave quoted text alone.
 * Nothing changes length on the way, so an offset in the buffer is the same offset in the formula.
 */
#include "expr/prepared_text.h"

#include "base/text.h"

namespace zdk {
namespace {

constexpr char kEscape = '\\';

// The character that closes a range, or 0 for one that opens none.
constexpr char ClosingQuote(char character) {
  switch (character) {
    case '\'':
    case '"':
      return character;
    case '[':
      return ']';
    default:
      return '\0';
  }
}

}  // namespace

PrepareResult PreparedText::Prepare(std::string_view formula, const KeywordTexts& keywords,
                                    int& position) {
  // Trailing blanks are room that stored texts keep for longer names; they say nothing.
  formula = TrimWhiteSpaceRight(formula);
  length_ = 0;
  rangeCount_ = 0;
  if (formula.size() > kMaxFormulaLength) {
    position = static_cast<int>(kMaxFormulaLength);
    return PrepareResult::TooLong;
  }

  bool escaped = false;
  char closing = '\0';
  std::size_t openedAt = 0;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    const char character = formula[i];
    if (closing) {
      if (character == closing) {
        // The range counts from here on; one left open is not counted, so IsQuoted does not see
        // it.
        ranges_[rangeCount_++].end = static_cast<std::uint16_t>(i);
        closing = '\0';
      }
      buffer_[i] = character;
      continue;
    }
    if (!escaped && ClosingQuote(character)) {
      if (rangeCount_ == kMaxQuotedRanges) {
        position = static_cast<int>(i);
        return PrepareResult::TooManyQuotes;
      }
      closing = ClosingQuote(character);
      openedAt = i;
      ranges_[rangeCount_].first = static_cast<std::uint16_t>(i + 1);
      buffer_[i] = character;
      continue;
    }
    // A backslash shields the one character after it, and a shielded backslash shields nothing:
    // after two of them a quote opens a range again.
    escaped = !escaped && character == kEscape;
    buffer_[i] = os::AnsiUpper(character);
  }
  length_ = formula.size();
  buffer_[length_] = '\0';
  if (closing) {
    position = static_cast<int>(openedAt);
    return PrepareResult::OpenQuote;
  }
  for (std::string_view word : keywords.delimited) MarkDelimitedWord(word);
  return PrepareResult::Ok;
}

bool PreparedText::IsQuoted(std::size_t offset) const {
  for (int i = 0; i < rangeCount_; ++i) {
    if (offset >= ranges_[i].first && offset < ranges_[i].end) return true;
  }
  return false;
}

void PreparedText::MarkDelimitedWord(std::string_view word) {
  if (word.size() < 2) return;
  const std::string_view text = Text();
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + word.size())) {
    if (IsQuoted(at)) continue;
    // A five-character word at offset 3 gets its marks at 3 and 7, over its own delimiters.
    buffer_[at] = kKeywordMark;
    buffer_[at + word.size() - 1] = kKeywordMark;
  }
}

}  // namespace zdk
