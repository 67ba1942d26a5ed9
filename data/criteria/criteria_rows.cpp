/*
 * Checks the rows of a selection and compiles them into the stored byte code. Checking and
 * compiling both read a row's value text through ReadRowValues, so they see the same values. Rows
 * should be validated before they are compiled: validation can change a row's operator, and
 * compiling reports no errors but writes no values for a row whose text cannot be read.
 * ReplaceCriteria then puts the code into the report, and the last two functions count the
 * conditions in a code and format a number.
 */
#include "data/criteria/criteria_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/dates.h"
#include "data/criteria/selection_tree.h"
#include "data/records/run_setup.h"
#include "expr/comparison.h"
#include "expr/dependencies.h"
#include "expr/name_lookup.h"
#include "expr/scanner.h"
#include "model/criteria_code.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr double kLargestNumberLiteral = 1e18;

// One value of a row's value text, as the scanner reads it.
struct RowValue {
  CriteriaToken kind = CriteriaToken::End;  // End: the empty value
  int field = kNoField;
  double number = 0;
  DayNumber date = kEmptyDate;
  bool logical = false;
  std::string text;
  int position = 0;
};

// An error in check ends the reading and leaves no values. One in remembered lets it go on, so
// that a graver error later in the row is reported instead.
struct ValueRead {
  RowCheck check;
  std::vector<RowValue> values;
  CriteriaError remembered = CriteriaError::None;  // 24 or 25, kept until the end
};

CriteriaError ErrorForFieldType(ValueType type) {
  switch (type) {
    case ValueType::Number:
      return CriteriaError::WantsNumber;
    case ValueType::Logical:
      return CriteriaError::WantsLogical;
    case ValueType::Date:
      return CriteriaError::WantsDate;
    default:
      return CriteriaError::WantsText;
  }
}

bool IsTextType(ValueType type) { return type == ValueType::Text || type == ValueType::Memo; }

// A total, or a field evaluated after the totals, may only be compared when it is known before
// the records are selected.
CriteriaError CheckSummaryField(const Report& report, const FieldRecord& field) {
  if (!field.IsTotal() && !field.IsAfterTotals()) return CriteriaError::None;
  const FieldRecord* total = report.fields.TotalBehind(field);
  const std::optional<Level> lowest = LowestLookAheadTotalLevel(report);
  // With no total computed ahead, only a count or sum over the whole report is accepted. A sum
  // that starts again at a group is refused, and so is a field with no total behind it.
  if (!lowest) {
    if (!total || total->total.resetLevel != kReportLevel ||
        (total->total.kind != TotalKind::Count && total->total.kind != TotalKind::Sum)) {
      return CriteriaError::TotalNotAtReportLevel;
    }
    return CriteriaError::None;
  }
  if (!field.IsLookAhead()) return CriteriaError::SummaryNotAhead;
  // Being computed ahead is not enough; the total must also belong to the lowest level that is
  // computed ahead.
  if (!total || total->total.resetLevel != *lowest) return CriteriaError::OtherLevelTotal;
  return CriteriaError::None;
}

// The checks of a field named in a row, as the row's field or as a value. Codes 24 and 25 are
// only remembered.
CriteriaError CheckNamedField(const Report& report, const FieldRecord& field,
                              CriteriaError& remembered) {
  if (field.typeWord.Has(TypeBit::UsesRecordNumber)) return CriteriaError::UsesRecordNumber;
  if (field.typeWord.Has(TypeBit::UsesPageNumber)) return CriteriaError::UsesPageNumber;
  if (field.optionWord.Has(OptionBit::DescribesCriteria)) return CriteriaError::DescribesCriteria;
  CriteriaError summary = CriteriaError::None;
  if (IsPendingSummaryField(report, field.index)) {
    summary = CriteriaError::SummaryNotAhead;
  } else if (field.IsLookAhead() && field.IsTotal()) {
    const std::optional<Level> lowest = LowestLookAheadTotalLevel(report);
    if (lowest && field.total.resetLevel != *lowest) summary = CriteriaError::OtherLevelTotal;
  }
  // The first code found is kept. As the return value stays None, the caller learns of it only
  // through remembered.
  if (summary != CriteriaError::None && remembered == CriteriaError::None) remembered = summary;
  return CriteriaError::None;
}

// Reads the values of a row with the scanner, as formulas read their literals.
ValueRead ReadRowValues(const CriteriaContext& context, const SelectionCondition& row) {
  ValueRead read;
  const CompileContext& compile = context.compile;
  const Report& report = *compile.report;
  // Fetched without a check, so row.field must be valid. Both callers look it up with FieldByIndex
  // before they come here.
  const FieldRecord& field = compile.fields[row.field];
  const ValueType type = field.Type();
  PreparedText prepared;
  int position = 0;
  if (prepared.Prepare(row.valueText, compile.keywords, position) != PrepareResult::Ok) {
    read.check = {CriteriaError::BadValueText, position};
    return read;
  }
  GrowthAllowances growth;
  NameLookup names(compile, growth);
  Scanner scanner(prepared, compile, names);
  // Drops the values read so far, so that a failed row never comes back with half a list.
  const auto fail = [&](CriteriaError error, const ScannedToken& token) {
    read.check = {error, static_cast<int>(token.start)};
    read.values.clear();
    return read;
  };
  bool expectValue = true;  // at the start and after a comma
  for (;;) {
    ScannedToken token = scanner.Next();
    if (token.token == Token::Comma || token.token == Token::EndOfText) {
      // A comma or the end of the text where a value is due stands for an empty value: an empty
      // text gives one, and 5 with a comma after it gives 5 and an empty one. A successful read
      // therefore yields at least one value, which is why ValidateCriteriaRow can use values[0].
      if (expectValue) read.values.push_back({.position = static_cast<int>(token.start)});
      if (token.token == Token::EndOfText) break;
      expectValue = true;
      continue;
    }
    // Two values need a comma between them: 5 6 fails at the 6.
    if (!expectValue) return fail(CriteriaError::BadValue, token);
    expectValue = false;
    RowValue value{.position = static_cast<int>(token.start)};
    bool negative = false;
    // The sign is a token of its own and only a number may follow it, so a minus before a field's
    // name is refused.
    if (token.token == Token::Minus) {
      token = scanner.Next();
      if (token.token != Token::Number) return fail(CriteriaError::BadValue, token);
      negative = true;
    }
    switch (token.token) {
      case Token::Number:
        // The magnitude is tested, before the sign is applied, so 1e18 and -1e18 are both refused.
        if (std::fabs(token.number) >= kLargestNumberLiteral) {
          return fail(CriteriaError::BadValue, token);
        }
        if (type != ValueType::Number) {
          return fail(type == ValueType::Logical ? CriteriaError::WantsLogical
                      : type == ValueType::Date  ? CriteriaError::WantsDate
                                                 : CriteriaError::WantsText,
                      token);
        }
        value.kind = CriteriaToken::Number;
        value.number = negative ? -token.number : token.number;
        break;
      case Token::Field: {
        const FieldRecord& named = compile.fields[token.value];
        if (const CriteriaError error = CheckNamedField(report, named, read.remembered);
            error != CriteriaError::None) {
          return fail(error, token);
        }
        const CriteriaError summary = CheckSummaryField(report, named);
        // Of the codes from CheckSummaryField only this one ends the reading. The others are
        // remembered, unless an earlier code already is.
        if (summary == CriteriaError::TotalNotAtReportLevel) return fail(summary, token);
        if (summary != CriteriaError::None && read.remembered == CriteriaError::None) {
          read.remembered = summary;
        }
        if (IsRange(row.op)) return fail(CriteriaError::FieldAsBound, token);
        if (IsList(row.op)) return fail(CriteriaError::FieldInList, token);
        const ValueType namedType = named.Type();
        // Types must be the same, except that text and memo fields may be compared with each
        // other.
        if (namedType != type && !(IsTextType(namedType) && IsTextType(type))) {
          return fail(CriteriaError::OtherFieldType, token);
        }
        value.kind = CriteriaToken::Field;
        value.field = token.value;
        break;
      }
      case Token::True:
      case Token::False:
        if (type != ValueType::Logical) return fail(CriteriaError::WantsLogical, token);
        value.kind = CriteriaToken::Logical;
        value.logical = token.token == Token::True;
        break;
      case Token::Text:
        // Leaves the kind at End, the empty value, before the type is looked at. An empty text is
        // thus accepted for a field of any type, as is the empty date below.
        if (token.text.empty()) break;
        if (!IsTextType(type)) return fail(ErrorForFieldType(type), token);
        // The token follows the type of the row's field, so the same literal is written
        // differently for a memo and for a text field.
        value.kind = type == ValueType::Memo ? CriteriaToken::Memo : CriteriaToken::Text;
        value.text = token.text;
        break;
      case Token::Date:
        if (token.date == kInvalidDate) return fail(CriteriaError::InvalidDate, token);
        if (token.date == kEmptyDate) break;
        if (type != ValueType::Date) {
          return fail(type == ValueType::Number    ? CriteriaError::WantsNumber
                      : type == ValueType::Logical ? CriteriaError::WantsLogical
                                                   : CriteriaError::WantsText,
                      token);
        }
        value.kind = CriteriaToken::Date;
        value.date = token.date;
        break;
      case Token::AmbiguousField:
        return fail(CriteriaError::AmbiguousName, token);
      default:
        return fail(CriteriaError::BadValue, token);
    }
    read.values.push_back(std::move(value));
  }
  return read;
}

bool IsEmpty(const RowValue& value) { return value.kind == CriteriaToken::End; }

// Looks only at the kind of the first bound, so both must be of one kind. That holds for a range:
// ReadRowValues refuses fields as bounds and keeps literals to the field's type, and the caller
// turns away empty bounds first.
int CompareBounds(const CriteriaContext& context, const RowValue& first, const RowValue& second) {
  switch (first.kind) {
    case CriteriaToken::Number:
      return first.number < second.number ? -1 : first.number > second.number;
    case CriteriaToken::Date:
      return first.date < second.date ? -1 : first.date > second.date;
    case CriteriaToken::Logical:
      return first.logical - second.logical;
    default:
      return CompareTexts(context.collation, first.text, second.text);
  }
}

// The value token of a row's value; an empty value is the empty literal of the field's type.
void WriteValue(std::string& code, const RowValue& value, ValueType type) {
  ByteWriter writer(code);
  CriteriaToken kind = value.kind;
  if (kind == CriteriaToken::End) {
    switch (type) {
      case ValueType::Number:
        kind = CriteriaToken::Number;
        break;
      case ValueType::Date:
        kind = CriteriaToken::Date;
        break;
      case ValueType::Logical:
        kind = CriteriaToken::Logical;
        break;
      case ValueType::Memo:
        kind = CriteriaToken::Memo;
        break;
      default:
        kind = CriteriaToken::Text;
        break;
    }
  }
  writer.U8(static_cast<std::uint8_t>(kind));
  // Asked of value.kind, since kind has been replaced above. An empty number is written as
  // kMissingNumber and an empty date as kEmptyDate, while an empty logical gets the same byte as
  // false.
  const bool empty = value.kind == CriteriaToken::End;
  switch (kind) {
    case CriteriaToken::Field:
      writer.U16(value.field);
      break;
    case CriteriaToken::Number:
      writer.F64(empty ? kMissingNumber : value.number);
      break;
    case CriteriaToken::Date:
      writer.U32(empty ? kEmptyDate : value.date);
      break;
    case CriteriaToken::Logical:
      writer.U8(value.logical ? 1 : 0);
      break;
    default:
      writer.Text(value.text);
      break;
  }
}

}  // namespace

// May change the row: it settles comparedField and can replace the operator. An error that ends
// the check is returned at once; a remembered one comes back only when nothing graver turned up.
RowCheck ValidateCriteriaRow(const CriteriaContext& context, SelectionCondition& row) {
  const Report& report = *context.compile.report;
  const FieldRecord* field = context.compile.fields.FieldByIndex(row.field);
  if (!field) return {CriteriaError::NoField};
  CriteriaError remembered = CriteriaError::None;
  if (const CriteriaError error = CheckNamedField(report, *field, remembered);
      error != CriteriaError::None) {
    return {error};
  }
  if (TakesNoValues(row.op)) return {remembered};

  ValueRead read = ReadRowValues(context, row);
  if (read.check.error != CriteriaError::None) return read.check;
  if (remembered == CriteriaError::None) remembered = read.remembered;
  const std::vector<RowValue>& values = read.values;
  const bool anyEmpty = std::any_of(values.begin(), values.end(), IsEmpty);
  if (!IsRange(row.op) && !IsList(row.op)) {
    if (values.size() > 1) return {CriteriaError::TooManyValues};
    if (anyEmpty) {
      // Being equal to nothing is a test for blank. The row becomes IsBlank, or IsNotBlank for
      // NotEqual, and loses its value text; comparedField records that the row was turned.
      if (row.op == SelectionOperator::Equal || row.op == SelectionOperator::NotEqual) {
        row.op = row.op == SelectionOperator::Equal ? SelectionOperator::IsBlank
                                                    : SelectionOperator::IsNotBlank;
        row.comparedField = kTurnedIntoBlankTest;
        row.valueText.clear();
        return {};
      }
      // An empty pattern is allowed, but an operator such as Greater needs something to compare
      // with.
      if (!IsPatternMatch(row.op)) return {CriteriaError::EmptyValue};
    }
    row.comparedField = values[0].kind == CriteriaToken::Field ? values[0].field : kLiteralValues;
    return {remembered};
  }
  const bool anyField = std::any_of(values.begin(), values.end(), [](const RowValue& value) {
    return value.kind == CriteriaToken::Field;
  });
  const bool anyLiteral = std::any_of(values.begin(), values.end(), [](const RowValue& value) {
    return value.kind != CriteriaToken::Field;
  });
  if (anyField && anyLiteral) return {CriteriaError::FieldsWithLiterals};
  if (IsRange(row.op)) {
    // The order matters: the count makes values[1] exist, and the test for empty bounds ensures
    // that both have a kind to compare by. Equal bounds pass, so 5, 5 is a range, while 10, 5 is
    // reversed.
    if (values.size() != 2) return {CriteriaError::WantsTwoBounds};
    if (anyEmpty) return {CriteriaError::EmptyValue};
    if (CompareBounds(context, values[0], values[1]) > 0) return {CriteriaError::BoundsReversed};
  } else if (values.size() < 2) {
    return {CriteriaError::WantsSeveralValues};
  }
  row.comparedField = kLiteralValues;
  return {remembered};
}

RowsCheck ValidateCriteriaRows(const CriteriaContext& context, std::span<SelectionCondition> rows) {
  RowsCheck kept;
  int depth = 0;
  for (int index = 0; index < std::ssize(rows); ++index) {
    SelectionCondition& row = rows[index];
    const RowCheck check = ValidateCriteriaRow(context, row);
    // These two do not stop the walk. The first is kept with its row, and a graver error in a
    // later row or in the parentheses is returned in its place.
    if (check.error == CriteriaError::SummaryNotAhead ||
        check.error == CriteriaError::OtherLevelTotal) {
      if (kept.error == CriteriaError::None) kept = {check.error, index};
    } else if (check.error != CriteriaError::None) {
      return {check.error, index};
    }
    // Counts the parentheses still open after this row. Rows that open one, do neither and close
    // one give 1, 1, 0. Falling below zero is an error at once, so closing in the first row and
    // opening in the second fails although the sum is zero.
    depth += row.openParentheses - row.closeParentheses;
    if (depth < 0) return {CriteriaError::UnbalancedParentheses, index};
  }
  // Parentheses left open at the end are reported against the first row.
  if (depth != 0) return {CriteriaError::UnbalancedParentheses, 0};
  return kept;
}

// A row is written as its connector, opening parentheses, field, operator, values, end mark and
// closing parentheses, and one zero byte ends the whole code. No rows give an empty string without
// that byte.
SelectionCriteriaCode CompileCriteriaRows(const CriteriaContext& context,
                                          std::span<const SelectionCondition> rows) {
  std::string code;
  if (rows.empty()) return code;
  ByteWriter writer(code);
  bool first = true;
  for (const SelectionCondition& row : rows) {
    if (!first) {
      // The first row's connector is left out, whatever it holds. In later rows anything but And
      // is written as Or.
      writer.U8(static_cast<std::uint8_t>(row.connector == Connector::And ? CriteriaToken::And
                                                                          : CriteriaToken::Or));
    }
    first = false;
    for (int open = 0; open < row.openParentheses; ++open) {
      writer.U8(static_cast<std::uint8_t>(CriteriaToken::Open));
    }
    writer.U8(static_cast<std::uint8_t>(CriteriaToken::Field)).U16(row.field);
    writer.U8(static_cast<std::uint8_t>(row.op));
    if (TakesNoValues(row.op)) {
      // An operator that takes no values still gets one value token, a logical true.
      writer.U8(static_cast<std::uint8_t>(CriteriaToken::Logical)).U8(1);
    } else if (context.compile.fields.FieldByIndex(row.field)) {
      const ValueType type = context.compile.fields[row.field].Type();
      // Looping over a member of the returned object keeps the whole object alive until the loop
      // ends.
      for (const RowValue& value : ReadRowValues(context, row).values) {
        WriteValue(code, value, type);
      }
    }
    writer.U8(static_cast<std::uint8_t>(CriteriaToken::EndOfValues));
    for (int close = 0; close < row.closeParentheses; ++close) {
      writer.U8(static_cast<std::uint8_t>(CriteriaToken::Close));
    }
  }
  writer.U8(0);
  return code;
}

bool ReplaceCriteria(Report& report, SelectionCriteriaCode code) {
  // Compared before the move, which gives the code's contents away. The flag is only set here and
  // never cleared, so an earlier request to rebuild outlives an unchanged selection.
  const bool changed = code != report.criteria;
  report.criteria = std::move(code);
  if (changed) report.rebuildLevelFile = true;
  return changed;
}

int CountCriteriaConditions(std::string_view code) {
  if (code.empty() || code.front() == '\0') return 0;
  // There is one condition more than there are connectors: A and B or C has two connectors and
  // counts as 3.
  int conditions = 1;
  for (std::size_t position = 0; position < code.size() && code[position] != '\0';) {
    // Steps over whole tokens, because a byte inside a value could look like a connector or the
    // closing zero. A size of 0 must end the loop, which would otherwise stay at the same position
    // for ever; the count so far is returned.
    const std::size_t size = CriteriaTokenSize(code, position);
    if (size == 0) break;
    const auto token = static_cast<CriteriaToken>(code[position]);
    conditions += token == CriteriaToken::And || token == CriteriaToken::Or;
    position += size;
  }
  return conditions;
}

std::string FormatCriteriaNumber(double number) {
  // Fixed notation writes no exponent, so 1e21 comes out as a one and 21 zeros. The longest
  // doubles need fewer than 330 characters in this form, so the buffer holds any of them.
  std::array<char, 400> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

}  // namespace zdk
