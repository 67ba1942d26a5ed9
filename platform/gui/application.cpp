#include "platform/gui/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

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

// Qt keeps its runtime files where XDG_RUNTIME_DIR says, and where nothing says so it makes a
// folder in the temporary directory and leaves it there. A run started without one, as a
// scheduler starts it, gets a private folder that goes with the application, and the variable
// goes with it.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty(kVariable)) return;
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zdk-XXXXXX"));
    if (folder_->isValid()) {
      qputenv(kVariable, QFile::encodeName(folder_->path()));
    } else {
      folder_.reset();
    }
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  ~RuntimeFolder() {
    if (folder_) qunsetenv(kVariable);
  }

 private:
  static constexpr char kVariable[] = "XDG_RUNTIME_DIR";
  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace

struct Application::Native {
  RuntimeFolder runtimeFolder;  // outlives the application that uses it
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
