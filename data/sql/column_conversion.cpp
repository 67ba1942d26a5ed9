/*
 * Turns the raw bytes the database library left in a column's fetch buffer into the typed value of
 * a field. TypeClassOf settles which class a column is handled as, and ConvertColumn switches on
 * the class stored in the column to read the buffer as a number, logical, date or text. The
 * helpers take the buffer, length slot and width from the field's source description and write to
 * its current value and the null bit of its state byte. ConversionRules carries the platform and
 * editor differences, so nothing here asks a connection.
 */
#include "data/sql/column_conversion.h"

#include <algorithm>
#include <cstring>

#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kReturn = '\r';
constexpr char kTab = '\t';
constexpr char kSoftReturn = '\x8D';  // an editor's mark of a line it wrapped itself
constexpr std::string_view kZeroDate = "0000-00-00";

bool IsOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Copies bytes instead of casting the pointer, since the buffer need not be aligned for Value. A
// buffer shorter than Value leaves the remaining bytes zero, and an empty one gives 0.
template <typename Value>
Value ReadNative(const std::string& buffer) {
  Value value{};
  std::memcpy(&value, buffer.data(), std::min(sizeof value, buffer.size()));
  return value;
}

// As a C library would read a number from the start of a text: blanks, a sign, digits.
int LeadingNumber(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && (text[position] == ' ' || text[position] == kTab)) ++position;
  bool negative = false;
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
    negative = text[position++] == '-';
  }
  // Text without digits gives 0. The bound stops reading once the value has six digits, so the int
  // cannot overflow.
  int value = 0;
  while (position < text.size() && text[position] >= '0' && text[position] <= '9' &&
         value < 100000) {
    value = value * 10 + (text[position++] - '0');
  }
  return negative ? -value : value;
}

bool IsDecimalDigit(char character) { return character >= '0' && character <= '9'; }

// "yyyy-mm-dd" with a digit in every place of its numbers, as the drivers give it: each piece is
// then simply its digits.
bool IsPlainIsoDate(std::string_view text) {
  // The length test comes first because the loop below indexes up to place 9. Places 4 and 7 are
  // not tested, so any separator passes.
  if (text.size() < kZeroDate.size()) return false;
  for (const int place : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!IsDecimalDigit(text[place])) return false;
  }
  return true;
}

// Works only on digits, which IsPlainIsoDate has checked beforehand; there is no test here.
int DigitsValue(std::string_view digits) {
  int value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  return value;
}

// substr throws when the start lies past the end, so a text that stops early gives an empty piece
// instead, which LeadingNumber reads as 0.
std::string_view Piece(std::string_view text, std::size_t start, std::size_t length) {
  return start < text.size() ? text.substr(start, length) : std::string_view{};
}

// The text that the library left: up to its terminator, never past the buffer, and cut at the
// column's width when the library says the value ran over.
std::string_view FetchedText(const ColumnDescription& column) {
  const std::string& buffer = column.fetchBuffer;
  // The last byte is kept for the terminator: a buffer of 11 bytes yields at most 10 characters.
  const std::size_t room = buffer.empty() ? 0 : buffer.size() - 1;
  std::size_t length = strnlen(buffer.data(), room);
  if (column.lengthSlot >= 0) length = std::min<std::size_t>(length, column.lengthSlot);
  if (column.lengthSlot == kLengthCut) {
    const std::size_t width = std::clamp<std::int32_t>(column.columnLength, 0, kMaxColumnText);
    length = std::min(length, width);
  }
  // The view points into the column's buffer, so it must be used before the next fetch overwrites
  // that.
  return {buffer.data(), length};
}

void ConvertText(FieldRecord& field, const ConversionRules& rules) {
  FieldValue& value = field.current.value;
  const std::string_view text = FetchedText(field.source);
  if (rules.netWareSource && text.empty()) field.stateByte.Set(StateBit::Null);
  value.text.assign(text);
  // Line breaks are handled before the characters are converted, because the soft return is
  // recognised by its byte value as fetched.
  if (!rules.keepRawText && IsLongTextType(field.source.sqlType, rules.revision)) {
    ApplyLineBreakRules(value.text, rules.asciiEditor);
  }
  if (!rules.ansiText && !rules.desktopSource) {
    for (char& character : value.text) character = os::OemToAnsi(character);
  }
}

void ConvertDate(FieldRecord& field, const ConversionRules& rules) {
  FieldValue& value = field.current.value;
  const std::string_view text(
      field.source.fetchBuffer.data(),
      strnlen(field.source.fetchBuffer.data(), field.source.fetchBuffer.size()));
  // Only the start is compared, so a zero date followed by a time counts as null too. For other
  // sources the text goes on to ReadIsoDate and the null bit stays clear.
  if (rules.netWareSource && text.starts_with(kZeroDate)) {
    ClearFieldValue(value);
    field.stateByte.Set(StateBit::Null);
    return;
  }
  value.date = ReadIsoDate(text);
}

void SetNull(FieldRecord& field, const ConversionRules& rules) {
  FieldValue& value = field.current.value;
  field.stateByte.Set(StateBit::Null);
  // A null fixed-width text from a desktop source becomes blanks of the full column width, so a
  // width of 8 gives eight blanks. The null bit is set all the same.
  if (rules.desktopSource && field.source.columnClass == column_class::kFixedText) {
    value.text.assign(std::max<std::int32_t>(field.source.columnLength, 0), ' ');
  } else {
    ClearFieldValue(value);
  }
}

}  // namespace

// Expects the library's own class. No case accepts kMoney or kLogical, which are results only, so
// passing a result in again would turn those into kUnusable.
int TypeClassOf(int libraryClass, int sqlType, PlatformType platform, int revision) {
  using namespace column_class;
  const bool server = platform == PlatformType::SqlServer;
  switch (libraryClass) {
    case kFixedText:
    case kText:
      if (IsOneOf(sqlType, {sql_type::kBinary, sql_type::kVarBinary, sql_type::kLongBinary}) ||
          (server && sqlType == sql_type::kServerImage)) {
        return kUnusable;
      }
      return libraryClass;
    case kDecimal:
      if (sqlType == sql_type::kMoney ||
          (server && revision == 1 && sqlType == sql_type::kRevisionOneMoney)) {
        return kMoney;
      }
      return kDecimal;
    case kInteger32:
    case kReal4:
    case kReal8:
      return libraryClass;
    case kInteger16:
      if (sqlType == sql_type::kBit || (platform == PlatformType::NetWareSql && revision == 1 &&
                                        sqlType == sql_type::kRevisionOneLogical)) {
        return kLogical;
      }
      return kInteger16;
    case kDate:
      return sqlType == sql_type::kTime ? kUnusable : kDate;
    default:
      return kUnusable;
  }
}

// Rewrites the text in place. The write position never overtakes the read position, since every
// character written, held-back line feeds included, stands for at least one already read. For the
// ASCII editor "a\r\nb" becomes "a b", while "a\n\nb" keeps both breaks.
void ApplyLineBreakRules(std::string& text, bool asciiEditor) {
  std::size_t out = 0;
  std::size_t lineFeeds = 0;  // waiting to be written, with the editor's rules
  const std::size_t size = text.size();
  for (std::size_t in = 0; in < size; ++in) {
    char character = text[in];
    // Either order of the pair counts as one break; the extra step skips its second half.
    if ((character == kReturn && in + 1 < size && text[in + 1] == kLineFeed) ||
        (character == kLineFeed && in + 1 < size && text[in + 1] == kReturn)) {
      character = kLineFeed;
      ++in;
    }
    if (character == kLineFeed) {
      if (!asciiEditor) {
        if (out > 0 && text[out - 1] == kSoftReturn) --out;
        text[out++] = kLineFeed;
      } else {
        ++lineFeeds;
      }
      continue;
    }
    const auto byte = static_cast<unsigned char>(character);
    // Drops other control characters, a lone carriage return among them, so "a\rb" becomes "ab".
    if (byte < 32 && character != kTab) continue;
    if (lineFeeds > 0) {
      // A single break between two pieces of text joins them; a run of breaks is kept. Before
      // the first text nothing is joined, so the run is written as it stands.
      if (lineFeeds == 1 && out > 0) {
        text[out++] = ' ';
      } else {
        for (; lineFeeds > 0; --lineFeeds) text[out++] = kLineFeed;
      }
      lineFeeds = 0;
    }
    text[out++] = character == kTab ? ' ' : character;
  }
  // A single break at the end of the text is dropped; two or more are kept.
  if (lineFeeds > 1) {
    for (; lineFeeds > 0; --lineFeeds) text[out++] = kLineFeed;
  }
  text.resize(out);
}

DayNumber ReadIsoDate(std::string_view text) {
  CalendarDate date;
  if (IsPlainIsoDate(text)) {
    // What the drivers give: the pieces read as they stand.
    date.year = DigitsValue(text.substr(0, 4));
    date.month = DigitsValue(text.substr(5, 2));
    date.day = DigitsValue(text.substr(8, 2));
  } else {
    date.year = LeadingNumber(Piece(text, 0, 4));
    date.month = LeadingNumber(Piece(text, 5, 2));
    date.day = LeadingNumber(Piece(text, 8, 2));
  }
  // The column gives the year in full, so a small year is no year of this century.
  if (date.year < kFirstYear) return kEmptyDate;
  // A date the calendar conversion rejects becomes the empty date, not an error.
  return DateToDayNumber(date).value_or(kEmptyDate);
}

void ConvertColumn(FieldRecord& field, const ConversionRules& rules) {
  using namespace column_class;
  ColumnDescription& column = field.source;
  FieldValue& value = field.current.value;
  if (column.lengthSlot == kNullValue) {
    SetNull(field, rules);
    return;
  }
  // Must come before the switch, because ConvertText and ConvertDate may set the bit again for
  // NetWare sources. Clearing it also removes the mark left by a previous row.
  field.stateByte.Clear(StateBit::Null);
  switch (column.columnClass) {
    case kDecimal:
    case kMoney: {
      const std::string& buffer = column.fetchBuffer;
      value.number = db::DecimalToReal({buffer.data(), strnlen(buffer.data(), buffer.size())},
                                       column.precision, column.scale);
      break;
    }
    case kInteger32:
      value.number = db::Int32ToReal(ReadNative<std::int32_t>(column.fetchBuffer));
      break;
    case kInteger16:
      value.number = db::Int16ToReal(ReadNative<std::int16_t>(column.fetchBuffer));
      break;
    case kReal4:
      value.number = db::Real32ToReal(ReadNative<float>(column.fetchBuffer));
      break;
    case kReal8:
      value.number = ReadNative<double>(column.fetchBuffer);
      break;
    case kLogical:
      // Logical columns are fetched as 16-bit integers, the class TypeClassOf derives kLogical
      // from; any nonzero value is true.
      value.logical = ReadNative<std::int16_t>(column.fetchBuffer) != 0;
      break;
    case kDate:
      ConvertDate(field, rules);
      break;
    case kUnusable:
      ClearFieldValue(value);
      break;
    default:
      ConvertText(field, rules);
      break;
  }
}

}  // namespace zdk
