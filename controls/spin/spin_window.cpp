/*
 * Connects a window to its SpinControl, an object on the heap whose address is kept in the
 * window's first word. Create makes the object and stores it, Destroy deletes it and clears the
 * word, and the events in between reach it through SpinOf. An event that finds the word zero is
 * answered with 0.
 */
#include "controls/spin/spin_window.h"

#include "controls/spin/spin_control.h"

namespace zdk::controls {
namespace {

constexpr int kStateWord = 0;

}  // namespace

SpinControl* SpinOf(gui::ControlWindow& window) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the window keeps the control in one of its words
  return reinterpret_cast<SpinControl*>(window.Word(kStateWord));
}

std::intptr_t SpinWindowProcedure(gui::ControlWindow& window, const gui::ControlEvent& event,
                                  SpinPainter painter) {
  using Kind = gui::ControlEvent::Kind;
  if (event.kind == Kind::Create) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the dialog hands the template over as lParam
    const auto* created = reinterpret_cast<const ControlTemplate*>(event.lParam);
    const char* text = created && created->text ? created->text : "";
    // Matters when Create comes again for a window that already has a control; with the word still
    // zero it deletes null, which does nothing.
    delete SpinOf(window);
    window.Word(kStateWord) =
        reinterpret_cast<std::intptr_t>(new SpinControl(window, window.ClassStyle(), text));
    return 0;
  }
  SpinControl* spin = SpinOf(window);
  if (!spin) return 0;
  switch (event.kind) {
    case Kind::Destroy:
      spin->CancelMode();
      delete spin;
      // Without this the word would keep a dangling address, and a later event would get past the
      // null test above.
      window.Word(kStateWord) = 0;
      return 0;
    case Kind::Paint:
      if (gui::Surface* surface = window.PaintSurface()) painter(*surface, spin->Picture());
      return 0;
    case Kind::MouseDown:
      spin->MouseDown(event.point);
      return 0;
    case Kind::MouseMove:
      spin->MouseMove(event.point);
      return 0;
    case Kind::MouseUp:
      spin->MouseUp();
      return 0;
    case Kind::Timer:
      spin->Timer(event.key);
      return 0;
    case Kind::Enable:
      spin->EnableChanged(window.IsEnabled());
      return 0;
    case Kind::Message:
      return spin->Message(static_cast<SpinMessage>(event.message), event.wParam, event.lParam);
    case Kind::Key:
    case Kind::Create:
      return 0;
  }
  return 0;
}

}  // namespace zdk::controls
