/*
 * Turns numbers, dates, logicals and texts into what a report line prints, and builds sample texts
 * of a like shape for measuring. FormatFieldValue picks the path by the field's type. A number is
 * printed as digits first, then checked against its width and perhaps replaced by stars or an
 * exponent, and only then given separators, sign and currency by ApplyNumberForm. Dates and texts
 * go straight into the caller's output, behind their line commands. The formatter's work texts are
 * reused from call to call, so one formatter must not be used by two threads at once.
 */
#include "engine/format/field_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/dates.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "model/colours.h"
#include "model/measures.h"
#include "zdk/recorded_line.h"

namespace zdk {
namespace {

constexpr int kMaxShownWidth = 254;
constexpr int kMaxShownDecimals = 100;
// Wider numbers fit no field, and print as no value.
constexpr double kLargestPrintable = 1e254;
// "%0.15lf" tells how many digits a number has before its point.
constexpr int kGeneralDigits = 15;
// A general number too wide for its field shows as an exponent when the field holds at least the
// digit, the point, "E+xx" and one decimal.
constexpr int kExponentRoom = 6;
constexpr std::size_t kIdentifierLength = 10;
constexpr std::size_t kReservedText = 1024;
// The bits of a number's display format that tell the zero-padded format from the others.
constexpr std::uint16_t kZeroPaddedBits = 0x0FFF;

// The negative forms of a currency ("iNegCurr"); the others put a minus in front.
enum class NegativeForm { Parentheses, Leading, Trailing };

NegativeForm NegativeFormOf(int form) {
  switch (form) {
    case 0:
    case 4:
      return NegativeForm::Parentheses;
    case 3:
    case 6:
    case 7:
      return NegativeForm::Trailing;
    default:
      return NegativeForm::Leading;
  }
}

// These put the minus between the number and the currency text.
constexpr bool SignBeforeCurrency(int form) { return form == 2 || form == 6; }

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Walked here, as a search for any of a set of characters costs a search of the set for each one.
bool HasNonZeroDigitOrStar(std::string_view text) {
  // Tells a number that shows as zero from the others: "0.00" gives false. A star counts as a
  // value, so a number that did not fit is not taken for zero.
  return std::any_of(text.begin(), text.end(), [](char character) {
    return (character >= '1' && character <= '9') || character == '*';
  });
}

// printf's exponent has at least two digits, where the one this format follows had three with the
// first removed: so a three-digit exponent cannot be shown.
bool AppendShownExponent(std::string& out, double number, int decimals) {
  // The output may already hold text, so the search and the cut both begin at this call's own
  // part.
  const std::size_t start = out.size();
  AppendExponent(out, number, decimals);
  const std::size_t e = out.find('E', start);
  // What follows the E and its sign is the exponent's digits. In "1.5E+100" the E is at 3 of 8
  // characters, which leaves 3 digits, one too many.
  if (e != std::string::npos && out.size() - e - 2 > 2) {
    out.resize(start);
    // As many stars as the number would have taken with a two-digit exponent: a digit, the point,
    // the decimals and "E+xx" make decimals + 6, and without decimals there is no point, which
    // makes 5.
    out.append(static_cast<std::size_t>(decimals > 0 ? decimals + 6 : 5), '*');
    return false;
  }
  return true;
}

void AppendStars(std::string& out, int integerStars, char separator, int decimals) {
  // The integer part can come out negative when a field has more decimals than width; it then gets
  // no stars.
  out.append(static_cast<std::size_t>(std::max(integerStars, 0)), '*');
  if (decimals > 0) {
    out.push_back(separator);
    out.append(static_cast<std::size_t>(decimals), '*');
  }
}

JustifyKind NumberJustification(const FieldRecord& field) {
  switch (field.displayFormat.Nibble(3)) {
    case 1:
      return JustifyKind::MoveTo;
    case 2:
      return JustifyKind::Centre;
    default:
      return JustifyKind::Right;
  }
}

JustifyKind ObjectJustification(const FieldRecord& field) {
  switch (ObjectAlignment(field)) {
    case Alignment::Centre:
      return JustifyKind::Centre;
    case Alignment::End:
      return JustifyKind::Right;
    default:
      return JustifyKind::MoveTo;
  }
}

// Adds the sign and the currency around the number in `text`, whose digits end at `bodyEnd`.
// Returns where the digits end afterwards.
std::size_t ApplyNumberForm(const FormatSettings& formats, const FieldRecord& field, bool negative,
                            std::string& text, std::size_t bodyEnd) {
  const auto format = static_cast<NumberFormat>(field.displayFormat.Code());
  // Whatever goes in front moves the end of the digits along with it, while text appended behind
  // leaves bodyEnd alone. That difference is how the caller can later split off the tail.
  const auto insertFront = [&](std::string_view what) {
    text.insert(0, what);
    bodyEnd += what.size();
  };
  // Tested before the switch, as this format would otherwise be handled by its low half-byte alone
  // and get thousand separators. The minus comes after the padding and so lies outside the width:
  // with a width of 6, 42 gives "000042" and -42 gives "-000042".
  if ((field.displayFormat.word & kZeroPaddedBits) == kZeroPaddedFormat) {
    const int pad = field.displayWidth - static_cast<int>(text.size());
    if (pad > 0) {
      InsertChars(text, '0', pad, 0);
      bodyEnd += static_cast<std::size_t>(pad);
    }
    if (negative) insertFront("-");
    return bodyEnd;
  }
  switch (format) {
    case NumberFormat::Exponent:
    case NumberFormat::General:
      return bodyEnd;  // their sign is already in the text
    case NumberFormat::Percent:
    case NumberFormat::Plain: {
      const std::size_t before = text.size();
      // Stars hold no digits, so a number that overflowed passes through here without separators.
      // For "1234567.50" two separators go in and bodyEnd grows by 2.
      InsertThousandSeparators(text, formats.thousandSeparator);
      bodyEnd += text.size() - before;
      if (negative) insertFront("-");
      // The percent sign stays behind bodyEnd, so it belongs to the tail and not to the digits.
      if (format == NumberFormat::Percent) text.push_back('%');
      return bodyEnd;
    }
    case NumberFormat::Currency:
    case NumberFormat::Accounting: {
      const std::size_t before = text.size();
      InsertThousandSeparators(text, formats.thousandSeparator);
      bodyEnd += text.size() - before;
      const int form = formats.negativeFormat;
      const NegativeForm shape = NegativeFormOf(form);
      // With form 0, "$" in front and two decimals, -1234.5 arrives as "1234.50" with bodyEnd 7.
      // The separator makes it 8, the currency 9 and the opening parenthesis 10, which gives
      // "($1,234.50)" with only the closing parenthesis left for the tail.
      const auto applySign = [&] {
        if (shape == NegativeForm::Trailing) text.push_back('-');
        if (shape == NegativeForm::Leading) insertFront("-");
        if (shape == NegativeForm::Parentheses) {
          insertFront("(");
          text.push_back(')');
        }
      };
      const bool withCurrency = format == NumberFormat::Currency;
      // Two forms sign the number before the currency text joins it; the others sign the whole.
      const bool signFirst = SignBeforeCurrency(form) || !withCurrency;
      // The order decides where the minus lands. With "$" in front, form 2 signs first and gives
      // "$-5", while form 1 signs last and gives "-$5". Without a currency text there is nothing
      // to go between, so the sign is simply put on here.
      if (negative && signFirst) applySign();
      if (withCurrency && formats.currencyBefore) insertFront(formats.currencyText);
      if (withCurrency && !formats.currencyBefore) text.append(formats.currencyText);
      if (negative && !signFirst) applySign();
      return bodyEnd;
    }
    default:
      if (negative) insertFront("-");
      return bodyEnd;
  }
}

}  // namespace

void InsertChars(std::string& text, char character, int count, std::size_t position) {
  // A count of zero or less does nothing, and a position past the end means the end.
  if (count <= 0) return;
  text.insert(std::min(position, text.size()), static_cast<std::size_t>(count), character);
}

void InsertThousandSeparators(std::string& text, char separator, std::size_t from) {
  if (separator == '\0') return;
  std::size_t first = from;
  while (first < text.size() && !IsDigit(text[first])) ++first;
  std::size_t end = first;
  while (end < text.size() && IsDigit(text[end])) ++end;
  // Works from the right, so an insertion never shifts the places still to come. "1234567" becomes
  // "1234,567" and then "1,234,567". Comparing with first + 3 keeps a separator from standing
  // before the first digit and the unsigned subtraction from wrapping.
  for (std::size_t at = end; at > first + 3; at -= 3) text.insert(at - 3, 1, separator);
}

void ComposeDateText(std::string& out, std::string_view month, std::string_view day,
                     std::string_view year, int dateCode) {
  const auto join = [&out](std::string_view first, char between, std::string_view second) {
    out.append(first).push_back(between);
    out.append(second);
  };
  const auto join3 = [&out, &join](std::string_view first, char between, std::string_view second,
                                   std::string_view third) {
    join(first, between, second);
    out.push_back(between);
    out.append(third);
  };
  // The texts come in as month, day, year whatever the code, and only this switch sets their
  // order. The two picture codes fall to the default and append nothing, so callers must deal with
  // them beforehand.
  switch (static_cast<DateCode>(dateCode)) {
    case DateCode::DayMonthYear:
      return join3(day, '-', month, year);
    case DateCode::DayMonth:
      return join(day, '-', month);
    case DateCode::MonthYear:
      return join(month, '-', year);
    case DateCode::MonthDayYearNamed:
      join(month, ' ', day);
      out.append(", ").append(year);
      return;
    case DateCode::DayMonthYearNamed:
      return join3(day, ' ', month, year);
    case DateCode::MonthYearNamed:
      return join(month, ' ', year);
    case DateCode::MonthDayNamed:
      return join(month, ' ', day);
    case DateCode::DayMonthNamed:
      return join(day, ' ', month);
    case DateCode::MonthDayYearSlashed:
      return join3(month, '/', day, year);
    case DateCode::DayMonthYearSlashed:
      return join3(day, '/', month, year);
    case DateCode::DayMonthYearDotted:
      return join3(day, '.', month, year);
    case DateCode::YearMonthDay:
      return join3(year, '-', month, day);
    case DateCode::MonthDaySlashed:
      return join(month, '/', day);
    case DateCode::DayMonthSlashed:
      return join(day, '/', month);
    case DateCode::DayMonthDotted:
      return join(day, '.', month);
    case DateCode::MonthDay:
      return join(month, '-', day);
    default:
      return;
  }
}

std::string_view LogicalText(const FormatSettings& formats, const FieldRecord& field,
                             const FieldValue& value) {
  // The result is a view and not a copy, so the settings and the value must outlive its use.
  if (field.typeWord.Has(TypeBit::Logical)) {
    return value.logical ? formats.trueText : formats.falseText;
  }
  return value.text;
}

std::size_t AppendFieldCommands(const FieldRecord& field, std::string& out, int x, JustifyKind kind,
                                FormatMode mode, TextMeasurer* measurer) {
  const std::size_t start = out.size();
  RecordedLineWriter writer(out);
  // Only MoveTo uses x; the right-aligned and centred openings carry no position of their own.
  switch (kind) {
    case JustifyKind::MoveTo:
      writer.MoveTo(x);
      break;
    case JustifyKind::Right:
      writer.BeginRight();
      break;
    case JustifyKind::Centre:
      writer.BeginCentre();
      break;
  }
  // In the other modes the position command is all that is written.
  if (mode == FormatMode::Line || mode == FormatMode::LineUnmeasured) {
    const Colour colour = ReportColour(field.colourIndex);
    const FontAttributes attributes =
        measurer ? measurer->FindAttributes(field.fontIndex, field.attributes) : field.attributes;
    // The colour holds its first component in the lowest byte, so 0x0000FF passes 255, 0, 0.
    writer.Font(field.fontIndex, attributes, field.fontSize)
        .TextColour(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
  }
  return out.size() - start;
}

FieldFormatter::FieldFormatter(const Report& report, TextMeasurer* measurer)
    : report_(report), measurer_(measurer) {
  // The report and the measurer are kept by reference and pointer, so both must outlive the
  // formatter. Reserving here spares the first fields the step by step growth of the work texts.
  digits_.reserve(kReservedText);
  scratch_.reserve(kReservedText);
  prefix_.reserve(kReservedText);
}

std::size_t FieldFormatter::FormatFieldValue(const FieldRecord& field, std::string& out,
                                             const FieldValue* value, int lineX, FormatMode mode,
                                             std::string* tail) {
  const FieldValue& shown = value ? *value : field.CurrentValue();
  const bool forLine = lineX != kNotForLine;
  const std::size_t start = out.size();
  if (field.Type() == ValueType::Number) {
    // A number is built apart from the output, because ApplyNumberForm inserts at the front of its
    // text and would otherwise push its sign before whatever the caller already has there.
    digits_.clear();
    std::size_t bodyEnd = 0;
    FormatNumber(field, shown, digits_, bodyEnd);
    std::string_view text = digits_;
    // The tail is written only for a number in mode Line; for other types and modes it keeps what
    // it held before. A percentage shown as "12.5%" puts "12.5" on the line and "%" in the tail.
    if (tail && mode == FormatMode::Line) {
      if (bodyEnd < text.size()) {
        tail->assign(text.substr(bodyEnd));
      } else {
        tail->clear();
      }
      text = text.substr(0, bodyEnd);
    }
    // No value leaves the output untouched, without even a position command.
    if (text.empty()) return 0;
    if (forLine)
      AppendFieldCommands(field, out, lineX, NumberJustification(field), mode, measurer_);
    out.append(text);
    return out.size() - start;
  }
  // The commands are written first, so that the text need not be moved behind them, and are
  // taken back when there is no text.
  if (forLine) AppendFieldCommands(field, out, lineX, ObjectJustification(field), mode, measurer_);
  const std::size_t textStart = out.size();
  if (field.Type() == ValueType::Date) {
    FormatDate(field, shown, out);
  } else {
    FormatText(field, shown, forLine, mode, out);
  }
  // Cutting back to start removes the commands too, so that an empty date or text opens no run on
  // the line.
  if (out.size() == textStart) out.resize(start);
  return out.size() - start;
}

bool FieldFormatter::General(double number, int width, std::string& text) {
  scratch_.clear();
  // Printed once only to count the digits before the point: 1234.5 gives 4, and 0.5 gives 1 for
  // its zero.
  AppendFixed(scratch_, std::fabs(number), kGeneralDigits);
  const int integerDigits = static_cast<int>(scratch_.find('.'));
  const bool negative = number < 0;
  const auto print = [&](int decimals) {
    text.clear();
    AppendFixed(text, number, std::max(decimals, 0));
    // Zeros are stripped after the sign, so 0.5 becomes ".5" and -0.5 becomes "-.5". The loop
    // leaves at least one character, which keeps a plain "0".
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    while (text.size() > sign + 1 && text[sign] == '0') text.erase(sign, 1);
    // Trailing zeros go only when there is a point, as otherwise 100 would shrink to "1".
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    // A zero with decimals has been stripped to nothing by now, or to a lone minus if it was a
    // small negative number; both print as "0".
    if (text.size() == sign || text == "-0") text.assign("0");
  };
  // About fifteen digits in all are kept, and a minus costs one of them. With a width of 6,
  // 1234.5678 first gives nine characters and is printed again with 6 - 4 - 1 = 1 decimal, as
  // "1234.6".
  print(kGeneralDigits - integerDigits - (negative ? 1 : 0));
  if (static_cast<int>(text.size()) > width && integerDigits <= width) {
    print(width - integerDigits - 1);
  }
  // More integer digits than the width cannot be helped by dropping decimals, so the caller has to
  // use an exponent or stars.
  return integerDigits > width;
}

void FieldFormatter::FormatNumber(const FieldRecord& field, const FieldValue& value,
                                  std::string& out, std::size_t& bodyEnd) {
  const FormatSettings& formats = report_.formats;
  const auto format = static_cast<NumberFormat>(field.displayFormat.Code());
  const int width = std::clamp(field.displayWidth, 0, kMaxShownWidth);
  const int decimals = std::clamp(field.decimals, 0, kMaxShownDecimals);
  double number = value.number;
  bodyEnd = 0;
  // A number in error prints nothing at all, unlike a date or a text in error, which shows stars.
  if (value.attributeBits.Has(NoValue::Error) || !std::isfinite(number)) return;
  if (format == NumberFormat::Percent) number *= 100;
  // Comes after the percent step because the multiplication can itself pass the limit or reach
  // infinity, and the comparison catches both.
  if (!(std::fabs(number) <= kLargestPrintable)) return;

  bool shown = true;  // false once the text is stars
  bool overflow = false;
  std::size_t point = std::string::npos;
  switch (format) {
    case NumberFormat::Exponent:
      shown = AppendShownExponent(out, number, decimals);
      point = out.find('.');
      break;
    case NumberFormat::General:
      overflow = General(number, width, out);
      point = out.find('.');
      break;
    default:
      // Printed without its sign, which ApplyNumberForm adds later. The exponent and general
      // formats print theirs at once.
      AppendFixed(out, std::fabs(number), decimals);
      // When all of the width is meant for decimals, the zero before the point would count as
      // overflow. With width 2 and 2 decimals, "0.25" has 4 characters where 3 are allowed, and
      // ".25" fits.
      if (decimals == width) {
        while (out.size() > 1 && out[0] == '0') out.erase(0, 1);
      }
      // A fixed number has its point just before its places; one that is not finite has none.
      if (const auto places = static_cast<std::size_t>(decimals);
          decimals > 0 && out.size() > places && out[out.size() - places - 1] == '.') {
        point = out.size() - places - 1;
      }
      break;
  }
  // Decided on the printed digits and not on the value, so -0.004 with two decimals shows as
  // "0.00" without a minus. It must be taken before an overflow replaces the digits with stars, as
  // "-****" still keeps its sign.
  const bool negative = number < 0 && HasNonZeroDigitOrStar(out);
  if (point != std::string::npos) out[point] = formats.decimalSeparator;
  if (shown) {
    // A point just made the separator is one; only without it need the text be searched.
    const bool hasPoint =
        point != std::string::npos || out.find(formats.decimalSeparator) != std::string::npos;
    const bool hasSign = !out.empty() && out[0] == '-';
    // The width counts digits; the point and a sign already in the text come free. With width 6
    // and 2 decimals, "1234.56" has 7 characters and fits, while "12345.67" has 8 and becomes
    // "****.**".
    overflow =
        overflow || static_cast<int>(out.size()) > width + (hasPoint ? 1 : 0) + (hasSign ? 1 : 0);
  }
  if (overflow) {
    const int room = kExponentRoom + (negative ? 1 : 0);
    if (format == NumberFormat::General && width >= room) {
      out.clear();
      // The decimals fill what the width leaves: a positive number in a width of 12 gets 12 - 6 -
      // 1 = 5 of them, as in "1.23457E+20". An exponent of three digits still fails, and the stars
      // it left are swapped for a full width of them.
      if (!AppendShownExponent(out, number, width - room - 1)) {
        out.clear();
        AppendStars(out, width, formats.decimalSeparator, 0);
      }
      if (const std::size_t point = out.find('.'); point != std::string::npos) {
        out[point] = formats.decimalSeparator;
      }
    } else if (format == NumberFormat::Identifier && out.size() == kIdentifierLength) {
      // kept as it is
    } else {
      out.clear();
      // A general number has no fixed place for its point, so its stars run through; the other
      // formats keep the point where their decimals put it.
      if (format == NumberFormat::General) {
        AppendStars(out, width, formats.decimalSeparator, 0);
      } else {
        AppendStars(out, width - decimals, formats.decimalSeparator, decimals);
      }
    }
  }
  // Looks at the final text, so 0.004 with two decimals counts as zero and vanishes, while stars
  // remain. bodyEnd is still 0 here, which matches the empty text.
  if (field.displayFormat.ZeroIsNoValue() && !HasNonZeroDigitOrStar(out)) {
    out.clear();
    return;
  }
  bodyEnd = ApplyNumberForm(formats, field, negative, out, out.size());
}

void FieldFormatter::FormatDate(const FieldRecord& field, const FieldValue& value,
                                std::string& out) {
  const DayNumber day = value.date;
  // An empty date prints nothing; a day that is in error or outside the calendar goes on and
  // prints stars in the shape of its format.
  if (day == kEmptyDate) return;
  const DisplayFormat format = field.displayFormat;
  const int code = format.DateCode();
  const bool valid = !value.attributeBits.Has(NoValue::Error) && IsCalendarDay(day);
  if (code == static_cast<int>(DateCode::ShortPicture) ||
      code == static_cast<int>(DateCode::LongPicture)) {
    const std::string& picture = code == static_cast<int>(DateCode::ShortPicture)
                                     ? report_.formats.shortDateFormat
                                     : report_.formats.longDateFormat;
    // The picture is followed even without a valid day; the missing date is handed on as nullopt.
    FormatDateByPicture(out, valid ? std::optional(DayNumberToDate(day)) : std::nullopt, picture);
    return;
  }
  // Each part is at most a month name or four digits, so these stay in their small buffers.
  std::array<char, 8> dayText{};
  std::array<char, 8> monthDigits{};
  std::array<char, 8> yearText{};
  // These stand in for the parts of a day that is not valid, so the separators of the date code
  // still appear between the stars.
  std::string_view dayPart = "**";
  std::string_view monthPart = "**";
  std::string_view yearPart = format.HasFullYear() ? "****" : "**";
  if (valid) {
    const CalendarDate date = DayNumberToDate(day);
    // Relies on the numeric order of the date codes: 6 to 10 spell the month out and leave the day
    // unpadded, 0x1000 and above use two-digit months, and the low codes use the variant month
    // text with a two-digit day. A new code has to fit these ranges, which FormatPicture tests as
    // well.
    const bool named = code >= static_cast<int>(DateCode::MonthDayYearNamed) &&
                       code <= static_cast<int>(DateCode::DayMonthNamed);
    const auto put = [](std::array<char, 8>& buffer, int number, int digits) {
      char* end = buffer.data();
      if (digits == 2 && number < 10) *end++ = '0';
      if (digits == 4) {
        // Writes one zero for each missing place down to the tens: 33 is below 1000 and 100, so it
        // becomes "0033".
        for (int power = 1000; power > 1 && number < power; power /= 10) *end++ = '0';
      }
      end = std::to_chars(end, buffer.data() + buffer.size(), number).ptr;
      return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    };
    dayPart = put(dayText, date.day, named ? 1 : 2);
    if (code >= static_cast<int>(DateCode::MonthDayYearSlashed)) {
      monthPart = put(monthDigits, date.month, 2);
    } else {
      monthPart = named ? MonthNameText(date.month) : MonthNameVariantText(date.month);
    }
    // A short year is the remainder by 100 with its zero kept, so 2005 gives "05".
    yearPart =
        format.HasFullYear() ? put(yearText, date.year, 4) : put(yearText, date.year % 100, 2);
  }
  ComposeDateText(out, monthPart, dayPart, yearPart, code);
}

void FieldFormatter::FormatText(const FieldRecord& field, const FieldValue& value, bool forLine,
                                FormatMode mode, std::string& out) {
  const bool measured = field.HasMeasuredWidth();
  std::string_view text;
  if (value.attributeBits.Has(NoValue::Error)) {
    // The stars go through the same cut as any text, so a field with a measured width starts from
    // the largest count and keeps what fits.
    scratch_.assign(
        static_cast<std::size_t>(measured ? kMaxShownWidth
                                          : std::clamp(field.displayWidth, 0, kMaxShownWidth)),
        '*');
    text = scratch_;
  } else {
    text = LogicalText(report_.formats, field, value);
  }
  // Line breaks print as blanks, and trailing blanks not at all.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  std::size_t length = text.size();
  const bool measure =
      measured && measurer_ && (mode == FormatMode::Line || mode == FormatMode::Measured);
  if (measure) {
    // Only the styles named here are passed on for measuring; other attributes of the field play
    // no part in the widths.
    const FontAttributes wanted =
        field.attributes & FontAttributes{FontStyle::Bold, FontStyle::Italic, FontStyle::Underline};
    const FontAttributes attributes = measurer_->FindAttributes(field.fontIndex, wanted);
    const int room = measurer_->DotWidth(MeasuredFieldWidth(field));
    int used = 0;
    length = 0;
    for (const char character : text) {
      // A hard blank is measured as the blank that it is printed as in both measured modes.
      used += measurer_->CharWidth(character == kHardBlank ? ' ' : character, field.fontIndex,
                                   attributes, field.fontSize);
      // The first character that would pass the room ends the text and is itself left out.
      if (used > room) break;
      ++length;
    }
    // On a display the text must satisfy both limits, the measured room and the width in
    // characters.
    if (report_.print.outputKind == OutputKind::Display) {
      length = std::min(length, static_cast<std::size_t>(std::max(field.displayWidth, 0)));
    }
  } else {
    // A field with a measured width that is not measured in this call is held only to the general
    // maximum, not to its displayWidth.
    const int limit = measured ? kMaxShownWidth : std::clamp(field.displayWidth, 0, kMaxShownWidth);
    length = std::min(length, static_cast<std::size_t>(limit));
  }
  for (const char character : text.substr(0, length)) {
    // Replaced one for one, so a carriage return and line feed inside the text print as two
    // blanks.
    if (character == '\n' || character == '\r') {
      out.push_back(' ');
    } else if (character == kHardBlank && mode != FormatMode::Insert) {
      out.push_back(' ');
    } else {
      // On a recorded line the escape is doubled, so that it reads as text and not as the start of
      // a command. This comes after the cut, so the extra byte takes nothing from the field's
      // width.
      if (character == kEscape && forLine) out.push_back(kEscape);
      out.push_back(character);
    }
  }
}

std::size_t NumberPicture(const FormatSettings& formats, const FieldRecord& field,
                          std::string& out) {
  const std::size_t start = out.size();
  std::string text;
  const int width = std::clamp(field.displayWidth, 1, kMaxShownWidth);
  const auto format = static_cast<NumberFormat>(field.displayFormat.Code());
  if (format == NumberFormat::Exponent) {
    out.append("xE+xx");
    return out.size() - start;
  }
  const int decimals =
      format == NumberFormat::General ? 0 : std::clamp(field.decimals, 0, kMaxShownDecimals);
  // With width 8 and 2 decimals this makes "999999.99", as the separator is not counted in the
  // width.
  text.append(static_cast<std::size_t>(std::max(width - decimals, 0)), '9');
  if (decimals > 0) {
    text.push_back(formats.decimalSeparator);
    text.append(static_cast<std::size_t>(decimals), '9');
  }
  // Always asked for as a negative number, so the sample has room for the sign or parentheses. The
  // text is built apart from the output because the sign and currency are inserted at its front.
  ApplyNumberForm(formats, field, true, text, text.size());
  out.append(text);
  return out.size() - start;
}

std::size_t FormatPicture(const Report& report, const FieldRecord& field, std::string& out,
                          std::string* tail) {
  const std::size_t start = out.size();
  switch (field.Type()) {
    case ValueType::Number: {
      NumberPicture(report.formats, field, out);
      // The sample is not split: the sign and currency stay in the output, and the tail is only
      // emptied.
      if (tail) tail->clear();
      return out.size() - start;
    }
    case ValueType::Date: {
      const int code = field.displayFormat.DateCode();
      if (code == static_cast<int>(DateCode::ShortPicture) ||
          code == static_cast<int>(DateCode::LongPicture)) {
        out.append(DatePictureSample(code == static_cast<int>(DateCode::ShortPicture)
                                         ? report.formats.shortDateFormat
                                         : report.formats.longDateFormat,
                                     ' '));
        return out.size() - start;
      }
      const bool named = code >= static_cast<int>(DateCode::MonthDayYearNamed) &&
                         code <= static_cast<int>(DateCode::DayMonthNamed);
      // Chooses the month sample by the same code ranges as FormatDate, so the two must change
      // together.
      const Message month = code >= static_cast<int>(DateCode::MonthDayYearSlashed)
                                ? Message::SampleMonth
                            : named ? Message::SampleMonthName
                                    : Message::SampleShortMonthName;
      ComposeDateText(out, LoadMessageText(month), LoadMessageText(Message::SampleDay),
                      LoadMessageText(field.displayFormat.HasFullYear() ? Message::SampleYear
                                                                        : Message::SampleShortYear),
                      code);
      return out.size() - start;
    }
    default: {
      const int width = std::clamp(field.displayWidth, 1, kMaxShownWidth);
      const char letter = field.IsMemo() ? 'm' : field.Type() == ValueType::Logical ? '?' : 'x';
      const Alignment alignment = ObjectAlignment(field);
      // The alignment mark takes the place of the first letter, so the sample is exactly width
      // characters long; the lower limit of 1 keeps the count below from going negative.
      out.push_back(alignment == Alignment::Centre ? '^' : alignment == Alignment::End ? '>' : '<');
      out.append(static_cast<std::size_t>(width - 1), letter);
      return out.size() - start;
    }
  }
}

}  // namespace zdk
