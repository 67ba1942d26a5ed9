// How a fetched column becomes the current value of its field, and how the library's description
// of a column becomes the field's type class.

#pragma once

#include <string>
#include <string_view>

#include "data/sql/result_columns.h"
#include "data/sql/source_traits.h"
#include "model/field.h"

namespace zdk {

// The longest text that a field takes from a column.
constexpr std::size_t kMaxColumnText = 8000;

int TypeClassOf(int libraryClass, int sqlType, PlatformType platform, int revision);
// Asked for every text of every row.
inline bool IsLongTextType(int sqlType, int revision) {
  return sqlType == sql_type::kLongText ||
         (sqlType == sql_type::kRevisionOneLongText && revision == 1);
}

// What decides a conversion besides the column itself.
struct ConversionRules {
  bool desktopSource = false;  // a missing fixed text is blanks of the column's width
  bool netWareSource = false;  // an empty text or a zero date is a missing value
  bool keepRawText = false;    // long texts keep their line breaks as they are
  bool asciiEditor = true;     // single line breaks of long texts are blanks
  bool ansiText = false;       // texts need no conversion from OEM
  int revision = 2;
};

// Converts what the last fetch left in the field's fetch buffer and length slot. Allocates nothing
// while the field's text has the room of its buffer.
void ConvertColumn(FieldRecord& field, const ConversionRules& rules);

// In place; the text never grows. A CR LF or LF CR pair counts as one line break.
void ApplyLineBreakRules(std::string& text, bool asciiEditor);

// "yyyy-mm-dd" as a day number; kEmptyDate for a year below 1 and for a day that does not exist.
DayNumber ReadIsoDate(std::string_view text);

}  // namespace zdk
