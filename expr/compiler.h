// The compiler proper: an operator-precedence parser over the scanner's tokens that checks the
// types of operands and arguments while it emits code.

#pragma once

#include <cstdint>
#include <optional>

#include "expr/compile.h"
#include "expr/compile_context.h"
#include "expr/name_lookup.h"
#include "expr/prepared_text.h"

namespace zdk {

// What a reduced operand is, as the parse stack holds it. Compared after kClassMask unless a rule
// says otherwise, so that a logical counts as a number and an empty literal as a text.
enum class OperandClass : std::uint8_t {
  Number = 13,
  Logical = 13 | 0x80,
  Text = 31,
  EmptyText = 31 | 0x40,
  Date = 33,
  Memo = 35,
  Query = 38,
  Table = 16,
  Omitted = 32,
};

constexpr std::uint8_t kClassMask = 0x3F;

struct CompilerOutput {
  CompileError error = CompileError::None;
  int position = 0;
  OperandClass resultClass = OperandClass::Number;
  std::optional<int> queryPosition;  // of the word that called QUERY
  GrowthAllowances growth;
};

// Compiles the prepared text into `code`, which is emptied first.
CompilerOutput CompileTokens(const CompileContext& context, const PreparedText& text,
                             CompiledCode& code);

}  // namespace zdk
