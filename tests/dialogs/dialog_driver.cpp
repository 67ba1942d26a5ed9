/*
 * Lets tests operate modal dialogs on a real or a virtual X display. A global test environment
 * sets up the display and the application before the first test. A DialogScript then polls on a
 * timer, which keeps firing inside a modal dialog's own event loop, and hands a newly opened
 * dialog to the next step, strictly in the order of the Then calls. The steps act through helpers
 * that send keys to the focused widget or find a control by its number.
 */
#include "tests/dialogs/dialog_driver.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <memory>
#include <stdexcept>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gui/application.h"
#include "platform/gui/dialog_native.h"

namespace zdk::test {
namespace {

constexpr int kPollMilliseconds = 20;
constexpr char kScriptedMark[] = "scripted";

// A virtual display of the test's own, so that tests of several programs can run side by side.
// Xvfb picks a free display number and writes it to the pipe.
class VirtualDisplay {
 public:
  bool Start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const std::string fd = std::to_string(pipeEnds[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd",  fd,          "-screen",
                                          "0",    "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // These pointers lead into arguments, which has to stay unchanged until the spawn; the array
    // must end in a null pointer.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ);
    // The parent's copy of the write end has to go, or the read below would wait for ever if Xvfb
    // ended without writing.
    close(pipeEnds[1]);
    if (spawned != 0) {
      close(pipeEnds[0]);
      // After a failed spawn the process id is not defined; 0 keeps the destructor from signalling
      // some other process.
      pid_ = 0;
      return false;
    }
    std::string number;
    char character = 0;
    while (read(pipeEnds[0], &character, 1) == 1 && character != '\n') number += character;
    close(pipeEnds[0]);
    // The pipe closed with nothing written, so there is no display; pid_ stays set and the
    // destructor still collects the process.
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Without the wait the ended process would stay behind as a zombie.
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = 0;
};

// The dialogs need the window system: the display that the test runs under, or else one of its
// own.
class DisplayEnvironment final : public testing::Environment {
 public:
  void SetUp() override {
    // A platform chosen from outside, such as offscreen, would bypass the X display.
    unsetenv("QT_QPA_PLATFORM");
    if (getenv("DISPLAY") == nullptr || *getenv("DISPLAY") == '\0') {
      display_ = std::make_unique<VirtualDisplay>();
      ASSERT_TRUE(display_->Start()) << "Xvfb could not be started";
    }
    application_ = std::make_unique<gui::Application>(argumentCount_, arguments_);
    if (!gui::Application::HasDisplay()) {
      FAIL() << "These tests show dialogs: run them with a display (ctest starts a virtual one).";
    }
  }
  void TearDown() override {
    // The application goes first, as it is still connected to the server that the display stops.
    application_.reset();
    display_.reset();
  }

 private:
  // Qt needs the argument count and array for as long as the application lives, so they are
  // members and not locals.
  int argumentCount_ = 1;
  char name_[16] = "dialogs_tests";
  char* arguments_[2] = {name_, nullptr};
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<gui::Application> application_;
};

// Registered while statics are initialised, before the tests run; googletest takes ownership and
// deletes the object.
const testing::Environment* const display =
    testing::AddGlobalTestEnvironment(new DisplayEnvironment);

QWidget* FocusTarget(QDialog& dialog) {
  QWidget* focused = dialog.focusWidget();
  return focused ? focused : &dialog;
}

}  // namespace

DialogScript::DialogScript() {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start(kPollMilliseconds);
}

DialogScript::~DialogScript() { EXPECT_EQ(StepsLeft(), 0) << "some dialogs never opened"; }

DialogScript& DialogScript::Then(Step step) { return Then({}, std::move(step)); }

DialogScript& DialogScript::Then(std::string title, Step step) {
  steps_.push_back({std::move(title), std::move(step)});
  return *this;
}

// A dialog gets one step at most. The front step waits until a dialog with its title, or any
// dialog if it has none, is the active modal one; later steps are not tried in its place.
void DialogScript::Poll() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr || !dialog->isVisible() || dialog->property(kScriptedMark).toBool() ||
      steps_.empty()) {
    return;
  }
  if (!steps_.front().title.empty() &&
      dialog->windowTitle().toStdString() != steps_.front().title) {
    return;
  }
  // Marked and popped before the step runs, because the timer fires again every 20 ms and a dialog
  // that the step opens needs the following step at the front.
  dialog->setProperty(kScriptedMark, true);
  Step step = std::move(steps_.front().step);
  steps_.pop_front();
  QPointer<QDialog> target(dialog);
  // The step runs from the event loop, so that a dialog that it opens gets this poll too.
  QTimer::singleShot(0, [target, step = std::move(step)] {
    // The dialog may have been deleted before the event loop got here.
    if (target.isNull()) return;
    target->activateWindow();
    QApplication::setActiveWindow(target.data());
    step(*target);
  });
}

QWidget& Control(QDialog& dialog, int control) {
  auto* widget =
      dialog.findChild<QWidget*>(gui::ControlObjectName(control), Qt::FindDirectChildrenOnly);
  if (widget == nullptr) throw std::runtime_error("no control " + std::to_string(control));
  return *widget;
}

int FocusedControl(QDialog& dialog) {
  QWidget* focused = dialog.focusWidget();
  // Focus may sit in an inner widget, such as the edit field of a combo box, so this climbs to the
  // dialog's direct child, whose name holds the number. The answer 0 means no focus or a name that
  // is no number.
  while (focused != nullptr && focused->parentWidget() != &dialog)
    focused = focused->parentWidget();
  return focused ? focused->objectName().toInt() : 0;
}

void Press(QDialog& dialog, int key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(FocusTarget(dialog), static_cast<Qt::Key>(key), modifiers);
}

void Type(QDialog& dialog, std::string_view text) {
  QTest::keyClicks(FocusTarget(dialog),
                   QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

void Click(QDialog& dialog, int control) {
  QWidget& widget = Control(dialog, control);
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, widget.rect().center());
}

void ClickLine(QDialog& dialog, int control, int line, bool twice) {
  auto& list = ControlAs<QListWidget>(dialog, control);
  QListWidgetItem* item = list.item(line);
  if (item == nullptr) throw std::runtime_error("no line " + std::to_string(line));
  // Scrolling comes first because the rectangle depends on it. The rectangle is in viewport
  // coordinates, so the click goes to the viewport and not to the list.
  list.scrollToItem(item);
  const QPoint centre = list.visualItemRect(item).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  if (twice) QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void ChooseLine(QDialog& dialog, int control, int line) {
  auto& combo = ControlAs<QComboBox>(dialog, control);
  combo.setFocus();
  // The popup has to be open, or the view has no row on screen to click.
  combo.showPopup();
  QAbstractItemView* view = combo.view();
  const QModelIndex index = view->model()->index(line, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(index).center());
}

void WaitForAnimatedClick() {
  constexpr int kButtonDownMilliseconds = 200;
  // qWait keeps events going, so the timer that lets the button up can fire; a plain sleep would
  // hold it back.
  QTest::qWait(kButtonDownMilliseconds);
}

void SaveScreenshot(QDialog& dialog, std::string_view name) {
  QDir().mkpath(QStringLiteral(ZDK_SCREENSHOT_DIR));
  const QString path = QStringLiteral(ZDK_SCREENSHOT_DIR "/") +
                       QString::fromLatin1(name.data(), static_cast<int>(name.size())) +
                       QStringLiteral(".png");
  // grab renders the dialog itself, so windows lying over it do not show.
  EXPECT_TRUE(dialog.grab().save(path)) << path.toStdString();
}

}  // namespace zdk::test

// The window system's message bus keeps a buffer for the life of the process, which the leak
// checker would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
