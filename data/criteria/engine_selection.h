// The record engine's side of the stored selection: the criteria tree evaluated against the
// current record, for the conditions that the data source did not apply.

#pragma once

#include "base/collation.h"
#include "data/criteria/criteria_evaluation.h"
#include "data/criteria/selection_tree.h"
#include "data/records/record_engine.h"
#include "model/report.h"

namespace zdk {

class EngineSelection final : public SelectionCriteria {
 public:
  EngineSelection(const Report& report, const Collation& collation, MemoTexts* memos = nullptr);

  // Parses the report's criteria afresh; a selection that does not parse is reported as such and
  // then selects every record.
  TreeBuildResult Prepare();

  // While totals are not yet known, conditions on them pass.
  bool Accepts(bool lookAhead) override;

 private:
  const Report& report_;
  const Collation& collation_;
  MemoTexts* memos_;
  SelectionTreeCode tree_;
};

}  // namespace zdk
