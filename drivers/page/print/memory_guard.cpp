/*
 * Decides what happens when memory runs short while pages are held. CheckFreeMemory compares the
 * free memory with the threshold set by SetUpGuard and passes a shortage on to OnMemoryShortage,
 * which failed allocations reach directly. The mode in the store's guard then chooses: Armed opens
 * a modal dialog whose OK goes through ApplyGuardChoice, and the other modes act on the earlier
 * answer without asking. Pause and stop travel to the preview window as posted commands, while
 * freeing empties one page at a time from firstHeldPage on.
 */
#include "drivers/page/print/memory_guard.h"

#include <array>
#include <string>

#include "drivers/page/print/page_store.h"
#include "platform/gui/dialog.h"
#include "platform/gui/message_box.h"
#include "platform/gui/window.h"
#include "platform/os/process.h"
#include "platform/os/profile.h"

namespace zdk::print_driver {
namespace {

constexpr char kSettingsFile[] = "ZDK.INI";
constexpr char kMemorySection[] = "Memory";
constexpr char kMinimumKey[] = "MinMem";
constexpr long long kBytesPerKb = 1024;

constexpr int kMessageText = 101;
constexpr int kOptionsFrame = 102;

// The radio buttons use the GuardMode values as their control ids, in one unbroken run from
// FreeEarlierPages to Terminate. CheckRadio and the loop over the choices rely on that range, and
// the id of the checked button is cast straight back to a mode.
constexpr std::array<ControlTemplate, 6> kMemoryDialogControls{{
    {kMessageText, ControlKind::Label, "Insufficient memory to continue Print Preview!", 10, 8, 170,
     10, 0},
    {kOptionsFrame, ControlKind::Frame, "Options", 10, 22, 170, 54, 0},
    {static_cast<int>(GuardMode::FreeEarlierPages), ControlKind::RadioButton, "Free Earlier Pages",
     20, 34, 150, 10, kGroup | kTabStop},
    {static_cast<int>(GuardMode::Pause), ControlKind::RadioButton, "Pause Print Preview", 20, 47,
     150, 10, 0},
    {static_cast<int>(GuardMode::Terminate), ControlKind::RadioButton, "Terminate Preview Process",
     20, 60, 150, 10, 0},
    {gui::kOkButton, ControlKind::DefaultButton, "&OK", 70, 82, 50, 14, kGroup | kTabStop},
}};

PageStore* StoreOf(PrintLayout& out) { return out.pageStore; }

// Tells the preview window what the guard decided, as its own Pause and Stop buttons would. The
// pause shows in the context at once, so that nothing more is asked meanwhile. Without a window
// to stop, an end at least draws nothing more.
void TellPreview(PrintLayout& out, int command) {
  if (command == kPreviewPauseCommand) out.previewPaused = true;
  if (out.previewWindow) {
    out.previewWindow->PostCommand(command);
  } else if (command == kPreviewStopCommand) {
    out.abort = true;
  }
}

constexpr int kFirstChoice = static_cast<int>(GuardMode::FreeEarlierPages);
constexpr int kLastChoice = static_cast<int>(GuardMode::Terminate);

bool MemoryDialogProcedure(PrintLayout& out, gui::Dialog& dialog, const gui::DialogEvent& event) {
  // The store is used without a null check, because the dialog is opened only from
  // OnMemoryShortage, which has already found one.
  MemoryGuard& guard = StoreOf(out)->guard;
  switch (event.kind) {
    case gui::DialogEventKind::Init:
      dialog.CheckRadio(kFirstChoice, kLastChoice, static_cast<int>(GuardMode::Pause));
      // curPage counts from 0, so with kPagesAlwaysKept at 5 the choice is disabled up to curPage
      // 5 and can be picked from 6 on.
      dialog.Enable(kFirstChoice, out.curPage > kPagesAlwaysKept);
      // Set before the user answers, so that Cancel or closing the window leaves the guard armed
      // and it asks again at the next shortage.
      guard.mode = GuardMode::Armed;
      return true;
    case gui::DialogEventKind::Command:
      if (event.control == gui::kOkButton) {
        for (int choice = kLastChoice; choice >= kFirstChoice; --choice) {
          if (dialog.IsChecked(choice)) {
            ApplyGuardChoice(out, static_cast<GuardMode>(choice));
            break;
          }
        }
        dialog.End(1);
        return true;
      }
      if (event.control == gui::kCancelButton) {
        dialog.End(0);
        return true;
      }
      return false;
    case gui::DialogEventKind::Close:
      dialog.End(0);
      return true;
    default:
      return false;
  }
}

void AskUser(PrintLayout& out) {
  gui::Beep();
  // The dialog is modal: the code that ran short waits here and goes on only after the choice has
  // been applied.
  gui::Dialog::RunModal(kMemoryDialog, out.previewWindow,
                        [&out](gui::Dialog& dialog, const gui::DialogEvent& event) {
                          return MemoryDialogProcedure(out, dialog, event);
                        });
}

}  // namespace

const DialogTemplate kMemoryDialog{
    "MEMDLG", "Low Memory Condition",       190,
    102,      kMemoryDialogControls.data(), static_cast<int>(kMemoryDialogControls.size())};

void SetUpGuard(PrintLayout& out, MemoryGuard& guard) {
  guard.mode = GuardMode::Armed;
  if (!out.preview) {
    // With a threshold of 0 CheckFreeMemory returns at once, so a print job never compares its
    // free memory with a limit.
    guard.thresholdKb = 0;
    return;
  }
  const int configured = os::Profile::ReadSettings(kSettingsFile)
                             .Integer(kMemorySection, kMinimumKey, kDefaultMinimumFreeKb);
  guard.thresholdKb = configured;
  // A setting of 100, 0 or a negative number becomes 256 both in the file and for this job, so the
  // check cannot be switched off in the preview. A setting of 1000 is kept.
  if (configured < kDefaultMinimumFreeKb) {
    os::WriteSetting(kSettingsFile, kMemorySection, kMinimumKey,
                     std::to_string(kDefaultMinimumFreeKb));
    guard.thresholdKb = kDefaultMinimumFreeKb;
  }
}

void CheckFreeMemory(PrintLayout& out) {
  const PageStore* store = StoreOf(out);
  if (!store || store->guard.thresholdKb <= 0) return;
  // Reaching the minimum is already a shortage: with a threshold of 256, exactly 256 KB free
  // raises the alarm and 257 does not.
  if (store->guard.thresholdKb >= os::FreeMemory() / kBytesPerKb) OnMemoryShortage(out);
}

void OnMemoryShortage(PrintLayout& out) {
  PageStore* store = StoreOf(out);
  if (!store) return;
  switch (store->guard.mode) {
    case GuardMode::Armed:
      // A paused preview is not asked again. The guard stays armed, so a shortage after
      // previewPaused has been cleared opens the dialog.
      if (!out.previewPaused) AskUser(out);
      break;
    case GuardMode::Pause:
      TellPreview(out, kPreviewPauseCommand);
      break;
    case GuardMode::Terminate:
      TellPreview(out, kPreviewStopCommand);
      break;
    case GuardMode::FreeEarlierPages:
      // Each further shortage gives up one more page, so the held pages go one by one from the
      // front.
      FreeEarliestPage(out);
      break;
  }
}

void ApplyGuardChoice(PrintLayout& out, GuardMode choice) {
  // Needs an open store, since the pointer is not checked. The mode is kept before the choice is
  // acted on, and later shortages follow it.
  StoreOf(out)->guard.mode = choice;
  switch (choice) {
    case GuardMode::Terminate:
      TellPreview(out, kPreviewStopCommand);
      break;
    case GuardMode::Pause:
      TellPreview(out, kPreviewPauseCommand);
      break;
    case GuardMode::FreeEarlierPages:
      FreeEarliestPage(out);
      break;
    case GuardMode::Armed:
      break;
  }
}

void FreeEarliestPage(PrintLayout& out) {
  PageStore* store = StoreOf(out);
  if (!store || out.firstHeldPage >= out.pageCount) return;
  // Only the page's content goes. Its entry stays in the vector, so the page numbers of the others
  // still fit, and firstHeldPage marks everything before it as emptied.
  store->pages[static_cast<std::size_t>(out.firstHeldPage)].Free();
  ++out.firstHeldPage;
  // Beeps once, when the last held page has just gone; later calls return at the check above
  // without a sound.
  if (out.firstHeldPage >= out.pageCount) gui::Beep();
}

}  // namespace zdk::print_driver
