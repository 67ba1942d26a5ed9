/*
 * Writes the value of a condition either as SQL or as text for display, both through
 * FormatCriteriaValue. The kind of value decides the text first, then a blank value is replaced by
 * the test for a missing one, and last, for display alone, the text is quoted, cut and padded.
 * Dates go through DateText, which shows the open parts of a partial date as signs.
 */
#include "expr/sql/criteria_literals.h"

#include "base/collation.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/text.h"
#include "expr/sql/sql_templates.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr int kAnyPart = PartialDate::kAny;
constexpr int kCurrentPart = PartialDate::kCurrent;

std::string PartText(int value, int digits) {
  if (value == kAnyPart) return "*";
  if (value == kCurrentPart) return "@";
  std::string out;
  AppendInteger(out, value, digits);
  return out;
}

// "%-*s": padded with blanks on the right to `width`.
std::string LeftAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string JoinDateParts(const DateOrder& order, const std::string& month, const std::string& day,
                          const std::string& year) {
  const char separator = order.separator ? order.separator : '/';
  std::string out;
  for (const char part : order.parts) {
    if (!out.empty()) out += separator;
    out += part == 'm' ? month : part == 'd' ? day : year;
  }
  return out;
}

std::string DateText(DayNumber date, const CriteriaLiteralStyle& style) {
  if (IsPartialDate(date)) {
    const PartialDate parts = UnpackPartialDate(date);
    return JoinDateParts(style.dateOrder, LeftAligned(PartText(parts.month, 2), 2),
                         LeftAligned(PartText(parts.day, 2), 2),
                         LeftAligned(PartText(parts.year, 1), 4));
  }
  if (style.sql) {
    return style.templates ? style.templates->FormatDate(date)
                           : FillDatePicture("{d '%yyyy-%mm-%dd'}", date);
  }
  const CalendarDate calendar = DayNumberToDate(date);
  return JoinDateParts(style.dateOrder, PartText(calendar.month, 2), PartText(calendar.day, 2),
                       PartText(calendar.year, 4));
}

}  // namespace

std::string SqlTextLiteral(std::string_view text, bool lowerCase) {
  std::string out = "'";
  for (char c : text) {
    if (c == kHardBlank) c = ' ';
    if (lowerCase) c = os::AnsiLower(c);
    out += c;
    // Doubling looks at the character as written, after the other changes: It's becomes 'it''s'
    // with `lowerCase`.
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

CriteriaLiteralText FormatCriteriaValue(const CriteriaLiteral& value,
                                        const CriteriaLiteralStyle& style, int width,
                                        int precision) {
  CriteriaLiteralText result;
  switch (value.kind) {
    case CriteriaToken::Number:
      result.empty = IsMissingNumber(value.number);
      // Every digit: a rounded number would select other records than the condition says.
      if (!result.empty) result.text = ExactNumberText(value.number);
      break;
    case CriteriaToken::Logical:
      result.text = style.sql ? std::string(kSqlLogicalZero) : value.logical ? "True" : "False";
      break;
    case CriteriaToken::Date:
      result.empty = value.date == kEmptyDate;
      if (!result.empty) result.text = DateText(value.date, style);
      break;
    default:
      result.empty = value.text.empty();
      if (!result.empty) {
        result.text =
            style.sql ? SqlTextLiteral(value.text, style.foldCase) : std::string(value.text);
      }
      break;
  }
  if (result.empty) {
    result.text = LoadMessageText(style.testsForEqual ? Message::SqlIsNull : Message::SqlIsNotNull);
  }
  // Width and precision shape the description alone; SQL gets the text uncut.
  if (style.sql) return result;
  if (!result.empty) result.text = '"' + result.text + '"';
  // The quotes count towards the cut: abcdef is eight characters with them, and a precision of 5
  // leaves "abcd without its closing quote. Padding comes after the cut, so a width of 8 then adds
  // three blanks.
  if (precision >= 0 && result.text.size() > static_cast<std::size_t>(precision)) {
    result.text.resize(precision);
  }
  result.text = LeftAligned(std::move(result.text), width > 0 ? width : 0);
  return result;
}

int CountEscapesBefore(std::string_view text) {
  if (text.empty()) return 0;
  int count = 0;
  // The last character itself is not counted, even if it is an escape. With two escapes before a
  // percent sign the count is 2, so the sign is not escaped.
  for (std::size_t i = text.size() - 1; i > 0 && text[i - 1] == kPatternEscape; --i) ++count;
  return count;
}

}  // namespace zdk
