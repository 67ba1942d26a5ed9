/*
 * Compiles a formula first and adds a field to the report only when that succeeds, so a formula
 * that does not compile leaves the field list as it was. For a calculated field the failure is
 * returned as null; for the job's filter it ends the run with a message chosen from the compile
 * error. Both ways of making a field copy the code, type and level out of the compile result and
 * then rebuild the evaluation lists, which has to come last. A filter that reads totals is
 * analysed in between, and its field is removed again if those totals are not ready in time.
 */
#include "expr/calculated_fields.h"

#include "base/messages.h"
#include "base/status.h"
#include "expr/compile.h"
#include "expr/dependencies.h"
#include "expr/type_pass.h"
#include "model/field_editing.h"

namespace zdk {
namespace {

// A field that a formula makes: needed, calculated, and defined as if by a record of the report.
constexpr TypeWord kMadeFieldBits{TypeBit::Needed, TypeBit::FromRecord, TypeBit::Calculated};

// The message that says what is wrong with the job's filter.
Message FilterMessage(CompileError error) {
  switch (error) {
    case CompileError::TooManyArguments:
      return Message::FilterTooManyArguments;
    case CompileError::ArgumentKind:
      return Message::FilterArgumentKind;
    case CompileError::ArgumentMissing:
      return Message::FilterArgumentMissing;
    case CompileError::OperandKind:
      return Message::FilterOperandKind;
    case CompileError::CodeTooLong:
      return Message::FilterTooLong;
    case CompileError::TooComplex:
      return Message::FilterTooComplex;
    case CompileError::Parentheses:
      return Message::FilterParentheses;
    case CompileError::UnknownWord:
      return Message::FilterUnknownWord;
    case CompileError::OpenQuote:
      return Message::FilterOpenQuote;
    case CompileError::AmbiguousField:
      return Message::FilterAmbiguousField;
    case CompileError::CaseArguments:
      return Message::FilterCaseArguments;
    case CompileError::FieldRequired:
      return Message::FilterFieldRequired;
    // Errors without a filter message of their own are reported as a syntax error.
    default:
      return Message::FilterSyntax;
  }
}

[[noreturn]] void FilterDoesNotCompile(const CompileResult& result) {
  std::string text(LoadMessageText(FilterMessage(result.error)));
  // The compiler counts positions from 0 and the message from 1, so an error at the first
  // character is shown at position 1.
  text += FormatMessage(Message::AtPosition, {result.position + 1});
  FatalError(std::move(text));
}

// A filter that follows totals can only select while the records are read ahead, at the level of
// the outermost totals computed ahead.
bool FitsLookAhead(const Report& report, const FieldRecord& selection, int levelField) {
  if (!selection.IsLookAhead()) return false;
  const FieldRecord* level = report.fields.FieldByIndex(levelField);
  // An unknown level field, or one with no total behind it, gives null here and counts as not
  // fitting.
  const FieldRecord* total = level ? report.fields.TotalBehind(*level) : nullptr;
  return total && total->total.resetLevel == LowestLookAheadTotalLevel(report);
}

}  // namespace

FieldRecord* CreateCalculatedField(const FormulaScope& scope, std::string_view name,
                                   std::string_view formula) {
  const CompileResult result = CompileExpression(scope, formula, nullptr, CompileMode::NewText);
  if (!result) return nullptr;
  Report& report = scope.report;
  FieldRecord& field = report.fields.CreateField();
  field.name = name;
  field.formula = formula;
  // A formula of 20 characters whose field names grow by 6 and function names by 2 is stored with
  // 28, the last 8 blank.
  field.formula.resize(formula.size() + result.nameGrowth + result.functionNameGrowth, ' ');
  field.code = result.code;
  field.typeWord = result.resultType | kMadeFieldBits;
  field.stateByte = StateBit::ColumnOnly;  // such a field has no place on the page
  field.tableSlot = result.dataLevel;
  field.sourceIndex = result.levelField;
  InferExpressionType(scope, field);
  BuildEvaluationLists(scope, CompiledCodeAnalyzer(scope));
  return &field;
}

void CreateSelectionField(const FormulaScope& scope) {
  Report& report = scope.report;
  const Job& job = report.job;
  if (job.inclusion != Inclusion::Filter || job.filter.empty()) return;

  const CompileResult result = CompileExpression(scope, job.filter, nullptr, CompileMode::NewText);
  if (!result) FilterDoesNotCompile(result);
  // Tested before the field is made, so a filter that yields a number or a text leaves nothing to
  // remove.
  if (!result.resultType.Has(TypeBit::Logical)) RaiseStatusCode(Status::FilterNotLogical);

  FieldRecord& field = report.fields.CreateField();
  field.typeWord = result.resultType | kMadeFieldBits;
  field.stateByte = StateBit::ColumnOnly;
  field.tableSlot = result.dataLevel;
  field.sourceIndex = result.levelField;
  field.code = result.code;
  // Set before the look-ahead test, because DeleteSelectionField finds the field through this
  // pointer.
  report.selectionField = &field;

  report.selectionUsesLookAhead = result.resultType.Has(TypeBit::AfterTotals);
  if (report.selectionUsesLookAhead) {
    // The analysis tells whether every total that the filter reads is computed ahead.
    AnalyzeCompiledCode(scope, field.code, &field);
    // Depends on the analysis just made, which stores the look-ahead state in the field.
    if (!FitsLookAhead(report, field, result.levelField)) {
      // The field goes before the status is raised, so that the report is not left with a
      // selection it cannot evaluate.
      DeleteSelectionField(report);
      RaiseStatusCode(Status::FilterNotLogical);
    }
  }
  BuildEvaluationLists(scope, CompiledCodeAnalyzer(scope));
}

void DeleteSelectionField(Report& report) {
  if (report.selectionField) DeleteField(report, *report.selectionField);
}

}  // namespace zdk
