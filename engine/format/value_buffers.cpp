#include "engine/format/value_buffers.h"

#include "base/text.h"

namespace zdk {
namespace {

// A memo's window holds this many characters, each with its attribute byte in a long window.
constexpr std::size_t kWindowCharacters = 255;

void Reserve(FieldRecord& field, ValueBuffer& buffer) {
  if (field.IsMemo()) {
    buffer.value.text.reserve(2 * kWindowCharacters + 1);
    buffer.window.sideBlock.reserve(kWindowCharacters);
  } else if (field.Type() == ValueType::Text) {
    buffer.value.text.reserve(kMaxTextLength + 1);
  }
}

void ResetBuffer(FieldRecord& field, ValueBuffer& buffer) {
  ClearFieldValue(buffer.value);
  ClearFieldValue(buffer.before);
  if (!field.IsMemo()) return;
  TextWindowState& window = buffer.window;
  const bool kept = window.state.Has(TextWindowState::StateBit::KeptAcrossResets);
  window.state = TextWindowState::StateBit::Refill;
  window.state.Set(TextWindowState::StateBit::KeptAcrossResets, kept);
  window.continuation = nullptr;
  window.continuationIndex = 0;
  window.readerState = TextWindowState::Reader::Normal;
  window.sideBlock.clear();
}

}  // namespace

void ResetRunValue(FieldRecord& field) {
  if (field.IsDerived()) return;  // it shows its source's
  ResetBuffer(field, field.current);
  if (field.hasPreviousValue) ResetBuffer(field, field.previous);
}

void ResetNeededValues(Report& report) {
  for (FieldRecord& field : report.fields) {
    if (field.IsNeeded() && field.hasCurrentValue) ResetRunValue(field);
  }
}

void AllocRunValueBuffers(Report& report) {
  bool anyDerived = false;
  // A derived field's needs pass to its source, which may be derived too: sources come in any
  // order, so the chain is followed from each field.
  for (FieldRecord& field : report.fields) {
    if (!field.IsDerived()) continue;
    anyDerived = true;
    FieldRecord* step = &field;
    for (int hops = 0; step->IsDerived() && hops < report.fields.Count(); ++hops) {
      FieldRecord* source = report.fields.FieldByIndex(step->sourceIndex);
      if (!source) break;
      source->previousWanted |= field.previousWanted;
      if (field.IsNeeded()) source->typeWord.Set(TypeBit::Needed);
      step = source;
    }
  }
  for (FieldRecord& field : report.fields) {
    field.base = nullptr;
    field.hasCurrentValue = false;
    field.hasPreviousValue = false;
    if (field.IsDerived() || !(field.IsNeeded() || field.IsTextWindow())) continue;
    field.hasCurrentValue = true;
    field.hasPreviousValue = field.previousWanted != 0;
    Reserve(field, field.current);
    if (field.hasPreviousValue) Reserve(field, field.previous);
    ResetRunValue(field);
  }
  for (FieldRecord& field : report.fields) {
    if (!field.IsDerived() || !field.IsNeeded()) continue;
    const FieldRecord* source = report.fields.BaseOf(field);
    if (source && source->hasCurrentValue) field.base = source;
  }
  if (anyDerived && report.hooks.rebuildEvaluationLists)
    report.hooks.rebuildEvaluationLists(report);
}

void FreeFieldValueBuffers(Report& report) {
  for (FieldRecord& field : report.fields) {
    field.base = nullptr;
    field.hasCurrentValue = false;
    field.hasPreviousValue = false;
    field.current = ValueBuffer();
    field.previous = ValueBuffer();
  }
}

}  // namespace zdk
