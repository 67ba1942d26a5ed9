/*
 * Compiles prepared text in one pass with an operator-precedence parser. Run takes a token from
 * the scanner, PushToken puts its class on the parse stack and emits the code that loads an
 * operand, and Reduce then applies rules to the top of the stack until none fits. Operators and
 * calls are emitted when they are reduced, so the code comes out in postfix order. The stack holds
 * classes and no values; the rules use them to check operands and to choose opcodes. The first
 * error ends the run, and a full code buffer or parse stack is noted in a flag that Run turns into
 * an error.
 */
#include "expr/compiler.h"

#include <algorithm>
#include <array>
#include <memory>

#include "expr/opcodes.h"
#include "expr/scanner.h"

namespace zdk {
namespace {

// The parse stack holds markers (the operator tokens and the start and end of the text), operand
// classes, and one item for each function call still open.
constexpr std::uint8_t kFunctionGroup = static_cast<std::uint8_t>(Token::Function);
constexpr std::uint8_t kNothing = 0;  // below the bottom of the stack

// A function's group takes five bytes of the stack, every other item one.
constexpr std::size_t kGroupBytes = 5;

// Each token pushes at most two items, so this many always suffice for a prepared text.
constexpr std::size_t kMaxStackItems = 2 * kCompileTextSize + 8;

// Classes remembered of the first arguments of a call, for the rules that compare later ones.
constexpr int kRememberedClasses = 8;

// A higher precedence binds tighter. Opcode End marks a role that the token does not have.
struct OperatorRow {
  std::uint8_t unaryPrecedence = 0;
  std::uint8_t binaryPrecedence = 0;
  Opcode unary = Opcode::End;
  Opcode binary = Opcode::End;
};

// Indexed by token. Precedence 0 is no operator, so every other token ends the operator before it.
constexpr std::array<OperatorRow, kTokenCodes> kOperatorTable = [] {
  // Unary minus, at 7, binds tighter than Power, at 6, so minus two to the power of two is the
  // square of minus two. Not, at 2, waits for a comparison at 3 but is applied before an And at 2.
  std::array<OperatorRow, kTokenCodes> table{};
  const auto set = [&](Token token, OperatorRow row) { table[static_cast<int>(token)] = row; };
  set(Token::Plus, {7, 4, Opcode::UnaryPlus, Opcode::Plus});
  set(Token::Minus, {7, 4, Opcode::UnaryMinus, Opcode::Minus});
  set(Token::Divide, {0, 5, Opcode::End, Opcode::Divide});
  set(Token::Multiply, {0, 5, Opcode::End, Opcode::Multiply});
  set(Token::Power, {0, 6, Opcode::End, Opcode::Power});
  set(Token::Percent, {0, 5, Opcode::End, Opcode::Percent});
  set(Token::Equal, {0, 3, Opcode::End, Opcode::Equal});
  set(Token::NotEqual, {0, 3, Opcode::End, Opcode::NotEqual});
  set(Token::LessOrEqual, {0, 3, Opcode::End, Opcode::LessOrEqual});
  set(Token::GreaterOrEqual, {0, 3, Opcode::End, Opcode::GreaterOrEqual});
  set(Token::Less, {0, 3, Opcode::End, Opcode::Less});
  set(Token::Greater, {0, 3, Opcode::End, Opcode::Greater});
  set(Token::And, {0, 2, Opcode::End, Opcode::And});
  set(Token::Or, {0, 1, Opcode::End, Opcode::Or});
  set(Token::Not, {2, 0, Opcode::Not, Opcode::End});
  set(Token::Contains, {0, 5, Opcode::End, Opcode::Contains});
  return table;
}();

// Codes outside the token table give an empty row, whose precedence 0 lets an operator before them
// be reduced.
const OperatorRow& OperatorOf(std::uint8_t code) {
  static constexpr OperatorRow kNone{};
  return code < kTokenCodes ? kOperatorTable[code] : kNone;
}

constexpr std::uint8_t Code(Token token) { return static_cast<std::uint8_t>(token); }
constexpr std::uint8_t Code(OperandClass operand) { return static_cast<std::uint8_t>(operand); }
// The mask drops the flag bits, so a logical counts as a number and an empty literal as a text
// wherever masked classes are compared. That is why IsOperand lists neither of them.
constexpr std::uint8_t Masked(std::uint8_t code) { return code & kClassMask; }

constexpr bool IsOperand(std::uint8_t code) {
  switch (Masked(code)) {
    case Code(OperandClass::Number):
    case Code(OperandClass::Text):
    case Code(OperandClass::Date):
    case Code(OperandClass::Memo):
    case Code(OperandClass::Query):
    case Code(OperandClass::Table):
    case Code(OperandClass::Omitted):
      return true;
    default:
      return false;
  }
}

enum class MemoAllowed : bool { No, Yes };

// A value that a whole formula, or a parenthesis, may give: a table reference or an omitted
// argument is none, and a parenthesis does not take a memo.
constexpr bool IsValueClass(std::uint8_t code, MemoAllowed memo) {
  switch (Masked(code)) {
    case Code(OperandClass::Number):
    case Code(OperandClass::Text):
    case Code(OperandClass::Date):
    case Code(OperandClass::Query):
      return true;
    case Code(OperandClass::Memo):
      return memo == MemoAllowed::Yes;
    default:
      return false;
  }
}

// Of a function's result type: the result is logical.
constexpr std::uint8_t kLogicalTypeBit = 0x40;

// Of a text class: the text is an empty literal.
constexpr std::uint8_t kEmptyLiteralBit = 0x40;

// This relies on the comparison opcodes being numbered together, with Equal first and Greater
// last.
constexpr bool IsComparison(Opcode op) { return op >= Opcode::Equal && op <= Opcode::Greater; }

struct StackItem {
  std::uint8_t code = kNothing;

  // Of a function group.
  std::uint8_t lastClass = 0;
  // Arguments read so far, the current one included while it is checked. CompleteCall raises it to
  // the declared count.
  int count = 0;
  int function = 0;  // a built-in slot, or the negated user-function number
  std::array<std::uint8_t, kRememberedClasses> firstClasses{};
};

// None means that the rule does not fit the stack. Applied means that the stack changed, so the
// rules are tried again from the first.
enum class Step { None, Applied, Accepted, Failed };

// The declared kind of argument `n`, counted from 1. A list too short for it takes anything but a
// table, so that a damaged list cannot be read past its end.
std::uint8_t KindAt(ArgumentTypeList arguments, std::size_t n) {
  // Entry 0 of the list is the count byte, so argument n stands at index n.
  return n < arguments.size() ? arguments[n] : static_cast<std::uint8_t>(ArgumentKind::Any);
}

// A called function as the argument rules see it.
struct Callee {
  ArgumentTypeList arguments;
  std::uint8_t resultType = 0;
  bool isUdf = false;
  // A user function keeps -1, so the tests for IIF, CASE and INLIST do not take it for one of
  // them.
  int slot = -1;  // of a built-in
};

// Members are built in the order of declaration, and that order matters: names_ is given
// output_.growth, and scanner_ is given names_.
class Compiler {
 public:
  Compiler(const CompileContext& context, const PreparedText& text, CompiledCode& code)
      : context_(context),
        names_(context, output_.growth),
        scanner_(text, context, names_),
        code_(code) {
    code_.clear();
    code_.reserve(kCodeBufferSize);
  }

  CompilerOutput Run();

 private:
  // The stack, from the top: At(0) is the top item.
  StackItem& At(int depth) {
    // A depth below the bottom gives a blank item, so the rules can look at fixed depths without
    // checking the height. It is cleared on each call, so nothing written to it lingers.
    nothing_ = {};
    return depth < count_ ? stack_[count_ - 1 - depth] : nothing_;
  }
  std::uint8_t CodeAt(int depth) { return At(depth).code; }
  void Push(StackItem item);
  void Push(std::uint8_t code) { Push(StackItem{.code = code}); }
  void Pop(int items);

  // Each emits one instruction unless the code is full.
  bool Room(std::size_t size);
  void Emit(Opcode op);
  void EmitWithOperand(Opcode op, int operand);

  bool PushToken(const ScannedToken& token);
  Step Reduce();
  Step Accept();
  Step Argument();
  Step Call();
  Step Parenthesis();
  Step Binary();
  Step Unary();
  Step EndCheck();

  Callee CalleeOf(const StackItem& group) const;
  CompileError CheckArgument(StackItem& group, std::uint8_t& operand, bool last);
  CompileError CheckFixedArgument(StackItem& group, std::uint8_t& operand, std::uint8_t kind);
  std::optional<std::uint8_t> MatchKind(const StackItem& group, std::uint8_t operand,
                                        std::uint8_t kind);
  CompileError CompleteCall(StackItem& group, std::uint8_t operand, const Callee& callee);
  std::uint8_t ResultClass(const StackItem& group, const Callee& callee) const;

  Step Fail(CompileError error);

  const CompileContext& context_;
  CompilerOutput output_;
  NameLookup names_;
  Scanner scanner_;
  CompiledCode& code_;

  std::array<StackItem, kMaxStackItems> stack_;
  int count_ = 0;
  StackItem nothing_;
  std::size_t stackBytes_ = 0;
  bool codeFull_ = false;
  bool stackFull_ = false;

  // CheckFixedArgument and MatchKind go back to this place to inspect or replace the instruction
  // that loaded the argument.
  std::size_t lastOpcode_ = 0;  // where the instruction emitted last begins
  std::size_t tokenStart_ = 0;
  std::size_t previousTokenStart_ = 0;

  struct IifJumps {
    std::size_t ifFalse = 0;  // the distances of the two jumps of one IIF call
    std::size_t toEnd = 0;
  };
  // The depth runs from 0 to kMaxIifDepth inclusive, hence one entry more than the limit.
  std::array<IifJumps, kMaxIifDepth + 1> iifJumps_{};
  int iifDepth_ = -1;
};

void Compiler::Push(StackItem item) {
  const std::size_t bytes = item.code == kFunctionGroup ? kGroupBytes : 1;
  // Overflow is just noted here. The item is dropped, and Run stops before another rule can work
  // on the incomplete stack.
  if (count_ == std::ssize(stack_) || stackBytes_ + bytes > kParseStackSize) {
    stackFull_ = true;
    return;
  }
  stack_[count_++] = item;
  stackBytes_ += bytes;
}

void Compiler::Pop(int items) {
  for (; items > 0 && count_ > 0; --items) {
    stackBytes_ -= stack_[--count_].code == kFunctionGroup ? kGroupBytes : 1;
  }
}

bool Compiler::Room(std::size_t size) {
  if (codeFull_ || code_.size() + size > kCodeBufferSize) {
    // Once set, the flag stays set. Otherwise a shorter instruction could still fit after a longer
    // one was left out, and the code would have a gap.
    codeFull_ = true;
    return false;
  }
  lastOpcode_ = code_.size();
  return true;
}

void Compiler::Emit(Opcode op) {
  if (Room(1)) CodeWriter(code_).Op(op);
}

void Compiler::EmitWithOperand(Opcode op, int operand) {
  if (Room(FixedInstructionSize(op))) CodeWriter(code_).WithOperand(op, operand);
}

Step Compiler::Fail(CompileError error) {
  // These are found only once the token after the fault has been read.
  const bool atPreviousToken =
      error == CompileError::TooManyArguments || error == CompileError::ArgumentKind ||
      error == CompileError::CaseArguments || error == CompileError::FieldRequired;
  output_.error = error;
  output_.position = static_cast<int>(atPreviousToken ? previousTokenStart_ : tokenStart_);
  return Step::Failed;
}

// For 1+2*3, the '*' arrives while Plus is waiting; 4 is less than 5, so nothing is reduced. The
// end of the text then reduces Multiply first and Plus next, and the code reads 1, 2, 3, Multiply,
// Plus.
CompilerOutput Compiler::Run() {
  Push(Code(Token::StartOfText));
  for (;;) {
    const ScannedToken token = scanner_.Next();
    previousTokenStart_ = tokenStart_;
    tokenStart_ = token.start;
    Step step = PushToken(token) ? Step::Applied : Step::Failed;
    // One token can complete several operators or calls, so the rules run until none applies.
    while (step == Step::Applied) {
      if (codeFull_ || stackFull_) break;
      step = Reduce();
    }
    // This test comes before the one for Accepted, so a formula whose final End instruction did
    // not fit is refused too.
    if (codeFull_ || stackFull_) {
      Fail(codeFull_ ? CompileError::CodeTooLong : CompileError::TooComplex);
      break;
    }
    if (step == Step::Failed || step == Step::Accepted) break;
  }
  if (output_.error != CompileError::None) output_.growth = {};
  return output_;
}

bool Compiler::PushToken(const ScannedToken& token) {
  switch (token.token) {
    case Token::EndOfText:
      Push(Code(Token::EndOfText));
      return true;
    case Token::Error:
      Fail(CompileError::UnknownWord);
      return false;
    case Token::AmbiguousField:
      Fail(CompileError::AmbiguousField);
      return false;
    case Token::Number:
      Push(Code(OperandClass::Number));
      if (Room(FixedInstructionSize(Opcode::Number))) {
        CodeWriter(code_).Number(token.number, token.pointCount);
      }
      return true;
    case Token::Function:
      // Nothing is emitted yet: the Call instruction has to follow the code of the arguments, so
      // it waits for the closing parenthesis.
      Push(StackItem{.code = kFunctionGroup, .function = token.value});
      if (token.value == static_cast<int>(BuiltinSlot::QUERY)) {
        output_.queryPosition = static_cast<int>(token.start);
      }
      return true;
    case Token::Field: {
      const FieldRecord& field = context_.fields[token.value];
      if (field.optionWord.Has(OptionBit::DescribesCriteria)) {
        Fail(CompileError::UsesQueryField);
        return false;
      }
      if (field.optionWord.Has(OptionBit::Placeholder)) {
        Fail(CompileError::UsesPlaceholder);
        return false;
      }
      const TypeWord type = field.typeWord;
      // A field with none of these bits is text. For the owner of the formula, this reads the type
      // that the current trial has set.
      Push(Code(type.Has(TypeBit::Number)    ? OperandClass::Number
                : type.Has(TypeBit::Logical) ? OperandClass::Logical
                : type.Has(TypeBit::Memo)    ? OperandClass::Memo
                : type.Has(TypeBit::Date)    ? OperandClass::Date
                                             : OperandClass::Text));
      EmitWithOperand(Opcode::Field, token.value);
      return true;
    }
    case Token::Table:
      Push(Code(OperandClass::Table));
      EmitWithOperand(Opcode::Table, token.value);
      return true;
    case Token::True:
    case Token::False:
      Push(Code(OperandClass::Logical));
      Emit(token.token == Token::True ? Opcode::True : Opcode::False);
      return true;
    case Token::Text:
      // An empty literal has its own class because MatchKind may later turn it into an empty memo.
      Push(Code(token.text.empty() ? OperandClass::EmptyText : OperandClass::Text));
      if (Room(FixedInstructionSize(Opcode::String) + token.text.size() + 1)) {
        CodeWriter(code_).String(token.text);
      }
      return true;
    case Token::Date:
      if (token.date == kInvalidDate) {
        Fail(CompileError::BadDate);
        return false;
      }
      Push(Code(OperandClass::Date));
      if (Room(FixedInstructionSize(Opcode::Date))) CodeWriter(code_).Date(token.date);
      return true;
    default: {
      const std::uint8_t top = CodeAt(0);
      // Nothing stands between this comma or parenthesis and the opening before it, so an omitted
      // argument is put in. A call with empty parentheses therefore has one argument, an omitted
      // one. This is the case where one token pushes two items.
      if ((token.token == Token::Comma || token.token == Token::Close) &&
          (top == Code(Token::Open) || top == Code(Token::Comma))) {
        Push(Code(OperandClass::Omitted));
        Emit(Opcode::Omitted);
      }
      Push(Code(token.token));
      return true;
    }
  }
}

Step Compiler::Reduce() {
  // The first rule that fits wins. EndCheck must stay last, because it fails on every end of text
  // it sees, and operators still waiting there have to be reduced first.
  for (Step (Compiler::*rule)() :
       {&Compiler::Accept, &Compiler::Argument, &Compiler::Call, &Compiler::Parenthesis,
        &Compiler::Binary, &Compiler::Unary, &Compiler::EndCheck}) {
    const Step step = (this->*rule)();
    if (step != Step::None) return step;
  }
  return Step::None;
}

// Fits when the stack is down to the start marker, one value and the end marker. A lone table
// reference is no value, so it falls through to EndCheck and becomes a syntax error.
Step Compiler::Accept() {
  if (CodeAt(0) != Code(Token::EndOfText) || CodeAt(2) != Code(Token::StartOfText)) {
    return Step::None;
  }
  const std::uint8_t operand = CodeAt(1);
  if (!IsValueClass(operand, MemoAllowed::Yes)) return Step::None;
  Emit(Opcode::End);
  output_.resultClass = static_cast<OperandClass>(operand);
  return Step::Accepted;
}

Callee Compiler::CalleeOf(const StackItem& group) const {
  if (IsUdfNumber(group.function)) {
    const UdfRecord* udf = context_.functions.FindUdfByNumber(-group.function);
    // The empty argument list makes CheckArgument answer FunctionNotReady.
    if (!udf) return {.isUdf = true};
    return {.arguments = udf->ArgumentList(),
            .resultType = static_cast<std::uint8_t>(udf->valueType),
            .isUdf = true};
  }
  const BuiltinFunction& row = kBuiltinFunctions[group.function];
  return {.arguments = row.arguments,
          .resultType = static_cast<std::uint8_t>(row.result),
          .slot = group.function};
}

// Handles an argument followed by a comma. From the top, the stack holds the comma, the argument,
// the opening parenthesis and the function's group.
Step Compiler::Argument() {
  if (CodeAt(0) != Code(Token::Comma) || !IsOperand(CodeAt(1)) || CodeAt(2) != Code(Token::Open) ||
      CodeAt(3) != kFunctionGroup) {
    return Step::None;
  }
  StackItem& group = At(3);
  std::uint8_t operand = CodeAt(1);
  ++group.count;
  if (const CompileError error = CheckArgument(group, operand, false);
      error != CompileError::None) {
    return Fail(error);
  }
  // This must follow the check, which compares the argument with the class of the one before. The
  // check may also have changed the class to memo.
  group.lastClass = operand;
  // The group and its parenthesis stay, so the next argument ends up at the same depth, and the
  // reference to the group stays valid.
  Pop(2);

  const Callee callee = CalleeOf(group);
  if (callee.slot == static_cast<int>(BuiltinSlot::INLIST) ||
      callee.slot == static_cast<int>(BuiltinSlot::CASE)) {
    Emit(Opcode::KeepNull);
  } else if (callee.slot == static_cast<int>(BuiltinSlot::IIF)) {
    // IIF is laid out as condition, JumpIfFalse, first value, Jump, second value, Call, so the
    // jumps pass over the value that was not chosen. The level is opened after the condition, so
    // an IIF inside the condition has already closed its own.
    if (group.count == 1) {
      if (++iifDepth_ > kMaxIifDepth) return Fail(CompileError::IifTooDeep);
      if (Room(FixedInstructionSize(Opcode::JumpIfFalse))) {
        iifJumps_[iifDepth_].ifFalse = CodeWriter(code_).Jump(Opcode::JumpIfFalse);
      }
    } else if (group.count == 2 && iifDepth_ >= 0) {
      if (Room(FixedInstructionSize(Opcode::Jump))) {
        IifJumps& jumps = iifJumps_[iifDepth_];
        CodeWriter writer(code_);
        jumps.toEnd = writer.Jump(Opcode::Jump);
        // The patch comes after the Jump is written, so that a false condition lands behind it, at
        // the start of the third argument.
        writer.PatchJump(jumps.ifFalse, code_.size());
      }
    }
  }
  return Step::Applied;
}

// Handles the last argument and the closing parenthesis, then replaces the whole call on the stack
// with the class of its result.
Step Compiler::Call() {
  if (CodeAt(0) != Code(Token::Close) || !IsOperand(CodeAt(1)) || CodeAt(2) != Code(Token::Open) ||
      CodeAt(3) != kFunctionGroup) {
    return Step::None;
  }
  StackItem& group = At(3);
  std::uint8_t operand = CodeAt(1);
  ++group.count;
  const Callee callee = CalleeOf(group);
  if (CompileError error = CheckArgument(group, operand, true); error != CompileError::None) {
    return Fail(error);
  }
  group.lastClass = operand;
  if (CompileError error = CompleteCall(group, operand, callee); error != CompileError::None) {
    return Fail(error);
  }

  if (callee.slot == static_cast<int>(BuiltinSlot::INLIST) ||
      callee.slot == static_cast<int>(BuiltinSlot::CASE)) {
    Emit(Opcode::KeepNull);
  } else if (callee.slot == static_cast<int>(BuiltinSlot::IIF) && iifDepth_ >= 0) {
    // The target is the Call instruction emitted below, so both branches go on to the call.
    if (!codeFull_) CodeWriter(code_).PatchJump(iifJumps_[iifDepth_].toEnd, code_.size());
    --iifDepth_;
  }
  // The group lives in the stack, so its result class and count have to be read before the items
  // are popped.
  const std::uint8_t result = ResultClass(group, callee);
  const int number = callee.isUdf ? -group.function : group.function;
  if (Room(FixedInstructionSize(Opcode::Call))) {
    CodeWriter(code_).Call(callee.isUdf ? Opcode::UdfCall : Opcode::Call, number,
                           result == Code(OperandClass::Logical), group.count);
  }
  Pop(4);
  Push(result);
  return Step::Applied;
}

std::uint8_t Compiler::ResultClass(const StackItem& group, const Callee& callee) const {
  switch (callee.resultType) {
    case static_cast<std::uint8_t>(BuiltinResult::Text):
      return Code(OperandClass::Text);
    case static_cast<std::uint8_t>(BuiltinResult::Date):
      return Code(OperandClass::Date);
    case static_cast<std::uint8_t>(BuiltinResult::NoValue):
      return Code(OperandClass::Query);
    // The last argument decides the class: the third one for a function of three, or the default
    // result for one with its own argument rule.
    case static_cast<std::uint8_t>(BuiltinResult::SameAsArgument):
      // A computed text is never an empty literal.
      return group.lastClass & ~kEmptyLiteralBit;
    case static_cast<std::uint8_t>(UdfValueType::Memo):
      return Code(OperandClass::Memo);
    default:
      return callee.resultType & kLogicalTypeBit ? Code(OperandClass::Logical)
                                                 : Code(OperandClass::Number);
  }
}

// The count byte selects one of three rules: the function's own pairing of arguments, groups that
// repeat without a fixed end, or a fixed number of arguments.
CompileError Compiler::CheckArgument(StackItem& group, std::uint8_t& operand, bool last) {
  const Callee callee = CalleeOf(group);
  if (callee.arguments.empty()) return CompileError::FunctionNotReady;
  const int n = group.count;
  const std::uint8_t countByte = callee.arguments[0];
  const std::uint8_t masked = Masked(operand);

  if (countByte == kOwnArgumentRule) {
    if (masked == Code(OperandClass::Table)) return CompileError::ArgumentKind;
    if (masked == Code(OperandClass::Omitted)) return CompileError::ArgumentMissing;
    if (last) return CompileError::None;  // the default result: see CompleteCall
    if (masked == Code(OperandClass::Memo) && (n == 1 || n % 2 == 0)) {
      return CompileError::ArgumentKind;
    }
    // Argument 1 is the value looked up, even ones are compared with it, and odd ones from 3 on
    // are results. With arguments x, 1, 'a', 2, 'b', 'c', where x is a number, 1 and 2 must be
    // numbers like x, and 'b' must be text like 'a'. The sixth comes in as the last one and is
    // checked by CompleteCall.
    if (n == 1) group.firstClasses[0] = masked;
    if (n == 3) group.firstClasses[1] = masked;
    if ((n % 2 == 0 && masked != group.firstClasses[0]) ||
        (n >= 5 && n % 2 == 1 && masked != group.firstClasses[1])) {
      return CompileError::ArgumentKind;
    }
    return CompileError::None;
  }

  if (countByte & kOptionalArgument) {
    // A count byte of 254 means groups of two. Argument 3 then has position 0 again and is checked
    // against the kind of argument 1.
    const int groupSize = 256 - countByte;
    const int position = (n - 1) % groupSize;
    // A list shorter than the group is used over again, and the max keeps the divisor from being
    // 0.
    const std::uint8_t kind = KindAt(
        callee.arguments, 1 + position % std::max<std::size_t>(callee.arguments.size() - 1, 1));
    if (masked == Code(OperandClass::Omitted)) return CompileError::ArgumentMissing;
    if (!MatchKind(group, operand, kind)) return CompileError::ArgumentKind;
    if (position < kRememberedClasses) {
      // The first group fixes the classes. In later groups a Comparable argument must have the
      // class found at the same position in the first.
      if (n <= groupSize) {
        group.firstClasses[position] = masked;
      } else if ((kind & kArgumentKindMask) ==
                     static_cast<std::uint8_t>(ArgumentKind::Comparable) &&
                 masked != group.firstClasses[position]) {
        return CompileError::ArgumentKind;
      }
    }
    return CompileError::None;
  }

  if (n > countByte) return CompileError::TooManyArguments;
  return CheckFixedArgument(group, operand, KindAt(callee.arguments, n));
}

// May replace the operand's class, rewrite the instruction that loaded it, and mark the field it
// names.
CompileError Compiler::CheckFixedArgument(StackItem& group, std::uint8_t& operand,
                                          std::uint8_t kind) {
  const auto plainKind = static_cast<ArgumentKind>(kind & kArgumentKindMask);
  if (Masked(operand) == Code(OperandClass::Omitted)) {
    // A function without arguments is called with one omitted marker.
    if (plainKind == ArgumentKind::None || (kind & kOptionalArgument)) return CompileError::None;
    return CompileError::ArgumentMissing;
  }
  if (plainKind == ArgumentKind::None) return CompileError::TooManyArguments;
  const std::optional<std::uint8_t> matched = MatchKind(group, operand, kind);
  if (!matched) return CompileError::ArgumentKind;
  operand = *matched;

  if ((kind & kKeepsPreviousArgument) || plainKind == ArgumentKind::Field) {
    // The argument must be a bare field, so its last instruction has to be Field. A sum such as x
    // + 1 ends in Plus and is refused; a field in parentheses passes, because parentheses emit
    // nothing.
    InstructionDecoder decoder(code_, lastOpcode_);
    const std::optional<Instruction> instruction = decoder.Next();
    if (!instruction || instruction->opcode != Opcode::Field) return CompileError::FieldRequired;
    if (plainKind == ArgumentKind::Field)
      code_[lastOpcode_] = static_cast<char>(Opcode::PreviousField);
    // The function reads the value that the field had for the record before.
    context_.fields[instruction->operand].typeWord.Set(TypeBit::KeepsPrevious);
  }
  return CompileError::None;
}

// Gives the class that the argument has from here on, or nothing when the kind does not accept it.
std::optional<std::uint8_t> Compiler::MatchKind(const StackItem& group, std::uint8_t operand,
                                                std::uint8_t kind) {
  const std::uint8_t masked = Masked(operand);
  const auto is = [&](OperandClass wanted) { return masked == Code(wanted); };
  bool fits = true;
  switch (static_cast<ArgumentKind>(kind & kArgumentKindMask)) {
    case ArgumentKind::Number:
      fits = is(OperandClass::Number);
      break;
    case ArgumentKind::Text:
      fits = is(OperandClass::Text);
      break;
    case ArgumentKind::Date:
      fits = is(OperandClass::Date);
      break;
    case ArgumentKind::Table:
      fits = is(OperandClass::Table);
      break;
    case ArgumentKind::Comparable:
      fits = !is(OperandClass::Memo) && !is(OperandClass::Table);
      break;
    case ArgumentKind::Any:
      fits = !is(OperandClass::Table);
      break;
    case ArgumentKind::Pattern:
      fits = is(OperandClass::Text) || is(OperandClass::Memo);
      break;
    case ArgumentKind::SameAsPrevious:
      // An empty literal given for a memo is an empty memo.
      if (operand == Code(OperandClass::EmptyText) &&
          Masked(group.lastClass) == Code(OperandClass::Memo)) {
        // The instruction that loaded the literal is cut off the end of the code, and EmptyMemo
        // takes its place.
        code_.resize(lastOpcode_);
        code_.push_back(static_cast<char>(Opcode::EmptyMemo));
        return Code(OperandClass::Memo);
      }
      fits = masked == Masked(group.lastClass);
      break;
    default:
      // Declared kinds outside the enum end up here. One with the code of NoValue takes just the
      // result of a QUERY call.
      if ((kind & kArgumentKindMask) == static_cast<std::uint8_t>(BuiltinResult::NoValue)) {
        fits = is(OperandClass::Query);
      }
      break;
  }
  if (!fits) return std::nullopt;
  return operand;
}

// Checks what can be judged only once the number of arguments is known, and fills in optional ones
// that were left off the end.
CompileError Compiler::CompleteCall(StackItem& group, std::uint8_t operand, const Callee& callee) {
  const std::uint8_t countByte = callee.arguments[0];
  const int n = group.count;
  if (countByte == kOwnArgumentRule) {
    // The smallest valid call has four arguments: the value, one pair and the default. Further
    // pairs keep the count even.
    if (n % 2 != 0 || n < 4) return CompileError::CaseArguments;
    if (Masked(operand) != group.firstClasses[1]) return CompileError::ArgumentKind;
    return CompileError::None;
  }
  if (countByte & kOptionalArgument) {
    const int groupSize = 256 - countByte;
    // The last group must be complete. In groups of two, four arguments pass because 3 % 2 is 1,
    // while three fail because 2 % 2 is 0.
    if ((n - 1) % groupSize != groupSize - 1 || Masked(operand) == Code(OperandClass::Omitted)) {
      return CompileError::ArgumentMissing;
    }
    return CompileError::None;
  }
  if (n > countByte) return CompileError::TooManyArguments;
  for (int missing = n + 1; missing <= countByte; ++missing) {
    if (!(KindAt(callee.arguments, missing) & kOptionalArgument)) {
      return CompileError::ArgumentMissing;
    }
    // One Omitted is emitted for each optional argument left off, so the code supplies as many as
    // the Call instruction states. One argument given to a function of three adds two of them, and
    // the count becomes 3.
    Emit(Opcode::Omitted);
  }
  group.count = countByte;
  return CompileError::None;
}

// Emits nothing, because the order of the code already expresses the grouping. A parenthesis that
// belongs to a function is left to Call.
Step Compiler::Parenthesis() {
  if (CodeAt(0) != Code(Token::Close) || CodeAt(2) != Code(Token::Open) ||
      CodeAt(3) == kFunctionGroup) {
    return Step::None;
  }
  const std::uint8_t operand = CodeAt(1);
  if (!IsValueClass(operand, MemoAllowed::No)) return Step::None;
  Pop(3);
  Push(operand);
  return Step::Applied;
}

// Reduces left operand, operator and right operand once the token after them is known, since that
// token may bind the right operand more tightly.
Step Compiler::Binary() {
  if (IsOperand(CodeAt(0)) || !IsOperand(CodeAt(1)) || IsOperand(CodeAt(2)) ||
      !IsOperand(CodeAt(3))) {
    return Step::None;
  }
  const OperatorRow& row = OperatorOf(CodeAt(2));
  // Equal precedence reduces, so operators group from the left: 8 - 3 - 2 is (8 - 3) - 2, which is
  // 3. Power groups from the left as well.
  if (row.binaryPrecedence == 0 || row.binaryPrecedence < OperatorOf(CodeAt(0)).binaryPrecedence) {
    return Step::None;
  }
  const std::uint8_t left = CodeAt(3);
  const std::uint8_t right = CodeAt(1);
  const std::uint8_t l = Masked(left);
  const std::uint8_t r = Masked(right);
  constexpr std::uint8_t kNumber = Code(OperandClass::Number);
  constexpr std::uint8_t kText = Code(OperandClass::Text);
  constexpr std::uint8_t kDate = Code(OperandClass::Date);
  constexpr std::uint8_t kMemo = Code(OperandClass::Memo);

  // The classes are masked, so two logicals pass as a pair of numbers, which is how And and Or get
  // their operands.
  const bool samePair = l == r && (l == kNumber || l == kText || l == kDate);
  const bool dateWithNumber = (l == kDate && r == kNumber) || (l == kNumber && r == kDate);
  const bool memoWithText = l == kMemo && r == kText;
  if (!samePair && !dateWithNumber && !memoWithText) return Fail(CompileError::OperandKind);
  Opcode op = row.binary;
  if (op == Opcode::Contains && l != kText) return Fail(CompileError::OperandKind);

  // The flag bits are dropped, since a computed value is neither a logical nor an empty literal
  // unless a case below says so.
  std::uint8_t result = left & ~static_cast<std::uint8_t>(0xC0);
  // Dates allow few operators: date minus date gives a number, date plus or minus a number gives a
  // date, and two dates can be compared. The number may come first for Plus but not for Minus.
  if (l == kDate || r == kDate) {
    if (l == kDate && r == kDate && op == Opcode::Minus) {
      op = Opcode::DateDifference;
      result = kNumber;
    } else if (l == kDate && r == kDate && IsComparison(op)) {
    } else if (dateWithNumber && op == Opcode::Plus) {
      op = Opcode::PlusDays;
      result = kDate;
    } else if (l == kDate && op == Opcode::Minus) {
      op = Opcode::MinusDays;
      result = kDate;
    } else {
      return Fail(CompileError::OperandKind);
    }
  } else if (l == kText) {
    if (op == Opcode::Plus) {
      op = Opcode::Concatenate;
    } else if (op == Opcode::Minus) {
      op = Opcode::TrimConcatenate;
    } else if (!IsComparison(op) && op != Opcode::Contains) {
      return Fail(CompileError::OperandKind);
    }
  } else if (memoWithText && op != Opcode::Equal && op != Opcode::NotEqual) {
    return Fail(CompileError::OperandKind);
  }
  if (IsComparison(op) || op == Opcode::Contains || op == Opcode::And || op == Opcode::Or) {
    result = Code(OperandClass::Logical);
  }
  Emit(op);
  // The token that triggered the reduction is put back on top, because it may still complete an
  // operator further down or become one itself.
  const std::uint8_t top = CodeAt(0);
  Pop(4);
  Push(result);
  Push(top);
  return Step::Applied;
}

// What lies below the operator tells unary from binary: in 5 - 3 an operand precedes the minus, so
// this rule does not fit. The operand goes back with its flags, so Not leaves a logical a logical.
Step Compiler::Unary() {
  if (IsOperand(CodeAt(0)) || Masked(CodeAt(1)) != Code(OperandClass::Number) ||
      IsOperand(CodeAt(2)) || IsOperand(CodeAt(3))) {
    return Step::None;
  }
  const OperatorRow& row = OperatorOf(CodeAt(2));
  if (row.unaryPrecedence == 0 || row.unaryPrecedence < OperatorOf(CodeAt(0)).binaryPrecedence) {
    return Step::None;
  }
  Emit(row.unary);
  const std::uint8_t operand = CodeAt(1);
  const std::uint8_t top = CodeAt(0);
  Pop(3);
  Push(operand);
  Push(top);
  return Step::Applied;
}

Step Compiler::EndCheck() {
  if (CodeAt(0) != Code(Token::EndOfText)) return Step::None;
  // Matched parentheses were popped with their contents, so those still on the stack had no
  // partner or enclose something that could not be reduced. For (1 + 2 one opening and no closing
  // one remain, which gives the Parentheses error.
  int opened = 0;
  int closed = 0;
  for (int depth = 0; depth < count_; ++depth) {
    opened += CodeAt(depth) == Code(Token::Open);
    closed += CodeAt(depth) == Code(Token::Close);
  }
  return Fail(opened == closed ? CompileError::Syntax : CompileError::Parentheses);
}

}  // namespace

CompilerOutput CompileTokens(const CompileContext& context, const PreparedText& text,
                             CompiledCode& code) {
  // The compiler holds its whole parse stack of 1032 items, so it is put on the heap and not on
  // the thread's stack.
  auto compiler = std::make_unique<Compiler>(context, text, code);
  return compiler->Run();
}

}  // namespace zdk
