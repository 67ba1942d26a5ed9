// What compiled code depends on: its value type, the table or level at which it must be evaluated,
// and whether it needs previous values, totals, the record number or the page number.

#pragma once

#include <optional>
#include <string_view>

#include "expr/compile.h"
#include "expr/compile_context.h"
#include "expr/compiler.h"

namespace zdk {

struct CodeAnalysis {
  CompileError error = CompileError::None;
  TypeWord resultType;  // the value type and the dependence bits
  int dataLevel = kConstantSlot;
  int levelField = 0;  // the field whose total level the code follows; 0 when it uses no total
};

struct AnalysisOptions {
  bool probeSql = false;  // asks the data source about an SQLEXP text
  bool probeSetsType = false;
  // The class that the compiler gave the whole expression; without it, a function whose type is
  // that of its argument gives the field's own type.
  std::optional<OperandClass> resultClass;
};

// For a field, this also stores what it found in the field's option and state bits. For a total,
// the code is its condition, and the total itself counts as its first reference.
CodeAnalysis AnalyzeCompiledCode(const CompileContext& context, std::string_view code,
                                 FieldRecord* field, const UdfRecord* udf,
                                 const AnalysisOptions& options);

// The same without asking the data source, for code compiled before.
CodeAnalysis AnalyzeCompiledCode(const FormulaScope& scope, std::string_view code,
                                 FieldRecord* field);

// QUERY must be the whole formula of its field, and no other formula may use that field.
CompileError CheckQueryRules(const CompileContext& context, std::string_view code,
                             const FieldRecord* field, const UdfRecord* udf);

// Whether the code calls the built-in function.
bool CodeCallsBuiltin(std::string_view code, BuiltinSlot slot);

}  // namespace zdk
