#include "platform/gui/application.h"

#include <QApplication>
#include <QGuiApplication>

namespace zdk::gui {
namespace {

constexpr char kOffscreen[] = "offscreen";

// Qt tries the platforms of the list in turn, so an unreachable display still leaves offscreen.
QByteArray ChoosePlatforms() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return "wayland;xcb;offscreen";
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) return "xcb;offscreen";
  return kOffscreen;
}

}  // namespace

struct Application::Native {
  QApplication application;

  Native(int& argc, char** argv) : application(argc, argv) {}
};

Application::Application(int& argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", ChoosePlatforms());
  native_ = std::make_unique<Native>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

bool Application::HasDisplay() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
         QGuiApplication::platformName() != QLatin1String(kOffscreen);
}

}  // namespace zdk::gui
