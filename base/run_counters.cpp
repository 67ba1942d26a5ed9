/*
 * Keeps the counts of a pass as display texts and turns a cancel request into the end of the run.
 * Selected records gather in selectedPending_ and join the shown total only when
 * ReadProgressCallback renews the read count, so both figures change together. The reset calls
 * belong before their pass, since they set its labels and starting counts.
 */
#include "base/run_counters.h"

#include "base/messages.h"
#include "platform/os/process.h"

namespace zdk {
namespace {

constexpr int kReadStep = 10;  // records between two updates of the read count
constexpr int kSortLabel = 2;

Message CaptionOf(PassKind kind) {
  switch (kind) {
    case PassKind::Reading:
      return Message::CaptionReading;
    case PassKind::Totalling:
      return Message::CaptionTotalling;
    case PassKind::Selecting:
      return Message::CaptionSelecting;
    case PassKind::Sorting:
      return Message::CaptionSorting;
    case PassKind::SortingGroups:
      break;
  }
  return Message::CaptionSortingGroups;
}

}  // namespace

std::string CounterText(std::int64_t count) { return std::to_string(count); }

RunCounters::RunCounters(const Job& job)
    : showProgress_(job.showProgress), allowCancel_(job.allowCancel) {}

void RunCounters::Show() {
  if (showProgress_ && display) display->ShowCounters(texts_);
}

void RunCounters::SetCountersCaption(PassKind kind) {
  texts_.caption = CaptionOf(kind);
  Show();
}

void RunCounters::ResetRecordCounters() {
  // Left at 500 by an earlier pass, this would hold back the first update of the next one until
  // record 510.
  readShown_ = 0;
  selected_ = 0;
  selectedPending_ = 0;
  cancelled_ = false;
  texts_.labels[0] = static_cast<int>(Message::RecordsRead);
  texts_.labels[1] = static_cast<int>(Message::RecordsSelected);
  texts_.values[0].clear();
  texts_.values[1].clear();
  Show();
}

void RunCounters::CountSelectedRecord() {
  // Outside a flush the call stands for one record; during a flush it counts nothing and only
  // moves the pending ones over. If 3 records were selected before the tenth read is reported,
  // Selected() goes from 0 to 3 at that report.
  if (!flushingSelected_) {
    ++selectedPending_;
    return;
  }
  selected_ += selectedPending_;
  selectedPending_ = 0;
  texts_.values[1] = CounterText(selected_);
}

void RunCounters::ResetSortCounter() {
  sorted_ = 0;
  texts_.labels[kSortLabel] = static_cast<int>(Message::RecordsSorted);
  texts_.values[kSortLabel].clear();
  Show();
}

void RunCounters::CountSortedRecord() {
  ++sorted_;
  texts_.values[kSortLabel] = CounterText(sorted_);
  Show();
}

void RunCounters::ShowRunsToMerge(int count) {
  // Shares its place with the sorted count. CountSortedRecord renews only the value, so
  // ResetSortCounter has to bring the label back first.
  texts_.labels[kSortLabel] = static_cast<int>(Message::RunsToMerge);
  texts_.values[kSortLabel] = CounterText(count);
  Show();
}

void RunCounters::HideSortCounter() {
  texts_.labels[kSortLabel] = 0;
  texts_.values[kSortLabel].clear();
  Show();
}

void RunCounters::HideCountersDialog() {
  if (display) display->HideCounters();
}

void RunCounters::ReadProgressCallback(std::int64_t recordsRead) {
  if (recordsRead >= readShown_ + kReadStep) {
    readShown_ = recordsRead;
    texts_.values[0] = CounterText(recordsRead);
    flushingSelected_ = true;
    CountSelectedRecord();
    flushingSelected_ = false;
    Show();
  }
  IdleCheckAbort();
}

void RunCounters::IdleCheckAbort() {
  if (os::CancelRequested()) CancelRun();
  // Without the cancel check no event is taken, so a Cancel waits until the pass is over.
  if (!allowCancel_) return;
  if (display) display->PumpOneEvent();
  // Tested after the event, which may itself be the press of Cancel.
  if (cancelled_) CancelRun();
}

void RunCounters::RequestCancel() { cancelled_ = true; }

}  // namespace zdk
