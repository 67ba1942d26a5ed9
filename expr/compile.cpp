/*
 * Turns the text of a formula into checked byte code by compiling it under one assumed result type
 * after another. CompileInContext prepares the text once; for each trial it gives the owning field
 * or function the assumed type, generates code, analyses it and checks the QUERY rules. The trial
 * whose analysed type equals the assumed one supplies the result. SavedOwner carries the owner's
 * attributes across the trials, so Restore has to run once they are over, whether or not one
 * succeeded.
 */
#include "expr/compile.h"

#include <optional>

#include "expr/code_analysis.h"
#include "expr/compile_internal.h"
#include "expr/compiler.h"
#include "expr/prepared_text.h"

namespace zdk {
namespace {

// A formula is compiled as each of these in turn, so that a reference to its own field or
// function has a type, until the result has the type tried.
struct Trial {
  TypeWord type;
  int width = 0;
  UdfValueType functionType = UdfValueType::Text;
};

// The empty type word stands for text. Text comes first, and its compile error is the one reported
// when no trial succeeds.
constexpr Trial kTrials[] = {
    {{}, 254, UdfValueType::Text},
    {TypeBit::Number, 1, UdfValueType::Number},
    {TypeBit::Date, 0, UdfValueType::Date},
    {TypeBit::Logical, 0, UdfValueType::Logical},
    {TypeBit::Memo, 254, UdfValueType::Memo},
};

CompileError PrepareError(PrepareResult result) {
  switch (result) {
    case PrepareResult::OpenQuote:
      return CompileError::OpenQuote;
    case PrepareResult::TooLong:
      return CompileError::CodeTooLong;
    case PrepareResult::TooManyQuotes:
      return CompileError::TooComplex;
    case PrepareResult::Ok:
      break;
  }
  return CompileError::None;
}

// What a compile changes of the field or function it belongs to, and puts back.
class SavedOwner {
 public:
  SavedOwner(FieldRecord* field, UdfRecord* udf) : field_(field), udf_(udf) {
    if (field_) {
      typeWord_ = field_->typeWord;
      width_ = field_->displayWidth;
      decimals_ = field_->decimals;
      format_ = field_->displayFormat;
    } else if (udf_) {
      // The kept bit is left out here because Restore takes it from the record as it stands after
      // the trials.
      typeWord_ = udf_->resultWord.Without(kUdfKeptBit);
      functionType_ = udf_->valueType;
    }
  }

  void Try(const Trial& trial) {
    if (field_) {
      field_->typeWord.Replace(kValueTypeBits, trial.type);
      field_->displayWidth = trial.width;
      field_->decimals = 0;
    } else if (udf_) {
      udf_->resultWord = trial.type | (udf_->resultWord & kUdfKeptBit);
      udf_->valueType = trial.functionType;
    }
  }

  void Restore(CompileMode mode) {
    if (field_) {
      // Compiling can set KeepsPrevious on the owner itself, when its formula passes its own field
      // to a function that reads the previous value. That bit has to survive while the trial type
      // is undone.
      field_->typeWord = typeWord_ | (field_->typeWord & TypeBit::KeepsPrevious);
      // The option word is read after the trials, so a bit that the analysis stored there already
      // counts.
      const bool fromSource = field_->optionWord.Has(OptionBit::FromDataSource);
      if (!fromSource || mode == CompileMode::Loaded) {
        // A new field that the data source computes keeps the width that the source gave it.
        field_->displayWidth = width_;
        field_->decimals = decimals_;
      }
      if (fromSource && mode == CompileMode::Loaded) field_->displayFormat = format_;
    } else if (udf_) {
      udf_->resultWord = typeWord_ | (udf_->resultWord & kUdfKeptBit);
      udf_->valueType = functionType_;
    }
  }

 private:
  FieldRecord* field_;
  UdfRecord* udf_;
  TypeWord typeWord_;
  int width_ = 0;
  int decimals_ = 0;
  DisplayFormat format_;
  UdfValueType functionType_ = UdfValueType::Text;
};

}  // namespace

// The context refers to the report's fields and tables and to the function library, so it must not
// outlive them.
CompileContext CompileContext::ForReport(const FormulaScope& scope) {
  return {.fields = scope.report.fields,
          .tables = &scope.report.tables,
          .functions = scope.functions,
          .source = scope.source,
          .report = &scope.report,
          .keywords = KeywordTexts::Load(),
          .dateOrder = SetupDateOrder(scope.report.formats.shortDateFormat)};
}

CompileResult CompileInContext(const CompileContext& context, std::string_view text,
                               FieldRecord* field, UdfRecord* udf, CompileMode mode) {
  CompileResult result;
  PreparedText prepared;
  if (const PrepareResult prepare = prepared.Prepare(text, context.keywords, result.position);
      prepare != PrepareResult::Ok) {
    result.error = PrepareError(prepare);
    return result;
  }

  const AnalysisOptions baseOptions{.probeSql = true,
                                    .probeSetsType = mode == CompileMode::NewText};
  // A text that could not be prepared has returned by now, with its owner untouched.
  SavedOwner owner(field, udf);
  CompiledCode buffer;
  std::optional<CompilerOutput> firstFailure;
  bool stopped = false;
  for (const Trial& trial : kTrials) {
    owner.Try(trial);
    const CompilerOutput output = CompileTokens(context, prepared, buffer);
    if (output.error != CompileError::None) {
      if (&trial == &kTrials[0]) firstFailure = output;
      // An error here is not final. For a field F with the formula F + 1, the text trial fails on
      // text plus number, while the number trial gives a number.
      continue;
    }
    AnalysisOptions options = baseOptions;
    options.resultClass = output.resultClass;
    const CodeAnalysis analysis = AnalyzeCompiledCode(context, buffer, field, udf, options);
    // Unlike a compile error, an error from the analysis or the QUERY rules ends the trials at
    // once.
    if (analysis.error != CompileError::None) {
      result.error = analysis.error;
      result.position = 1;
      stopped = true;
      break;
    }
    if (const CompileError error = CheckQueryRules(context, buffer, field, udf);
        error != CompileError::None) {
      result.error = error;
      result.position = output.queryPosition.value_or(0);
      stopped = true;
      break;
    }
    // Without an owner the text cannot refer to itself, so the first trial that compiles is taken.
    // With one, the assumed type must come out again as the result, or references to the owner
    // were compiled with the wrong class.
    if ((!field && !udf) || (analysis.resultType & kValueTypeBits) == trial.type) {
      result.code = buffer;
      result.resultType = analysis.resultType;
      result.dataLevel = analysis.dataLevel;
      result.levelField = analysis.levelField;
      result.nameGrowth = output.growth.names;
      result.functionNameGrowth = output.growth.functionNames;
      stopped = true;
      break;
    }
  }
  owner.Restore(mode);

  if (!stopped) {
    if (firstFailure) {
      result.error = firstFailure->error;
      // No recorded failure means that the text trial compiled but gave another type, and no later
      // trial agreed with its own type either. The error is then placed at the end of the text.
      result.position = firstFailure->position;
    } else {
      result.error = CompileError::OperandKind;
      result.position = static_cast<int>(prepared.Text().size());
    }
  }
  return result;
}

CompileResult CompileExpression(const FormulaScope& scope, std::string_view text,
                                FieldRecord* field, CompileMode mode) {
  return CompileInContext(CompileContext::ForReport(scope), text, field, nullptr, mode);
}

FieldRecord* LookupFieldName(const Report& report, std::string_view name) {
  // The context holds a reference to the library, so it needs an object that outlives the call.
  static const UdfLibrary kNoFunctions;
  const CompileContext context{
      .fields = report.fields, .tables = &report.tables, .functions = kNoFunctions};
  // The lookup counts name growth here, but no text is stored, so the count is dropped.
  GrowthAllowances growth;
  NameLookup names(context, growth);
  const std::optional<int> index = names.LookupFieldName(name, false);
  return index ? report.fields.FieldByIndex(*index) : nullptr;
}

}  // namespace zdk
