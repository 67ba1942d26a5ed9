// The fields of a report in the order of their definition. Byte code, links, sort keys and groups
// all refer to a field by its index here. A field never moves in memory, and each knows its own
// index, so both ways between a field and its index take constant time.

#pragma once

#include <memory>
#include <vector>

#include "model/field.h"

namespace zdk {

class FieldList {
  using Storage = std::vector<std::unique_ptr<FieldRecord>>;

 public:
  struct Iterator {
    using value_type = FieldRecord;
    using difference_type = std::ptrdiff_t;

    Storage::const_iterator position;

    FieldRecord& operator*() const { return **position; }
    FieldRecord* operator->() const { return position->get(); }
    Iterator& operator++() {
      ++position;
      return *this;
    }
    Iterator operator++(int) { return {position++}; }
    bool operator==(const Iterator&) const = default;
  };

  Iterator begin() const { return {fields_.begin()}; }
  Iterator end() const { return {fields_.end()}; }
  int Count() const { return static_cast<int>(fields_.size()); }

  // For an index that is known to be good.
  FieldRecord& operator[](int index) const { return *fields_[index]; }

  // Null for an index out of range.
  FieldRecord* FieldByIndex(int index) const {
    return index >= 0 && index < Count() ? fields_[index].get() : nullptr;
  }

  // kNoField for null or for a field of another list.
  int IndexOfField(const FieldRecord* field) const {
    if (!field || FieldByIndex(field->index) != field) return kNoField;
    return field->index;
  }

  // An empty field at the end of the list. Too many fields end the run.
  FieldRecord& CreateField();

  // Only closes the gap; DeleteField in model/field_editing.h also mends the references.
  void Erase(int index);

  // The total that a field's chain of sources leads to: the field itself when it is one. Null when
  // the chain ends, or loops, without reaching a total.
  FieldRecord* TotalBehind(const FieldRecord& field) const;

  // The last field of a chain of derived fields: the field itself when it is not derived. Null when
  // the chain breaks off or loops.
  FieldRecord* BaseOf(const FieldRecord& field) const;

 private:
  Storage fields_;
};

}  // namespace zdk
