// What a Dialog is to Qt. Private to this folder, and to tests that drive dialogs with keys and the
// mouse: every control's widget carries its number as its object name.

#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <map>

#include "platform/gui/dialog.h"

class QEventLoop;
class QTimer;

namespace zdk::gui {

// The object name of a control's widget.
inline QString ControlObjectName(int control) { return QString::number(control); }

class DialogWidget;

struct Dialog::Native {
  DialogWidget* widget = nullptr;  // owned by the Dialog, or by Qt while a modal loop runs
  DialogProcedure procedure;
  std::map<int, QWidget*> controls;
  std::map<int, QTimer*> timers;
  bool ended = false;
  int result = 0;
  // Set while the layer changes a control itself, so that no notification reaches the procedure,
  // as a dialog's own calls never notify it.
  int quiet = 0;
  QEventLoop* loop = nullptr;  // while RunModal waits for the end
  // What the procedure threw while Qt's frames were below it: the dialog ends, and RunModal throws
  // it again from its caller's frame.
  std::exception_ptr failure;
};

class DialogWidget : public QDialog {
 public:
  DialogWidget(Dialog& dialog, QWidget* parent);

  Dialog& Owner() { return dialog_; }
  // Delivers the event to the procedure; false when the procedure left it alone.
  bool Deliver(const DialogEvent& event);

 protected:
  void reject() override;  // Escape and the close box
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ListKeyPressed(int control, QKeyEvent* event);

  Dialog& dialog_;
};

}  // namespace zdk::gui
