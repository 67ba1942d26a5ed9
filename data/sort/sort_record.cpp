/*
 * Packs the current values of the key fields into a self-contained byte record and orders two such
 * records without going back to the fields. BuildSortRecord writes length, sequence, slots and
 * keys one after another; SortOrder walks the keys of two records side by side in the same layout.
 * Both must therefore be given the same keys in the same order and the same number of slots. The
 * sequence is filled in later and settles ties.
 */
#include "data/sort/sort_record.h"

#include <cstring>

#include "zdk/bytes.h"
#include "zdk/units.h"

namespace zdk {
namespace {

// With the three low bits, the state byte of a key runs from 0x80 to 0x87.
constexpr std::uint8_t kHasValue = 0x80;
constexpr std::uint8_t kAttributeMask = 0x07;

// The text as it sorts: hard blanks are blanks, trailing blanks do not count, and only the first
// characters decide.
std::string SortableText(std::string_view text) {
  // Cut first, then trimmed: two texts that differ only after character 1000 are equal as keys.
  // Hard blanks are turned into blanks before the trimming, so trailing ones go too.
  std::string sortable(text.substr(0, kMaxSortKeyText));
  for (char& character : sortable) {
    if (character == kHardBlank) character = ' ';
  }
  while (!sortable.empty() && sortable.back() == ' ') sortable.pop_back();
  return sortable;
}

// Partial dates carry bit 31 and a high word above that of the empty date.
bool IsPartialDate(std::int32_t date) {
  // Compared without sign, since bit 31 would make these values negative. 0x800001FE (low word
  // 510) is the first partial date; 0x800001FD is not one.
  const auto word = static_cast<std::uint32_t>(date);
  const std::uint32_t high = word >> 16;
  constexpr std::uint32_t kEmptyHigh = 0x8000;
  constexpr std::uint32_t kFirstPartialLow = 510;
  return high > kEmptyHigh || (high == kEmptyHigh && (word & 0xFFFF) >= kFirstPartialLow);
}

// Real dates in order, then the partial dates, all alike, then the empty date.
int DateRank(std::int32_t date) {
  if (date == kEmptyDate) return 2;
  return IsPartialDate(date) ? 1 : 0;
}

// Ascending order is unavailable, ordinary values, errors, invalid. When several bits are set, the
// first test that holds decides.
int AttributeRank(std::uint8_t bits) {
  if (bits & static_cast<std::uint8_t>(NoValue::Invalid)) return 3;
  if (bits & static_cast<std::uint8_t>(NoValue::Error)) return 2;
  if (bits & static_cast<std::uint8_t>(NoValue::Unavailable)) return 0;
  return 1;
}

template <typename Value>
int Sign(Value first, Value second) {
  // Compares instead of subtracting, as the difference of two day numbers could overflow.
  return first < second ? -1 : second < first ? 1 : 0;
}

}  // namespace

SortKeyType SortKeyTypeOf(const FieldRecord& field) {
  switch (field.Type()) {
    case ValueType::Number:
      return SortKeyType::Number;
    case ValueType::Date:
      return SortKeyType::Date;
    case ValueType::Logical:
      return SortKeyType::Logical;
    default:
      return SortKeyType::Text;
  }
}

// Appends to whatever `out` already holds, so every offset counts from `start`. A record with one
// slot and one number key takes 2 + 4 + 4 + 1 + 8 = 19 bytes.
bool BuildSortRecord(std::string& out, std::span<const std::uint32_t> slots,
                     std::span<const SortKeyField> keys) {
  const std::size_t start = out.size();
  ByteWriter writer(out);
  writer.U16(0).U32(0);
  for (const std::uint32_t slot : slots) writer.U32(slot);
  for (const SortKeyField& key : keys) {
    const FieldValue& value = key.field->CurrentValue();
    // The value is written even when no-value bits are set, so that a reader can step over it to
    // the next key.
    writer.U8(kHasValue | (value.attributeBits.Stored() & kAttributeMask));
    switch (SortKeyTypeOf(*key.field)) {
      case SortKeyType::Text:
        writer.Text(SortableText(value.text));
        break;
      case SortKeyType::Number:
        writer.F64(value.number);
        break;
      case SortKeyType::Date:
        writer.U32(static_cast<std::uint32_t>(value.date));
        break;
      case SortKeyType::Logical:
        writer.U8(value.logical ? 1 : 0);
        break;
    }
  }
  const std::size_t length = out.size() - start;
  if (length > kMaxSortRecord) {
    // Takes back the partial record; the records before it stay as they were.
    out.resize(start);
    return false;
  }
  // The length is known only now and replaces the zero written first, low byte first: 300 becomes
  // 0x2C, 0x01. The limit of 0xFFFF is what two bytes can hold.
  out[start] = static_cast<char>(length & 0xFF);
  out[start + 1] = static_cast<char>(length >> 8);
  return true;
}

std::uint32_t SortRecordSequence(std::string_view record) {
  return ByteReader(record).Seek(kSortLengthSize).U32();
}

void SetSortRecordSequence(std::string& record, std::size_t offset, std::uint32_t sequence) {
  // For a record that begins at offset 100 this fills bytes 102 to 105. The record must already be
  // built there, as nothing is appended.
  std::memcpy(record.data() + offset + kSortLengthSize, &sequence, sizeof sequence);
}

std::uint32_t SortRecordSlot(std::string_view record, int slot) {
  // Slot 0 begins at byte 6, slot 1 at byte 10.
  return ByteReader(record).Seek(kSortLengthSize + kSortSequenceSize + slot * kSortSlotSize).U32();
}

// The keys begin after the slots, at byte 18 for three slots. Types and directions are copied, but
// the collation is held by reference and must outlive this object.
SortOrder::SortOrder(const Collation& collation, std::span<const SortKeyField> keys, int slotCount)
    : collation_(collation),
      keyOffset_(kSortLengthSize + kSortSequenceSize + slotCount * kSortSlotSize) {
  for (const SortKeyField& key : keys) {
    types_.push_back(SortKeyTypeOf(*key.field));
    ascending_.push_back(key.ascending);
  }
}

// Besides comparing, moves both views past the value just read, which is how Precedes reaches the
// next key.
int SortOrder::CompareKeyValues(SortKeyType type, std::string_view& first,
                                std::string_view& second) const {
  ByteReader a(first);
  ByteReader b(second);
  int difference = 0;
  switch (type) {
    case SortKeyType::Text: {
      const std::string_view left = a.Text();
      const std::string_view right = b.Text();
      difference =
          collation_.CollateCompare(left, right, true, collation_.switches.sortIgnoresCase);
      break;
    }
    case SortKeyType::Number:
      difference = Sign(a.F64(), b.F64());
      break;
    case SortKeyType::Date: {
      const std::int32_t left = a.I32();
      const std::int32_t right = b.I32();
      const int rank = Sign(DateRank(left), DateRank(right));
      // The rank decides first. Two real dates then compare by day number, while two partial or
      // two empty dates tie.
      difference = rank != 0 ? rank : DateRank(left) == 0 ? Sign(left, right) : 0;
      break;
    }
    case SortKeyType::Logical:
      difference = Sign(a.U8(), b.U8());
      break;
  }
  first.remove_prefix(a.Position());
  second.remove_prefix(b.Position());
  return difference;
}

// The first key that differs decides. When all tie, the lower input sequence goes first, also
// under descending keys, so equal records keep their input order whatever way they are sorted and
// merged.
bool SortOrder::Precedes(std::string_view first, std::string_view second) const {
  std::string_view a = first.substr(keyOffset_);
  std::string_view b = second.substr(keyOffset_);
  for (std::size_t key = 0; key < types_.size(); ++key) {
    const auto stateA = static_cast<std::uint8_t>(a[0]);
    const auto stateB = static_cast<std::uint8_t>(b[0]);
    a.remove_prefix(1);
    b.remove_prefix(1);
    int difference = 0;
    // Every key that this sort builds has a value; the rule stays for records made elsewhere.
    if ((stateA & kHasValue) != (stateB & kHasValue)) {
      difference = (stateA & kHasValue) ? -1 : 1;
    }
    const std::uint8_t bitsA = stateA & kAttributeMask;
    const std::uint8_t bitsB = stateB & kAttributeMask;
    std::string_view valueA = a;
    std::string_view valueB = b;
    // Called even when the no-value bits will decide, because a tie between those bits leads on to
    // the next key and the views must stand there.
    const int valueDifference = CompareKeyValues(types_[key], valueA, valueB);
    a = valueA;
    b = valueB;
    if (difference == 0 && (bitsA | bitsB) != 0) {
      // Once either side has a no-value bit, the stored values no longer count: two errors tie
      // whatever they hold, and an error follows an ordinary value.
      difference = AttributeRank(bitsA) - AttributeRank(bitsB);
    } else if (difference == 0) {
      difference = valueDifference;
    }
    // Descending turns the ranks round as well, so invalid values then come first.
    if (difference != 0) return ascending_[key] ? difference < 0 : difference > 0;
  }
  return SortRecordSequence(first) < SortRecordSequence(second);
}

}  // namespace zdk
