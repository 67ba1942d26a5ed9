/*
 * Turns a formula's compiled code into SQL by running it over a stack of texts in place of values:
 * an operand pushes its SQL, and an operator or call pops its operands and pushes its filled
 * template. The code is read once from front to back and jumps are not followed, so both branches
 * of a condition become operands of the call that joins them. The body of a user function is
 * walked on a stack of its own, and its text replaces the call. One step without an SQL form ends
 * the whole translation. A field keeps the text only once the source has accepted it.
 */
#include "expr/sql/translation.h"

#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "expr/opcodes.h"
#include "expr/sql/sql_templates.h"
#include "expr/udf_library.h"

namespace zdk {

namespace {

// Calls of user functions open at once, the one being entered included.
constexpr int kMaxUdfDepth = 128;
// The limit is on the sum over all open calls, not on one call: with two open calls of 50
// arguments each, a third with 50 would make 150 and is refused.
constexpr std::size_t kMaxPendingArguments = 128;

// Where a text constant stands in SQL: between apostrophes, those inside doubled, protected
// blanks as blanks.
std::string QuotedText(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == kHardBlank) {
      out += ' ';
    } else {
      out += c;
      if (c == '\'') out += '\'';
    }
  }
  out += '\'';
  return out;
}

// Every digit of the number, and a decimal part when the constant was written with one.
std::string NumberText(double number, int pointCount) {
  std::string text = ExactNumberText(number);
  const std::string_view digits = std::string_view(text).substr(text.starts_with('-') ? 1 : 0);
  const bool onlyDigits =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  // A constant written as 5. or 5.0 may come back as the bare digits 5, which SQL would read as an
  // integer, so it becomes 5.00. Text that already holds a point or an exponent fails the digit
  // test and stays as it is.
  if (pointCount > 0 && onlyDigits) text += ".00";
  return text;
}

// Drops the places of omitted last arguments: "F(a, )" becomes "F(a)".
void DropOmittedTail(std::string& text) {
  // Each round removes one omitted argument, so "F(a, , )" becomes "F(a, )" and then "F(a)". Only
  // the end of the text is looked at; an omitted argument in the middle keeps its place.
  while (true) {
    text.resize(TrimRight(text).size());
    if (!text.ends_with(')')) return;
    const std::size_t before = text.find_last_not_of(" \t\r\n", text.size() - 2);
    if (before == std::string::npos || text[before] != ',') return;
    text[before] = ')';
    text.resize(before + 1);
  }
}

class Translator {
 public:
  Translator(const FormulaScope& scope, const SqlTemplates& templates)
      : scope_(scope), templates_(templates) {}

  // The result is the text on top of the stack at End. An empty stack there counts as failure, as
  // does code that runs out before End.
  std::optional<std::string> Walk(const CompiledCode& code,
                                  const std::vector<std::string>& arguments, int depth) {
    std::vector<std::string> stack;
    InstructionDecoder decoder(code);
    while (std::optional<Instruction> step = decoder.Next()) {
      if (!Step(*step, arguments, depth, stack)) return std::nullopt;
      if (step->opcode == Opcode::End) {
        if (stack.empty()) return std::nullopt;
        return std::move(stack.back());
      }
    }
    return std::nullopt;  // damaged code, or code without its end
  }

 private:
  // The count must not exceed the stack's size, which the callers check first. The texts keep the
  // order in which they were pushed, so the first operand comes first.
  static std::vector<std::string> PopTexts(std::vector<std::string>& stack, std::size_t count) {
    std::vector<std::string> texts(std::make_move_iterator(stack.end() - count),
                                   std::make_move_iterator(stack.end()));
    stack.resize(stack.size() - count);
    return texts;
  }

  std::optional<std::string> FieldText(int index) const {
    const FieldRecord* field = scope_.report.fields.FieldByIndex(index);
    if (!field || field->IsTotal() || field->IsMemo()) return std::nullopt;
    if (field->optionWord.Has(OptionBit::FromDataSource)) {
      // The parentheses keep the reference one operand, whatever template it is put into.
      return "(" + scope_.source->SqlColumnReference(*field) + ")";
    }
    if (field->typeWord.Has(TypeBit::Calculated)) {
      // A calculated field can be used only after its own translation has succeeded. The order in
      // which fields are translated therefore matters: a reference to one whose text is still
      // empty fails the formula.
      if (field->sqlText.empty()) return std::nullopt;
      return field->sqlText;
    }
    if (!IsTableSlot(field->tableSlot) || !scope_.report.Table(field->tableSlot)) {
      return std::nullopt;
    }
    return scope_.source->SqlColumnReference(*field);
  }

  bool Step(const Instruction& step, const std::vector<std::string>& arguments, int depth,
            std::vector<std::string>& stack) {
    using enum Opcode;
    switch (step.opcode) {
      case Number:
        stack.push_back(NumberText(step.number, step.pointCount));
        return true;
      case String:
        stack.push_back(QuotedText(step.text));
        return true;
      case True:
        stack.emplace_back("1");
        return true;
      case False:
        stack.emplace_back("0");
        return true;
      case Omitted:
        // The single blank holds the argument's position, so that later operands keep their
        // placeholder numbers. DropOmittedTail removes it again when it ends up last.
        stack.emplace_back(" ");
        return true;
      case Date:
        stack.push_back(templates_.FormatDate(step.date));
        return true;
      case Field: {
        std::optional<std::string> text = FieldText(step.operand);
        if (!text) return false;
        stack.push_back(std::move(*text));
        return true;
      }
      case Call:
        return CallBuiltin(step, stack);
      case UnaryPlus:
      case UnaryMinus:
      case Not: {
        const std::string* pattern = templates_.Operator(step.opcode);
        if (!pattern || stack.empty()) return false;
        // Every placeholder stands for the one operand.
        const std::vector<std::string> operand = PopTexts(stack, 1);
        std::optional<std::string> text =
            ExpandTemplate(*pattern, std::vector<std::string>(9, operand.front()));
        if (!text) return false;
        stack.push_back(std::move(*text));
        return true;
      }
      case Parameter:
        if (step.operand < 0 || static_cast<std::size_t>(step.operand) >= arguments.size()) {
          return false;
        }
        // The argument's whole text is copied in at each use, so a function that uses its
        // parameter twice repeats that SQL twice.
        stack.push_back(arguments[step.operand]);
        return true;
      case UdfCall:
        return CallUdf(step, depth, stack);
      // The condition and the results of both branches stay on the stack for the call that
      // follows.
      case JumpIfFalse:
      case Jump:
      case KeepNull:
      case Abort:
        return true;
      case End:
        return true;
      case Table:
      case PreviousField:
      case EmptyMemo:
      case PreviousParameter:
        return false;
      default:
        return Binary(step, stack);
    }
  }

  bool Binary(const Instruction& step, std::vector<std::string>& stack) {
    const std::string* pattern = templates_.Operator(step.opcode);
    if (!pattern || stack.size() < 2) return false;
    const std::vector<std::string> operands = PopTexts(stack, 2);
    // %1 is the left operand and every other placeholder the right one.
    std::vector<std::string> slots(9, operands[1]);
    slots[0] = operands[0];
    std::optional<std::string> text = ExpandTemplate(*pattern, slots);
    if (!text) return false;
    // The parentheses fix the grouping that the code's order already expresses. Without them, a
    // sum used as an operand of a product would be regrouped by SQL's own precedence.
    stack.push_back("(" + *text + ")");
    return true;
  }

  bool CallBuiltin(const Instruction& step, std::vector<std::string>& stack) {
    const std::string* pattern = templates_.Function(step.operand);
    const auto count = static_cast<std::size_t>(step.argumentCount);
    if (!pattern || count > stack.size()) return false;
    // Only the arguments actually passed are given, so a template that names a fourth operand
    // fails for a call with three.
    std::optional<std::string> text = ExpandTemplate(*pattern, PopTexts(stack, count));
    if (!text) return false;
    DropOmittedTail(*text);
    stack.push_back(std::move(*text));
    return true;
  }

  bool CallUdf(const Instruction& step, int depth, std::vector<std::string>& stack) {
    const auto count = static_cast<std::size_t>(step.argumentCount);
    const UdfRecord* function = scope_.functions.FindUdfByNumber(step.operand);
    if (!function || !function->HasCode() || depth >= kMaxUdfDepth ||
        pending_ + count > kMaxPendingArguments || count > stack.size()) {
      return false;
    }
    std::vector<std::string> arguments = PopTexts(stack, count);
    // The count is raised only while the body is walked and lowered before the result is tested,
    // so a failed call leaves it balanced too.
    pending_ += count;
    std::optional<std::string> result = Walk(function->code, arguments, depth + 1);
    pending_ -= count;
    if (!result) return false;
    stack.push_back(std::move(*result));
    return true;
  }

  const FormulaScope& scope_;
  const SqlTemplates& templates_;
  std::size_t pending_ = 0;  // argument texts of the calls that are open
};

}  // namespace

std::optional<std::string> TranslateCode(const FormulaScope& scope, const SqlTemplates& templates,
                                         const CompiledCode& code) {
  if (!scope.source) return std::nullopt;
  // The outermost code has no arguments, so a parameter in it fails the translation.
  return Translator(scope, templates).Walk(code, {}, 0);
}

bool ExpressionToSql(const FormulaScope& scope, FieldRecord& field) {
  // Clearing first means that every refusal below leaves the field without SQL. It also makes a
  // formula that refers to its own field fail, since FieldText then finds no text for it.
  field.sqlText.clear();
  if (!scope.source || scope.source->HasUserSql() || field.code.empty()) return false;
  const SqlTemplates* templates = scope.source->CurrentSqlTemplates();
  if (!templates) return false;
  std::optional<std::string> text = TranslateCode(scope, *templates, field.code);
  if (!text || text->size() > kMaxFieldSqlText) return false;
  // The probe comes after the length check, so the source is not asked about a text that could not
  // be kept.
  if (!scope.source->ProbeSqlExpression(*text, field, ProbeMode::CheckType, false)) return false;
  field.sqlText = std::move(*text);
  return true;
}

void TranslateListedFieldsToSql(const FormulaScope& scope) {
  EvaluationLists& lists = scope.report.lists;
  // A field of these lists is one that a record's columns decide, so the source can compute it;
  // that is what a calculated link field needs.
  for (EvaluationLists::List* list : {&lists.passConstant, &lists.record}) {
    for (FieldRecord* field : *list) {
      if (field->IsCalculated()) ExpressionToSql(scope, *field);
    }
  }
}

}  // namespace zdk
