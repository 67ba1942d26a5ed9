// The tokens that the scanner hands to the compiler. Operators keep their numbers because the
// compiler's operator table is indexed by them.

#pragma once

#include <cstdint>
#include <optional>

namespace zdk {

enum class Token : std::uint8_t {
  Plus = 1,
  Minus = 2,
  Divide = 3,
  Multiply = 4,
  Power = 5,  // ^ or **
  Percent = 6,
  Open = 7,
  Close = 8,
  Comma = 9,
  StartOfText = 10,
  EndOfText = 11,
  Error = 12,  // an unknown word or a bad literal
  Number = 13,
  Function = 14,  // built-in or user-defined
  Field = 15,
  Table = 16,
  Equal = 17,
  NotEqual = 18,  // # or <>
  LessOrEqual = 19,
  GreaterOrEqual = 20,
  Less = 21,
  Greater = 22,
  And = 23,
  Or = 24,
  Not = 25,
  True = 26,
  False = 27,
  Contains = 30,  // $
  Text = 31,
  Date = 33,
  AmbiguousField = 36,  // a plain name that fields of several tables have
};

constexpr int kTokenCodes = 37;

}  // namespace zdk
