/*
 * Turns the record engine's running totals into the job's counters, adding selected records one by
 * one and passing the read total on as it is.
 */
#include "engine/run/pass_progress.h"

namespace zdk {

void PassProgress::BeginPass(PassKind kind) {
  selectedCounted_ = 0;
  counters_.ResetRecordCounters();
  counters_.SetCountersCaption(kind);
}

void PassProgress::CountRecords() {
  // The engine counts afresh at the start of each of its passes.
  const std::uint32_t selected = records_.state.recordsSelected;
  if (selected < selectedCounted_) selectedCounted_ = 0;
  for (; selectedCounted_ < selected; ++selectedCounted_) counters_.CountSelectedRecord();
  counters_.ReadProgressCallback(records_.state.recordsRead);
}

StopCallback PassProgress::Stop() {
  // The callback keeps a pointer to this object, which must outlive it.
  return [this] {
    CountRecords();
    return false;
  };
}

bool PassProgress::CancelRequested() {
  counters_.IdleCheckAbort();
  return counters_.CancelRequested();
}

}  // namespace zdk
