// The job's counters while the passes before the output read, select and sort the records: the
// counters dialog shows them where the job asks for progress, and the same questions after each
// record let the person at the screen, or a signal, cancel a long pass.

#pragma once

#include <cstdint>

#include "base/run_counters.h"
#include "data/records/record_engine.h"
#include "data/sort/external_sort.h"

namespace zdk {

class PassProgress final : public SortProgress {
 public:
  PassProgress(RunCounters& counters, const RecordEngine& records)
      : counters_(counters), records_(records) {}
  PassProgress(const PassProgress&) = delete;

  // A pass of that kind starts: its caption, and every count from zero.
  void BeginPass(PassKind kind);

  // The record engine's question after each step of a record: the counts of the records read and
  // selected so far go to the counters. It ends the run once the job was cancelled; otherwise the
  // pass goes on.
  StopCallback Stop();

  // The pass is over; the output shows its own progress.
  void EndPasses() { counters_.HideCountersDialog(); }

  void ShowRunsLeft(int count) override { counters_.ShowRunsToMerge(count); }
  bool CancelRequested() override;

 private:
  void CountRecords();

  RunCounters& counters_;
  const RecordEngine& records_;
  std::uint32_t selectedCounted_ = 0;
};

}  // namespace zdk
