// The preview's low-memory guard. The preview keeps every page, so while it grows the guard
// watches the memory still free; when that falls to the configured minimum, or an allocation
// fails, it asks the user whether to free the earliest pages, pause the preview or end it, and
// keeps to that answer at every later shortage.

#pragma once

#include "zdk/dialog_template.h"
#include "zdk/page_driver.h"

namespace zdk::print_driver {

// The guard's modes, by the numbers of the dialog's choices.
enum class GuardMode : int {
  Armed = 0,  // ask at the next shortage
  FreeEarlierPages = 103,
  Pause = 104,
  Terminate = 105,
};

constexpr int kDefaultMinimumFreeKb = 256;
// The first pages, which are never freed from the dialog.
constexpr int kPagesAlwaysKept = 5;

// The dialog, as its template.
extern const DialogTemplate kMemoryDialog;

struct MemoryGuard {
  GuardMode mode = GuardMode::Armed;
  long long thresholdKb = 0;  // 0: only failed allocations alarm the guard
};

// Arms the guard for a job; in the preview a minimum below the lowest allowed is written back.
void SetUpGuard(PrintLayout& out, MemoryGuard& guard);

// After an allocation that succeeded: alarms the guard when free memory is at the minimum.
void CheckFreeMemory(PrintLayout& out);
// After an allocation that failed, or when free memory is short.
void OnMemoryShortage(PrintLayout& out);

// What the dialog's OK does with the chosen mode.
void ApplyGuardChoice(PrintLayout& out, GuardMode choice);
// Frees the content of the earliest page still held.
void FreeEarliestPage(PrintLayout& out);

}  // namespace zdk::print_driver
