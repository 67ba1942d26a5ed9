// The values of selection conditions as the WHERE clause writes them, and as the description of
// the selection shows them.

#pragma once

#include <string>
#include <string_view>

#include "base/dates.h"
#include "model/criteria_code.h"

namespace zdk {

class SqlTemplates;

// A logical condition compares its column with this: a column of either kind of source, boolean
// or number, compares with the quoted zero, where some sources refuse the bare number.
inline constexpr std::string_view kSqlLogicalZero = "'0'";

struct CriteriaLiteral {
  CriteriaToken kind = CriteriaToken::Text;  // Text, Memo, Number, Date or Logical
  std::string_view text;
  double number = 0;
  DayNumber date = kEmptyDate;
  bool logical = false;
};

struct CriteriaLiteralStyle {
  bool sql = false;           // for the WHERE clause, else for the description
  bool foldCase = false;      // texts compare without regard to case
  bool testsForEqual = true;  // the condition's operator is "equal": an empty value is IS NULL
  DateOrder dateOrder;        // of the description
  const SqlTemplates* templates = nullptr;  // the source's date form; null for the ODBC escape
};

struct CriteriaLiteralText {
  std::string text;
  bool empty = false;  // the value was blank, and the text is the test for a missing value
};

// In the description the value is shown in double quotes, padded to `width` and cut at
// `precision`; in SQL as it stands. A logical value is the zero it is compared with in SQL (the
// condition turns its comparison round for true), and "True" or "False" in the description.
CriteriaLiteralText FormatCriteriaValue(const CriteriaLiteral& value,
                                        const CriteriaLiteralStyle& style, int width = 0,
                                        int precision = -1);

// Between apostrophes, with those inside doubled and protected blanks as blanks.
std::string SqlTextLiteral(std::string_view text, bool lowerCase);

// How many escape characters stand directly before the last character of `text`: an odd count
// means that it is escaped.
int CountEscapesBefore(std::string_view text);

}  // namespace zdk
