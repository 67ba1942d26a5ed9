// Runs byte code. All its memory is taken when it is made, so an evaluation allocates nothing.
//
// The interpreter knows the instructions and nothing of how formulas are written. Built-in
// functions run through their executors, slot by slot; user-defined functions run their own
// compiled bodies on the same stack.

#pragma once

#include <array>
#include <string_view>

#include "expr/evaluation.h"
#include "expr/formula_scope.h"
#include "expr/run_context.h"
#include "expr/udf_bodies.h"

namespace zdk {

enum class EvaluationResult {
  NoDate = -1,  // today's date could not be made a day number
  Ok = 0,
  BadCode = 1,
  BadCall = 2,
  UnknownFunction = 3,
  StackOverflow = 8,
  TextCut = 16,
};

// How deeply user functions may call each other, and how many arguments may be open at once.
constexpr int kMaxUdfDepth = 128;
constexpr int kMaxUdfArguments = 128;

class Interpreter {
 public:
  // `functions` may be null where no user function can be called.
  Interpreter(const FormulaScope& scope, RunContext& run, const UdfBodies* functions = nullptr);
  Interpreter(const Interpreter&) = delete;

  // Writes the value into the member of `result` that `type` names, and its no-value bits into
  // result.attributeBits. A value with any of them set is written as the empty value of its type. A
  // text is cut to `maxLength`; 0 stands for the longest possible. A caller that reserves room
  // for the longest text in result.text keeps the evaluation free of allocations.
  EvaluationResult EvaluateExpression(std::string_view code, ValueType type, FieldValue& result,
                                      std::size_t maxLength = 0);

  // Whether the last result was the memo of a field's previous value.
  bool ResultIsPreviousMemo() const { return previousMemo_; }

 private:
  struct Frame {
    int argumentCount = 0;
    int firstArgument = 0;  // in argumentEnds_
    std::size_t base = 0;   // where the first argument starts on the stack
    bool logical = false;   // of the call that opened it
  };
  struct ReturnPoint {
    std::string_view code;
    std::size_t position = 0;
  };

  EvaluationResult Run(std::string_view code);
  bool CallBuiltin(int slot, int argumentCount, EvaluationResult& failure);
  bool CallUdf(int number, int argumentCount, std::string_view& code, std::size_t& position,
               EvaluationResult& failure);
  bool ReturnFromUdf(std::string_view& code, std::size_t& position);
  bool PushParameter(int number, bool previous);
  void Finish(ValueType type, FieldValue& result, std::size_t maxLength);
  void ConcatenateTexts(bool trimLeft);
  void FindWithin();
  void PushLiteral(auto push);

  const FormulaScope& scope_;
  const UdfBodies* functions_;
  Evaluation evaluation_;
  ValueStack& stack_;

  bool logical_ = false;
  bool previousLogical_ = false;
  bool textCut_ = false;
  bool previousMemo_ = false;

  std::array<Frame, kMaxUdfDepth> frames_;
  std::array<ReturnPoint, kMaxUdfDepth> returns_;
  std::array<std::size_t, kMaxUdfArguments> argumentEnds_;
  int depth_ = 0;
  int openArguments_ = 0;
};

}  // namespace zdk
