// Selection code turned back into the rows that the query dialog edits, with their values written
// as a user would type them.

#include "data/criteria/criteria_rows.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/dates.h"
#include "data/criteria/selection_tree.h"
#include "expr/name_lookup.h"
#include "model/criteria_code.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr std::string_view kUnknownField = "???";

// A field's name as a value text can name it again: with its table's alias where another field of
// the report has the same name.
std::string FieldNameForRow(const Report& report, int index) {
  const FieldRecord* field = report.fields.FieldByIndex(index);
  if (!field) return std::string(kUnknownField);
  if (!field->IsCalculated()) {
    // A bare name shared by two fields would be ambiguous when read back. If another field is also
    // called Total, the one from the table with alias Orders becomes "Orders.Total"; without a
    // table or an alias the bare name has to do.
    const bool shared =
        std::any_of(report.fields.begin(), report.fields.end(), [&](const FieldRecord& other) {
          return &other != field && SameFieldName(other.name, field->name);
        });
    const RelationSlot* table = report.Table(field->tableSlot);
    if (shared && table && !table->alias.empty()) return table->alias + "." + field->name;
  }
  return field->name;
}

// The quotes that no text value of the code contains: the apostrophe, else the double quote, else
// the brackets; the apostrophe when every kind occurs.
std::pair<char, char> QuotesFor(std::string_view code) {
  // The scan covers the whole selection, so all rows share one pair of quotes: a single value such
  // as it's moves every text value to double quotes, provided none contains one.
  bool apostrophe = false;
  bool doubleQuote = false;
  bool bracket = false;
  for (std::size_t position = 0; position < code.size() && code[position] != '\0';) {
    const std::size_t size = CriteriaTokenSize(code, position);
    // The position could not advance past a token without a size, so the scan stops with what it
    // has seen.
    if (size == 0) break;
    const auto token = static_cast<CriteriaToken>(code[position]);
    if (token == CriteriaToken::Text || token == CriteriaToken::Memo) {
      // Leaves out the token byte in front and one closing byte: a token of 5 bytes has 3
      // characters of text.
      const std::string_view text = code.substr(position + 1, size - 2);
      apostrophe = apostrophe || text.find('\'') != std::string_view::npos;
      doubleQuote = doubleQuote || text.find('"') != std::string_view::npos;
      bracket = bracket || text.find_first_of("[]") != std::string_view::npos;
    }
    position += size;
  }
  if (!apostrophe) return {'\'', '\''};
  if (!doubleQuote) return {'"', '"'};
  if (!bracket) return {'[', ']'};
  return {'\'', '\''};
}

// Wildcard parts become their signs. Otherwise the year is written as it is and month and day get
// two digits, so March gives "03".
void AppendDatePart(std::string& out, char part, int value) {
  if (value == PartialDate::kAny) {
    out += '*';
  } else if (value == PartialDate::kCurrent) {
    out += '@';
  } else {
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), part == 'y' ? "%d" : "%02d", value);
    out += digits.data();
  }
}

// A date in the order in which the user types dates, so that the text reads back as it was.
std::string DateForRow(DayNumber date, const DateOrder& order) {
  // The empty date has no parts to convert, so it is answered before the two other forms.
  if (date == kEmptyDate) return "{}";
  PartialDate parts;
  // A partial date packs its parts, wildcards included, into the number. It is not a day count, so
  // it must not reach DayNumberToDate.
  if (IsPartialDate(date)) {
    parts = UnpackPartialDate(date);
  } else {
    const CalendarDate calendar = DayNumberToDate(date);
    parts = {calendar.year, calendar.month, calendar.day};
  }
  std::string out = "{";
  // With the parts d, m, y and the separator '.', 7 March 2021 gives "{07.03.2021}"; a zero
  // separator falls back to '/'.
  const char separator = order.separator ? order.separator : '/';
  for (std::size_t index = 0; index < order.parts.size(); ++index) {
    if (index > 0) out += separator;
    const char part = order.parts[index];
    AppendDatePart(out, part, part == 'y' ? parts.year : part == 'm' ? parts.month : parts.day);
  }
  return out + "}";
}

}  // namespace

std::optional<std::vector<SelectionCondition>> CriteriaToRows(const CriteriaContext& context,
                                                              std::string_view code) {
  std::vector<SelectionCondition> rows;
  if (code.empty() || code.front() == '\0') return rows;
  // The report pointer must be set unless the code is empty.
  const Report& report = *context.compile.report;
  const auto [open, close] = QuotesFor(code);
  try {
    ByteReader reader(code);
    // Looks at the next byte without consuming it. Past the end, at() throws, so code that is cut
    // short gives nothing at all rather than the rows read so far.
    const auto peek = [&] { return static_cast<CriteriaToken>(code.at(reader.Position())); };
    for (;;) {
      SelectionCondition row;
      if (!rows.empty()) {
        const auto connector = static_cast<CriteriaToken>(reader.U8());
        if (connector != CriteriaToken::And && connector != CriteriaToken::Or) return std::nullopt;
        row.connector = connector == CriteriaToken::And ? Connector::And : Connector::Or;
      }
      while (peek() == CriteriaToken::Open) {
        reader.Skip(1);
        ++row.openParentheses;
      }
      if (static_cast<CriteriaToken>(reader.U8()) != CriteriaToken::Field) return std::nullopt;
      row.field = reader.I16();
      const std::uint8_t op = reader.U8();
      if (!IsOperatorByte(op)) return std::nullopt;
      row.op = static_cast<SelectionOperator>(op);
      bool firstValue = true;
      while (peek() != CriteriaToken::EndOfValues) {
        // This reads at a position and leaves the reader where it is, so the token has to be
        // skipped separately.
        const std::optional<CriteriaValue> value = ReadCriteriaValue(code, reader.Position());
        if (!value) return std::nullopt;
        reader.Skip(CriteriaTokenSize(code, reader.Position()));
        // Blank tests are stored with a value too; it is passed over and does not reach the row.
        if (TakesNoValues(row.op)) continue;
        // The flag cannot be replaced by a test for empty text, because a missing number writes
        // nothing: missing followed by 5 must give ",5".
        if (!firstValue) row.valueText += ',';
        firstValue = false;
        switch (value->kind) {
          case CriteriaToken::Field:
            row.valueText += FieldNameForRow(report, value->field);
            break;
          case CriteriaToken::Number:
            if (!IsMissingNumber(value->number)) {
              row.valueText += FormatCriteriaNumber(value->number);
            }
            break;
          case CriteriaToken::Date:
            row.valueText += DateForRow(value->date, context.compile.dateOrder);
            break;
          case CriteriaToken::Logical:
            row.valueText += value->logical ? "True" : "False";
            break;
          // Only Text and Memo arrive here, as ReadCriteriaValue rejects tokens that are not
          // values.
          default:
            row.valueText += open;
            row.valueText += value->text;
            row.valueText += close;
            break;
        }
      }
      // Steps over the EndOfValues byte that ended the loop.
      reader.Skip(1);
      while (peek() == CriteriaToken::Close) {
        reader.Skip(1);
        ++row.closeParentheses;
      }
      rows.push_back(std::move(row));
      // The End byte is the only way to a successful finish; after any other byte the next round
      // demands a connector.
      if (peek() == CriteriaToken::End) return rows;
    }
  } catch (const MalformedData&) {
    return std::nullopt;
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

}  // namespace zdk
