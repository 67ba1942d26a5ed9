// The records that the external sort moves about: a length, the input sequence, the caller's
// header slots and the keys, packed little-endian. Each key is a state byte (0x80 when it has a
// value, and the value's no-value bits) and the value: a text with its zero, a double, a day
// number or a byte.

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/collation.h"
#include "model/field.h"

namespace zdk {

enum class SortKeyType : std::uint8_t { Text = 0, Number = 1, Date = 2, Logical = 3 };

struct SortKeyField {
  const FieldRecord* field = nullptr;
  bool ascending = true;
};

constexpr std::size_t kSortLengthSize = 2;
constexpr std::size_t kSortSequenceSize = 4;
constexpr std::size_t kSortSlotSize = 4;
constexpr std::size_t kMaxSortKeyText = 1000;
constexpr std::size_t kMaxSortRecord = 0xFFFF;

SortKeyType SortKeyTypeOf(const FieldRecord& field);

// Appends a record without its sequence, which the sort fills in. False when it would be longer
// than a record can be.
bool BuildSortRecord(std::string& out, std::span<const std::uint32_t> slots,
                     std::span<const SortKeyField> keys);

// The parts of a record.
std::uint32_t SortRecordSequence(std::string_view record);
void SetSortRecordSequence(std::string& record, std::size_t offset, std::uint32_t sequence);
std::uint32_t SortRecordSlot(std::string_view record, int slot);

// How records are ordered: key by key, and by input order when every key is equal.
class SortOrder {
 public:
  SortOrder(const Collation& collation, std::span<const SortKeyField> keys, int slotCount);

  // True when `first` goes before `second`.
  bool Precedes(std::string_view first, std::string_view second) const;

 private:
  int CompareKeyValues(SortKeyType type, std::string_view& first, std::string_view& second) const;

  const Collation& collation_;
  std::vector<SortKeyType> types_;
  std::vector<bool> ascending_;
  std::size_t keyOffset_;
};

}  // namespace zdk
