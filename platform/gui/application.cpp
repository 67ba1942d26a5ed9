#include "platform/gui/application.h"

#include <QApplication>
#include <QGuiApplication>

#include "platform/os/process.h"

namespace zdk::gui {
namespace {

constexpr char kOffscreen[] = "offscreen";

// Qt tries the platforms of the list in turn, so an unreachable display still leaves offscreen.
QByteArray ChoosePlatforms() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return "wayland;xcb;offscreen";
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) return "xcb;offscreen";
  return kOffscreen;
}

// Standard error carries the runtime's own messages, one line each, for callers to read. Qt's notes
// to developers would only get in the way there; its critical messages still go through.
void PassOnlyCriticalMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    os::WriteErrorLine(message.toStdString());
  }
}

}  // namespace

struct Application::Native {
  QApplication application;

  Native(int& argc, char** argv) : application(argc, argv) {}
};

Application::Application(int& argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", ChoosePlatforms());
  qInstallMessageHandler(PassOnlyCriticalMessages);
  native_ = std::make_unique<Native>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

bool Application::HasDisplay() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
         QGuiApplication::platformName() != QLatin1String(kOffscreen);
}

}  // namespace zdk::gui
