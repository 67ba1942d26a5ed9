#include "base/run_counters.h"

#include <gtest/gtest.h>

#include "base/messages.h"

namespace zdk {
namespace {

class RecordedDisplay final : public CounterDisplay {
 public:
  void ShowCounters(const CounterTexts& texts) override {
    last = texts;
    ++shown;
  }
  void HideCounters() override { hidden = true; }
  void PumpOneEvent() override {
    ++pumped;
    if (cancelOnPump) cancelOnPump->RequestCancel();
  }

  CounterTexts last;
  int shown = 0;
  int pumped = 0;
  bool hidden = false;
  RunCounters* cancelOnPump = nullptr;
};

Job WatchedJob(bool showProgress, bool allowCancel) {
  Job job;
  job.showProgress = showProgress;
  job.allowCancel = allowCancel;
  return job;
}

// 25 records read, every fourth selected: the read count moves in steps of ten, and the selected
// count with it, so the screen shows what was reached at the 10th and the 20th record.
TEST(RunCounters, ReadAndSelectedCountsMoveTogetherEveryTenRecords) {
  const Job job = WatchedJob(true, true);
  RunCounters counters(job);
  RecordedDisplay display;
  counters.display = &display;
  counters.ResetRecordCounters();
  EXPECT_EQ(display.last.labels[0], static_cast<int>(Message::RecordsRead));
  EXPECT_EQ(display.last.values[0], "");
  std::vector<std::string> readShown;
  for (int record = 1; record <= 25; ++record) {
    if (record % 4 == 0) counters.CountSelectedRecord();
    counters.ReadProgressCallback(record);
    if (readShown.empty() || readShown.back() != display.last.values[0])
      readShown.push_back(display.last.values[0]);
  }
  EXPECT_EQ(readShown, (std::vector<std::string>{"", "10", "20"}));
  EXPECT_EQ(display.last.values[1], "5");  // records 4, 8, 12, 16 and 20
  EXPECT_EQ(counters.Selected(), 5);
  EXPECT_EQ(display.pumped, 25);  // one event at most for each record

  counters.ResetSortCounter();
  counters.CountSortedRecord();
  counters.CountSortedRecord();
  EXPECT_EQ(display.last.values[2], "2");  // sorted records show at once
  counters.HideSortCounter();
  EXPECT_EQ(display.last.labels[2], 0);
}

TEST(RunCounters, WithoutProgressNothingIsShownButTheCountsAreKept) {
  const Job job = WatchedJob(false, true);
  RunCounters counters(job);
  RecordedDisplay display;
  counters.display = &display;
  counters.ResetRecordCounters();
  for (int record = 1; record <= 12; ++record) {
    counters.CountSelectedRecord();
    counters.ReadProgressCallback(record);
  }
  EXPECT_EQ(display.shown, 0);
  EXPECT_EQ(counters.Selected(), 10);
}

TEST(RunCounters, CancelEndsTheRunAtTheNextCheckOnlyWhenCancellingIsAllowed) {
  const Job lenient = WatchedJob(true, true);
  RunCounters counters(lenient);
  RecordedDisplay display;
  display.cancelOnPump = &counters;
  counters.display = &display;
  EXPECT_THROW(counters.ReadProgressCallback(1), RunEnded);
  EXPECT_EQ(MessageChannel::Current().resultLetter, ResultLetter::Cancelled);

  // With RI_NOESC no event is taken, so the Cancel button cannot be reached during the pass.
  const Job strict = WatchedJob(true, false);
  RunCounters uncancellable(strict);
  RecordedDisplay quiet;
  quiet.cancelOnPump = &uncancellable;
  uncancellable.display = &quiet;
  for (int record = 1; record <= 30; ++record) uncancellable.ReadProgressCallback(record);
  EXPECT_EQ(quiet.pumped, 0);
}

}  // namespace
}  // namespace zdk
