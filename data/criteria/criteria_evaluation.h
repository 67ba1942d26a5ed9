// Whether the current record passes the selection: the tree of conditions evaluated against the
// current values of the fields.

#pragma once

#include <string_view>

#include "base/collation.h"
#include "model/field_list.h"

namespace zdk {

// The whole text of a memo field, which its value holds only a window of.
class MemoTexts {
 public:
  virtual std::string_view MemoText(const FieldRecord& memo) = 0;

 protected:
  ~MemoTexts() = default;
};

struct CriteriaEvaluation {
  const FieldList& fields;
  const Collation& collation;
  MemoTexts* memos = nullptr;  // where no memo is selected on, none is needed
  // While the totals are not yet known (a look-ahead pass, or a pass that reports no records), a
  // condition on a total or on a field evaluated after the totals passes.
  bool deferSummaries = false;
  // A field without a value fails every comparison, except on a source that compares such values
  // like any other.
  bool noValueFailsComparisons = true;
};

// True when the record is rejected; false when it passes or there is no selection. A damaged tree
// passes every record, since the tree is checked when it is built.
bool EvaluateCriteria(std::string_view tree, const CriteriaEvaluation& evaluation);

// A field whose last fetched column had no value.
inline bool CarriesNoValueMark(const FieldRecord& field) {
  return field.stateByte.Has(StateBit::Null);
}

}  // namespace zdk
