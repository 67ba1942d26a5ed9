// What the formulas of a running report ask of it: the page and copy that the output run is on,
// the record engine's counter, the texts of memo blocks and the job's own parameters.

#pragma once

#include "base/job.h"
#include "data/criteria/criteria_evaluation.h"
#include "data/records/record_engine.h"
#include "engine/run/printed_bands.h"
#include "expr/run_context.h"

namespace zdk {

class FormulaRun final : public RunContext {
 public:
  explicit FormulaRun(const Job& job) : job_(job) {}
  FormulaRun(const FormulaRun&) = delete;

  // The record engine of the run, and the bands whose output run gives the page.
  const RecordEngine* records = nullptr;
  const PrintedBands* bands = nullptr;
  // The whole texts of memos; without them a memo reads as empty.
  MemoTexts* memos = nullptr;

  int PageNumber() const override;
  int CopyNumber() const override;
  std::int64_t RecordCounter() const override;
  std::string_view MemoText(const FieldRecord& block) override;
  std::string_view CriteriaDescription() override { return criteriaDescription; }
  std::optional<std::string_view> JobParameter(std::string_view name) const override;

  // The selection in words, as the run describes it.
  std::string criteriaDescription;

 private:
  const Job& job_;
};

}  // namespace zdk
