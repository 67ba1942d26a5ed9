// The one way from the text of a formula, a condition or a user function's body to checked byte
// code, with its value type and what it depends on.

#pragma once

#include <string_view>

#include "expr/formula_scope.h"
#include "expr/type_pass.h"

namespace zdk {

enum class CompileError {
  None = 0,
  Syntax = 1,
  TooManyArguments = 2,
  ArgumentKind = 4,
  ArgumentMissing = 5,
  OperandKind = 6,
  CodeTooLong = 9,  // also a text longer than the compile buffer
  TooComplex = 10,  // also a text with too many quoted ranges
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

// NewText: a filter, a field made at run time, a dictionary or user-function text. Loaded: a
// formula or condition as the report stores it.
enum class CompileMode { NewText, Loaded };

struct CompileResult {
  CompileError error = CompileError::None;
  int position = 0;  // of the error, counted from 0 in the text
  CompiledCode code;
  TypeWord resultType;  // the value type and the dependence bits
  int dataLevel = kConstantSlot;
  int levelField = 0;
  // Characters that a stored text needs after it, so that its names can later be written in full.
  int nameGrowth = 0;
  int functionNameGrowth = 0;

  explicit operator bool() const { return error == CompileError::None; }
};

// `field` is the one that the formula or condition belongs to, if any. The field's type, width and
// decimals are as before afterwards, whatever the outcome.
CompileResult CompileExpression(const FormulaScope& scope, std::string_view text,
                                FieldRecord* field, CompileMode mode);

// The field that "name" or "alias.name" means, or null.
FieldRecord* LookupFieldName(const Report& report, std::string_view name);

}  // namespace zdk
