// The value that a field has for one record.

#pragma once

#include <cstdint>
#include <string>

#include "base/numbers.h"
#include "zdk/day_number.h"
#include "zdk/flags.h"

namespace zdk {

struct FieldRecord;

// Each is also the bit that stands for the type in a type word.
enum class ValueType : std::uint16_t {
  Text = 0,
  Number = 0x0004,
  Logical = 0x0100,
  Date = 0x0200,
  Memo = 0x2000,
};

// Why a value is none. The bits travel with everything that is computed from it.
enum class NoValue : std::uint8_t { Error = 1, Unavailable = 2, Invalid = 4 };
using NoValueBits = Flags<NoValue>;

// Only the member of the field's type means anything. Each starts as that type's empty value.
struct FieldValue {
  double number = kMissingNumber;
  DayNumber date = kEmptyDate;
  bool logical = false;
  NoValueBits attributeBits;
  const FieldRecord* memo = nullptr;  // the text block to read; null for an empty memo
  std::string text;                   // has its room reserved while a report runs
};

struct ValueBuffer {
  FieldValue value;
  FieldValue before;  // what PREVIOUS gives; kept only for fields with TypeBit::KeepsPrevious
};

// Makes the value empty and keeps the text's room.
void ClearFieldValue(FieldValue& value);

// A missing or infinite number, no date, or a blank text. A logical is never empty.
bool IsEmptyValue(ValueType type, const FieldValue& value);

}  // namespace zdk
