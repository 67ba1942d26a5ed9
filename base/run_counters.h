// Progress and cancelling during a job: the counters dialog, and the idle check that every long
// loop makes.

#pragma once

#include <cstdint>

#include "base/job.h"

namespace zdk {

enum class PassKind { Reading, Totalling, Selecting, Sorting, SortingGroups };

class RunCounters {
 public:
  explicit RunCounters(const Job& job);

  void SetCountersCaption(PassKind kind);
  void ResetRecordCounters();
  void CountSelectedRecord();
  void ResetSortCounter();
  void CountSortedRecord();
  void ShowRunsToMerge(int count);
  void HideSortCounter();
  void HideCountersDialog();

  // After each record read, with the number read in this pass. Includes the idle check.
  void ReadProgressCallback(std::int64_t recordsRead);

  // Keeps the open windows alive, and ends the run once it was cancelled there or by a signal.
  // Cheap enough for every record and every line.
  void IdleCheckAbort();

  // For the Cancel button of any progress dialog.
  void RequestCancel();
};

}  // namespace zdk
