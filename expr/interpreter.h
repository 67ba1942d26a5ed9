// Runs byte code. All its memory is taken when it is made, so an evaluation allocates nothing.

#pragma once

#include "expr/formula_scope.h"
#include "expr/run_context.h"

namespace zdk {

enum class EvaluationResult {
  NoDate = -1,
  Ok = 0,
  BadCode = 1,
  BadCall = 2,
  UnknownFunction = 3,
  StackOverflow = 8,
  TextCut = 16,
};

class Interpreter {
 public:
  Interpreter(const FormulaScope& scope, RunContext& run);

  // Writes the member of `result` that `type` names, and its no-value bits. A text is cut to
  // `maxLength`; 0 stands for the longest possible.
  EvaluationResult EvaluateExpression(const CompiledCode& code, ValueType type, FieldValue& result,
                                      std::size_t maxLength = 0);
};

}  // namespace zdk
