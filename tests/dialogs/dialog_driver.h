// Drives the real dialogs from a test: the process shows them on the display that the test runs
// under, and a script acts on each modal dialog as it opens, with keys and the mouse.

#pragma once

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace zdk::test {

// Each step acts on the next modal dialog that opens, once it is shown, in the order given. A step
// that opens another dialog goes on once that one has closed.
class DialogScript {
 public:
  using Step = std::function<void(QDialog& dialog)>;

  DialogScript();
  DialogScript(const DialogScript&) = delete;
  ~DialogScript();

  DialogScript& Then(Step step);
  // The step waits for a dialog of that title.
  DialogScript& Then(std::string title, Step step);
  int StepsLeft() const { return static_cast<int>(steps_.size()); }

 private:
  void Poll();

  QTimer timer_;
  struct Entry {
    std::string title;  // empty for any dialog
    Step step;
  };
  std::deque<Entry> steps_;
};

// The control of the dialog with that number.
QWidget& Control(QDialog& dialog, int control);
template <typename Widget>
Widget& ControlAs(QDialog& dialog, int control) {
  auto* widget = qobject_cast<Widget*>(&Control(dialog, control));
  if (widget == nullptr)
    throw std::runtime_error("control " + std::to_string(control) + " is of another kind");
  return *widget;
}

// The widget that has the dialog's focus, and its control number (0 for none).
int FocusedControl(QDialog& dialog);

// Keys go to the dialog's focused control, as a person's keys would.
void Press(QDialog& dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Type(QDialog& dialog, std::string_view text);
void Click(QDialog& dialog, int control);
// Clicks a line of a list box; twice for a double click.
void ClickLine(QDialog& dialog, int control, int line, bool twice = false);
// Chooses a line of a combo box as the mouse does.
void ChooseLine(QDialog& dialog, int control, int line);

// A mnemonic presses its button as the mouse would, and lets it go a moment later.
void WaitForAnimatedClick();

// Saves a picture of the dialog in the test's screenshot folder, named `name`.png.
void SaveScreenshot(QDialog& dialog, std::string_view name);

}  // namespace zdk::test
