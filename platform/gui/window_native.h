// What a Window is to Qt. Private to the gui layer, and to tests that look inside a window.

#pragma once

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/gui/window.h"

namespace zdk::gui {

class WindowWidget;

// The client area: the strip and below it the part that the handler paints.
class ClientWidget final : public QWidget {
 public:
  explicit ClientWidget(Window::Native& owner);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Window::Native& owner_;
};

class WindowWidget final : public QWidget {
 public:
  explicit WindowWidget(Window::Native& owner, QWidget* parent);
  void Arrange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Window::Native& owner_;
};

struct StripButton {
  ToolButton definition;
  ButtonState state = ButtonState::Disabled;
  QImage normal;
  QImage pressed;
  QImage disabled;
};

struct Window::Native {
  explicit Native(QWidget* parent);

  WindowWidget widget;
  ClientWidget client;
  QScrollBar horizontal;
  QScrollBar vertical;
  bool scrollBars = false;
  WindowEvents* handler = nullptr;
  std::vector<StripButton> buttons;
  std::string status;
  int pressedButton = -1;
  // Set while a paint event of the handler runs: where it draws.
  QPainter* painter = nullptr;

  void PaintStrip(QPainter& painter);
  void PaintButton(QPainter& painter, int index);
  int ButtonAt(QPoint point) const;
  Rect PlaceOf(int index) const;
};

inline QWidget* WidgetOf(const Window* window) {
  return window ? &window->native().widget : nullptr;
}

// Where the handler of a paint event draws; null outside one.
inline QPainter* PainterOf(const Window* window) {
  return window ? window->native().painter : nullptr;
}

}  // namespace zdk::gui
