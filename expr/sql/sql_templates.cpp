/*
 * Finds the SQL texts for the operators and functions of a data source in a profile, and fills
 * them in. Load asks the driver which scalar functions it has, then looks up one text per key: in
 * the source's own section, the common one and last the ODBC one, whose calls are put into
 * escapes. An ODBC text that calls a function the driver lacks is dropped. Operator and Function
 * hand out what was found, or null. ExpandTemplate puts operands into a text, and FillDatePicture
 * does the like for dates, with placeholders of its own.
 */
#include "expr/sql/sql_templates.h"

#include "base/numbers.h"
#include "base/text.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

// The information requests of the driver, and the bits of their answers.
constexpr int kConvertFunctions = 48;
constexpr int kNumericFunctions = 49;
constexpr int kStringFunctions = 50;
constexpr int kSystemFunctions = 51;
constexpr int kTimeDateFunctions = 52;

constexpr std::string_view kCommonSection = "Common";
constexpr std::string_view kOdbcSection = "ODBC";
constexpr std::string_view kDateFormatKey = "DateFormat";
constexpr std::string_view kEscapeStart = "{fn ";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The row number is also the index into the flags that ProbeOdbcScalarFunctions returns, so
// WrapOdbcScalarCalls depends on both having the same order. The masks are single bits and start
// again with each information request.
const std::array<OdbcScalarFunction, kOdbcScalarFunctionCount> kOdbcScalarFunctions = {{
    {"ABS", kNumericFunctions, 0x00000001},         {"ACOS", kNumericFunctions, 0x00000002},
    {"ASIN", kNumericFunctions, 0x00000004},        {"ATAN", kNumericFunctions, 0x00000008},
    {"ATAN2", kNumericFunctions, 0x00000010},       {"CEILING", kNumericFunctions, 0x00000020},
    {"COS", kNumericFunctions, 0x00000040},         {"COT", kNumericFunctions, 0x00000080},
    {"EXP", kNumericFunctions, 0x00000100},         {"FLOOR", kNumericFunctions, 0x00000200},
    {"LOG", kNumericFunctions, 0x00000400},         {"MOD", kNumericFunctions, 0x00000800},
    {"SIGN", kNumericFunctions, 0x00001000},        {"SIN", kNumericFunctions, 0x00002000},
    {"SQRT", kNumericFunctions, 0x00004000},        {"TAN", kNumericFunctions, 0x00008000},
    {"PI", kNumericFunctions, 0x00010000},          {"RAND", kNumericFunctions, 0x00020000},
    {"CONCAT", kStringFunctions, 0x00000001},       {"INSERT", kStringFunctions, 0x00000002},
    {"LEFT", kStringFunctions, 0x00000004},         {"LTRIM", kStringFunctions, 0x00000008},
    {"LENGTH", kStringFunctions, 0x00000010},       {"LOCATE", kStringFunctions, 0x00000020},
    {"LCASE", kStringFunctions, 0x00000040},        {"REPEAT", kStringFunctions, 0x00000080},
    {"REPLACE", kStringFunctions, 0x00000100},      {"RIGHT", kStringFunctions, 0x00000200},
    {"RTRIM", kStringFunctions, 0x00000400},        {"SUBSTRING", kStringFunctions, 0x00000800},
    {"UCASE", kStringFunctions, 0x00001000},        {"ASCII", kStringFunctions, 0x00002000},
    {"CHAR", kStringFunctions, 0x00004000},         {"CONVERT", kConvertFunctions, 0x00000001},
    {"NOW", kTimeDateFunctions, 0x00000001},        {"CURDATE", kTimeDateFunctions, 0x00000002},
    {"DAYOFMONTH", kTimeDateFunctions, 0x00000004}, {"DAYOFWEEK", kTimeDateFunctions, 0x00000008},
    {"DAYOFYEAR", kTimeDateFunctions, 0x00000010},  {"MONTH", kTimeDateFunctions, 0x00000020},
    {"QUARTER", kTimeDateFunctions, 0x00000040},    {"WEEK", kTimeDateFunctions, 0x00000080},
    {"YEAR", kTimeDateFunctions, 0x00000100},       {"CURTIME", kTimeDateFunctions, 0x00000200},
    {"HOUR", kTimeDateFunctions, 0x00000400},       {"MINUTE", kTimeDateFunctions, 0x00000800},
    {"SECOND", kTimeDateFunctions, 0x00001000},     {"USERNAME", kSystemFunctions, 0x00000001},
    {"DBNAME", kSystemFunctions, 0x00000002},       {"IFNULL", kSystemFunctions, 0x00000004},
}};

std::vector<bool> ProbeOdbcScalarFunctions(const OdbcInfoQuery& query) {
  std::vector<bool> supported(kOdbcScalarFunctions.size(), false);
  // With nobody to ask, all functions count as missing: ODBC texts that call one are then dropped,
  // and texts without a call stay.
  if (!query) return supported;
  for (std::size_t row = 0; row < kOdbcScalarFunctions.size(); ++row) {
    const OdbcScalarFunction& function = kOdbcScalarFunctions[row];
    supported[row] = (query(function.infoType) & function.mask) != 0;
  }
  return supported;
}

// Turns UCASE(LEFT(%1,3)) into {fn UCASE({fn LEFT(%1,3)})} when both are supported. An empty
// result means that the text cannot be used, and Load then stores no template. A word with a
// parenthesis directly after it counts as a call, so IN( would lose the whole text, while IN
// followed by a blank passes.
std::string WrapOdbcScalarCalls(std::string_view text, const std::vector<bool>& supported) {
  std::string out;
  std::size_t position = 0;
  // The depths at which an escape waits for the parenthesis that closes its call.
  std::vector<int> openEscapes;
  int depth = 0;
  bool inQuote = false;
  while (position < text.size()) {
    const char c = text[position];
    if (inQuote || c == '\'') {
      // A quoted literal is no call.
      if (c == '\'') inQuote = !inQuote;
      out += c;
      ++position;
      continue;
    }
    if (IsLetter(c)) {
      std::size_t end = position;
      while (end < text.size() && IsLetter(text[end])) ++end;
      const std::string_view word = text.substr(position, end - position);
      if (end < text.size() && text[end] == '(') {
        std::size_t row = 0;
        while (row < kOdbcScalarFunctions.size() &&
               !os::EqualNoCase(kOdbcScalarFunctions[row].name, word)) {
          ++row;
        }
        if (row == kOdbcScalarFunctions.size() || row >= supported.size() || !supported[row]) {
          return {};
        }
        out += kEscapeStart;
        out += word;
        out += '(';
        // The call's own parenthesis sets the depth to wait for. In ABS((1+2)*3) that is 1; the
        // inner group closes at 2 and gets no brace.
        openEscapes.push_back(++depth);
        position = end + 1;
        continue;
      }
      out += word;
      position = end;
      continue;
    }
    if (c == '(') ++depth;
    out += c;
    if (c == ')') {
      if (!openEscapes.empty() && openEscapes.back() == depth) {
        out += '}';
        openEscapes.pop_back();
      }
      --depth;
    }
    ++position;
  }
  // A call that never closes has no place for its brace, so the text is given up.
  return openEscapes.empty() ? out : std::string{};
}

// With the operands a and b, "%2 - %1" becomes "b - a". A placeholder beyond the operands gives
// nothing at all, not a partial text. Inserted operands are not scanned again, so a percent sign
// in one stays as it is.
std::optional<std::string> ExpandTemplate(std::string_view pattern,
                                          const std::vector<std::string>& operands) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (++i == pattern.size()) break;
    const char next = pattern[i];
    // %0 ends the template, like a lone percent sign at its very end. A letter after the sign is
    // dropped together with it.
    if (next == '0') break;
    if (next == '%') {
      out += '%';
    } else if (next >= '1' && next <= '9') {
      const std::size_t operand = next - '1';
      if (operand >= operands.size()) return std::nullopt;
      out += operands[operand];
    }
  }
  return out;
}

// Empty for opcodes that take no template, which Load then skips. The key is the opcode's name, so
// renaming one changes the key that is looked for in the profile.
std::string_view OperatorTemplateKey(Opcode opcode) {
  using enum Opcode;
  switch (opcode) {
    case Plus:
    case Minus:
    case Divide:
    case Multiply:
    case Power:
    case UnaryPlus:
    case UnaryMinus:
    case Percent:
    case Equal:
    case NotEqual:
    case LessOrEqual:
    case GreaterOrEqual:
    case Less:
    case Greater:
    case And:
    case Or:
    case Not:
    case Concatenate:
    case TrimConcatenate:
    case Contains:
    case DateDifference:
    case PlusDays:
    case MinusDays:
    case Date:
      return kOpcodeNames[static_cast<int>(opcode)];
    default:
      return {};
  }
}

// Slots up to STRREP and four others have keys; a slot not in use has none, whatever its number.
std::string_view FunctionTemplateKey(int slot) {
  if (slot < 0 || slot >= kBuiltinSlots) return {};
  const BuiltinFunction& function = kBuiltinFunctions[slot];
  using enum BuiltinSlot;
  const bool keyed = slot <= static_cast<int>(STRREP) || slot == static_cast<int>(LIKE) ||
                     slot == static_cast<int>(VQUNIN) || slot == static_cast<int>(RIPARAM) ||
                     slot == static_cast<int>(CDLL);
  return keyed && function.InUse() ? function.name : std::string_view{};
}

std::string SqlTemplates::Lookup(const os::Profile& file, const SqlTemplateSource& source,
                                 const std::vector<bool>& supported, std::string_view key) {
  // An entry that is there but empty counts as missing, and the search goes on in the next
  // section.
  if (!source.section.empty()) {
    std::string text = file.Text(source.section, key);
    if (!text.empty()) return text;
  }
  std::string text = file.Text(kCommonSection, key);
  if (!text.empty()) return text;
  text = file.Text(kOdbcSection, key);
  // A date picture skips the wrapper, which would take a function of the source's own, as in
  // TO_DATE('%yyyy'), for an unlisted call and return nothing.
  if (text.empty() || key == kDateFormatKey) return text;
  return WrapOdbcScalarCalls(text, supported);
}

void SqlTemplates::Load(const os::Profile& file, const SqlTemplateSource& source) {
  if (IsLoadedFor(source.sourceName)) return;
  // The templates of the last source must go first: the loops write just the entries they find,
  // and old ones would show through the gaps.
  Clear();
  const std::vector<bool> supported = ProbeOdbcScalarFunctions(source.odbcInfo);
  for (int slot = 0; slot < kBuiltinSlots; ++slot) {
    const std::string_view key = FunctionTemplateKey(slot);
    if (key.empty()) continue;
    if (std::string text = Lookup(file, source, supported, key); !text.empty()) {
      functions_[slot] = std::move(text);
    }
  }
  for (int opcode = 0; opcode < kOpcodeCount; ++opcode) {
    const std::string_view key = OperatorTemplateKey(static_cast<Opcode>(opcode));
    if (key.empty()) continue;
    if (std::string text = Lookup(file, source, supported, key); !text.empty()) {
      operators_[opcode] = std::move(text);
    }
  }
  loaded_ = true;
  loadedFor_ = source.sourceName;
}

void SqlTemplates::Clear() {
  operators_ = {};
  functions_ = {};
  loaded_ = false;
  loadedFor_.clear();
}

// The pointer leads into the table itself, so it holds until Clear or a Load that replaces the
// templates.
const std::string* SqlTemplates::Operator(Opcode opcode) const {
  const auto index = static_cast<std::size_t>(opcode);
  return index < operators_.size() && operators_[index] ? &*operators_[index] : nullptr;
}

const std::string* SqlTemplates::Function(int slot) const {
  return slot >= 0 && slot < kBuiltinSlots && functions_[slot] ? &*functions_[slot] : nullptr;
}

std::string SqlTemplates::FormatDate(DayNumber day) const {
  if (const std::string* picture = Operator(Opcode::Date)) return FillDatePicture(*picture, day);
  // Without a picture, the ODBC date escape, which every driver reads as a date.
  return FillDatePicture("{d '%yyyy-%mm-%dd'}", day);
}

std::string FillDatePicture(std::string_view picture, DayNumber day) {
  const CalendarDate date = DayNumberToDate(day);
  std::string out;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // At the last character this is an empty view, as substr allows a start equal to the size.
    const std::string_view rest = picture.substr(i + 1);
    if (picture[i] == '%') {
      // The four-letter year is tested first because yy is also its beginning. December 31, 2024
      // in "%mm/%dd/%yyyy" gives 12/31/2024.
      if (os::StartsWithNoCase(rest, "yyyy")) {
        AppendInteger(out, date.year, 4);
        i += 4;
        continue;
      }
      if (os::StartsWithNoCase(rest, "yy")) {
        AppendInteger(out, date.year - 1900, 2);
        i += 2;
        continue;
      }
      if (os::StartsWithNoCase(rest, "mm")) {
        AppendInteger(out, date.month, 2);
        i += 2;
        continue;
      }
      if (os::StartsWithNoCase(rest, "dd")) {
        AppendInteger(out, date.day, 2);
        i += 2;
        continue;
      }
    }
    // A percent sign before anything else is copied, so a doubled one gives two, unlike in
    // ExpandTemplate.
    out += picture[i];
  }
  return out;
}

}  // namespace zdk
