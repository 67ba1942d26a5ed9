// One condition of a record selection as the user edits it: a field, an operator and the values,
// joined to the condition before it by AND or OR, with parentheses around groups of conditions.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/field.h"

namespace zdk {

enum class Connector : std::uint8_t { None = 0, And = 1, Or = 2 };

// Each is also the operator's byte in the stored code.
enum class SelectionOperator : std::uint8_t {
  Equal = 1,
  NotEqual = 2,
  Greater = 3,
  GreaterOrEqual = 4,
  Less = 5,
  LessOrEqual = 6,
  Between = 7,  // bounds included
  NotBetween = 8,
  InList = 9,
  NotInList = 10,
  Matches = 11,  // a pattern with '*' and '?'
  NotMatches = 12,
  IsBlank = 13,
  IsNotBlank = 14,
};

constexpr int kFirstOperator = 1;
constexpr int kLastOperator = 14;

constexpr bool IsOperatorByte(std::uint8_t byte) {
  return byte >= kFirstOperator && byte <= kLastOperator;
}

constexpr bool TakesNoValues(SelectionOperator op) {
  return op == SelectionOperator::IsBlank || op == SelectionOperator::IsNotBlank;
}
constexpr bool IsRange(SelectionOperator op) {
  return op == SelectionOperator::Between || op == SelectionOperator::NotBetween;
}
constexpr bool IsList(SelectionOperator op) {
  return op == SelectionOperator::InList || op == SelectionOperator::NotInList;
}
constexpr bool IsPatternMatch(SelectionOperator op) {
  return op == SelectionOperator::Matches || op == SelectionOperator::NotMatches;
}

// The stored form of the rows: the tokens of model/criteria_code.h, ended by a zero byte.
using SelectionCriteriaCode = std::string;

// What comparedField holds besides a field index.
constexpr int kLiteralValues = -2;
constexpr int kTurnedIntoBlankTest = -3;

// The longest value text that a row holds.
constexpr std::size_t kMaxValueText = 530;

struct SelectionCondition {
  Connector connector = Connector::None;  // to the row before; None on the first row
  int openParentheses = 0;
  int field = kNoField;
  SelectionOperator op = SelectionOperator::Equal;
  int comparedField = kLiteralValues;
  // The values as typed, in the literal syntax of formulas, separated by commas.
  std::string valueText;
  int closeParentheses = 0;

  bool operator==(const SelectionCondition&) const = default;
};

}  // namespace zdk
