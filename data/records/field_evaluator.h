// How the record engine has a formula evaluated. The interpreter serves in the runtime; the seam
// lets the engine be driven by anything that turns byte code into a value.

#pragma once

#include <cstddef>

#include "expr/interpreter.h"

namespace zdk {

class FieldEvaluator {
 public:
  // As Interpreter::EvaluateExpression: writes the member of `result` that `type` names and its
  // no-value bits; a text is cut to `maxLength`, 0 for the longest possible.
  virtual EvaluationResult Evaluate(const CompiledCode& code, ValueType type, FieldValue& result,
                                    std::size_t maxLength) = 0;

 protected:
  ~FieldEvaluator() = default;
};

// The runtime's evaluator.
class InterpreterEvaluator final : public FieldEvaluator {
 public:
  explicit InterpreterEvaluator(Interpreter& interpreter) : interpreter_(interpreter) {}

  EvaluationResult Evaluate(const CompiledCode& code, ValueType type, FieldValue& result,
                            std::size_t maxLength) override {
    return interpreter_.EvaluateExpression(code, type, result, maxLength);
  }

 private:
  Interpreter& interpreter_;
};

}  // namespace zdk
