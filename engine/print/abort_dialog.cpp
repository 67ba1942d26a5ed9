/*
 * Shows the progress of a run in modeless dialogs and turns their Cancel buttons into a callback.
 * The update methods do not write to the controls themselves: they send commands to the view,
 * which come back through Handle, where the text is set. A null view_ stands for a dialog that was
 * not created or is already gone, and updates to the abort dialog then do nothing. A cancel ends
 * the view, drops it and only then runs the callback, while closing from code runs no callback.
 */
#include "engine/print/abort_dialog.h"

#include "base/messages.h"

namespace zdk {
namespace {

constexpr int kAbortStep = 10;  // records between two updates of the read count
constexpr int kClose = 1;

std::string TextOfMessageNumber(int number) {
  return number > 0 ? std::string(LoadMessageText(static_cast<Message>(number))) : std::string();
}

}  // namespace

AbortDialog::AbortDialog(DialogHost* host, AbortDialogText text, std::function<void()> onCancel)
    : text_(std::move(text)), onCancel_(std::move(onCancel)) {
  // Without a host view_ stays null and the run goes on with no dialog. The texts are already in
  // place because Handle reads them on Init, and Handle works on the view it is passed, so it does
  // not need view_ to be set yet.
  if (host == nullptr) return;
  view_ = host->CreateModeless(
      "DPrAbort",
      [this](DialogView& view, const gui::DialogEvent& event) { return Handle(view, event); }, 0);
}

AbortDialog::~AbortDialog() { Close(); }

bool AbortDialog::Handle(DialogView& view, const gui::DialogEvent& event) {
  switch (event.kind) {
    case gui::DialogEventKind::Init:
      if (!text_.caption.empty()) view.SetTitle(text_.caption);
      view.SetText(kAbortTitle, text_.title);
      view.SetText(kAbortDevice, text_.destination);
      view.SetText(kAbortReadLabel, text_.readLabel);
      view.SetText(kAbortPrintedLabel, text_.printedLabel);
      view.Show(gui::kCancelButton, text_.allowCancel);
      if (text_.allowCancel) view.Focus(gui::kCancelButton);
      return true;
    case gui::DialogEventKind::Close:
      if (!text_.allowCancel) return true;  // the dialog cannot be closed then
      [[fallthrough]];
    case gui::DialogEventKind::Command:
      // Cancel is pressed, not merely focused.
      if (event.kind == gui::DialogEventKind::Close ||
          (event.control == gui::kCancelButton && event.notification == gui::Notification::None)) {
        if (!text_.allowCancel) return true;
        view.End(0);
        // The view goes before the run learns of the cancel, which may end it at once.
        std::function<void()> cancel = onCancel_;
        view_.reset();
        if (cancel) cancel();
        return true;
      }
      if (event.control == kAbortPage) {
        std::string page = FormatMessage(Message::PageNumber, {static_cast<int>(event.parameter)});
        // For copy 2 and page 5 the text is the copy message, a comma and the page message; during
        // the first copy the page message stands alone.
        if (copy_ > 1) page = FormatMessage(Message::CopyNumber, {copy_}) + ", " + page;
        view.SetText(kAbortPage, page);
        return true;
      }
      // The control number of the command is also the item that receives the count.
      if (event.control == kAbortRead || event.control == kAbortPrinted) {
        view.SetText(event.control, std::to_string(event.parameter));
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Counts of 10, 20 and 30 are sent and 7 is skipped, unless immediately is set.
void AbortDialog::UpdateAbortCounter(std::int64_t recordsRead, bool immediately) {
  if (!view_ || (!immediately && recordsRead % kAbortStep != 0)) return;
  view_->SendCommand(kAbortRead, static_cast<std::intptr_t>(recordsRead));
}

void AbortDialog::ShowPrinted(std::int64_t count) {
  if (view_) view_->SendCommand(kAbortPrinted, static_cast<std::intptr_t>(count));
}

// ShowCopy only stores its number, so a new copy becomes visible with the next page sent from
// here.
void AbortDialog::ShowPage(int page) {
  if (view_) view_->SendCommand(kAbortPage, page);
}

void AbortDialog::Close() {
  if (!view_) return;
  view_->End(0);
  view_.reset();
}

CountersDialog::CountersDialog(DialogHost& host, std::string windowTitle,
                               std::function<void()> onCancel)
    : host_(host), windowTitle_(std::move(windowTitle)), onCancel_(std::move(onCancel)) {}

CountersDialog::~CountersDialog() { HideCounters(); }

bool CountersDialog::Handle(DialogView& view, const gui::DialogEvent& event) {
  if (event.kind == gui::DialogEventKind::Init) {
    if (!windowTitle_.empty()) view.SetTitle(windowTitle_);
    view.Focus(gui::kCancelButton);
    return true;
  }
  const bool closing = event.kind == gui::DialogEventKind::Close ||
                       (event.kind == gui::DialogEventKind::Command &&
                        event.notification == gui::Notification::None &&
                        (event.control == kClose || event.control == gui::kCancelButton));
  if (closing) {
    view.End(0);
    std::function<void()> cancel = onCancel_;
    view_.reset();
    if (cancel) cancel();
    return true;
  }
  if (event.kind == gui::DialogEventKind::Command && event.control == kCountersRefresh) {
    // A window title was already set on Init and is kept; without one the caption comes from the
    // latest texts.
    if (windowTitle_.empty()) view.SetTitle(LoadMessageText(texts_.caption));
    // Labels go to items 200 to 202 and values to 203 to 205; a label number of 0 clears its item.
    for (int i = 0; i < 3; ++i) {
      view.SetText(kCounterLabelItem + i, TextOfMessageNumber(texts_.labels[i]));
      view.SetText(kCounterValueItem + i, texts_.values[i]);
    }
    return true;
  }
  return false;
}

void CountersDialog::ShowCounters(const CounterTexts& texts) {
  // Stored before the refresh command is sent, since Handle reads them from here. If the user has
  // closed the dialog, the next call creates it again.
  texts_ = texts;
  if (!view_) {
    view_ = host_.CreateModeless(
        "DCounters",
        [this](DialogView& view, const gui::DialogEvent& event) { return Handle(view, event); }, 0);
    if (!view_) return;
  }
  view_->SendCommand(kCountersRefresh, 0);
}

void CountersDialog::HideCounters() {
  if (!view_) return;
  view_->End(0);
  view_.reset();
}

void CountersDialog::PumpOneEvent() { host_.PumpEvents(); }

}  // namespace zdk
