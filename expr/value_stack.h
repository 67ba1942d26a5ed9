// The typed stack on which byte code and the built-in functions compute.
//
// It is one block of bytes made once. An entry is its value bytes, then its no-value byte, then its
// type byte on top, so an entry can be read downward from the top and moved with a block copy.
// Every pop ORs the entry's no-value bits into the pending bits and every push stores them, so a
// computed value carries the bits of everything it came from. Once a push has overflowed, every
// later push and pop does nothing and pops give 0, the empty text or day 0.

#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/text.h"
#include "model/field.h"
#include "model/relation.h"

namespace zdk {

enum class EntryType : std::uint8_t {
  Number = 1,  // and logicals, as 1 and 0
  Text = 4,
  FieldReference = 5,  // to the field's current value
  Omitted = 6,         // an optional argument left out
  Date = 7,
  TableReference = 8,
  PreviousReference = 19,  // to the field's previous value
  EmptyMemo = 20,
  NoValue = 21,  // the description of the selection; only ever alone
};

// The room of the stack: what the evaluation memory leaves beside two text buffers.
constexpr std::size_t kEvaluationMemory = 50000;
constexpr std::size_t kValueStackBytes = kEvaluationMemory - 2 * kMaxTextLength - 2;

// A text work buffer. Its room is reserved once, so filling it never allocates.
class TextBuffer {
 public:
  TextBuffer() { text_.reserve(kMaxTextLength + 1); }

  // Keeps at most the longest text a value can hold.
  std::string_view Assign(std::string_view text) {
    text_.assign(text.substr(0, kMaxTextLength));
    return text_;
  }
  void Clear() { text_.clear(); }
  // Appends what still fits; returns whether all of it did.
  bool Append(std::string_view text) {
    const std::size_t room = kMaxTextLength - text_.size();
    text_.append(text.substr(0, room));
    return text.size() <= room;
  }
  bool Append(char character) {
    if (text_.size() >= kMaxTextLength) return false;
    text_.push_back(character);
    return true;
  }
  std::size_t Size() const { return text_.size(); }
  bool Full() const { return text_.size() >= kMaxTextLength; }
  void Truncate(std::size_t size) { text_.resize(std::min(size, text_.size())); }
  char& operator[](std::size_t index) { return text_[index]; }
  std::string_view View() const { return text_; }
  std::string& Text() { return text_; }  // for appenders that respect the limit

 private:
  std::string text_;
};

class ValueStack {
 public:
  ValueStack();
  ValueStack(const ValueStack&) = delete;

  void Reset();

  bool Overflowed() const { return overflowed_; }
  // Whether a pushed text had to be cut to the longest text a value can hold.
  bool TextWasCut() const { return textCut_; }
  bool Empty() const { return top_ == 0; }
  std::size_t Top() const { return top_; }

  // The bits that the next push stores.
  std::uint8_t pending = 0;
  void SetError() { pending |= static_cast<std::uint8_t>(NoValue::Error); }

  // The top entry. Only meaningful while the stack is not empty.
  EntryType TopType() const { return top_ < 2 ? EntryType::NoValue : TypeAt(top_); }
  std::uint8_t TopBits() const { return top_ < 2 ? 0 : BitsAt(top_); }
  void SetTopBits(std::uint8_t bits);

  // A reference to a field counts as the type of the field's value; logicals are numbers.
  bool TopIsNumber() const;
  bool TopIsDate() const;
  bool TopIsText() const;
  // A memo field, or an empty memo.
  bool TopIsMemo() const;

  // Pops an omitted-argument marker; false, popping nothing, when the top is none.
  bool PopOmittedArgument();

  // A flagged entry gives 0; the missing number stays.
  double PopRawNumber();
  // As PopRawNumber, and the missing number gives 0.
  double PopNumber();
  // Rounded half up, within the 32-bit range.
  std::int32_t PopWholeNumber();
  // The empty date and packed partial dates come back as they are; any other day outside the
  // calendar sets the error bit. A flagged entry then gives day 0.
  DayNumber PopDate();
  // As PopDate, but a partial date sets the error bit and comes back as the empty date.
  DayNumber PopCheckedDate();
  // Copies the text, or a text field's value, into `buffer`. A flagged entry gives the empty text.
  std::string_view PopText(TextBuffer& buffer);
  // The field of a field reference; null for any other entry.
  const FieldRecord* PopReference();
  // The field of a memo reference, or for an empty memo a memo field that has no text.
  const FieldRecord* PopMemoField();
  // Pops any entry, keeping its bits.
  void Drop();

  void PushNumber(double number);
  // Texts longer than a value may hold are cut (see TextWasCut).
  void PushText(std::string_view text);
  void PushDate(DayNumber day);
  // The entry carries the field's own bits, not the pending ones.
  void PushFieldReference(const FieldRecord& field, bool previous);
  // A reference that a result of CASE carries: it takes the pending bits.
  void PushFieldResult(const FieldRecord& field, bool previous);
  void PushTable(const RelationSlot* table);
  void PushOmitted();
  void PushEmptyMemo();
  void PushNoValue();

  // Moves the entry that has `above` entries over it to the top; the others move down.
  void MoveEntryToTop(int above);

  // The size of the entry that ends at `end`.
  std::size_t EntrySize(std::size_t end) const;

  // Whether an entry ends at `position`, walking down from the top. Code that popped more than
  // it pushed can leave a remembered position inside another entry.
  bool IsEntryBoundary(std::size_t position) const;

  // Copies the entry that ends at `end` onto the top, with its own bits.
  void CopyEntryToTop(std::size_t end);
  // Turns a copied field reference on top into a reference to the previous value.
  void MakeTopPrevious();
  // Moves the top entry down so that it starts at `start`, dropping what lay between.
  void MoveTopDownTo(std::size_t start);

  // The field that a reference on top names; null for other entries.
  const FieldRecord* TopField() const;
  bool TopIsPrevious() const { return TopType() == EntryType::PreviousReference; }

 private:
  // These run for every entry pushed or popped, and are defined inline where they are used: only
  // in the stack's own unit.
  // The size that the markers of the entry at `end` give.
  inline std::size_t MarkedEntrySize(std::size_t end) const;
  // As EntrySize.
  inline std::size_t SizeBelow(std::size_t end) const;
  EntryType TypeAt(std::size_t end) const { return static_cast<EntryType>(bytes_[end - 1]); }
  std::uint8_t BitsAt(std::size_t end) const { return bytes_[end - 2]; }

  // Room for `valueBytes` and the two marker bytes; false, and the overflow set, when there is
  // none.
  inline bool Reserve(std::size_t valueBytes);
  inline void Finish(std::size_t valueBytes, EntryType type, std::uint8_t bits);

  // Pops the top entry into its parts. False once the stack has overflowed, or when it is empty.
  inline bool PopEntry(EntryType& type, std::size_t& valueStart, std::uint8_t& bits);

  template <typename T>
  T Read(std::size_t at) const;
  template <typename T>
  void Write(std::size_t at, T value);
  // References are kept as addresses.
  template <typename T>
  const T* ReadPointer(std::size_t at) const {
    const T* pointer = nullptr;
    std::memcpy(&pointer, &bytes_[at], sizeof(const void*));
    return pointer;
  }
  void WritePointer(std::size_t at, const void* pointer) {
    std::memcpy(&bytes_[at], &pointer, sizeof pointer);
  }

  static const FieldValue& ValueOf(const FieldRecord& field, bool previous) {
    return previous ? field.FormulaPreviousValue() : field.CurrentValue();
  }

  std::unique_ptr<std::uint8_t[]> bytes_;
  std::unique_ptr<std::uint8_t[]> moveBuffer_;  // for MoveEntryToTop
  std::size_t top_ = 0;
  bool overflowed_ = false;
  bool textCut_ = false;
  FieldRecord emptyMemo_;
};

// The no-value bits that a reference to the field carries: all of the current value's, and of a
// previous value only the error and invalid bits.
std::uint8_t FieldNoValueBits(const FieldRecord& field, bool previous);

}  // namespace zdk
