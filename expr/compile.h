// The one way from the text of a formula to checked byte code.

#pragma once

#include <string_view>

#include "expr/formula_scope.h"

namespace zdk {

enum class CompileError {
  None = 0,
  Syntax = 1,
  TooManyArguments = 2,
  ArgumentKind = 4,
  ArgumentMissing = 5,
  OperandKind = 6,
  CodeTooLong = 9,
  TooComplex = 10,
  Parentheses = 11,
  UnknownWord = 12,
  OpenQuote = 13,
  AmbiguousField = 15,
  CaseArguments = 17,
  FieldRequired = 18,
  IifTooDeep = 20,
  FunctionNotReady = 21,
  BadDate = 55,
  QueryNotAlone = 56,
  QueryInFunction = 57,
  UsesQueryField = 58,
  QueryFieldUsed = 59,
  QueryFieldSelects = 60,
  UsesPlaceholder = 62,
  SqlWithUserSql = 64,
  SqlInFunction = 67,
};

enum class CompileMode { NewText, Loaded };

struct CompileResult {
  CompileError error = CompileError::None;
  int position = 0;  // of the error
  CompiledCode code;
  TypeWord resultType;
  int dataLevel = kConstantSlot;
  int levelField = 0;

  explicit operator bool() const { return error == CompileError::None; }
};

// `field` is the one that the formula or condition belongs to, if any.
CompileResult CompileExpression(const FormulaScope& scope, std::string_view text,
                                FieldRecord* field, CompileMode mode);

// The field that "name" or "alias.name" means, or null.
FieldRecord* LookupFieldName(const Report& report, std::string_view name);

// The type pass over the field's code: sets its display format, width, decimals and declared width.
void InferExpressionType(const FormulaScope& scope, FieldRecord& field);

// Sets only the declared width.
void InferFieldTypeKeepFormat(const FormulaScope& scope, FieldRecord& field);

}  // namespace zdk
