// The spin control's class: what the dialog layer calls for each event of a control of class
// "VQSpinBox". The control's state lives in its first word from creation to destruction.

#pragma once

#include <cstdint>

#include "controls/spin/spin_picture.h"
#include "platform/gui/dialog.h"

namespace zdk::controls {

class SpinControl;

// Draws a picture on the surface that the control is painted on.
using SpinPainter = void (*)(gui::Surface& surface, const SpinPicture& picture);

// At creation lParam may carry the control's ControlTemplate, whose text holds the range when the
// style asks for it.
std::intptr_t SpinWindowProcedure(gui::ControlWindow& window, const gui::ControlEvent& event,
                                  SpinPainter painter);

// The control of a window, once it is created.
SpinControl* SpinOf(gui::ControlWindow& window);

constexpr int kSpinWords = 1;

}  // namespace zdk::controls
