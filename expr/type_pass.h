// The type pass: a walk over a calculated field's code that evaluates nothing and works out how
// the field's value is shown — display format, width, decimals, and the longest text it can hold.

#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "expr/builtin_table.h"
#include "expr/formula_scope.h"
#include "expr/opcodes.h"

namespace zdk {

// Sets the field's display format, width, decimals and declared width. Leaves a field without
// code, and one whose value the data source computes, as it is.
void InferExpressionType(const FormulaScope& scope, FieldRecord& field);

// Sets only the declared width.
void InferFieldTypeKeepFormat(const FormulaScope& scope, FieldRecord& field);

enum class TypeKind : std::uint16_t {
  None = 0,
  Number = 1,
  Date = 2,
  Text = 3,  // and memo
  Logical = 4,
  Table = 5,
  Omitted = 6,
};

// What the type pass knows of one value.
struct TypeDescriptor {
  TypeKind kind = TypeKind::None;
  bool literal = false;  // the value is known while compiling
  std::uint16_t format = 0;
  int textLength = 0;  // 0 when unknown
  int width = 0;
  int decimals = 0;
  int digits = 0;  // before the point
  double value = 0;
};

// The descriptors every handler builds its result from.
TypeDescriptor NumberDescriptor(int digits, int decimals,
                                std::uint16_t format = DisplayFormat::kNumber);
TypeDescriptor TextDescriptor(int width, int textLength,
                              std::uint16_t format = DisplayFormat::kText);
TypeDescriptor DateDescriptor();
TypeDescriptor LogicalDescriptor(int logicalWidth);

// A logical used in arithmetic is the number 1 or 0.
TypeDescriptor NormalizeLogical(TypeDescriptor descriptor);

// The number format of an arithmetic result from the formats of its operands.
std::uint16_t MergeNumberFormat(Opcode op, std::uint16_t left, std::uint16_t right);

// What the handlers may know of the run besides their arguments.
struct TypeEnvironment {
  int logicalWidth = 1;
  int dayNameWidth = 0;
  int monthNameWidth = 0;
  int libraryPathLength = 0;
  int functionFileLength = 0;
  int reportNameLength = 0;
};

struct TypeCall {
  std::span<const TypeDescriptor> arguments;  // the last argument last
  const TypeEnvironment& environment;

  // An argument that the call lacks reads as nothing known.
  TypeDescriptor Argument(std::size_t index) const {
    return index < arguments.size() ? arguments[index] : TypeDescriptor{};
  }
};

using TypeHandler = TypeDescriptor (*)(const TypeCall& call);

// Parallel to the table of built-in functions; null for a slot without a handler.
extern const std::array<TypeHandler, kBuiltinSlots> kTypeHandlers;

}  // namespace zdk
