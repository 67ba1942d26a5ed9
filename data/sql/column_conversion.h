// How a fetched column becomes the current value of its field, and how the library's description
// of a column becomes the field's type class.

#pragma once

#include <string>
#include <string_view>

#include "data/sql/source_traits.h"
#include "model/field.h"

namespace zdk {

// The type classes kept in a field's column description. The first eight are the library's own.
namespace column_class {
constexpr int kFixedText = 1;
constexpr int kText = 2;
constexpr int kDecimal = 3;
constexpr int kInteger32 = 4;
constexpr int kInteger16 = 5;
constexpr int kReal4 = 6;
constexpr int kReal8 = 7;
constexpr int kDate = 8;
constexpr int kLogical = 9;
constexpr int kMoney = 10;  // decimal, shown as currency
constexpr int kUnusable = 255;

constexpr bool IsNumber(int type) { return (type >= kDecimal && type <= kReal8) || type == kMoney; }
constexpr bool IsText(int type) { return type < kDecimal || type > kMoney; }
}  // namespace column_class

// The longest text that a field takes from a column.
constexpr std::size_t kMaxColumnText = 8000;

int TypeClassOf(int libraryClass, int sqlType, PlatformType platform, int revision);
bool IsLongTextType(int sqlType, int revision);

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
