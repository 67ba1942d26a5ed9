// The table of built-in functions that the compiler, the type pass, the interpreter and the SQL
// translation all index by slot. Each of them keeps its own part of a row (executor, type handler,
// template) in a table of its own, parallel to this one.

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zdk {

constexpr int kBuiltinSlots = 119;

// The result type byte of a row.
enum class BuiltinResult : std::uint8_t {
  Number = 1,
  Text = 4,
  Date = 7,
  SameAsArgument = 0x12,
  NoValue = 0x15,
  Logical = 0x41,
};

// The kind of an argument: the low five bits of its type byte.
enum class ArgumentKind : std::uint8_t {
  Number = 1,
  Text = 4,
  Field = 5,  // the field itself, not its value
  None = 6,   // the call carries exactly one omitted-argument marker
  Date = 7,
  Table = 8,
  Comparable = 0x10,  // number, text or date
  Any = 0x11,
  SameAsPrevious = 0x12,
  Pattern = 0x14,
};

constexpr std::uint8_t kArgumentKindMask = 0x1F;
constexpr std::uint8_t kOptionalArgument = 0x80;
constexpr std::uint8_t kKeepsPreviousArgument = 0x20;
constexpr std::uint8_t kRepeatedArguments = 0xFF;  // count byte: any number of the one kind
constexpr std::uint8_t kOwnArgumentRule = 0;       // count byte of CASE

// A count byte, then a type byte for each argument.
using ArgumentTypeList = std::basic_string_view<std::uint8_t>;

struct BuiltinFunction {
  std::string_view name;  // empty in an empty slot
  std::uint16_t id = 0xFFFF;
  BuiltinResult result = BuiltinResult::NoValue;
  ArgumentTypeList arguments;

  constexpr bool InUse() const { return !name.empty(); }
};

// The slots that code tests for by number.
enum class BuiltinSlot : int {
#define BUILTIN(slot, name, id, result, arguments) name = (slot),
#include "expr/builtins/builtin_functions.def"
#undef BUILTIN
};

namespace builtin_detail {
template <std::uint8_t... bytes>
inline constexpr std::uint8_t kArguments[] = {bytes...};
}  // namespace builtin_detail

inline constexpr std::array<BuiltinFunction, kBuiltinSlots> kBuiltinFunctions = [] {
  std::array<BuiltinFunction, kBuiltinSlots> table{};
#define BUILTIN(slot, function, number, resultType, list)                            \
  table[(slot)] = {                                                                  \
      .name = #function,                                                             \
      .id = (number),                                                                \
      .result = BuiltinResult::resultType,                                           \
      .arguments = ArgumentTypeList(builtin_detail::kArguments<BUILTIN_UNPACK list>, \
                                    sizeof builtin_detail::kArguments<BUILTIN_UNPACK list>)};
#define BUILTIN_UNPACK(...) __VA_ARGS__
#include "expr/builtins/builtin_functions.def"
#undef BUILTIN_UNPACK
#undef BUILTIN
  return table;
}();

}  // namespace zdk
