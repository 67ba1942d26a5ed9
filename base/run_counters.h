// Progress and cancelling during a job: the three counters of a record pass (read, selected,
// sorted), the counters dialog that shows them, and the idle check that every long loop makes.

#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/job.h"
#include "resources/message_numbers.h"

namespace zdk {

enum class PassKind { Reading, Totalling, Selecting, Sorting, SortingGroups };

// What the counters look like on the screen: a caption, three labels and three values.
struct CounterTexts {
  Message caption = Message::CaptionReading;
  std::array<int, 3> labels{};  // message numbers, 0 for none
  std::array<std::string, 3> values;
};

// Where the counters are shown, and where the person at the screen can cancel. The engine
// provides one while a job runs with a display.
class CounterDisplay {
 public:
  // Shows the counters, opening the dialog when it is not open yet.
  virtual void ShowCounters(const CounterTexts& texts) = 0;
  virtual void HideCounters() = 0;
  // Handles at most one waiting event of the open windows.
  virtual void PumpOneEvent() = 0;

 protected:
  ~CounterDisplay() = default;
};

class RunCounters {
 public:
  explicit RunCounters(const Job& job);

  // Null for none. Counting goes on without one.
  CounterDisplay* display = nullptr;

  void SetCountersCaption(PassKind kind);
  void ResetRecordCounters();
  void CountSelectedRecord();
  void ResetSortCounter();
  void CountSortedRecord();
  void ShowRunsToMerge(int count);
  void HideSortCounter();
  void HideCountersDialog();

  // After each record read, with the number read in this pass. Includes the idle check; the
  // counts on the screen change once every ten records.
  void ReadProgressCallback(std::int64_t recordsRead);

  // Keeps the open windows alive, and ends the run once it was cancelled there or by a signal.
  // Cheap enough for every record and every line.
  void IdleCheckAbort();

  // For the Cancel button of any progress dialog. The run ends at its next idle check, or at
  // once when the cancel check is on and the caller asks for it.
  void RequestCancel();
  bool CancelRequested() const { return cancelled_; }

  // The counts as the screen shows them.
  const CounterTexts& Shown() const { return texts_; }
  std::int64_t Selected() const { return selected_; }
  std::int64_t Sorted() const { return sorted_; }

 private:
  void Show();

  bool showProgress_;
  bool allowCancel_;
  bool cancelled_ = false;
  CounterTexts texts_;
  std::int64_t readShown_ = 0;
  std::int64_t selected_ = 0;
  int selectedPending_ = 0;
  bool flushingSelected_ = false;
  std::int64_t sorted_ = 0;
};

// Counters are written right-aligned in ten places; the dialog shows them without the blanks.
std::string CounterText(std::int64_t count);

}  // namespace zdk
