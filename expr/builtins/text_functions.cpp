// LEN, LOWER, UPPER, SPACE, SUBSTR, TRIM, LTRIM, RTRIM, ASC, CHR, STR, VAL, LEFT, RIGHT,
// REPLICATE, STUFF, ISALPHA, ISLOWER and ISUPPER.

#include <cmath>

#include "base/numbers.h"
#include "expr/builtins/executor_support.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

// Also a limit: with the length omitted, SUBSTR returns no more than this many characters of a
// longer text.
constexpr std::int64_t kDefaultSubstringLength = 1000;
constexpr int kDefaultStrWidth = 10;
constexpr int kStrRoom = 101;          // width and decimals together stay below this
constexpr std::size_t kValRoom = 200;  // VAL reads no further

// Clamps a count of characters to what a text can hold.
std::size_t Count(std::int64_t count, std::size_t most) {
  // Zero and negative counts are caught before the cast, which would turn a negative one into a
  // huge size.
  return count <= 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(count, most));
}

int Len(Evaluation& evaluation) {
  evaluation.stack.PushNumber(static_cast<double>(evaluation.stack.PopText(evaluation.a).size()));
  return kExecuted;
}

// Works in place in evaluation.a, one character for one, so the length does not change. Protected
// blanks are not restored first, unlike in the functions that use PopPlainText.
template <char (*Convert)(char)>
int ChangeCase(Evaluation& evaluation) {
  evaluation.stack.PopText(evaluation.a);
  for (std::size_t i = 0; i < evaluation.a.Size(); ++i) evaluation.a[i] = Convert(evaluation.a[i]);
  evaluation.stack.PushText(evaluation.a.View());
  return kExecuted;
}

int Space(Evaluation& evaluation) {
  // The characters are appended to the underlying string directly, so the count has to be limited
  // here.
  const std::size_t count = Count(evaluation.stack.PopWholeNumber(), kMaxTextLength);
  TextBuffer& text = evaluation.result;
  text.Clear();
  text.Text().append(count, kProtectedBlank);
  evaluation.stack.PushText(text.View());
  return kExecuted;
}

// Positions count from 1: "report" with start 3 and length 2 gives "po". A length beyond the end
// takes what is there.
int Substr(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  const std::int64_t length =
      stack.PopOmittedArgument() ? kDefaultSubstringLength : stack.PopWholeNumber();
  const std::int64_t start = stack.PopWholeNumber();
  std::string_view text = stack.PopText(evaluation.a);
  // Has to precede substr, which throws for a position past the end and would read a negative
  // length as a huge one. A bad range gives an empty text without the error bit.
  if (start < 1 || length < 0 || start > static_cast<std::int64_t>(text.size())) {
    text = {};
  } else {
    text = text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
  }
  stack.PushText(text);
  return kExecuted;
}

// Protected blanks become plain ones before the trimming, so they can be trimmed as well;
// TrimStart does the same.
int TrimEnd(Evaluation& evaluation) {
  evaluation.stack.PushText(TrimTrailing(PopPlainText(evaluation.stack, evaluation.a)));
  return kExecuted;
}

int TrimStart(Evaluation& evaluation) {
  std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  evaluation.stack.PushText(text);
  return kExecuted;
}

int Asc(Evaluation& evaluation) {
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  // The cast to unsigned keeps characters above 127 from giving negative codes. An empty text
  // gives 0.
  evaluation.stack.PushNumber(text.empty() ? 0 : static_cast<unsigned char>(text.front()));
  return kExecuted;
}

int Chr(Evaluation& evaluation) {
  constexpr int kCodes = 256;
  const std::int32_t code = evaluation.stack.PopWholeNumber();
  const char character = static_cast<char>(code);
  // The range is tested on the full code, not on the character, where 256 would have wrapped to 0.
  // Codes outside 1 to 255 give an empty text without the error bit.
  evaluation.stack.PushText(code > 0 && code < kCodes ? std::string_view(&character, 1)
                                                      : std::string_view());
  return kExecuted;
}

// Fits the number into the width, giving up decimals as needed; nothing when the whole part does
// not fit.
std::optional<std::string_view> FormatToWidth(std::span<char> buffer, double x, int width,
                                              int decimals) {
  // Each pass formats the original number again, so rounding never builds on a rounded text.
  // 123.456 in width 5 with 2 decimals is "123.46", one too long; with 1 decimal "123.5" fits.
  for (;;) {
    const std::string_view text = FormatFixed(buffer, x, width, decimals);
    const std::size_t point = text.find('.');
    const std::size_t whole = point == std::string_view::npos ? text.size() : point;
    // The minus sign counts as part of the whole. Once this test is passed with no decimals left,
    // the text fits, so the loop ends.
    if (static_cast<std::size_t>(width) < whole) return std::nullopt;
    if (text.size() <= static_cast<std::size_t>(width)) return text;
    // Dropping a decimal can lengthen the whole part, which is why the loop tests again: 99.96 in
    // width 4 goes from "99.96" to "100.0" and then to " 100".
    decimals = std::max(0, decimals - static_cast<int>(text.size() - width));
  }
}

int Str(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  // The decimals are the last argument and so are popped before the width.
  const std::int32_t decimals = PopOptionalWhole(stack, 0);
  const std::int32_t width = PopOptionalWhole(stack, kDefaultStrWidth);
  const double x = stack.PopNumber();
  std::optional<std::string_view> text;
  // Added in 64 bits, since two large arguments could overflow 32. Negative decimals enter the sum
  // as they are and become 0 only for the formatting.
  if (static_cast<std::int64_t>(width) + decimals < kStrRoom && width >= 0) {
    char buffer[kFixedTextRoom];
    text = FormatToWidth(buffer, x, width, std::max(0, decimals));
    // The text is a view into the local buffer, so it is copied out before that buffer goes out of
    // scope.
    if (text) evaluation.result.Assign(*text);
  }
  if (!text) {
    stack.SetError();
    evaluation.result.Clear();
  }
  stack.PushText(evaluation.result.View());
  return kExecuted;
}

int Val(Evaluation& evaluation) {
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  evaluation.stack.PushNumber(ParseNumber(text.substr(0, kValRoom)));
  return kExecuted;
}

int Left(Evaluation& evaluation) {
  const std::int32_t count = evaluation.stack.PopWholeNumber();
  const std::string_view text = evaluation.stack.PopText(evaluation.a);
  // A negative count gives an empty text, one beyond the length the whole text.
  evaluation.stack.PushText(text.substr(0, Count(count, text.size())));
  return kExecuted;
}

int Right(Evaluation& evaluation) {
  const std::int32_t count = evaluation.stack.PopWholeNumber();
  const std::string_view text = evaluation.stack.PopText(evaluation.a);
  // Count never exceeds the length, so the subtraction cannot wrap around.
  evaluation.stack.PushText(text.substr(text.size() - Count(count, text.size())));
  return kExecuted;
}

int Replicate(Evaluation& evaluation) {
  const std::int32_t count = evaluation.stack.PopWholeNumber();
  const std::string_view text = evaluation.stack.PopText(evaluation.a);
  TextBuffer& result = evaluation.result;
  result.Clear();
  if (!text.empty()) {
    // The condition does the work: the loop ends at the count or as soon as Append returns false,
    // so a huge count does not run on. A zero or negative count gives an empty text.
    for (std::int32_t i = 0; i < count && result.Append(text); ++i) {
    }
  }
  evaluation.stack.PushText(result.View());
  return kExecuted;
}

// The result is cut at the longest text a value can hold.
int Stuff(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  // The two texts go into different buffers because both views are needed until the result is put
  // together.
  const std::string_view insert = stack.PopText(evaluation.b);
  const std::int64_t count = stack.PopWholeNumber();
  const std::int64_t start = stack.PopWholeNumber();
  const std::string_view text = stack.PopText(evaluation.a);
  TextBuffer& result = evaluation.result;
  result.Clear();
  // A start outside the text or a negative count gives an empty result, not the unchanged text,
  // and sets no error bit. The position just past the end is outside too.
  if (start >= 1 && start <= static_cast<std::int64_t>(text.size()) && count >= 0) {
    const std::size_t from = static_cast<std::size_t>(start - 1);
    // Limited to what follows the start; 0 inserts without removing. "abcdef" with start 2, count
    // 3 and "XY" keeps "a", skips "bcd" and gives "aXYef".
    const std::size_t replaced = Count(count, text.size() - from);
    result.Append(text.substr(0, from));
    result.Append(insert);
    result.Append(text.substr(from + replaced));
  }
  stack.PushText(result.View());
  return kExecuted;
}

template <bool (*Test)(char)>
int Classify(Evaluation& evaluation) {
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  // Only the first character decides. The test for empty must come first, as an empty view has no
  // front.
  evaluation.stack.PushNumber(!text.empty() && Test(text.front()) ? 1.0 : 0.0);
  return kExecuted;
}

}  // namespace

void AddTextExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::LEN)] = Len;
  table[SlotOf(BuiltinSlot::LOWER)] = ChangeCase<os::AnsiLower>;
  table[SlotOf(BuiltinSlot::UPPER)] = ChangeCase<os::AnsiUpper>;
  table[SlotOf(BuiltinSlot::SPACE)] = Space;
  table[SlotOf(BuiltinSlot::SUBSTR)] = Substr;
  // TRIM and RTRIM share one executor, so a change to TrimEnd affects both.
  table[SlotOf(BuiltinSlot::TRIM)] = TrimEnd;
  table[SlotOf(BuiltinSlot::RTRIM)] = TrimEnd;
  table[SlotOf(BuiltinSlot::LTRIM)] = TrimStart;
  table[SlotOf(BuiltinSlot::ASC)] = Asc;
  table[SlotOf(BuiltinSlot::CHR)] = Chr;
  table[SlotOf(BuiltinSlot::STR)] = Str;
  table[SlotOf(BuiltinSlot::VAL)] = Val;
  table[SlotOf(BuiltinSlot::LEFT)] = Left;
  table[SlotOf(BuiltinSlot::RIGHT)] = Right;
  table[SlotOf(BuiltinSlot::REPLICATE)] = Replicate;
  table[SlotOf(BuiltinSlot::STUFF)] = Stuff;
  table[SlotOf(BuiltinSlot::ISALPHA)] = Classify<os::IsCharAlpha>;
  table[SlotOf(BuiltinSlot::ISLOWER)] = Classify<os::IsCharLower>;
  table[SlotOf(BuiltinSlot::ISUPPER)] = Classify<os::IsCharUpper>;
}

}  // namespace zdk
