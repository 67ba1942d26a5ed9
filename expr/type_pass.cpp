/*
 * Works out how a formula's result is to be shown (kind, width, decimals and format) without
 * computing it. The compiled code runs over a stack of descriptors in place of values: operands
 * push what is known of them, operators combine what they pop, and built-in functions go through
 * the handler table. Calls of user functions are walked inside the same loop, with a frame for
 * each open call and the arguments left on the shared stack. Jumps are not followed, so both
 * branches of a condition are typed. When the walk fails, the field gets the defaults of its value
 * type.
 */
#include "expr/type_pass.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>

#include "base/messages.h"
#include "base/text.h"
#include "expr/compile_limits.h"
#include "expr/udf_library.h"

namespace zdk {
namespace {

constexpr int kMaxDigits = 20;
constexpr int kCutDecimals = 2;
constexpr double kTwentyDigits = 1e20;
constexpr int kDateWidth = 8;
constexpr int kMaxDisplayWidth = 254;
constexpr std::size_t kMaxNumberCharacters = 99;

// Negative lengths become 0, so the difference of two widths may be passed in without a check.
int CutText(int length) { return std::clamp(length, 0, static_cast<int>(kMaxTextLength)); }

// The digits before the point of a number literal, as it prints with its decimals.
int LiteralDigits(double value, int decimals) {
  // Larger values would only be cut to this many digits later, and printing them could take
  // hundreds of characters.
  if (value >= kTwentyDigits) return kMaxDigits;
  std::array<char, 128> printed{};
  const int length = std::snprintf(printed.data(), printed.size(), "%0.*f", decimals, value);
  // snprintf returns the length the full text would have had, which may exceed the buffer, so the
  // view is bounded by what was really written.
  std::string_view text(printed.data(), std::min<std::size_t>(length, printed.size() - 1));
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // Leading zeros take no digits: 0.25 becomes ".25" and counts 0 digits before the point. For a
  // text of zeros alone the search finds nothing, and the minimum then removes all of it.
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  int digits = static_cast<int>(std::min(text.find('.'), text.size()));
  // A plain 0 has lost its only digit above and still needs one place.
  if (digits == 0 && decimals == 0) digits = 1;
  return digits + negative;
}

// A text literal read as a number, for the handlers that take a literal's digits.
void ReadLiteralNumber(std::string_view text, TypeDescriptor& descriptor) {
  // Reads as far as the text looks like a number: "-12.5abc" gives 3 digits, the sign included,
  // and 1 decimal. A second point ends the count.
  std::size_t i = 0;
  while (i < text.size() && (IsWhiteSpace(text[i]) || text[i] == '\xB7')) ++i;
  int digits = 0;
  int decimals = 0;
  if (i < text.size() && text[i] == '-') {
    ++digits;
    ++i;
  }
  bool afterPoint = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !afterPoint) {
      afterPoint = true;
    } else if (IsDigit(text[i])) {
      ++(afterPoint ? decimals : digits);
    } else {
      break;
    }
  }
  // A text without digits still counts as one, so that a handler never builds a number of no width
  // from it.
  descriptor.digits = digits == 0 ? 1 : digits;
  descriptor.decimals = decimals;
  const std::string_view number = SkipBlanks(text.substr(0, kMaxNumberCharacters));
  // When the text does not start with a number, from_chars leaves the value as it was.
  std::from_chars(number.data(), number.data() + number.size(), descriptor.value);
}

}  // namespace

TypeDescriptor NumberDescriptor(int digits, int decimals, std::uint16_t format) {
  if (digits == 0 && decimals == 0) digits = 1;
  if (digits + decimals > kMaxDigits) {
    // Decimals are given up before digits. 15 digits with 8 decimals become 15 with 2; 19 with 5
    // become 19 with 2, which is still 21, so the digits drop to 18.
    decimals = std::min(decimals, kCutDecimals);
    if (digits + decimals > kMaxDigits) digits = kMaxDigits - decimals;
  }
  return {.kind = TypeKind::Number,
          .format = format,
          .width = digits + decimals,
          .decimals = decimals,
          .digits = digits};
}

// Width and text length are cut to the same limit but kept apart: the width is for layout, and a
// text length of 0 says that the length is unknown.
TypeDescriptor TextDescriptor(int width, int textLength, std::uint16_t format) {
  return {.kind = TypeKind::Text,
          .format = format,
          .textLength = CutText(textLength),
          .width = CutText(width)};
}

TypeDescriptor DateDescriptor() {
  return {.kind = TypeKind::Date, .format = DisplayFormat::kDate, .width = kDateWidth};
}

TypeDescriptor LogicalDescriptor(int logicalWidth) {
  return {.kind = TypeKind::Logical,
          .format = DisplayFormat::kText,
          .width = logicalWidth,
          .digits = 1};
}

// Lets arithmetic treat a logical as the number 0 or 1. A literal stays a literal, and other kinds
// pass through unchanged.
TypeDescriptor NormalizeLogical(TypeDescriptor descriptor) {
  if (descriptor.kind != TypeKind::Logical) return descriptor;
  return {.kind = TypeKind::Number,
          .literal = descriptor.literal,
          .format = DisplayFormat::kNumber,
          .width = 1,
          .decimals = 0,
          .digits = 1,
          .value = descriptor.value != 0 ? 1.0 : 0.0};
}

std::uint16_t MergeNumberFormat(Opcode op, std::uint16_t left, std::uint16_t right) {
  constexpr int kPlain = DisplayFormat::kNumber & 0xF;
  constexpr int kCurrency = DisplayFormat::kCurrency & 0xF;
  constexpr int kComma = DisplayFormat::kCommaNumber & 0xF;
  // Only the low four bits name the kind of number; the rest of each operand's format plays no
  // part in the merge.
  const int a = left & 0xF;
  const int b = right & 0xF;
  int merged = kPlain;
  switch (op) {
    case Opcode::Plus:
    case Opcode::Minus:
      // Equal kinds stay, and currency wins over the others: currency plus comma gives currency,
      // while comma plus plain gives plain.
      merged = a == b ? a : (a == kCurrency || b == kCurrency) ? kCurrency : kPlain;
      break;
    case Opcode::Divide:
    case Opcode::Power:
      // Currency divided by currency is a ratio and no longer an amount, so it becomes a comma
      // number. Unequal kinds keep the left one.
      merged = a != b ? a : a == kCurrency ? kComma : kPlain;
      break;
    case Opcode::Multiply:
    case Opcode::Percent:
      if (a == b) {
        // Currency times currency is not an amount either and turns plain; only comma times comma
        // keeps its kind. With unequal kinds, currency wins over comma and comma over plain.
        merged = a == kComma ? kComma : kPlain;
      } else {
        merged = (a == kCurrency || b == kCurrency) ? kCurrency
                 : (a == kComma || b == kComma)     ? kComma
                                                    : kPlain;
      }
      break;
    default:
      break;
  }
  return static_cast<std::uint16_t>(0x3000 | merged);
}

namespace {

// Serves a single Run: neither the stack, the frames nor the two overflow flags are reset.
class TypeWalk {
 public:
  TypeWalk(const FormulaScope& scope, const TypeEnvironment& environment)
      : scope_(scope), environment_(environment) {}

  // Nothing when the walk could not finish.
  std::optional<TypeDescriptor> Run(std::string_view code);

 private:
  // Where the caller resumes after its call, and which part of the stack holds the arguments.
  struct Frame {
    std::string_view returnCode;
    std::size_t returnPosition = 0;
    int argumentBase = 0;
    int argumentCount = 0;
  };

  void Push(const TypeDescriptor& descriptor) {
    // Overflow is final. Once it is set, pushes and pops leave the stack alone, and Run gives up
    // before it handles another instruction.
    if (overflow_ || count_ == std::ssize(stack_)) {
      overflow_ = true;
      return;
    }
    stack_[count_++] = descriptor;
  }
  TypeDescriptor Pop() {
    // An empty stack gives a default descriptor rather than an error, so a pop needs no check of
    // its own.
    if (overflow_ || count_ == 0) return {};
    return stack_[--count_];
  }
  void PopArguments(int count) {
    if (!overflow_) count_ = std::max(0, count_ - count);
  }
  // The span looks into the stack itself, so it must be used before the next push overwrites those
  // entries.
  std::span<const TypeDescriptor> Arguments(int count) const {
    count = std::min(count, count_);
    return {stack_.data() + count_ - count, static_cast<std::size_t>(count)};
  }

  bool Arithmetic(Opcode op);
  TypeDescriptor FieldDescriptor(const FieldRecord& field) const;
  // False when the walk must end.
  bool EnterFunction(const Instruction& call, std::string_view& code, InstructionDecoder& decoder);
  TypeDescriptor DefaultFunctionResult(const UdfRecord& udf, bool tooDeep) const;

  const FormulaScope& scope_;
  const TypeEnvironment& environment_;
  std::array<TypeDescriptor, kTypeStackLimit> stack_;
  int count_ = 0;
  bool overflow_ = false;

  std::array<Frame, kMaxUdfFrames> frames_;
  int frameCount_ = 0;
  int frameArguments_ = 0;
  bool frameOverflow_ = false;
};

bool TypeWalk::Arithmetic(Opcode op) {
  // The right operand was pushed last and comes off first.
  const TypeDescriptor right = NormalizeLogical(Pop());
  const TypeDescriptor left = NormalizeLogical(Pop());
  const std::uint16_t format = MergeNumberFormat(op, left.format, right.format);
  switch (op) {
    case Opcode::Plus:
    case Opcode::Minus:
      // A sum can carry into one more digit: 2 digits with 1 decimal plus 1 digit gives 3 with 1.
      // A difference gets no extra place.
      Push(NumberDescriptor(std::max(left.digits, right.digits) + (op == Opcode::Plus),
                            std::max(left.decimals, right.decimals), format));
      return true;
    case Opcode::Divide:
    case Opcode::Power:
      Push(NumberDescriptor(left.digits, left.decimals, format));
      return true;
    default: {
      // Two decimals on either side hold the product at two, so 2 and 4 decimals give 2, while 3
      // and 4 give 4.
      const int decimals = left.decimals == kCutDecimals || right.decimals == kCutDecimals
                               ? kCutDecimals
                               : std::max(left.decimals, right.decimals);
      Push(NumberDescriptor(left.digits + right.digits, decimals, format));
      return true;
    }
  }
}

TypeDescriptor TypeWalk::FieldDescriptor(const FieldRecord& field) const {
  TypeDescriptor descriptor{
      .format = field.displayFormat.word, .width = field.displayWidth, .decimals = field.decimals};
  switch (field.Type()) {
    case ValueType::Number:
      descriptor.kind = TypeKind::Number;
      // The display width covers digits and decimals together, so width 8 with 2 decimals leaves 6
      // digits.
      descriptor.digits = field.displayWidth - field.decimals;
      if (field.displayWidth == 0 && field.decimals == 0) descriptor.digits = 1;
      break;
    case ValueType::Date:
      descriptor.kind = TypeKind::Date;
      break;
    case ValueType::Logical:
      descriptor.kind = TypeKind::Logical;
      break;
    default:
      descriptor.kind = TypeKind::Text;
      break;
  }
  if (field.IsCalculated()) {
    // For a calculated text field this is the length that its own type inference stored, so that
    // field should be inferred before the formulas that use it.
    descriptor.textLength = descriptor.kind == TypeKind::Text ? field.declaredWidth : 0;
  } else if (!field.formula.empty()) {
    descriptor.textLength = 0;
  } else {
    descriptor.textLength = CutText(field.source.columnLength);
  }
  return descriptor;
}

// The result of a call whose body is not walked: because calls went too deep, or because the
// function has no body.
TypeDescriptor TypeWalk::DefaultFunctionResult(const UdfRecord& udf, bool tooDeep) const {
  // Past the depth limit each result takes the smallest shape, and a logical becomes a one-digit
  // number. A function without a body gets a wider guess instead, such as 6 digits for a number.
  switch (udf.valueType) {
    case UdfValueType::Number:
      return NumberDescriptor(tooDeep ? 1 : 6, 0);
    case UdfValueType::Date:
      return DateDescriptor();
    case UdfValueType::Logical:
      if (tooDeep) return NumberDescriptor(1, 0);
      return {.kind = TypeKind::Logical,
              .literal = true,
              .format = DisplayFormat::kText,
              .width = environment_.logicalWidth,
              .digits = 1};
    default:
      return tooDeep ? TextDescriptor(1, 1) : TextDescriptor(10, 0);
  }
}

bool TypeWalk::EnterFunction(const Instruction& call, std::string_view& code,
                             InstructionDecoder& decoder) {
  const UdfRecord* udf = scope_.functions.FindUdfByNumber(call.operand);
  if (!udf) return false;
  const int arguments = std::min(call.argumentCount, count_);
  // Once calls have gone too deep, every later call takes the small default, bodies or not.
  if (frameOverflow_ || frameCount_ == kMaxUdfFrames ||
      frameArguments_ + arguments > kMaxUdfFrameArguments) {
    // Both branches of a condition are walked, so a recursive function would call itself without
    // end; the limit stops that. The flag stays set because a function that calls itself twice
    // would otherwise refill the freed frames again and again, and the number of calls would grow
    // exponentially.
    frameOverflow_ = true;
    PopArguments(arguments);
    Push(DefaultFunctionResult(*udf, true));
    return true;
  }
  if (!udf->HasCode()) {
    PopArguments(arguments);
    Push(DefaultFunctionResult(*udf, false));
    return true;
  }
  // The decoder already stands behind the call, so its position is where the caller goes on. The
  // arguments stay on the stack below whatever the body pushes.
  frames_[frameCount_++] = {.returnCode = code,
                            .returnPosition = decoder.Position(),
                            .argumentBase = count_ - arguments,
                            .argumentCount = arguments};
  frameArguments_ += arguments;
  code = udf->code;
  decoder = InstructionDecoder(code);
  return true;
}

std::optional<TypeDescriptor> TypeWalk::Run(std::string_view code) {
  InstructionDecoder decoder(code);
  while (const std::optional<Instruction> instruction = decoder.Next()) {
    if (overflow_) return std::nullopt;
    using enum Opcode;
    switch (instruction->opcode) {
      case Plus:
      case Minus:
      case Divide:
      case Multiply:
      case Power:
      case Percent:
        Arithmetic(instruction->opcode);
        break;
      case UnaryPlus:
      case UnaryMinus: {
        TypeDescriptor operand = NormalizeLogical(Pop());
        // A negative literal needs a place for its sign: 5 with one digit becomes -5 with digits
        // and width 2. The shape of an operand that is not a literal stays as it is.
        if (instruction->opcode == UnaryMinus && operand.literal) {
          operand.value = -operand.value;
          if (operand.value < 0) {
            ++operand.digits;
            ++operand.width;
          }
        }
        Push(operand);
        break;
      }
      case Number: {
        // The point count is one more than the number of decimals: 3 gives two decimals, and both
        // 1 and 0 give none.
        const int decimals = std::max(instruction->pointCount - 1, 0);
        TypeDescriptor number =
            NumberDescriptor(LiteralDigits(instruction->number, decimals), decimals);
        number.literal = true;
        number.value = instruction->number;
        Push(number);
        break;
      }
      case Field:
      case PreviousField: {
        const FieldRecord* field = scope_.report.fields.FieldByIndex(instruction->operand);
        if (!field) return std::nullopt;
        Push(FieldDescriptor(*field));
        break;
      }
      case Parameter:
      case PreviousParameter: {
        // A parameter outside a function, or beyond the arguments the call passed, ends the walk.
        if (frameCount_ == 0 || instruction->operand >= frames_[frameCount_ - 1].argumentCount) {
          return std::nullopt;
        }
        // Arguments are read in place: with the base at 3, operand 1 is stack entry 4. Reading
        // does not remove them, so a parameter may be used many times.
        const int at = frames_[frameCount_ - 1].argumentBase + instruction->operand;
        Push(at < count_ ? stack_[at] : TypeDescriptor{});
        break;
      }
      case Table:
        // The table's number travels in the value, where a handler can read it.
        Push({.kind = TypeKind::Table,
              .width = 8,
              .value = static_cast<double>(instruction->operand)});
        break;
      case Call: {
        const TypeHandler handler =
            instruction->operand < kBuiltinSlots ? kTypeHandlers[instruction->operand] : nullptr;
        if (!handler) return std::nullopt;
        const int arguments = std::min(instruction->argumentCount, count_);
        // The handler sees the arguments in the stack itself, so they are popped only after it has
        // returned.
        const TypeDescriptor result = handler({Arguments(arguments), environment_});
        PopArguments(arguments);
        Push(result);
        break;
      }
      case UdfCall:
        if (!EnterFunction(*instruction, code, decoder)) return std::nullopt;
        break;
      case True:
      case False:
        Push({.kind = TypeKind::Logical,
              .literal = true,
              .format = DisplayFormat::kText,
              .width = environment_.logicalWidth,
              .digits = 1,
              .value = instruction->opcode == True ? 1.0 : 0.0});
        break;
      case Equal:
      case NotEqual:
      case LessOrEqual:
      case GreaterOrEqual:
      case Less:
      case Greater:
      case And:
      case Or:
      case Contains:
        Pop();
        Pop();
        Push(LogicalDescriptor(environment_.logicalWidth));
        break;
      case Not:
        Pop();
        Push(LogicalDescriptor(environment_.logicalWidth));
        break;
      case Concatenate:
      case TrimConcatenate: {
        const TypeDescriptor right = Pop();
        const TypeDescriptor left = Pop();
        // The lengths add up only when both are known; 5 and unknown give unknown, not 5.
        const bool known = left.textLength != 0 && right.textLength != 0;
        Push(TextDescriptor(left.width + right.width,
                            known ? left.textLength + right.textLength : 0));
        break;
      }
      case String: {
        // An empty literal is given length 1, since a text length of 0 would mean unknown.
        const int length = std::max(static_cast<int>(instruction->text.size()), 1);
        TypeDescriptor text = TextDescriptor(length, length);
        text.literal = true;
        ReadLiteralNumber(instruction->text, text);
        Push(text);
        break;
      }
      case Omitted:
        Push({.kind = TypeKind::Omitted});
        break;
      case DateDifference:
        Pop();
        Pop();
        Push(NumberDescriptor(3, 0));
        break;
      case PlusDays:
      case MinusDays: {
        const TypeDescriptor right = Pop();
        const TypeDescriptor left = Pop();
        // The date may stand on either side of the day count. When the left operand is not a date,
        // the right one is taken.
        Push(left.kind == TypeKind::Date ? left : right);
        break;
      }
      case KeepNull:
      // Nothing is popped here, so the condition and both results are still on the stack when the
      // handler of the joining call merges them.
      case JumpIfFalse:
      case Jump:
        break;
      case EmptyMemo:
        Push(TextDescriptor(1, 1, DisplayFormat::kWrappedText));
        break;
      case Date:
        Push(DateDescriptor());
        break;
      case End: {
        if (frameCount_ == 0) {
          if (overflow_ || count_ == 0) return std::nullopt;
          return Pop();
        }
        // The result is taken off first, then everything down to the frame's base, and then it is
        // pushed back. With base 2, three arguments and one result, the six entries shrink to
        // three: the caller's two and the result.
        const TypeDescriptor result = Pop();
        const Frame frame = frames_[--frameCount_];
        frameArguments_ -= frame.argumentCount;
        PopArguments(count_ - frame.argumentBase);
        Push(result);
        code = frame.returnCode;
        decoder = InstructionDecoder(code, frame.returnPosition);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // The code ran out, or could not be decoded, before its End.
  return std::nullopt;
}

TypeEnvironment EnvironmentOf(const Report& report) {
  const auto firstCode = [](Message message) {
    const std::string_view text = LoadMessageText(message);
    // The message's first character is not shown as text; its code is the width itself, so a byte
    // of value 9 means nine characters. An empty message gives 0.
    return text.empty() ? 0 : static_cast<int>(static_cast<unsigned char>(text[0]));
  };
  const std::string_view name =
      report.job.reportName.empty() ? LoadMessageText(Message::Untitled) : report.job.reportName;
  constexpr int kFunctionFileName = 7;  // the length of "zdk.udf"
  return {.logicalWidth = report.formats.LogicalTextWidth(),
          .dayNameWidth = firstCode(Message::LongestDayName),
          .monthNameWidth = firstCode(Message::LongestMonthName),
          .libraryPathLength = static_cast<int>(report.job.paths.library.size()),
          .functionFileLength =
              static_cast<int>(report.settings.linkDirectory.size()) + kFunctionFileName,
          .reportNameLength = static_cast<int>(name.size())};
}

// How a field is shown when its formula tells nothing.
void SetDefaults(FieldRecord& field, int logicalWidth) {
  // A declared width of 0 marks the text length as unknown.
  field.decimals = 0;
  field.declaredWidth = 0;
  switch (field.Type()) {
    case ValueType::Number:
      field.displayFormat.word = DisplayFormat::kNumber;
      field.displayWidth = 1;
      break;
    case ValueType::Logical:
      field.displayFormat.word = DisplayFormat::kText;
      field.displayWidth = logicalWidth;
      break;
    case ValueType::Date:
      field.displayFormat.word = DisplayFormat::kDate;
      field.displayWidth = kDateWidth;
      break;
    case ValueType::Memo:
      field.displayFormat.word = DisplayFormat::kWrappedText;
      field.displayWidth = kMaxDisplayWidth;
      break;
    case ValueType::Text:
      field.displayFormat.word = DisplayFormat::kText;
      field.displayWidth = kMaxDisplayWidth;
      break;
  }
}

}  // namespace

void InferExpressionType(const FormulaScope& scope, FieldRecord& field) {
  // A field without code, or one that comes from the data source, keeps the type it already has.
  if (field.code.empty() || field.optionWord.Has(OptionBit::FromDataSource)) return;
  const TypeEnvironment environment = EnvironmentOf(scope.report);
  // The walk holds its whole stack and all its frames in fixed arrays, so it is put on the heap to
  // spare the thread's stack.
  const auto walk = std::make_unique<TypeWalk>(scope, environment);
  const std::optional<TypeDescriptor> result = walk->Run(field.code);
  if (!result) {
    SetDefaults(field, environment.logicalWidth);
    return;
  }
  field.displayFormat.word = result->format;
  field.decimals = result->decimals;
  // The display width is forced into 1 to 254, so a result of width 0 still shows one character.
  // The declared width below is not adjusted and stays 0 when the length is unknown.
  field.displayWidth = std::clamp(result->width, 1, kMaxDisplayWidth);
  field.declaredWidth = result->textLength;
}

void InferFieldTypeKeepFormat(const FormulaScope& scope, FieldRecord& field) {
  // The inference overwrites these three together with the declared width. Putting them back
  // leaves the declared width as the only change, even when the inference fell back to the
  // defaults.
  const DisplayFormat format = field.displayFormat;
  const int decimals = field.decimals;
  const int width = field.displayWidth;
  InferExpressionType(scope, field);
  field.displayFormat = format;
  field.decimals = decimals;
  field.displayWidth = width;
}

}  // namespace zdk
