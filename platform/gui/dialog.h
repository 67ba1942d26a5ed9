// Dialogs made from templates. A dialog's procedure gets typed events and answers whether it
// handled them; it works on its controls by their numbers. Modal dialogs run their own loop until
// the procedure ends them; a modeless dialog lives as long as its object and takes its events
// whenever the application's loop runs.

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/geometry.h"
#include "platform/gui/keys.h"
#include "zdk/dialog_template.h"

namespace zdk::gui {

class Window;

// The control numbers that every dialog shares.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
constexpr int kHelpButton = 300;

enum class DialogEventKind : std::uint8_t {
  Init,     // before the dialog is first shown; parameter is what the caller passed
  Command,  // a control did something (notification says what), or a command was posted
  Help,     // F1, anywhere in the dialog
  Timer,    // control is the timer's number
  Close,    // Escape or the window's close box: as Cancel unless handled
};

enum class Notification : std::uint8_t {
  None,              // a posted command, or a button pressed
  Changed,           // an edit's text, a check box or a radio button
  SelectionChanged,  // a list or combo box
  DoubleClicked,     // a list box line
  FocusIn,
  FocusOut,
  // Keys in a list or combo box, before the box acts on them; a procedure that handles one keeps
  // the box from seeing it. KeyDown: the space bar and the cursor keys, parameter a Key.
  // Character: a character typed, parameter its ANSI code.
  KeyDown,
  Character,
};

struct DialogEvent {
  DialogEventKind kind = DialogEventKind::Init;
  int control = 0;
  Notification notification = Notification::None;
  std::intptr_t parameter = 0;
};

class Dialog;
// Answers true when it handled the event. A Command of OK or Cancel that the procedure leaves alone
// ends the dialog with that number, and Escape or the close box, left alone as Close, is a Command
// of Cancel. Enter presses the default button, wherever the focus is.
using DialogProcedure = std::function<bool(Dialog&, const DialogEvent&)>;

// The result of RunModal when the dialog cannot be shown: no template, or no display to show it on.
constexpr int kDialogNotShown = -1;

// The whole screen that dialogs are placed on; empty without a display.
Rect ScreenBounds();

// What a window may have of the screen when it is maximised: its client area, that is the screen
// less what the desktop keeps for itself and less a caption. Empty without a display.
Rect MaximizedClientArea();

// Handles the events that are waiting, so that modeless dialogs stay alive while long work runs
// outside the application's loop. Does nothing without a display.
void PumpPendingEvents();

class Dialog {
 public:
  // Runs until the procedure calls End, and gives what End got. Centred over the owner.
  static int RunModal(const DialogTemplate& dialogTemplate, const Window* owner,
                      DialogProcedure procedure, std::intptr_t parameter = 0);
  // Shown at once; null without a display.
  static std::unique_ptr<Dialog> CreateModeless(const DialogTemplate& dialogTemplate,
                                                const Window* owner, DialogProcedure procedure,
                                                std::intptr_t parameter = 0);
  Dialog(const Dialog&) = delete;
  ~Dialog();

  void End(int result);
  // Delivered as a Command event the next time the loop runs; Send delivers it at once.
  void PostCommand(int control, std::intptr_t parameter = 0);
  void SendCommand(int control, std::intptr_t parameter = 0);

  void SetTitle(std::string_view ansi);
  std::string Text(int control) const;  // ANSI
  void SetText(int control, std::string_view ansi);
  int Number(int control) const;  // 0 for an edit without a number
  void SetNumber(int control, int value);
  bool IsChecked(int control) const;
  void SetChecked(int control, bool checked);
  // Checks one radio button of the group first..last and clears the others.
  void CheckRadio(int first, int last, int checked);
  void Enable(int control, bool enabled);
  bool IsEnabled(int control) const;
  void Show(int control, bool shown);
  void Focus(int control);
  void SelectText(int control, int start, int end);
  void SetDefaultButton(int control);
  void SetTextLimit(int control, int characters);

  // List and combo boxes. Lines carry a number of the caller's beside their text.
  void ClearList(int control);
  int AddLine(int control, std::string_view ansi, std::intptr_t data = 0);  // its index
  void InsertLine(int control, int index, std::string_view ansi, std::intptr_t data = 0);
  void RemoveLine(int control, int index);
  int LineCount(int control) const;
  std::string LineText(int control, int index) const;
  std::intptr_t LineData(int control, int index) const;
  int Selection(int control) const;  // -1 for none
  void Select(int control, int index);
  std::vector<int> Selections(int control) const;  // of a list box of several choices
  void SetSelected(int control, int index, bool selected);
  int TopLine(int control) const;
  void SetTopLine(int control, int index);
  // How far a list box scrolls sideways, in pixels.
  void SetHorizontalExtent(int control, int pixels);
  bool IsComboBox(int control) const;
  // Opens the list of a combo box.
  void ShowDropDown(int control);

  void StartTimer(int timer, int milliseconds);
  void StopTimer(int timer);

  Rect Bounds() const;  // on the screen
  void MoveTo(Point topLeft);
  // The inside of the dialog, where its controls are.
  Rect ClientRect() const;
  void ResizeClient(int width, int height);
  Rect ControlBounds(int control) const;  // in the dialog; empty for a control it lacks
  // Moves and sizes a control, in pixels of the dialog's inside.
  void PlaceControl(int control, const Rect& bounds);
  // An icon control shows the system's icon of that name: "stop", "exclamation", "question" or
  // "information".
  void SetIcon(int control, std::string_view name);
  // The size of the text in the control's font, broken into lines at most `maxWidth` wide; the
  // rectangle starts at 0, 0.
  Rect TextExtent(int control, std::string_view ansi, int maxWidth) const;

  struct Native;
  Native& native() const { return *native_; }
  explicit Dialog(std::unique_ptr<Native> native);

 private:
  std::unique_ptr<Native> native_;
};

// A control class that a library registers, such as the spin control: the dialog makes a
// ControlWindow for each control of that class and passes its events to the class's procedure.
struct ControlEvent {
  enum class Kind : std::uint8_t {
    Create,
    Destroy,
    Paint,
    MouseDown,
    MouseUp,
    MouseMove,
    Timer,
    Key,
    Enable,
    Message,  // a message of the class's own, sent by the dialog's procedure
  };
  Kind kind = Kind::Create;
  Point point;      // the mouse, in the control
  int key = 0;      // the key's code; timers: the timer's number
  int message = 0;  // Message: the class's message number
  std::intptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class Surface;

class ControlWindow {
 public:
  virtual ~ControlWindow() = default;
  virtual int Id() const = 0;
  virtual std::uint32_t ClassStyle() const = 0;
  virtual Rect ClientRect() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual void Invalidate() = 0;
  virtual void StartTimer(int timer, int milliseconds) = 0;
  virtual void StopTimer(int timer) = 0;
  virtual void CaptureMouse(bool capture) = 0;
  // Tells the dialog's procedure: a Command event from this control with the notification.
  virtual void Notify(Notification notification, std::intptr_t parameter) = 0;
  // A number of words the class keeps with each control.
  virtual std::intptr_t& Word(int index) = 0;
  // During Paint only.
  virtual Surface* PaintSurface() = 0;
};

struct ControlClass {
  std::string name;
  int words = 0;  // for Word
  std::function<std::intptr_t(ControlWindow&, const ControlEvent&)> procedure;
};

void RegisterControlClass(ControlClass controlClass);
void UnregisterControlClass(std::string_view name);

// Sends a class's own message to a custom control of a dialog; 0 when there is none.
std::intptr_t SendControlMessage(Dialog& dialog, int control, int message, std::intptr_t wParam,
                                 std::intptr_t lParam);

}  // namespace zdk::gui
