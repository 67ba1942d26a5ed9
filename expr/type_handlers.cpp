// The type handler of each built-in function: from what is known of the arguments, what is known of
// the result.

#include <algorithm>
#include <cmath>

#include "expr/type_pass.h"

namespace zdk {
namespace {

// In the text descriptors below, a text length of 0 means that the length is not known, while the
// width is still an estimate to lay out by.
constexpr int kMemoQueryWidth = 50;
constexpr int kPathTextLength = 260;
constexpr int kReportNameTextLength = 30;

using Call = TypeCall;

// The argument itself, no longer known as a literal.
TypeDescriptor Same(const Call& call, std::size_t index) {
  TypeDescriptor descriptor = call.Argument(index);
  // The result has the argument's shape but not its value. If SQRT(9) stayed a literal,
  // SPACE(SQRT(9)) would be typed as nine blanks.
  descriptor.literal = false;
  return descriptor;
}

// A count of up to three digits, by how many things there are to count.
TypeDescriptor CountOf(int things) {
  // 9 things take one digit, 10 take two, and 100 or more take three, even beyond 999.
  return NumberDescriptor(things < 10 ? 1 : things < 100 ? 2 : 3, 0);
}

// Only a literal's value may be used for a width; for other descriptors the value says nothing
// about the result.
bool IsConstant(const TypeDescriptor& descriptor) { return descriptor.literal; }
int WholeValue(const TypeDescriptor& descriptor) {
  // The clamp keeps the conversion in range, since casting a double that does not fit an int is
  // undefined. The cast drops the fraction, so 2.7 gives 2.
  return static_cast<int>(std::clamp(descriptor.value, -1e9, 1e9));
}
int RoundedValue(const TypeDescriptor& descriptor) {
  // Halves go away from zero, so 2.5 gives 3 where WholeValue gives 2.
  return static_cast<int>(std::lround(std::clamp(descriptor.value, -1e9, 1e9)));
}

TypeDescriptor Date(const Call&) { return DateDescriptor(); }
TypeDescriptor Logical(const Call& call) {
  return LogicalDescriptor(call.environment.logicalWidth);
}
TypeDescriptor DayName(const Call& call) {
  const int width = call.environment.dayNameWidth;
  return TextDescriptor(width, width);
}
TypeDescriptor MonthName(const Call& call) {
  const int width = call.environment.monthNameWidth;
  return TextDescriptor(width, width);
}
template <int digits>
TypeDescriptor Digits(const Call&) {
  return NumberDescriptor(digits, 0);
}
template <int width, int length>
TypeDescriptor FixedText(const Call&) {
  return TextDescriptor(width, length);
}
template <std::size_t index>
TypeDescriptor SameAs(const Call& call) {
  return Same(call, index);
}

TypeDescriptor MinMax(const Call& call) {
  const TypeDescriptor first = NormalizeLogical(call.Argument(0));
  const TypeDescriptor second = NormalizeLogical(call.Argument(1));
  // Digits and decimals are taken separately: 5 digits with 2 decimals against 3 with 4 gives 5
  // with 4, enough for either value. The format is the first argument's.
  return NumberDescriptor(std::max(first.digits, second.digits),
                          std::max(first.decimals, second.decimals), first.format);
}

TypeDescriptor Exponential(const Call& call) {
  const TypeDescriptor value = NormalizeLogical(call.Argument(0));
  return NumberDescriptor(2 * value.digits, value.decimals, value.format);
}

TypeDescriptor Integer(const Call& call) {
  TypeDescriptor value = Same(call, 0);
  // Only the decimal places leave the width: 6 digits with 2 decimals go from width 8 to width 6.
  value.width -= value.decimals;
  value.decimals = 0;
  return value;
}

TypeDescriptor Round(const Call& call) {
  TypeDescriptor value = Same(call, 0);
  const TypeDescriptor places = call.Argument(1);
  if (IsConstant(places)) {
    // A literal count of places sets the decimals in both directions: 6 digits with 2 decimals
    // become width 7 for one place and width 10 for four. A negative count gives no decimals. When
    // the count is not a literal, the argument's own shape stands.
    value.decimals = std::max(WholeValue(places), 0);
    value.width = value.digits + value.decimals;
  }
  return value;
}

TypeDescriptor Value(const Call& call) {
  const TypeDescriptor text = call.Argument(0);
  // The digits of a text literal were counted when it was pushed, so VAL("12.50") gets 2 digits
  // and 2 decimals. Other texts get a fixed guess.
  return IsConstant(text) ? NumberDescriptor(text.digits, text.decimals) : NumberDescriptor(5, 2);
}

TypeDescriptor Absolute(const Call& call) {
  TypeDescriptor value = call.Argument(0);
  if (value.kind == TypeKind::Logical) {
    // Shown without the number format's own settings.
    value = NormalizeLogical(value);
    value.format = 0x0005;
  }
  // The descriptor stays a literal here, unlike in Same, so its value has to follow the function.
  // The digits are left alone: a literal -5 keeps the place counted for its sign.
  if (IsConstant(value)) value.value = std::fabs(value.value);
  return value;
}

TypeDescriptor Choice(const Call& call) {
  const TypeDescriptor first = call.Argument(1);
  const TypeDescriptor second = call.Argument(2);
  // Kind and format come from the second argument, the first of the two results; the third one can
  // only widen them.
  TypeDescriptor result = Same(call, 1);
  if (result.kind == TypeKind::Number) {
    result.digits = std::max(first.digits, second.digits);
    result.decimals = std::max(first.decimals, second.decimals);
    result.width = result.digits + result.decimals;
  } else {
    result.width = std::max(first.width, second.width);
  }
  // One unknown length makes the whole result unknown. The maximum alone would hide the 0 behind
  // the other branch's length.
  const bool known = first.textLength != 0 && second.textLength != 0;
  result.textLength = known ? std::max(first.textLength, second.textLength) : 0;
  return result;
}

TypeDescriptor InList(const Call& call) {
  // The first argument is the value looked for, so a call with 13 arguments has 12 entries and
  // needs two digits.
  return CountOf(static_cast<int>(call.arguments.size()) - 1);
}

TypeDescriptor Case(const Call& call) {
  // Without this test the index of the last argument would wrap around for an empty call.
  if (call.arguments.empty()) return {};
  const std::size_t last = call.arguments.size() - 1;
  TypeDescriptor result = Same(call, last);
  // The results are the third argument and every second one after it, and the default.
  const auto forEachResult = [&](auto&& visit) {
    for (std::size_t i = 2; i < last; i += 2) visit(call.arguments[i]);
    visit(call.arguments[last]);
  };
  // The default, which is the last argument, decides the kind. Logical results count as one-digit
  // numbers.
  if (NormalizeLogical(result).kind == TypeKind::Number) {
    int digits = 0;
    int decimals = 0;
    std::uint16_t format = NormalizeLogical(result).format;
    forEachResult([&](const TypeDescriptor& each) {
      const TypeDescriptor number = NormalizeLogical(each);
      digits = std::max(digits, number.digits);
      decimals = std::max(decimals, number.decimals);
      // Merged as for a sum, so a single currency result makes the whole expression currency.
      format = MergeNumberFormat(Opcode::Plus, format, number.format);
    });
    return NumberDescriptor(digits, decimals, format);
  }
  bool unknown = false;
  forEachResult([&](const TypeDescriptor& each) {
    result.width = std::max(result.width, each.width);
    result.textLength = std::max(result.textLength, each.textLength);
    unknown = unknown || each.textLength == 0;
  });
  if (unknown) result.textLength = 0;
  return result;
}

// A position or a count within the searched text, the second argument, is bounded by that text's
// width.
TypeDescriptor At(const Call& call) { return CountOf(call.Argument(1).width); }
TypeDescriptor Length(const Call& call) { return CountOf(call.Argument(0).width); }
// Words need a separator between them, so a text of width 9 holds at most five one-letter words.
TypeDescriptor WordCount(const Call& call) { return CountOf((call.Argument(0).width + 1) / 2); }

TypeDescriptor Space(const Call& call) {
  const TypeDescriptor count = call.Argument(0);
  if (IsConstant(count)) {
    const int n = std::max(WholeValue(count), 0);
    return TextDescriptor(n, n);
  }
  // A one-digit count can ask for nine blanks at most; for longer counts 20 is an estimate.
  return count.digits == 1 ? TextDescriptor(9, 0) : TextDescriptor(20, 0);
}

TypeDescriptor Substring(const Call& call) {
  const TypeDescriptor text = call.Argument(0);
  const TypeDescriptor start = call.Argument(1);
  const TypeDescriptor length = call.Argument(2);
  // Positions start at 1. For a text of width 20 and a literal start of 5, four characters are
  // skipped and 16 remain when the length is not a literal.
  const int skipped = IsConstant(start) ? WholeValue(start) - 1 : 0;
  int width = IsConstant(length) ? WholeValue(length) : text.width - skipped;
  int textLength = 0;
  if (IsConstant(length)) {
    textLength = WholeValue(length);
  } else if (IsConstant(start) && text.textLength != 0) {
    textLength = text.textLength - skipped;
  }
  // A start beyond the end of the text gives a negative length. It becomes 1 and not 0, which
  // would mean unknown.
  if (textLength < 0) textLength = 1;
  if (width <= 0) width = 1;
  return TextDescriptor(width, textLength);
}

TypeDescriptor NumberText(const Call& call) {
  const TypeDescriptor length = call.Argument(1);
  if (IsConstant(length) && length.value > 0) {
    const int n = WholeValue(length);
    return TextDescriptor(n, n);
  }
  return TextDescriptor(10, 0);
}

TypeDescriptor LeftRight(const Call& call) {
  const TypeDescriptor count = call.Argument(1);
  if (IsConstant(count)) {
    // The count is rounded and held to at least 1, so LEFT(x, 2.5) is typed as three characters.
    const int n = std::max(RoundedValue(count), 1);
    return TextDescriptor(n, n);
  }
  return TextDescriptor(call.Argument(0).width, 0);
}

TypeDescriptor Replicate(const Call& call) {
  const TypeDescriptor text = call.Argument(0);
  const TypeDescriptor count = call.Argument(1);
  if (!IsConstant(count)) return TextDescriptor(20, 0);
  const double times = std::clamp(count.value, 0.0, 1e6);
  // Rounded after the multiplication, so a text of width 2 repeated 1.5 times gets width 3. A
  // negative count gives 0.
  const int width = static_cast<int>(std::lround(times * text.width));
  return TextDescriptor(width, text.textLength != 0 ? width : 0);
}

TypeDescriptor Stuff(const Call& call) {
  const TypeDescriptor text = call.Argument(0);
  const TypeDescriptor inserted = call.Argument(3);
  // The characters that are taken out are not subtracted, so the width is an upper bound: 10 with
  // 4 inserted gives 14.
  const int width = text.width + inserted.width;
  return TextDescriptor(width, text.literal && inserted.literal ? width : 0);
}

TypeDescriptor Replace(const Call& call) { return TextDescriptor(call.Argument(0).width + 1, 0); }

TypeDescriptor SameText(const Call& call) {
  const TypeDescriptor text = call.Argument(0);
  // Built anew so that only the two lengths pass on, without the argument's format or literal
  // digits.
  return TextDescriptor(text.width, text.textLength);
}

TypeDescriptor Transform(const Call& call) {
  const TypeDescriptor value = call.Argument(0);
  const TypeDescriptor picture = call.Argument(1);
  switch (value.kind) {
    case TypeKind::Text: {
      const bool known = value.textLength != 0 && picture.textLength != 0;
      return TextDescriptor(std::max(value.width, picture.width),
                            known ? std::max(value.textLength, picture.textLength) : 0);
    }
    case TypeKind::Number: {
      // A picture of up to 3 characters gives 16, one of 4 to 24 gives 25, and a longer one its
      // own width.
      const int width = picture.width <= 3 ? 16 : picture.width < 25 ? 25 : picture.width;
      return TextDescriptor(width, width);
    }
    default:
      return TextDescriptor(picture.width, picture.width);
  }
}

TypeDescriptor Query(const Call&) {
  return TextDescriptor(kMemoQueryWidth, 0, DisplayFormat::kWrappedText);
}

TypeDescriptor LibraryName(const Call& call) {
  return TextDescriptor(call.environment.libraryPathLength, kPathTextLength);
}
TypeDescriptor FunctionFileName(const Call& call) {
  return TextDescriptor(call.environment.functionFileLength, kPathTextLength);
}
TypeDescriptor ReportName(const Call& call) {
  return TextDescriptor(call.environment.reportNameLength, kReportNameTextLength);
}

}  // namespace

// Indexed by slot number. A slot that is not set below stays null, and a call of it ends the type
// walk, which leaves the field with the defaults for its type.
const std::array<TypeHandler, kBuiltinSlots> kTypeHandlers = [] {
  std::array<TypeHandler, kBuiltinSlots> table{};
  const auto set = [&](std::initializer_list<BuiltinSlot> slots, TypeHandler handler) {
    for (BuiltinSlot slot : slots) table[static_cast<int>(slot)] = handler;
  };
  using enum BuiltinSlot;
  set({DATE, CTOD, NDOW, PDOW}, Date);
  set({CDOW}, DayName);
  set({CMONTH}, MonthName);
  set({DAY, MONTH, MONLEN}, Digits<2>);
  set({DOW, WEEK, QTR, HALF}, Digits<1>);
  set({DTOC}, FixedText<10, 10>);
  set({YEAR, PAGENO}, Digits<4>);
  set({TIME}, FixedText<8, 8>);
  set({ADDDAYS, ADDWKS, ADDMONS, ADDYRS, SUBDAYS, SUBWKS, SUBMONS, SUBYRS}, SameAs<0>);
  set({PAST, FUTURE, OVER, AGED, ISALPHA, ISLOWER, ISUPPER, ERROR, ISNULL, INRANGE, LIKE}, Logical);
  set({DAYSBTWN, WKSBTWN, MONSBTWN, YRSBTWN, ASC, COPY}, Digits<3>);
  set({LOG, SQRT, LOWER, UPPER, TRIM, LTRIM, RTRIM, DQTR, PREVIOUS, VQ, CAPFIRST}, SameAs<0>);
  set({MIN, MAX}, MinMax);
  set({EXP}, Exponential);
  set({INT}, Integer);
  set({ROUND}, Round);
  set({VAL}, Value);
  set({RECNO, VQUNIN}, Digits<5>);
  set({ABS}, Absolute);
  set({MOD}, SameAs<1>);
  set({IIF}, Choice);
  set({INLIST}, InList);
  set({CASE}, Case);
  set({SPELLNUM}, FixedText<45, 0>);
  set({AT, STRSEARCH, STRCOUNT}, At);
  set({LEN, SQLEXP}, Length);
  set({WDCOUNT}, WordCount);
  set({SPACE}, Space);
  set({SUBSTR}, Substring);
  set({CHR}, FixedText<1, 1>);
  set({STR}, NumberText);
  set({LEFT, RIGHT}, LeftRight);
  set({REPLICATE}, Replicate);
  set({STUFF}, Stuff);
  set({STRREP}, Replace);
  set({SOUNDEX}, FixedText<4, 4>);
  set({WORD, FLIP}, SameText);
  set({RIPARAM}, FixedText<15, 0>);
  set({TRANSFORM}, Transform);
  set({QUERY}, Query);
  set({CDLL}, FixedText<10, 0>);
  set({LIBNAME}, LibraryName);
  set({UDFNAME}, FunctionFileName);
  set({REPNAME}, ReportName);
  return table;
}();

}  // namespace zdk
