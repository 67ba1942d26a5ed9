/*
 * Pushes, pops and rearranges typed entries packed end to end in one byte block, where top_ is the
 * only record of where they stop. The Push methods go through Reserve, write their value at top_
 * and let Finish add the markers and raise top_. The typed pops go through PopEntry, which lowers
 * top_ but leaves the value bytes in place for the caller to read. No list of entries is kept, so
 * whatever reaches below the top walks down by EntrySize and must start from a true entry end.
 */
#include "expr/value_stack.h"

#include <cmath>
#include <cstring>

namespace zdk {
namespace {

constexpr std::size_t kMarkerBytes = 2;  // the no-value byte and the type byte
constexpr std::size_t kPointerBytes = sizeof(void*);
constexpr std::size_t kLengthBytes = sizeof(std::uint16_t);
constexpr std::size_t kLargestEntry = kMaxTextLength + 1 + kLengthBytes + kMarkerBytes;

// Day numbers from here up, read unsigned, are packed partial dates.
constexpr std::uint32_t kFirstPartialDate = 0x800001FE;

constexpr std::uint8_t kAllBits = 0x07;
constexpr std::uint8_t kPreviousBits =
    static_cast<std::uint8_t>(NoValue::Error) | static_cast<std::uint8_t>(NoValue::Invalid);

bool IsPackedPartial(DayNumber day) { return static_cast<std::uint32_t>(day) >= kFirstPartialDate; }

}  // namespace

std::uint8_t FieldNoValueBits(const FieldRecord& field, bool previous) {
  const std::uint8_t bits =
      (previous ? field.FormulaPreviousValue() : field.CurrentValue()).attributeBits.Stored();
  return bits & (previous ? kPreviousBits : kAllBits);
}

ValueStack::ValueStack()
    : bytes_(std::make_unique<std::uint8_t[]>(kValueStackBytes)),
      moveBuffer_(std::make_unique<std::uint8_t[]>(kLargestEntry)) {
  emptyMemo_.typeWord = TypeWordOf(ValueType::Memo);
  emptyMemo_.name = "(empty memo)";
}

// The bytes stay as they are, since with top_ at 0 nothing reads them until a push has overwritten
// them. Nothing else here clears pending or an overflow; pushes store the pending bits without
// resetting them.
void ValueStack::Reset() {
  top_ = 0;
  pending = 0;
  overflowed_ = false;
  textCut_ = false;
}

template <typename T>
T ValueStack::Read(std::size_t at) const {
  // Copied through memcpy because texts of odd lengths leave later entries at unaligned addresses,
  // where a direct typed load would be undefined.
  T value;
  std::memcpy(&value, &bytes_[at], sizeof(T));
  return value;
}

template <typename T>
void ValueStack::Write(std::size_t at, T value) {
  std::memcpy(&bytes_[at], &value, sizeof(T));
}

void ValueStack::SetTopBits(std::uint8_t bits) {
  if (!overflowed_ && top_ != 0) bytes_[top_ - 2] = bits;
}

inline std::size_t ValueStack::MarkedEntrySize(std::size_t end) const {
  switch (TypeAt(end)) {
    case EntryType::Number:
      return sizeof(double) + kMarkerBytes;
    // The length word sits right under the markers and counts the terminator. For "abc" it holds
    // 4, so the entry is 4 + 2 + 2 = 8 bytes. With fewer than 4 bytes below there is no room for
    // that word, and the whole rest counts as the entry.
    case EntryType::Text:
      if (end < kMarkerBytes + kLengthBytes) return end;
      return Read<std::uint16_t>(end - kMarkerBytes - kLengthBytes) + kLengthBytes + kMarkerBytes;
    case EntryType::FieldReference:
    case EntryType::PreviousReference:
    case EntryType::TableReference:
      return kPointerBytes + kMarkerBytes;
    case EntryType::Date:
      return sizeof(DayNumber) + kMarkerBytes;
    case EntryType::Omitted:
    case EntryType::EmptyMemo:
    case EntryType::NoValue:
      break;
  }
  return kMarkerBytes;
}

inline std::size_t ValueStack::SizeBelow(std::size_t end) const {
  // Never more than lies below `end`, whatever damaged code left there.
  if (end < kMarkerBytes) return end;
  // For any end above 0 the result is at least 1, so a walk that subtracts it gets nearer to the
  // bottom at every step and cannot run past it.
  return std::min(end, MarkedEntrySize(end));
}

std::size_t ValueStack::EntrySize(std::size_t end) const { return SizeBelow(end); }

const FieldRecord* ValueStack::TopField() const {
  if (overflowed_ || top_ == 0) return nullptr;
  const EntryType type = TopType();
  if (type != EntryType::FieldReference && type != EntryType::PreviousReference) return nullptr;
  return ReadPointer<FieldRecord>(top_ - kMarkerBytes - kPointerBytes);
}

bool ValueStack::TopIsNumber() const {
  if (overflowed_ || top_ == 0) return false;
  if (const FieldRecord* field = TopField()) {
    const ValueType type = field->Type();
    return type == ValueType::Number || type == ValueType::Logical;
  }
  return TopType() == EntryType::Number;
}

bool ValueStack::TopIsDate() const {
  if (overflowed_ || top_ == 0) return false;
  if (const FieldRecord* field = TopField()) return field->Type() == ValueType::Date;
  return TopType() == EntryType::Date;
}

bool ValueStack::TopIsText() const {
  if (overflowed_ || top_ == 0) return false;
  if (const FieldRecord* field = TopField()) return field->Type() == ValueType::Text;
  return TopType() == EntryType::Text;
}

bool ValueStack::TopIsMemo() const {
  if (overflowed_ || top_ == 0) return false;
  if (const FieldRecord* field = TopField()) return field->Type() == ValueType::Memo;
  return TopType() == EntryType::EmptyMemo;
}

// Adds the bits to pending even when the caller then rejects the entry's type. The value at
// valueStart now lies above top_, so it must be read before the next push overwrites it. On false
// the three outputs are left unset.
inline bool ValueStack::PopEntry(EntryType& type, std::size_t& valueStart, std::uint8_t& bits) {
  if (overflowed_ || top_ == 0) return false;
  type = TopType();
  bits = TopBits();
  pending |= bits;
  valueStart = top_ - SizeBelow(top_);
  top_ = valueStart;
  return true;
}

void ValueStack::Drop() {
  EntryType type;
  std::size_t start;
  std::uint8_t bits;
  PopEntry(type, start, bits);
}

bool ValueStack::PopOmittedArgument() {
  if (overflowed_ || top_ == 0 || TopType() != EntryType::Omitted) return false;
  Drop();
  return true;
}

double ValueStack::PopRawNumber() {
  EntryType type;
  std::size_t start;
  std::uint8_t bits;
  // PopEntry has already put the bits into pending, so the plain 0 given for a flagged entry still
  // flags what is pushed next.
  if (!PopEntry(type, start, bits) || bits != 0) return 0.0;
  switch (type) {
    case EntryType::Number:
      return Read<double>(start);
    case EntryType::FieldReference:
    case EntryType::PreviousReference: {
      const auto* field = ReadPointer<FieldRecord>(start);
      const FieldValue& value = ValueOf(*field, type == EntryType::PreviousReference);
      if (field->Type() == ValueType::Number) return value.number;
      if (field->Type() == ValueType::Logical) return value.logical ? 1.0 : 0.0;
      return 0.0;
    }
    default:
      return 0.0;
  }
}

double ValueStack::PopNumber() {
  const double number = PopRawNumber();
  return IsMissingNumber(number) ? 0.0 : number;
}

// Halves go upward: 2.5 gives floor(3.0) = 3, and -2.5 gives floor(-2.0) = -2.
std::int32_t ValueStack::PopWholeNumber() {
  // Clamped before the conversion, which is undefined outside the range.
  const double rounded = std::floor(PopNumber() + 0.5);
  // Tested first, since NaN fails both comparisons below and would reach the cast.
  if (std::isnan(rounded)) return 0;
  if (rounded <= INT32_MIN) return INT32_MIN;
  if (rounded >= INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(rounded);
}

DayNumber ValueStack::PopDate() {
  EntryType type;
  std::size_t start;
  std::uint8_t bits;
  if (!PopEntry(type, start, bits)) return 0;
  DayNumber day = 0;
  if (type == EntryType::Date) {
    day = Read<DayNumber>(start);
  } else if (type == EntryType::FieldReference || type == EntryType::PreviousReference) {
    const auto* field = ReadPointer<FieldRecord>(start);
    if (field->Type() != ValueType::Date) return 0;
    day = ValueOf(*field, type == EntryType::PreviousReference).date;
  } else {
    return 0;
  }
  // These come back before the flag is looked at, so a flagged partial date keeps its value while
  // a flagged calendar day becomes 0. They also never meet the calendar test, which could set the
  // error bit.
  if (day == kEmptyDate || IsPackedPartial(day)) return day;
  if (!IsCalendarDay(day)) {
    SetError();
    return 0;
  }
  return bits != 0 ? 0 : day;
}

DayNumber ValueStack::PopCheckedDate() {
  const DayNumber day = PopDate();
  if (IsPackedPartial(day)) {
    SetError();
    return kEmptyDate;
  }
  return day;
}

std::string_view ValueStack::PopText(TextBuffer& buffer) {
  buffer.Clear();
  const std::size_t end = top_;
  EntryType type;
  std::size_t start;
  std::uint8_t bits;
  if (!PopEntry(type, start, bits) || bits != 0) return buffer.View();
  if (type == EntryType::Text) {
    constexpr std::size_t kTextMarkers = 1 + kLengthBytes + kMarkerBytes;
    // Worked out from the entry's size, not from the length word: an 8-byte entry less 5 bytes of
    // terminator, length and markers gives the 3 characters of "abc". An entry clipped below 5
    // bytes gives the empty text instead of a wrapped length.
    const std::size_t length = end - start >= kTextMarkers ? end - start - kTextMarkers : 0;
    return buffer.Assign({reinterpret_cast<const char*>(&bytes_[start]), length});
  }
  if (type == EntryType::FieldReference || type == EntryType::PreviousReference) {
    const auto* field = ReadPointer<FieldRecord>(start);
    if (field->Type() == ValueType::Text) {
      return buffer.Assign(ValueOf(*field, type == EntryType::PreviousReference).text);
    }
  }
  return buffer.View();
}

// Whether the reference was to the previous value is lost here; a caller that needs it must ask
// TopIsPrevious before popping.
const FieldRecord* ValueStack::PopReference() {
  EntryType type;
  std::size_t start;
  std::uint8_t bits;
  if (!PopEntry(type, start, bits)) return nullptr;
  if (type != EntryType::FieldReference && type != EntryType::PreviousReference) return nullptr;
  return ReadPointer<FieldRecord>(start);
}

const FieldRecord* ValueStack::PopMemoField() {
  if (!overflowed_ && top_ != 0 && TopType() == EntryType::EmptyMemo) {
    Drop();
    return &emptyMemo_;
  }
  // Any other entry is popped too, and one that is no reference gives the empty memo. The field's
  // type is not checked, so a reference to a number field comes back as it is. The result is never
  // null, and emptyMemo_ lives only as long as the stack.
  const FieldRecord* field = PopReference();
  return field ? field : &emptyMemo_;
}

inline bool ValueStack::Reserve(std::size_t valueBytes) {
  if (overflowed_) return false;
  // An entry may fill the block to its last byte. On failure nothing is written and top_ stays
  // where it was.
  if (top_ + valueBytes + kMarkerBytes > kValueStackBytes) {
    overflowed_ = true;
    return false;
  }
  return true;
}

inline void ValueStack::Finish(std::size_t valueBytes, EntryType type, std::uint8_t bits) {
  top_ += valueBytes + kMarkerBytes;
  bytes_[top_ - 2] = bits;
  bytes_[top_ - 1] = static_cast<std::uint8_t>(type);
}

void ValueStack::PushNumber(double number) {
  if (!Reserve(sizeof number)) return;
  Write(top_, number);
  Finish(sizeof number, EntryType::Number, pending);
}

void ValueStack::PushText(std::string_view text) {
  if (text.size() > kMaxTextLength) {
    text = text.substr(0, kMaxTextLength);
    textCut_ = true;
  }
  const std::size_t valueBytes = text.size() + 1 + kLengthBytes;
  if (!Reserve(valueBytes)) return;
  // The source may lie in the stack itself, just above the top.
  if (!text.empty()) std::memmove(&bytes_[top_], text.data(), text.size());
  // Written after the move, because a source just above the top may still occupy these bytes.
  bytes_[top_ + text.size()] = 0;
  Write(top_ + text.size() + 1, static_cast<std::uint16_t>(text.size() + 1));
  Finish(valueBytes, EntryType::Text, pending);
}

void ValueStack::PushDate(DayNumber day) {
  if (!Reserve(sizeof day)) return;
  Write(top_, day);
  Finish(sizeof day, EntryType::Date, pending);
}

void ValueStack::PushFieldReference(const FieldRecord& field, bool previous) {
  if (!Reserve(kPointerBytes)) return;
  WritePointer(top_, &field);
  Finish(kPointerBytes, previous ? EntryType::PreviousReference : EntryType::FieldReference,
         FieldNoValueBits(field, previous));
}

void ValueStack::PushFieldResult(const FieldRecord& field, bool previous) {
  if (!Reserve(kPointerBytes)) return;
  WritePointer(top_, &field);
  Finish(kPointerBytes, previous ? EntryType::PreviousReference : EntryType::FieldReference,
         pending);
}

void ValueStack::PushTable(const RelationSlot* table) {
  if (!Reserve(kPointerBytes)) return;
  WritePointer(top_, table);
  Finish(kPointerBytes, EntryType::TableReference, 0);
}

void ValueStack::PushOmitted() {
  if (Reserve(0)) Finish(0, EntryType::Omitted, pending);
}

void ValueStack::PushEmptyMemo() {
  if (Reserve(0)) Finish(0, EntryType::EmptyMemo, pending);
}

void ValueStack::PushNoValue() {
  if (Reserve(0)) Finish(0, EntryType::NoValue, pending);
}

// Rotates part of the block without changing top_. With a 10-byte number under the 8-byte text
// "abc" and above = 1, end is 10 and start is 0: the number is saved aside, the text slides to
// bytes 0 to 7, and the number lands at 8 to 17. A stack with too few entries is left as it is.
void ValueStack::MoveEntryToTop(int above) {
  if (overflowed_ || top_ == 0 || above <= 0) return;
  std::size_t end = top_;
  for (int i = 0; i < above; ++i) {
    end -= EntrySize(end);
    if (end == 0) return;
  }
  const std::size_t size = EntrySize(end);
  if (size > kLargestEntry) return;
  const std::size_t start = end - size;
  std::memcpy(moveBuffer_.get(), &bytes_[start], size);
  std::memmove(&bytes_[start], &bytes_[end], top_ - end);
  std::memcpy(&bytes_[top_ - size], moveBuffer_.get(), size);
}

// Unless the stack has overflowed, 0 and the current top count as boundaries. A walk that steps
// past position without meeting it gives false.
bool ValueStack::IsEntryBoundary(std::size_t position) const {
  if (overflowed_ || position > top_) return false;
  std::size_t end = top_;
  while (end > position) end -= EntrySize(end);
  return end == position;
}

void ValueStack::CopyEntryToTop(std::size_t end) {
  if (overflowed_ || end == 0 || end > top_) return;
  const std::size_t size = EntrySize(end);
  // Checked here and not by Reserve, as size already includes the two marker bytes.
  if (top_ + size > kValueStackBytes) {
    overflowed_ = true;
    return;
  }
  std::memmove(&bytes_[top_], &bytes_[end - size], size);
  top_ += size;
}

void ValueStack::MakeTopPrevious() {
  if (overflowed_ || top_ == 0) return;
  if (TopType() != EntryType::FieldReference) return;
  const auto* field = ReadPointer<FieldRecord>(top_ - kMarkerBytes - kPointerBytes);
  bytes_[top_ - 1] = static_cast<std::uint8_t>(EntryType::PreviousReference);
  // The bits are taken anew, since the previous value has its own and a reference to it carries
  // fewer kinds.
  bytes_[top_ - 2] = FieldNoValueBits(*field, true);
}

// The entries dropped in between do not add their bits to pending. A start that lies inside the
// top entry leaves the stack unchanged.
void ValueStack::MoveTopDownTo(std::size_t start) {
  if (overflowed_ || top_ == 0 || start > top_) return;
  const std::size_t size = EntrySize(top_);
  if (start > top_ - size) return;
  // The two ranges overlap when the gap is smaller than the entry, hence memmove.
  std::memmove(&bytes_[start], &bytes_[top_ - size], size);
  top_ = start + size;
}

}  // namespace zdk
