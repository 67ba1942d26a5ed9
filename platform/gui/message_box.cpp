/*
 * Builds a modal box from a text, a caption and a style, runs it and returns the button that
 * answered it. The public functions that show a box differ in the style they pass to RunBox, which
 * creates the widgets, measures them, lets LayOutMessageBox decide the positions and then starts
 * the dialog's loop. A timer in that loop watches for a request to cancel the process. Without a
 * display, a line on standard error replaces the box and the default button is the answer.
 */
#include "platform/gui/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <string>

#include "platform/gui/application.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/window_native.h"
#include "platform/os/code_page.h"
#include "platform/os/process.h"

namespace zdk::gui {
namespace {

constexpr int kIconSize = 32;
constexpr BoxSize kSmallestButton{75, 23};
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr int kSignalPollMilliseconds = 100;

// The help of every box: set by whoever knows where help lives, for the whole process.
std::function<void()>& HelpHandler() {
  static std::function<void()> handler;
  return handler;
}

// One line on standard error in place of a box that nobody could see.
void WriteBoxLine(std::string_view caption, std::string_view text) {
  std::string line(caption);
  line += ": ";
  // Breaks and tabs become blanks so that the message stays on one line; a carriage return with a
  // line feed leaves two blanks.
  for (const char character : text) {
    line += (character == '\r' || character == '\n' || character == '\t') ? ' ' : character;
  }
  os::WriteErrorLine(os::AnsiToUtf8(line));
}

QString ButtonLabel(Button button) {
  switch (button) {
    case Button::Ok:
      return QStringLiteral("OK");
    case Button::Cancel:
      return QStringLiteral("Cancel");
    case Button::Yes:
      return QStringLiteral("&Yes");
    case Button::No:
      return QStringLiteral("&No");
  }
  return {};
}

QStyle::StandardPixmap PixmapOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation:
      return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Information:
      return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Stop:
    case MessageIcon::None:
      break;
  }
  return QStyle::SP_MessageBoxCritical;
}

Button RunBox(const Window* owner, std::string_view text, std::string_view caption,
              const MessageBoxStyle& style, bool systemModal) {
  if (!Application::HasDisplay()) {
    WriteBoxLine(caption, text);
    return style.defaultButton;
  }

  QDialog dialog(WidgetOf(owner));
  dialog.setWindowTitle(ToQString(caption));
  if (systemModal) dialog.setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* frame = new QFrame(&dialog);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  auto* icon = new QLabel(&dialog);
  if (style.icon != MessageIcon::None) {
    icon->setPixmap(dialog.style()->standardIcon(PixmapOf(style.icon)).pixmap(kIconSize));
  }
  auto* label = new QLabel(ToQString(text), &dialog);
  label->setWordWrap(true);
  // Otherwise Qt would guess the format, and a message holding something like tags could be shown
  // as rich text.
  label->setTextFormat(Qt::PlainText);

  std::vector<QPushButton*> buttons;
  BoxSize buttonSize = kSmallestButton;
  for (const Button id : style.buttons) {
    auto* button = new QPushButton(ButtonLabel(id), &dialog);
    // The button's number becomes the result of exec. The id is captured by value, as the loop
    // variable is gone by the time of the click.
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&dialog, id] { dialog.done(static_cast<int>(id)); });
    buttonSize.width = std::max(buttonSize.width, button->sizeHint().width());
    buttonSize.height = std::max(buttonSize.height, button->sizeHint().height());
    buttons.push_back(button);
  }
  // Help goes last, so that the indexes of the other buttons still match style.buttons.
  if (HelpHandler()) {
    auto* help = new QPushButton(QStringLiteral("&Help"), &dialog);
    QObject::connect(help, &QPushButton::clicked, &dialog, [] {
      // Pressing Help leaves the box open. The handler is tested again because it may have been
      // cleared since the button was made.
      if (HelpHandler()) HelpHandler()();
    });
    buttonSize.width = std::max(buttonSize.width, help->sizeHint().width());
    buttonSize.height = std::max(buttonSize.height, help->sizeHint().height());
    buttons.push_back(help);
  }

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QFontMetrics fontMetrics(label->font());
  const QString labelText = label->text();
  MessageBoxMetrics metrics;
  metrics.screen = {screen.width(), screen.height()};
  metrics.icon = {style.icon == MessageIcon::None ? 0 : kIconSize, kIconSize};
  metrics.button = buttonSize;
  metrics.buttonCount = static_cast<int>(buttons.size());
  metrics.borderWidth = dialog.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // Captures locals by reference, so the metrics must not be kept beyond this call.
  metrics.measureText = [&](int maxWidth) {
    const QRect bounds =
        fontMetrics.boundingRect(QRect(0, 0, maxWidth, screen.height()), kTextFlags, labelText);
    return BoxSize{bounds.width(), bounds.height()};
  };
  const MessageBoxGeometry geometry = LayOutMessageBox(metrics);

  const auto place = [](QWidget* widget, const BoxPart& part) {
    widget->setGeometry(part.x, part.y, part.width, part.height);
  };
  place(frame, geometry.frame);
  place(icon, geometry.icon);
  place(label, geometry.text);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    place(buttons[i], geometry.buttons[i]);
    // The Help button has no entry in style.buttons; the size test comes first to keep its index
    // from reading past the end.
    if (i < style.buttons.size() && style.buttons[i] == style.defaultButton) {
      buttons[i]->setDefault(true);
      buttons[i]->setFocus();
    }
  }
  dialog.setFixedSize(geometry.box.width, geometry.box.height);
  // Needs the size fixed just above. On a screen area of 1920 by 1040 at 0, 0 the centre is 959,
  // 519; a box of 300 by 120 has its own at 149, 59 and goes to 810, 460.
  dialog.move(screen.center() - dialog.rect().center());

  // SIGINT and SIGTERM answer the box with Cancel, so that a run that nobody attends still ends.
  QTimer signalWatch;
  QObject::connect(&signalWatch, &QTimer::timeout, &dialog, [&dialog] {
    if (os::CancelRequested()) dialog.done(static_cast<int>(Button::Cancel));
  });
  signalWatch.start(kSignalPollMilliseconds);

  const int result = dialog.exec();
  // Escape and the close box give 0, QDialog's rejected result, which counts as Cancel even in a
  // box with no Cancel button. A Button's value must therefore be above 0 to come back as itself.
  return result > 0 ? static_cast<Button>(result) : Button::Cancel;
}

}  // namespace

// An empty function takes the Help button away from later boxes.
void SetMessageBoxHelp(std::function<void()> help) { HelpHandler() = std::move(help); }

Button ShowBuiltInMessageBox(const Window* owner, std::string_view text, std::string_view caption,
                             MessageBoxType type) {
  return RunBox(owner, text, caption, StyleOfMessageBox(type), false);
}

void ShowPlainMessageBox(const Window* owner, std::string_view text, std::string_view caption) {
  RunBox(owner, text, caption, {MessageIcon::None, {Button::Ok}, Button::Ok}, false);
}

// OK is the one answer offered, yet Escape or a cancel request still gives Cancel.
Button ShowSystemModalBox(const Window* owner, std::string_view text, std::string_view caption) {
  return RunBox(owner, text, caption, {MessageIcon::Stop, {Button::Ok}, Button::Ok}, true);
}

void Beep() {
  if (Application::HasDisplay()) QApplication::beep();
}

}  // namespace zdk::gui
