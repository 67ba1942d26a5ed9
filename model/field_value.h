// The value that a field has for one record.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// Where the reader of a memo or text block stands in its text, and what it carries from one
// character to the next.
struct TextWindowState {
  enum class Reader : std::uint8_t {
    Normal = 1,
    AfterLineBreak,
    AfterParagraph,
    Inserting,  // another field's text, for a backslash reference
    FieldReference,
    AttributeCode,
  };
  enum class StateBit : std::uint8_t {
    Refill = 0x01,
    PositionCached = 0x04,
    InsertPending = 0x08,
    KeptAcrossResets = 0x10,
    FromTextBlock = 0x20,
  };

  const FieldRecord* continuation = nullptr;  // whose text a `\` reference is inserting
  std::vector<std::uint32_t> sideBlock;       // the font and attributes of each character, if long
  std::size_t secondCopyOffset = 0;           // of the previous copy in the buffer; 0 for none
  int continuationIndex = 0;                  // how far into the inserted text
  Flags<StateBit> state;
  Reader readerState = Reader::Normal;
  int fontIndex = 0;  // of the next character
  std::uint8_t attributeByte = 0;
  int fontSize = 0;
  std::int32_t textStart = -1;      // in its file; -1 when there is none
  std::int32_t readPosition = -1;   // characters read; -1 before the first
  std::int32_t blockPosition = -1;  // how many characters the text holds; -1 to the end of the file
  std::int32_t cacheWord = 0;
  std::int32_t textOffset = 0;
  std::int32_t textLength = 0;
  std::array<std::int32_t, 4> cacheSnapshot{};
};

struct ValueBuffer {
  TextWindowState window;  // only for memos and text blocks
  FieldValue value;
  FieldValue before;  // what PREVIOUS gives; kept only for fields with TypeBit::KeepsPrevious
};

// Makes the value empty and keeps the text's room.
void ClearFieldValue(FieldValue& value);

// A missing or infinite number, no date, or a blank text. A logical is never empty.
bool IsEmptyValue(ValueType type, const FieldValue& value);

}  // namespace zdk
