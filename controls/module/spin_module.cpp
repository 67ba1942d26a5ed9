// The spin control's exports: its class, registered while the library is loaded, its window
// procedure, the accessors for its messages and the dialog editor's functions.

#include <cstdlib>
#include <cstring>
#include <map>

#include "controls/spin/spin_control.h"
#include "controls/spin/spin_editor.h"
#include "controls/spin/spin_window.h"
#include "platform/gui/dialog.h"
#include "platform/gui/message_box.h"
#include "platform/gui/surface.h"
#include "zdk/controls.h"

namespace zdk::controls {
namespace {

// Fills are painted in the picture's order, so a later one covers an earlier one where they
// overlap; DrawSpin relies on that.
void PaintSpin(gui::Surface& surface, const SpinPicture& picture) {
  for (const SpinFill& fill : picture) surface.FillRect(fill.rect, fill.colour);
}

// Gives the shared procedure its way of painting. The registered class and the exported
// VQSPINWNDPROC both come through here, so they behave alike.
std::intptr_t SpinClassProcedure(gui::ControlWindow& window, const gui::ControlEvent& event) {
  return SpinWindowProcedure(window, event, PaintSpin);
}

// The class is there for every dialog from the moment the library is loaded until it goes.
struct SpinClassRegistration {
  SpinClassRegistration() {
    gui::RegisterControlClass({kSpinClassName, kSpinWords, SpinClassProcedure});
  }
  ~SpinClassRegistration() { gui::UnregisterControlClass(kSpinClassName); }
};
// The constructor runs with the library's static initialisation and the destructor with its static
// teardown, so no export has to register the class.
const SpinClassRegistration kRegistration;

// Lets SpinStyleEditor drive a real dialog. VQSPINPROC builds a new view for every event, so
// ended_ tells whether that one event ended the dialog, not whether an earlier one did.
class DialogStyleView : public SpinStyleView {
 public:
  explicit DialogStyleView(gui::Dialog& dialog) : dialog_(dialog) {}
  std::string Text(int control) const override { return dialog_.Text(control); }
  void SetText(int control, std::string_view text) override { dialog_.SetText(control, text); }
  bool IsChecked(int control) const override { return dialog_.IsChecked(control); }
  void SetChecked(int control, bool checked) override { dialog_.SetChecked(control, checked); }
  void FocusAndSelect(int control) override {
    dialog_.Focus(control);
    dialog_.SelectText(control, 0, -1);
  }
  void Beep() override { gui::Beep(); }
  void Warn(std::string_view text, std::string_view caption) override {
    gui::ShowBuiltInMessageBox(nullptr, text, caption, gui::MessageBoxType::Exclamation);
  }
  void End(int result) override {
    // Noted here so that VQSPINPROC can drop the dialog's entry after the editor has returned.
    ended_ = true;
    dialog_.End(result);
  }
  bool Ended() const { return ended_; }

 private:
  gui::Dialog& dialog_;
  bool ended_ = false;
};

// The style dialogs being shown, each with the run of the editor it belongs to: the dialog's
// procedure has nothing else to find it by.
std::map<const gui::Dialog*, SpinStyleEditor*>& OpenStyleDialogs() {
  // The map owns neither side: the editor is a local variable of VQSPINSTYLE, alive while RunModal
  // runs.
  static std::map<const gui::Dialog*, SpinStyleEditor*> open;
  return open;
}

std::intptr_t Send(gui::Dialog* dialog, int control, SpinMessage message, std::intptr_t wParam = 0,
                   std::intptr_t lParam = 0) {
  // A null dialog answers 0, which looks the same as a real zero such as position 0.
  if (!dialog) return 0;
  return gui::SendControlMessage(*dialog, control, static_cast<int>(message), wParam, lParam);
}

}  // namespace
}  // namespace zdk::controls

using zdk::SpinMessage;
using zdk::controls::Send;
using zdk::gui::Dialog;

// The exit procedure that 16-bit Windows expects of a library. It has no work to do, because
// kRegistration's destructor takes the class away.
ZDK_EXPORT std::int32_t WEP(std::int32_t) { return 1; }

ZDK_EXPORT std::intptr_t VQSPINWNDPROC(zdk::gui::ControlWindow& window,
                                       const zdk::gui::ControlEvent& event) {
  return zdk::controls::SpinClassProcedure(window, event);
}

// The block comes zeroed from calloc and passes to the caller, so it has to be released with free.
// Null means that the allocation failed.
ZDK_EXPORT zdk::SpinControlInfo* VQSPININFO() {
  void* block = std::calloc(1, zdk::kSpinInfoBlockSize);
  if (!block) return nullptr;
  auto* info = static_cast<zdk::SpinControlInfo*>(block);
  zdk::controls::FillSpinInfo(*info);
  return info;
}

// Edits the block in place and returns 1 when the user accepted it; a null block, a cancelled
// dialog or any other result gives 0. The editor lives in this stack frame and travels to
// VQSPINPROC as the Init parameter, so RunModal must not return before the dialog is done with it.
ZDK_EXPORT std::int32_t VQSPINSTYLE(zdk::gui::Window* owner, zdk::SpinStyleBlock* block,
                                    zdk::SpinIdFromText idFromText,
                                    zdk::SpinTextFromId textFromId) {
  if (!block) return 0;
  zdk::controls::SpinStyleEditor editor(*block, idFromText, textFromId);
  const int result = Dialog::RunModal(
      zdk::controls::SpinStyleTemplate(), owner,
      [](Dialog& dialog, const zdk::gui::DialogEvent& event) {
        return VQSPINPROC(dialog, event) != 0;
      },
      reinterpret_cast<std::intptr_t>(&editor));
  return result == 1 ? 1 : 0;
}

// Finds the editor that belongs to the dialog and passes the event on. Init makes the entry and is
// then handled like the other events; an event for a dialog with no entry, or with a null editor,
// is reported as unhandled.
ZDK_EXPORT std::int32_t VQSPINPROC(Dialog& dialog, const zdk::gui::DialogEvent& event) {
  auto& open = zdk::controls::OpenStyleDialogs();
  if (event.kind == zdk::gui::DialogEventKind::Init) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the run's editor comes as the Init parameter
    open[&dialog] = reinterpret_cast<zdk::controls::SpinStyleEditor*>(event.parameter);
  }
  const auto found = open.find(&dialog);
  if (found == open.end() || !found->second) return 0;
  zdk::controls::DialogStyleView view(dialog);
  const bool handled = found->second->Handle(view, event);
  // A std::map iterator stays valid while other dialogs' entries are added or erased, so the one
  // found before Handle can still be used here.
  if (view.Ended()) open.erase(found);
  return handled ? 1 : 0;
}

ZDK_EXPORT std::int32_t VQSPINFLAGS(std::uint32_t style, char* buffer, std::int32_t size) {
  if (!buffer || size <= 0) return 0;
  // The text is kept shorter than size, so the copy below fits with its closing zero. With size 1
  // the text is empty and the zero alone is written.
  const std::string text = zdk::controls::SpinFlagsText(style, static_cast<std::size_t>(size));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<std::int32_t>(text.size());
}

// The answer is the associate that was replaced, which lets a caller put it back later, or -1 when
// the new one is null.
ZDK_EXPORT std::intptr_t MSHWNDASSOCIATESET(Dialog* dialog, int control, std::intptr_t associate) {
  return Send(dialog, control, SpinMessage::SetAssociate, associate);
}
ZDK_EXPORT std::intptr_t MSHWNDASSOCIATEGET(Dialog* dialog, int control) {
  return Send(dialog, control, SpinMessage::GetAssociate);
}
// The range travels packed in lParam, minimum in the low word and maximum in the high word: 0 to
// 100 is 0x00640000.
ZDK_EXPORT std::intptr_t MSDWRANGESET(Dialog* dialog, int control, std::intptr_t range) {
  return Send(dialog, control, SpinMessage::SetRange, 0, range);
}
ZDK_EXPORT std::intptr_t MSDWRANGEGET(Dialog* dialog, int control) {
  return Send(dialog, control, SpinMessage::GetRange);
}
ZDK_EXPORT std::intptr_t MSWCURRENTPOSSET(Dialog* dialog, int control, std::intptr_t position) {
  return Send(dialog, control, SpinMessage::SetPosition, position);
}
ZDK_EXPORT std::intptr_t MSWCURRENTPOSGET(Dialog* dialog, int control) {
  return Send(dialog, control, SpinMessage::GetPosition);
}
ZDK_EXPORT std::intptr_t MSFNOPEGSCROLLSET(Dialog* dialog, int control, std::intptr_t on) {
  return Send(dialog, control, SpinMessage::SetNoPegScroll, on);
}
ZDK_EXPORT std::intptr_t MSFNOPEGSCROLLGET(Dialog* dialog, int control) {
  return Send(dialog, control, SpinMessage::GetNoPegScroll);
}
ZDK_EXPORT std::intptr_t MSFINVERTRANGESET(Dialog* dialog, int control, std::intptr_t on) {
  return Send(dialog, control, SpinMessage::SetInvertRange, on);
}
ZDK_EXPORT std::intptr_t MSFINVERTRANGEGET(Dialog* dialog, int control) {
  return Send(dialog, control, SpinMessage::GetInvertRange);
}
// Unlike the other setters this one uses both parameters, the slot as wParam and the colour as
// lParam.
ZDK_EXPORT std::intptr_t MSCRCOLORSET(Dialog* dialog, int control, int slot, std::int32_t colour) {
  return Send(dialog, control, SpinMessage::SetColour, slot, colour);
}
ZDK_EXPORT std::intptr_t MSCRCOLORGET(Dialog* dialog, int control, std::intptr_t slot) {
  return Send(dialog, control, SpinMessage::GetColour, slot);
}
