// The progress dialogs of a run: the abort dialog of a print job or an export ("DPrAbort"), and
// the counters dialog of the record passes ("DCounters"). Each appears only when the job asks
// for progress and there is somewhere to show it; each Cancel button cancels the job.

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/run_counters.h"
#include "engine/print/dialog_host.h"

namespace zdk {

// The items of the abort dialog.
enum AbortItem : int {
  kAbortTitle = 200,
  kAbortDevice = 201,
  kAbortRead = 202,
  kAbortPrinted = 203,
  kAbortReadLabel = 204,
  kAbortPrintedLabel = 205,
  kAbortPage = 206,
};

struct AbortDialogText {
  std::string caption;      // empty keeps the template's
  std::string title;        // item 200
  std::string destination;  // item 201
  std::string readLabel;    // items 204 and 205; empty clears them
  std::string printedLabel;
  bool allowCancel = true;
};

class AbortDialog {
 public:
  // `onCancel` runs when the user presses Cancel, after the dialog is gone.
  AbortDialog(DialogHost* host, AbortDialogText text, std::function<void()> onCancel);
  AbortDialog(const AbortDialog&) = delete;
  ~AbortDialog();

  bool IsOpen() const { return view_ != nullptr; }

  // The number of records read: shown every tenth record, or at once when asked.
  void UpdateAbortCounter(std::int64_t recordsRead, bool immediately);
  void ShowPrinted(std::int64_t count);
  // The copy being printed, counted from 1; the page within it.
  void ShowCopy(int copy) { copy_ = copy; }
  void ShowPage(int page);
  void Close();

 private:
  bool Handle(DialogView& view, const gui::DialogEvent& event);

  AbortDialogText text_;
  std::function<void()> onCancel_;
  std::unique_ptr<DialogView> view_;
  int copy_ = 1;
};

// The counters of the record passes in the dialog "DCounters".
class CountersDialog final : public CounterDisplay {
 public:
  CountersDialog(DialogHost& host, std::string windowTitle, std::function<void()> onCancel);
  ~CountersDialog();

  void ShowCounters(const CounterTexts& texts) override;
  void HideCounters() override;
  void PumpOneEvent() override;

  bool IsOpen() const { return view_ != nullptr; }

 private:
  bool Handle(DialogView& view, const gui::DialogEvent& event);

  DialogHost& host_;
  std::string windowTitle_;
  std::function<void()> onCancel_;
  CounterTexts texts_;
  std::unique_ptr<DialogView> view_;
};

// The command that makes the counters dialog show what it was last given.
constexpr int kCountersRefresh = 200;
// Label items, then value items, of the counters dialog.
constexpr int kCounterLabelItem = 200;
constexpr int kCounterValueItem = 203;

}  // namespace zdk
