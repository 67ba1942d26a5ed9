// The dialogs of printing on the screen, from the templates of the resource library.

#include "base/messages.h"
#include "engine/print/dialog_host.h"
#include "platform/gui/window.h"
#include "platform/os/module.h"
#include "zdk/resource_library.h"

namespace zdk {
namespace {

// Forwards each call to the gui::Dialog behind `dialog` without testing the pointer, so a view can
// be used only once its dialog exists.
class ScreenDialog final : public DialogView {
 public:
  void SetTitle(std::string_view ansi) override { dialog->SetTitle(ansi); }
  void SetText(int control, std::string_view ansi) override { dialog->SetText(control, ansi); }
  void Show(int control, bool shown) override { dialog->Show(control, shown); }
  void Focus(int control) override { dialog->Focus(control); }
  void SendCommand(int control, std::intptr_t parameter) override {
    dialog->SendCommand(control, parameter);
  }
  void End(int result) override { dialog->End(result); }
  void ClearList(int control) override { dialog->ClearList(control); }
  int AddLine(int control, std::string_view ansi) override {
    return dialog->AddLine(control, ansi);
  }
  int Selection(int control) const override { return dialog->Selection(control); }
  void Select(int control, int index) override { dialog->Select(control, index); }
  std::string LineText(int control, int index) const override {
    return dialog->LineText(control, index);
  }

  // Set once the dialog exists; the procedure is called only after that.
  std::unique_ptr<gui::Dialog> owned;
  // Does not own. For a modeless dialog it points at what `owned` holds; for a modal one `owned`
  // stays empty and the pointer comes with each event.
  gui::Dialog* dialog = nullptr;
};

// Null when no message channel is current, when the library has no such function, or when that
// function finds no template. The name is copied to a std::string because a string_view need not
// end in a zero.
const DialogTemplate* FindTemplate(std::string_view name) {
  if (!MessageChannel::HasCurrent()) return nullptr;
  const auto find = MessageChannel::Current().resources.Find(kFindDialogTemplate);
  return find ? find(std::string(name).c_str()) : nullptr;
}

gui::Window* Owner() { return const_cast<gui::Window*>(MessageOwnerWindow()); }

class ScreenDialogHost final : public DialogHost {
 public:
  std::unique_ptr<DialogView> CreateModeless(std::string_view templateName, DialogHandler handler,
                                             std::intptr_t parameter) override {
    const DialogTemplate* found = FindTemplate(templateName);
    if (!found) return nullptr;
    auto view = std::make_unique<ScreenDialog>();
    // The view is moved to the caller later, but the object keeps its heap address, so the
    // lambda's pointer holds for as long as the caller keeps the view.
    ScreenDialog* raw = view.get();
    view->owned = gui::Dialog::CreateModeless(
        *found, Owner(),
        [raw, handler](gui::Dialog& dialog, const gui::DialogEvent& event) {
          // Set here as well as after creation, so the handler has a usable view even for an event
          // that arrives before CreateModeless returns. `handler` is captured by value because the
          // dialog outlives this call.
          raw->dialog = &dialog;
          return handler(*raw, event);
        },
        parameter);
    if (!view->owned) return nullptr;
    view->dialog = view->owned.get();
    return view;
  }

  int RunModal(std::string_view templateName, DialogHandler handler,
               std::intptr_t parameter) override {
    const DialogTemplate* found = FindTemplate(templateName);
    // A result of its own, apart from the 1 and 0 that a handler such as PrinterDialog passes to
    // End.
    if (!found) return gui::kDialogNotShown;
    ScreenDialog view;
    return gui::Dialog::RunModal(
        *found, Owner(),
        [&view, &handler](gui::Dialog& dialog, const gui::DialogEvent& event) {
          view.dialog = &dialog;
          return handler(view, event);
        },
        parameter);
  }

  void PumpEvents() override { gui::ProcessEvents(false); }
};

}  // namespace

DialogHost& TemplateDialogHost() {
  // Built at the first call and shared by later callers; it holds no state of its own.
  static ScreenDialogHost host;
  return host;
}

}  // namespace zdk
