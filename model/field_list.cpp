/*
 * Owns the field records and keeps each one's index equal to its place in the list, which the
 * walks along source indexes depend on.
 */
#include "model/field_list.h"

#include "base/messages.h"

namespace zdk {
namespace {

// Byte code holds an index in 16 bits.
constexpr int kMaxFields = INT16_MAX;

}  // namespace

FieldRecord& FieldList::CreateField() {
  // Indexes thus end at 32766, within a signed 16-bit value.
  if (Count() == kMaxFields) FatalError(Message::TooManyFields);
  FieldRecord& field = *fields_.emplace_back(std::make_unique<FieldRecord>());
  field.index = Count() - 1;
  return field;
}

void FieldList::Erase(int index) {
  fields_.erase(fields_.begin() + index);
  for (int i = index; i < Count(); ++i) fields_[i]->index = i;
}

FieldRecord* FieldList::TotalBehind(const FieldRecord& field) const {
  FieldRecord* link = FieldByIndex(field.index);
  // A chain without a loop has at most Count() fields, so the step limit stops only loops.
  for (int steps = 0; link && steps < Count(); ++steps) {
    if (link->IsTotal()) return link;
    if (!link->IsDerived() && !link->IsAfterTotals()) break;
    link = FieldByIndex(link->sourceIndex);
  }
  return nullptr;
}

FieldRecord* FieldList::BaseOf(const FieldRecord& field) const {
  FieldRecord* link = FieldByIndex(field.index);
  for (int steps = 0; link && steps <= Count(); ++steps) {
    if (!link->IsDerived()) return link;
    link = FieldByIndex(link->sourceIndex);
  }
  return nullptr;
}

}  // namespace zdk
