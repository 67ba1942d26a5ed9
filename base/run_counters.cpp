#include "base/run_counters.h"

#include "base/messages.h"
#include "platform/os/process.h"

namespace zdk {

// The counters dialog belongs to a run that the person at the screen watches; an unattended run
// has none to show, so only the cancel check does anything.
RunCounters::RunCounters(const Job&) {}

void RunCounters::SetCountersCaption(PassKind) {}
void RunCounters::ResetRecordCounters() {}
void RunCounters::CountSelectedRecord() {}
void RunCounters::ResetSortCounter() {}
void RunCounters::CountSortedRecord() {}
void RunCounters::ShowRunsToMerge(int) {}
void RunCounters::HideSortCounter() {}
void RunCounters::HideCountersDialog() {}

void RunCounters::ReadProgressCallback(std::int64_t) { IdleCheckAbort(); }

void RunCounters::IdleCheckAbort() {
  if (os::CancelRequested()) CancelRun();
}

void RunCounters::RequestCancel() { CancelRun(); }

}  // namespace zdk
