// The fields of a report in the order of their definition. Byte code, links, sort keys and groups
// all refer to a field by its index here. A field never moves in memory.

#pragma once

#include <memory>
#include <vector>

#include "model/field.h"

namespace zdk {

class FieldList {
  using Storage = std::vector<std::unique_ptr<FieldRecord>>;

 public:
  struct Iterator {
    Storage::const_iterator position;

    FieldRecord& operator*() const { return **position; }
    void operator++() { ++position; }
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

  FieldRecord& CreateField();

  // Only closes the gap; DeleteField in model/field_editing.h also mends the references.
  void Erase(int index);

  // The total that a field's chain of sources leads to: the field itself when it is one. Null when
  // the chain ends, or loops, without reaching a total.
  FieldRecord* TotalBehind(const FieldRecord& field) const;

 private:
  Storage fields_;
};

}  // namespace zdk
