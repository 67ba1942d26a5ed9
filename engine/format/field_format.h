// Values as text, by the field's display format and the report's national settings.
//
// Formatting runs for every field of every record, so a FieldFormatter allocates nothing once its
// work texts and the caller's output have grown to what the report needs.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/format/text_measurer.h"
#include "model/report.h"

namespace zdk {

enum class FormatMode : std::uint8_t {
  Line = 0,            // measured with the device, the field's font and colour commands added
  LineUnmeasured = 1,  // font and colour commands added, never measured
  Measured = 2,        // measured, the text alone
  Insert = 3,          // the text alone, for inserting into another text; hard blanks are kept
};

// Where a text for a recorded line starts: moved to an x, or the start of a right-aligned or a
// centred run that composition closes.
enum class JustifyKind : std::uint8_t { MoveTo = 0, Right = 1, Centre = 2 };

constexpr int kNotForLine = -1;

// The number formats, the low half-byte of a number's display format.
enum class NumberFormat : std::uint8_t {
  Exponent = 1,
  General = 2,
  Percent = 4,
  Plain = 5,  // with thousand separators
  Currency = 6,
  Accounting = 7,  // the currency's negative forms without its symbol
  Identifier = 8,  // a ten-character text that overflows is kept
};

// The number format whose digits are padded with zeros to the width.
constexpr std::uint16_t kZeroPaddedFormat = 0x105;

// The texts of the date codes (a date display format and 0xF00F).
enum class DateCode : std::uint16_t {
  DayMonthYear = 1,
  DayMonth = 4,
  MonthYear = 5,
  MonthDayYearNamed = 6,
  DayMonthYearNamed = 7,
  MonthYearNamed = 8,
  MonthDayNamed = 9,
  DayMonthNamed = 10,
  MonthDayYearSlashed = 0x1000,
  DayMonthYearSlashed = 0x2000,
  DayMonthYearDotted = 0x3000,
  YearMonthDay = 0x4000,
  MonthDaySlashed = 0x5000,
  DayMonthSlashed = 0x6000,
  DayMonthDotted = 0x7000,
  MonthDay = 0x8000,
  LongPicture = 0x9000,
  ShortPicture = 0xA000,
};

class FieldFormatter {
 public:
  // Without a measurer, fields sized in a measure are cut at their width in characters.
  FieldFormatter(const Report& report, TextMeasurer* measurer);

  // Appends the field's value as its line shows it and returns how many bytes were appended. A
  // null `value` is the field's current value. With a `lineX` the text is for a recorded line:
  // it opens with its position command and, in the line modes, the field's font and colour. A
  // `tail` in mode Line receives what follows the digits of a number (a closing parenthesis, a
  // trailing minus, a percent sign, a currency text after the number), which is then left out.
  std::size_t FormatFieldValue(const FieldRecord& field, std::string& out,
                               const FieldValue* value = nullptr, int lineX = kNotForLine,
                               FormatMode mode = FormatMode::Insert, std::string* tail = nullptr);

 private:
  void FormatNumber(const FieldRecord& field, const FieldValue& value, std::string& out,
                    std::size_t& bodyEnd);
  void FormatDate(const FieldRecord& field, const FieldValue& value, std::string& out);
  void FormatText(const FieldRecord& field, const FieldValue& value, bool forLine, FormatMode mode,
                  std::string& out);
  bool General(double number, int width, std::string& text);

  const Report& report_;
  TextMeasurer* measurer_;
  std::string digits_;
  std::string scratch_;
  std::string prefix_;
};

// The text of a logical field: the report's text for true or for false. Any other field's text.
std::string_view LogicalText(const FormatSettings& formats, const FieldRecord& field,
                             const FieldValue& value);

// Appends what opens a field's text on a recorded line: the position command of `kind`, and in
// the line modes the field's font and colour. The font's styles are those that the device offers,
// when there is one to ask. Returns the bytes appended.
std::size_t AppendFieldCommands(const FieldRecord& field, std::string& out, int x, JustifyKind kind,
                                FormatMode mode, TextMeasurer* measurer = nullptr);

// A text as wide as the field's values can be, for measuring: nines for a number, the parts'
// letters for a date, and for a text a run of letters whose first marks its alignment.
std::size_t FormatPicture(const Report& report, const FieldRecord& field, std::string& out,
                          std::string* tail = nullptr);
std::size_t NumberPicture(const FormatSettings& formats, const FieldRecord& field,
                          std::string& out);

// Appends the day, month and year texts joined as the date code lays them out; nothing for the
// codes without a text.
void ComposeDateText(std::string& out, std::string_view month, std::string_view day,
                     std::string_view year, int dateCode);

void InsertChars(std::string& text, char character, int count, std::size_t position);

// Into the first run of digits of the text, every three digits from its end. A zero separator
// inserts nothing.
void InsertThousandSeparators(std::string& text, char separator, std::size_t from = 0);

}  // namespace zdk
