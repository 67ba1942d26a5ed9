#include "platform/gui/cursor.h"

#include <QApplication>
#include <QGuiApplication>

namespace zdk::gui {
namespace {

bool busyShown = false;  // the one cursor of the process

}  // namespace

void SetBusyCursor(bool busy) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || busy == busyShown) return;
  busyShown = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace zdk::gui
