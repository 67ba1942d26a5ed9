#include "data/records/value_buffers.h"

#include <algorithm>

#include "base/messages.h"
#include "base/text.h"

namespace zdk {
namespace {

constexpr std::size_t kNumberSize = 8;
constexpr std::size_t kDateSize = 8;
constexpr std::size_t kLogicalSize = 2;
constexpr std::size_t kMemoSize = 255;

// The declared width of a text field: the longest text it can hold.
std::size_t DeclaredTextWidth(const FieldRecord& field) {
  if (field.isColumn || field.optionWord.Has(OptionBit::FromDataSource)) {
    return static_cast<std::size_t>(std::max(field.source.columnLength, 0));
  }
  if (field.typeWord.Has(TypeBit::Calculated) && field.declaredWidth == 0) return kMaxTextLength;
  return static_cast<std::size_t>(std::max(field.declaredWidth, field.displayWidth));
}

const FieldRecord& SizingField(const Report& report, const FieldRecord& field) {
  if (field.IsDerived()) {
    if (const FieldRecord* base = report.fields.BaseOf(field)) return *base;
  }
  if (field.IsTotal() && field.Type() != ValueType::Number) {
    if (const FieldRecord* source = report.fields.FieldByIndex(field.sourceIndex)) return *source;
  }
  return field;
}

void ResetWindow(TextWindowState& window) {
  window.readPosition = -1;
  window.textStart = -1;
  window.continuation = nullptr;
  window.continuationIndex = 0;
  window.state = window.state.Has(TextWindowState::StateBit::KeptAcrossResets)
                     ? Flags<TextWindowState::StateBit>(TextWindowState::StateBit::KeptAcrossResets)
                     : Flags<TextWindowState::StateBit>();
  window.state.Set(TextWindowState::StateBit::Refill);
}

void PrepareBuffer(const Report& report, const FieldRecord& field, ValueBuffer& buffer,
                   bool separatePrevious) {
  buffer = ValueBuffer{};
  if (field.IsMemo()) {
    const bool shortWindow = field.stateByte.Has(StateBit::ColumnOnly);
    // A long window keeps the font and attributes of each of its characters beside them.
    if (!shortWindow) buffer.window.sideBlock.assign(kLongWindowLength / 2, 0);
    buffer.window.state = TextWindowState::StateBit::Refill;
    buffer.window.textStart = separatePrevious ? -1 : field.blockFirstOffset;
    buffer.window.blockPosition =
        field.blockLastOffset < 0 ? -1 : field.blockLastOffset - field.blockFirstOffset;
    buffer.window.secondCopyOffset = KeepsInBufferPrevious(report, field) ? 1 : 0;
  } else if (field.Type() == ValueType::Text) {
    buffer.value.text.reserve(FieldValueSize(report, field));
  }
}

// The field that describes the record selection in words holds the job's filter with its
// opening words, the words for all records, or the stored criteria described.
std::size_t CriteriaDescriptionSize(const Report& report) {
  const Job& job = report.job;
  if (job.inclusion == Inclusion::Filter) {
    return job.filter.size() + LoadMessageText(Message::RecordsWhere).size() + 1;
  }
  if (job.inclusion == Inclusion::Everything || report.criteria.empty()) {
    return LoadMessageText(Message::AllRecords).size() + 1;
  }
  return kMaxTextLength + 1;
}

}  // namespace

std::size_t FieldValueSize(const Report& report, const FieldRecord& field) {
  if (field.optionWord.Has(OptionBit::DescribesCriteria) && !field.IsDerived()) {
    return CriteriaDescriptionSize(report);
  }
  const FieldRecord& sizing = SizingField(report, field);
  switch (sizing.Type()) {
    case ValueType::Number:
      return kNumberSize;
    case ValueType::Date:
      return kDateSize;
    case ValueType::Logical:
      return kLogicalSize;
    case ValueType::Memo:
      return kMemoSize;
    case ValueType::Text:
      break;
  }
  return std::min(DeclaredTextWidth(sizing), kMaxTextLength) + 1;
}

bool KeepsInBufferPrevious(const Report& report, const FieldRecord& field) {
  return field.typeWord.Has(TypeBit::KeepsPrevious) || report.doubleBuffers;
}

std::size_t FieldBufferSize(const Report& report, const FieldRecord& field) {
  const std::size_t size = FieldValueSize(report, field);
  return KeepsInBufferPrevious(report, field) ? 2 * size : size;
}

std::size_t FieldValueSizeIfAllocated(const Report& report, const FieldRecord* field) {
  return field && field->hasCurrentValue ? FieldValueSize(report, *field) : 0;
}

void AllocFieldValueBuffers(Report& report) {
  // A derived field's needs pass to its source, which may be derived too: sources come in any
  // order, so the chain is followed from each field.
  bool anyDerived = false;
  for (FieldRecord& field : report.fields) {
    if (!field.IsDerived()) continue;
    anyDerived = true;
    FieldRecord* step = &field;
    for (int hops = 0; step->IsDerived() && hops < report.fields.Count(); ++hops) {
      FieldRecord* source = report.fields.FieldByIndex(step->sourceIndex);
      if (!source) break;
      source->previousWanted |= field.previousWanted;
      if (field.IsNeeded()) source->typeWord.Set(TypeBit::Needed);
      // The buffer that a derived field shows keeps the record before for it.
      if (field.typeWord.Has(TypeBit::KeepsPrevious)) source->typeWord.Set(TypeBit::KeepsPrevious);
      step = source;
    }
  }
  for (FieldRecord& field : report.fields) {
    field.base = nullptr;
    field.hasCurrentValue = false;
    field.hasPreviousValue = false;
    if (!field.IsNeeded()) continue;
    if (field.IsDerived()) {
      field.base = report.fields.BaseOf(field);
      continue;
    }
    PrepareBuffer(report, field, field.current, false);
    field.hasCurrentValue = true;
    ResetFieldValue(field);
    if (field.previousWanted != 0) {
      PrepareBuffer(report, field, field.previous, true);
      field.hasPreviousValue = true;
      ClearFieldValue(field.previous.value);
    }
  }
  if (anyDerived && report.hooks.rebuildEvaluationLists) {
    report.hooks.rebuildEvaluationLists(report);
  }
}

void FreeAllValueBuffers(Report& report) {
  for (FieldRecord& field : report.fields) {
    field.current = ValueBuffer{};
    field.previous = ValueBuffer{};
    field.hasCurrentValue = false;
    field.hasPreviousValue = false;
    field.base = nullptr;
  }
}

void ResetFieldValue(FieldRecord& field) {
  // A derived field shows its source's value, and a field without a value has nothing to reset.
  if (field.IsDerived() || !field.hasCurrentValue) return;
  ClearFieldValue(field.current.value);
  ClearFieldValue(field.current.before);
  field.current.value.attributeBits = {};
  if (field.IsMemo()) {
    ResetWindow(field.current.window);
    field.current.window.readerState = TextWindowState::Reader::Normal;
    // What a text block shows is its own text; formulas that name it take it from here.
    if (field.tableSlot == kTextBlockSlot) field.current.value.memo = &field;
  }
}

void CopyValueHeader(const TextWindowState& source, TextWindowState& target) {
  // The side block holds the characters' attributes of this very window; only the position and
  // the reading state travel.
  std::vector<std::uint32_t> sideBlock = std::move(target.sideBlock);
  const std::size_t secondCopyOffset = target.secondCopyOffset;
  target = source;
  target.sideBlock = std::move(sideBlock);
  target.secondCopyOffset = secondCopyOffset;
}

void ResetValueCounters(Report& report) {
  for (FieldRecord& field : report.fields) {
    if (!field.IsMemo() || !field.hasCurrentValue) continue;
    field.current.window.continuation = nullptr;
    if (field.hasPreviousValue) {
      field.previous.window.readPosition = field.previous.window.textStart;
      field.previous.window.continuation = nullptr;
    }
  }
}

namespace {

// Whether the field has a current value of its own whose buffer takes the record before.
bool SavesInBuffer(const Report& report, const FieldRecord& field) {
  if (field.IsDerived() || !field.hasCurrentValue) return false;
  return field.typeWord.Has(TypeBit::KeepsPrevious) || (report.doubleBuffers && !field.IsMemo());
}

void MoveIntoSecondHalf(FieldRecord& field) {
  ValueBuffer& buffer = field.current;
  if (field.IsMemo()) {
    buffer.before.memo = buffer.value.memo;
    buffer.before.attributeBits = buffer.value.attributeBits;
  } else {
    buffer.before.number = buffer.value.number;
    buffer.before.date = buffer.value.date;
    buffer.before.logical = buffer.value.logical;
    buffer.before.text.assign(buffer.value.text);
    buffer.before.attributeBits = buffer.value.attributeBits;
  }
}

}  // namespace

void SavePreviousValue(const Report& report, FieldRecord& field) {
  if (SavesInBuffer(report, field)) MoveIntoSecondHalf(field);
}

// Most fields keep no previous value in their buffer: the walk finds those that do.
void SaveAllPreviousInBuffers(Report& report, bool memos) {
  for (FieldRecord& field : report.fields) {
    if ((memos || !field.IsMemo()) && SavesInBuffer(report, field)) MoveIntoSecondHalf(field);
  }
}

void CopyCurrentToPrevious(FieldRecord& field) {
  if (!field.hasCurrentValue || !field.hasPreviousValue) return;
  if (field.IsMemo()) {
    CopyValueHeader(field.current.window, field.previous.window);
    field.previous.value.memo = field.current.value.memo;
    return;
  }
  if (field.IsDerived()) return;
  FieldValue& target = field.previous.value;
  const FieldValue& source = field.current.value;
  target.number = source.number;
  target.date = source.date;
  target.logical = source.logical;
  target.text.assign(source.text);
  target.attributeBits = source.attributeBits;
  // The whole buffer is copied: the value of the record before it goes along, where a formula
  // can read it as the previous value of the field.
  if (!field.typeWord.Has(TypeBit::KeepsPrevious)) return;
  FieldValue& targetBefore = field.previous.before;
  const FieldValue& sourceBefore = field.current.before;
  targetBefore.number = sourceBefore.number;
  targetBefore.date = sourceBefore.date;
  targetBefore.logical = sourceBefore.logical;
  targetBefore.text.assign(sourceBefore.text);
  targetBefore.attributeBits = sourceBefore.attributeBits;
}

void SaveAllPreviousValues(Report& report, LookAheadTotals which) {
  for (FieldRecord& field : report.fields) {
    if (!field.hasCurrentValue || !field.hasPreviousValue) continue;
    const bool lookAheadTotal = field.IsTotal() && field.IsLookAhead();
    if (which == LookAheadTotals::Exclude && lookAheadTotal) continue;
    if (which == LookAheadTotals::Only && (!lookAheadTotal || field.IsDerived())) continue;
    CopyCurrentToPrevious(field);
  }
}

}  // namespace zdk
