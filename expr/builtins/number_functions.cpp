// MIN, MAX, EXP, INT, LOG, ROUND, SQRT, ABS and MOD.

#include <cmath>

#include "expr/builtins/executor_support.h"

namespace zdk {
namespace {

// The last argument lies on top of the stack, so the right operand is popped first. The order
// matters for ROUND, where left is the number and right the places. As a template parameter, the
// function yields a plain function that fits the executor table.
template <double (*Function)(double, double)>
int Binary(Evaluation& evaluation) {
  const double right = evaluation.stack.PopNumber();
  const double left = evaluation.stack.PopNumber();
  evaluation.stack.PushNumber(Function(left, right));
  return kExecuted;
}

template <double (*Function)(double)>
int Unary(Evaluation& evaluation) {
  evaluation.stack.PushNumber(Function(evaluation.stack.PopNumber()));
  return kExecuted;
}

// When the comparison fails, for equal values or one that is not a number, the left value is
// returned; Larger does the same.
double Smaller(double left, double right) { return right < left ? right : left; }
double Larger(double left, double right) { return right > left ? right : left; }
double Exponential(double x) { return std::exp(x); }
// Cuts toward zero: -2.7 becomes -2, not -3.
double WholePart(double x) { return std::trunc(x); }
double Absolute(double x) { return std::fabs(x); }

int Log(Evaluation& evaluation) {
  const double x = evaluation.stack.PopNumber();
  // Zero is refused too, as its logarithm is infinite.
  if (x <= 0) {
    evaluation.stack.SetError();
    evaluation.stack.PushNumber(0);
  } else {
    evaluation.stack.PushNumber(std::log(x));
  }
  return kExecuted;
}

int Sqrt(Evaluation& evaluation) {
  const double x = evaluation.stack.PopNumber();
  if (x < 0) {
    evaluation.stack.SetError();
    evaluation.stack.PushNumber(0);
  } else {
    evaluation.stack.PushNumber(std::sqrt(x));
  }
  return kExecuted;
}

// Half away from zero, to a number of places that may be negative or fractional.
double RoundTo(double x, double places) {
  const double scale = std::pow(10.0, places);
  const double scaled = std::fabs(x) * scale;
  // More places than a double holds leave it as it is; so few that the scale is 0 leave nothing.
  if (!std::isfinite(scaled)) return x;
  // Leaves before the division below, which would divide by this scale.
  if (scale == 0) return 0;
  // 1260 to -2 places: the scale is 0.01, 12.6 + 0.5 is floored to 13, and the result is 1300.
  const double rounded = std::floor(scaled + 0.5) / scale;
  // Rounding worked on the absolute value, so -2.5 becomes 3 and then -3.
  return x < 0 ? -rounded : rounded;
}

int Mod(Evaluation& evaluation) {
  const double y = evaluation.stack.PopNumber();
  const double x = evaluation.stack.PopNumber();
  if (y == 0) {
    evaluation.stack.SetError();
    evaluation.stack.PushNumber(0);
  } else {
    // The floor gives the result the sign of the divisor: -7 and 3 give -7 + 9 = 2, while 7 and -3
    // give 7 - 9 = -2.
    evaluation.stack.PushNumber(x - std::floor(x / y) * y);
  }
  return kExecuted;
}

}  // namespace

void AddNumberExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::MIN)] = Binary<Smaller>;
  table[SlotOf(BuiltinSlot::MAX)] = Binary<Larger>;
  table[SlotOf(BuiltinSlot::EXP)] = Unary<Exponential>;
  table[SlotOf(BuiltinSlot::INT)] = Unary<WholePart>;
  table[SlotOf(BuiltinSlot::LOG)] = Log;
  table[SlotOf(BuiltinSlot::ROUND)] = Binary<RoundTo>;
  table[SlotOf(BuiltinSlot::SQRT)] = Sqrt;
  table[SlotOf(BuiltinSlot::ABS)] = Unary<Absolute>;
  table[SlotOf(BuiltinSlot::MOD)] = Mod;
}

}  // namespace zdk
