/*
 * Carries out the Window interface with Qt widgets: an outer widget takes the keys and the close
 * box, a client widget inside it takes painting and the mouse, and two scroll bars sit beside
 * that. Qt's events are turned into the interface's own codes and passed to the handler, while
 * calls on Window go the other way and change the same Native record. A painter is there only
 * while the client is being painted, and WindowSurface picks it up at that time. Commands from the
 * strip and from PostCommand are queued, so they reach the handler when an event loop next runs,
 * for example in ProcessEvents or PumpOneEvent.
 */
#include "platform/gui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>

#include "platform/gui/qt_text.h"
#include "platform/gui/surface_native.h"
#include "platform/gui/window_native.h"

namespace zdk::gui {
namespace {

// The buttons are laid out on the grid of the system's icon size, though their pictures are
// smaller: each takes the icon's width less 4 pixels, and is hit up to 7 pixels short of its
// right edge and 12 short of its bottom.
constexpr int kIconSize = 32;
constexpr int kButtonTop = 4;
constexpr int kButtonStep = kIconSize - 4;
// One less than the columns covered, because PlaceOf and PaintButton add 1: 25 here gives a button
// 26 pixels wide, and 20 below gives one 21 high.
constexpr int kButtonHitWidth = kIconSize - 7;
constexpr int kButtonHitHeight = kIconSize - 12;
constexpr int kScrollBarStep = 8;  // pixels of a line step

const QColor kStripColour(192, 192, 192);

// Gives a null image for empty bytes and for bytes that do not decode. SetToolbar and PaintButton
// test for null to choose a substitute picture.
QImage ImageOf(std::span<const unsigned char> png) {
  QImage image;
  if (!png.empty()) image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
  return image;
}

// A picture as a disabled button shows it when it has none of its own.
QImage Greyed(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      const QColor colour = grey.pixelColor(x, y);
      // Squeezes the grey level into the upper half of the range, so black becomes 128 and white
      // stays 255. Alpha is kept, so the transparent parts still show the strip.
      const int level = 128 + qGray(colour.rgb()) / 2;
      grey.setPixelColor(x, y, QColor(level, level, level, colour.alpha()));
    }
  }
  return grey;
}

// Keys that map to Other are not reported to the handler; keyPressEvent leaves them to Qt.
Key KeyOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_Escape:
      return Key::Escape;
    default:
      return Key::Other;
  }
}

// Translates Qt's slider actions. SliderNoAction never gets here, because the connection in
// Native's constructor drops it first.
ScrollCode ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub:
      return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollCode::PageDown;
    case QAbstractSlider::SliderToMinimum:
      return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum:
      return ScrollCode::Bottom;
    case QAbstractSlider::SliderMove:
      // The view follows the thumb while it is dragged.
      return ScrollCode::ThumbPosition;
    default:
      return ScrollCode::ThumbTrack;
  }
}

Qt::WindowFlags FlagsOf(const WindowStyle& style) {
  // CustomizeWindowHint turns off Qt's default decorations, so the window asks only for the boxes
  // that the style names.
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
  if (style.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  if (style.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

ClientWidget::ClientWidget(Window::Native& owner) : QWidget(&owner.widget), owner_(owner) {
  // Without tracking, Qt would report moves only while a button is held, and OnMouseMove would
  // miss plain hovering.
  setMouseTracking(true);
  // Qt does not clear the background before a paint, so paintEvent and the handler must cover
  // every pixel of the area they are given.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  if (area.top() < Window::kStripHeight + 1) owner_.PaintStrip(painter);
  // The strip takes rows 0 to 28, its black bottom line included, so the handler's part starts at
  // row 29. The rectangle may reach past the bottom of the widget; the intersection cuts that off.
  const QRect below = area.intersected(QRect(0, Window::kStripHeight + 1, width(), height()));
  if (below.isEmpty()) return;
  if (!owner_.handler) {
    painter.fillRect(below, Qt::white);
    return;
  }
  // Keeps the handler's drawing off the strip, which has already been painted.
  painter.setClipRect(below);
  owner_.painter = &painter;
  owner_.handler->OnPaint(
      {below.left(), below.top(), below.left() + below.width(), below.top() + below.height()});
  // The painter dies with this function, so the pointer must be gone by then. Any surface made
  // over it has to be destroyed inside OnPaint.
  owner_.painter = nullptr;
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const int index = owner_.ButtonAt(point);
  if (index >= 0) {
    // A button that is disabled, or already shown as pressed, swallows the click: it neither
    // starts a press nor reaches OnMouseDown.
    if (owner_.buttons[index].state == ButtonState::Enabled) {
      owner_.pressedButton = index;
      owner_.buttons[index].state = ButtonState::Pressed;
      update(0, 0, width(), Window::kStripHeight + 1);
    }
    return;
  }
  if (point.y() <= Window::kStripHeight) return;
  if (owner_.handler) owner_.handler->OnMouseDown({point.x(), point.y()});
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || owner_.pressedButton < 0) return;
  // The press is forgotten before anything else happens, and the button comes up again wherever
  // the mouse was released.
  const int index = owner_.pressedButton;
  owner_.pressedButton = -1;
  StripButton& button = owner_.buttons[index];
  if (button.state == ButtonState::Pressed) button.state = ButtonState::Enabled;
  update(0, 0, width(), Window::kStripHeight + 1);
  // Released elsewhere, the click does not count.
  if (owner_.ButtonAt(event->position().toPoint()) == index)
    QMetaObject::invokeMethod(
        this,
        [this, command = button.definition.command] {
          // Runs after the mouse event has returned, with the command number copied beforehand.
          // The handler is looked up now and not at the click, so one that was removed in between
          // is not called.
          if (owner_.handler) owner_.handler->OnCommand(command);
        },
        Qt::QueuedConnection);
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (owner_.handler) owner_.handler->OnMouseMove({point.x(), point.y()});
}

void ClientWidget::resizeEvent(QResizeEvent*) {
  if (owner_.handler) owner_.handler->OnResize();
}

void ClientWidget::focusOutEvent(QFocusEvent*) {
  if (owner_.handler) owner_.handler->OnFocusLost();
}

WindowWidget::WindowWidget(Window::Native& owner, QWidget* parent)
    : QWidget(parent, Qt::Window), owner_(owner) {
  setFocusPolicy(Qt::StrongFocus);
}

// Divides the window between the client and the bars, which take no room when switched off. With
// bars 16 pixels thick, a window of 800 by 600 leaves a client of 784 by 584. A changed client
// size then brings OnResize through the client's own resize event.
void WindowWidget::Arrange() {
  const int barWidth = owner_.scrollBars ? owner_.vertical.sizeHint().width() : 0;
  const int barHeight = owner_.scrollBars ? owner_.horizontal.sizeHint().height() : 0;
  owner_.client.setGeometry(0, 0, width() - barWidth, height() - barHeight);
  owner_.vertical.setGeometry(width() - barWidth, 0, barWidth, height() - barHeight);
  owner_.horizontal.setGeometry(0, height() - barHeight, width() - barWidth, barHeight);
  owner_.vertical.setVisible(owner_.scrollBars);
  owner_.horizontal.setVisible(owner_.scrollBars);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  const Key key = KeyOf(event->key());
  if (key == Key::Other || !owner_.handler) {
    QWidget::keyPressEvent(event);
    return;
  }
  owner_.handler->OnKey(key);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // An accepted close event would make Qt hide the window. Ignoring it leaves the decision to the
  // handler; without a handler the window simply stays.
  event->ignore();
  if (owner_.handler) owner_.handler->OnClose();
}

void WindowWidget::resizeEvent(QResizeEvent*) { Arrange(); }

bool WindowWidget::event(QEvent* event) {
  // When the window loses activation during a press, the release may never arrive. The button is
  // let up here and no command is sent, since a later release finds no pressed button.
  if (event->type() == QEvent::WindowDeactivate && owner_.pressedButton >= 0) {
    StripButton& button = owner_.buttons[owner_.pressedButton];
    if (button.state == ButtonState::Pressed) button.state = ButtonState::Enabled;
    owner_.pressedButton = -1;
    owner_.client.update();
  }
  return QWidget::event(event);
}

// The order of the members matters. The client and the bars are children of the outer widget but
// not heap objects, so they must be destroyed before it, or Qt would try to delete them. Arrange
// uses all four, so it waits for the constructor's body.
Window::Native::Native(QWidget* parent)
    : widget(*this, parent),
      client(*this),
      horizontal(Qt::Horizontal, &widget),
      vertical(Qt::Vertical, &widget) {
  for (QScrollBar* bar : {&horizontal, &vertical}) {
    bar->setSingleStep(kScrollBarStep);
    bar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
      if (action == QAbstractSlider::SliderNoAction || !handler) return;
      // At this signal the slider position is already the wanted one while the value is still the
      // old one. A line step down from 100 passes 108. If the handler does not call
      // SetScrollPosition, the next statement puts the slider back to 100.
      handler->OnScroll(bar == &vertical, ScrollCodeOf(action), bar->sliderPosition());
      // The handler decides where the bar stands, not the bar itself.
      bar->setSliderPosition(bar->value());
    });
  }
  widget.Arrange();
}

void Window::Native::PaintStrip(QPainter& painter) {
  const int width = client.width();
  // Fills rows 0 to 27; the black line below goes into row 28. The white lines at the top and left
  // make the strip look raised.
  painter.fillRect(0, 0, width, kStripHeight, kStripColour);
  painter.setPen(Qt::white);
  painter.drawLine(0, 0, width, 0);
  painter.drawLine(0, 0, 0, kStripHeight - 1);
  painter.setPen(Qt::black);
  painter.drawLine(0, kStripHeight, width, kStripHeight);
  for (std::size_t i = 0; i < buttons.size(); ++i) PaintButton(painter, static_cast<int>(i));
  if (!status.empty()) {
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    // Centres the text on row 15 and converts that to a baseline: with a height of 16 and an
    // ascent of 12 it is 15 - 8 + 12 = 19.
    painter.drawText(kStatusX, 15 - metrics.height() / 2 + metrics.ascent(), ToQString(status));
  }
}

void Window::Native::PaintButton(QPainter& painter, int index) {
  const StripButton& button = buttons[index];
  const QImage* image = &button.normal;
  // A missing pressed picture falls back to the normal one. The disabled picture needs no such
  // test, because SetToolbar has already filled it in.
  if (button.state == ButtonState::Pressed && !button.pressed.isNull()) image = &button.pressed;
  if (button.state == ButtonState::Disabled) image = &button.disabled;
  const Rect place = PlaceOf(index);
  painter.fillRect(place.left, place.top, kButtonHitWidth + 1, kButtonHitHeight + 1, kStripColour);
  painter.drawImage(place.left, place.top, *image);
}

// Gives the index of the button under the point, or -1. The right and bottom edges are exclusive,
// so the gaps between buttons belong to none.
int Window::Native::ButtonAt(QPoint point) const {
  for (int i = 0; i < std::ssize(buttons); ++i) {
    const Rect place = PlaceOf(i);
    if (point.x() >= place.left && point.x() < place.right && point.y() >= place.top &&
        point.y() < place.bottom)
      return i;
  }
  return -1;
}

Rect Window::Native::PlaceOf(int index) const {
  // Button 2 without extra space starts at 28 * 2 + 4 = 60 and ends before 86. The extra space
  // moves this button alone; those after it do not inherit it.
  const int x = kButtonStep * index + buttons[index].definition.extraX + 4;
  return {x, kButtonTop, x + kButtonHitWidth + 1, kButtonTop + kButtonHitHeight + 1};
}

Window::Window(std::string_view title) : Window(title, {}, nullptr) {}

// The owner may be null. An owned window must be destroyed before its owner, because Qt deletes
// child widgets with their parent and this one is a member of Native.
Window::Window(std::string_view title, const WindowStyle& style, Window* owner)
    : native_(std::make_unique<Native>(WidgetOf(owner))) {
  native_->widget.setWindowFlags(FlagsOf(style));
  native_->scrollBars = style.scrollBars;
  if (!style.thickFrame) native_->widget.setFixedSize(native_->widget.size());
  // Native's constructor arranged the window before the style's scroll bars were known, so it is
  // done again.
  native_->widget.Arrange();
  SetTitle(title);
}

Window::~Window() = default;

void Window::SetTitle(std::string_view title) { native_->widget.setWindowTitle(ToQString(title)); }

// The handler is borrowed, not owned, and null is allowed. It must be cleared here, or the window
// destroyed, before the handler goes away.
void Window::SetHandler(WindowEvents* handler) { native_->handler = handler; }

void Window::ShowMaximized() {
  // Without a window manager nobody maximizes the window, so it is given the screen's room first
  // and keeps that.
  if (const QScreen* screen = native_->widget.screen()) {
    native_->widget.setGeometry(screen->availableGeometry());
  }
  native_->widget.showMaximized();
}

void Window::ShowAt(const Rect& frame) {
  native_->widget.setGeometry(frame.left, frame.top, frame.Width(), frame.Height());
  native_->widget.showNormal();
}

Rect Window::Geometry() const {
  const QRect area = native_->widget.geometry();
  // Adds the width and height because QRect's own right() and bottom() name the last pixel inside:
  // left 100 and width 800 give 900 here, not 899.
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

Rect Window::AvailableScreen() const {
  const QScreen* screen = native_->widget.screen();
  if (screen == nullptr) return Geometry();
  const QRect area = screen->availableGeometry();
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void Window::SetGeometry(const Rect& geometry) {
  native_->widget.setGeometry(geometry.left, geometry.top, geometry.Width(), geometry.Height());
}

void Window::ShowNormal() { native_->widget.showNormal(); }

void Window::Hide() { native_->widget.hide(); }

bool Window::IsVisible() const { return native_->widget.isVisible(); }

bool Window::IsMaximized() const { return native_->widget.isMaximized(); }

void Window::SetEnabled(bool enabled) { native_->widget.setEnabled(enabled); }

void Window::Focus() {
  native_->widget.activateWindow();
  // The focus goes to the outer widget, since that one handles the keys; the client and the bars
  // refuse focus.
  native_->widget.setFocus();
}

Rect Window::ClientRect() const {
  return {0, 0, native_->client.width(), native_->client.height()};
}

int Window::DotsPerInchX() const { return native_->widget.logicalDpiX(); }

int Window::DotsPerInchY() const { return native_->widget.logicalDpiY(); }

std::uint32_t Window::WindowColour() const {
  const QColor colour = native_->client.palette().color(QPalette::Base);
  return Rgb(static_cast<Colour>(colour.red()), static_cast<Colour>(colour.green()),
             static_cast<Colour>(colour.blue()));
}

WindowSurface::WindowSurface(const Window& window) : Surface(std::make_unique<Native>()) {
  Native& surface = native();
  const Rect client = window.ClientRect();
  // Null outside a paint. The pointer is taken once, so a surface made before the paint does not
  // become drawable when the paint starts.
  surface.painter = PainterOf(&window);
  surface.dotsPerInchX = window.DotsPerInchX();
  surface.dotsPerInchY = window.DotsPerInchY();
  surface.physicalSize = {client.Width(), client.Height()};
}

// Hands over the texts still waiting, which needs the paint's painter to be alive.
WindowSurface::~WindowSurface() { Flush(); }

void Window::Invalidate(const Rect& rect) {
  native_->client.update(rect.left, rect.top, rect.Width(), rect.Height());
}

void Window::InvalidateAll() { native_->client.update(); }

// Paints the whole client, strip included, before it returns, so OnPaint runs inside this call. It
// must not be called from OnPaint, or the painting would recurse.
void Window::Update() { native_->client.repaint(); }

void Window::SetScrollRange(bool vertical, int minimum, int maximum) {
  QScrollBar& bar = vertical ? native_->vertical : native_->horizontal;
  bar.setRange(minimum, maximum);
  // A page is what the client shows now, so the range has to be set again after a resize. The
  // minimum of 1 covers a client without any extent.
  bar.setPageStep(std::max(1, vertical ? native_->client.height() : native_->client.width()));
}

void Window::SetScrollPosition(bool vertical, int position) {
  QScrollBar& bar = vertical ? native_->vertical : native_->horizontal;
  // Qt keeps the value within the range. Setting it this way triggers no slider action, so
  // OnScroll is not called back and a handler may use it while scrolling.
  bar.setValue(position);
}

int Window::ScrollPosition(bool vertical) const {
  return (vertical ? native_->vertical : native_->horizontal).value();
}

// Replaces all buttons, and each new one starts disabled until SetButtonState enables it. The
// pictures are decoded here once; afterwards only the command and the extra space are read from
// the definition, not its PNG bytes.
void Window::SetToolbar(std::span<const ToolButton> buttons) {
  native_->buttons.clear();
  for (const ToolButton& definition : buttons) {
    StripButton button{.definition = definition,
                       .normal = ImageOf(definition.normal),
                       .pressed = ImageOf(definition.pressed),
                       .disabled = ImageOf(definition.disabled)};
    if (button.disabled.isNull()) button.disabled = Greyed(button.normal);
    native_->buttons.push_back(std::move(button));
  }
  native_->client.update(0, 0, native_->client.width(), kStripHeight + 1);
}

// Ignores an index outside the row. Setting Pressed from here only shows the button down: no mouse
// press is recorded, and clicks on it do nothing until it is enabled again.
void Window::SetButtonState(int index, ButtonState state) {
  if (index < 0 || index >= std::ssize(native_->buttons)) return;
  StripButton& button = native_->buttons[index];
  if (button.state == state) return;
  button.state = state;
  // Ends a press in progress, so releasing the mouse afterwards sends no command.
  if (state != ButtonState::Pressed && native_->pressedButton == index) native_->pressedButton = -1;
  const Rect place = ButtonRect(index);
  native_->client.update(place.left, place.top, place.Width(), place.Height());
}

ButtonState Window::GetButtonState(int index) const {
  if (index < 0 || index >= std::ssize(native_->buttons)) return ButtonState::Disabled;
  return native_->buttons[index].state;
}

Rect Window::ButtonRect(int index) const {
  if (index < 0 || index >= std::ssize(native_->buttons)) return {};
  return native_->PlaceOf(index);
}

void Window::SetStatusText(std::string_view ansi) {
  // An unchanged text causes no repaint, so callers may set it as often as they like.
  if (native_->status == ansi) return;
  native_->status = std::string(ansi);
  native_->client.update(kStatusX, 0, native_->client.width(), kStripHeight);
}

// The view points into the stored text and holds only until the next SetStatusText or the end of
// the window.
std::string_view Window::StatusText() const { return native_->status; }

void Window::SetZoomCursor(bool zoom) {
  native_->client.setCursor(zoom ? Qt::CrossCursor : Qt::ArrowCursor);
}

// The outer widget is the context of the queued call, so Qt drops commands still waiting when the
// window is destroyed.
void Window::PostCommand(int command) {
  QMetaObject::invokeMethod(
      &native_->widget,
      [this, command] {
        if (native_->handler) native_->handler->OnCommand(command);
      },
      Qt::QueuedConnection);
}

void ProcessEvents(bool wait) {
  if (QCoreApplication::instance() == nullptr) return;
  if (!wait) {
    QCoreApplication::processEvents();
    return;
  }
  constexpr int kWakeMilliseconds = 100;
  QEventLoop loop;
  // The timer is what ends the loop, so a waiting call lasts the full 100 milliseconds even if
  // events come earlier.
  QTimer::singleShot(kWakeMilliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Handlers run inside this call, including OnPaint and OnCommand, so a caller in the middle of
// drawing must expect its state to be changed by them.
void PumpOneEvent() {
  if (QCoreApplication::instance() == nullptr) return;
  // No time at all: the loop makes one pass over what is there and returns.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 0);
}

void Window::SetMinimumHeight(int height) { native_->widget.setMinimumHeight(height); }

}  // namespace zdk::gui
