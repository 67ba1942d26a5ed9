/*
 * Builds dialogs from templates as Qt widgets and runs them, modal or modeless, with one procedure
 * that hears what happens. Build makes the controls, files them by id and wires their signals;
 * those signals, key presses, focus changes and timers arrive at DialogWidget::Deliver, which
 * calls the procedure and ends the dialog on an unhandled OK or Cancel. The accessors of Dialog
 * look a control up by id, do nothing or give an empty answer when it is of the wrong kind, and
 * raise a shared quiet counter while they change contents, so that the procedure does not hear of
 * its own changes. Controls of registered classes pass their events to the class's own procedure
 * instead.
 */
#include "platform/gui/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "platform/gui/application.h"
#include "platform/gui/dialog_native.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/surface_native.h"
#include "platform/gui/window_native.h"
#include "platform/os/code_page.h"
#include "platform/os/process.h"

namespace zdk::gui {
namespace {

// The dialog font: a sans-serif face of 8 points, as dialogs have always been laid out in.
constexpr char kDialogFace[] = "Liberation Sans";
constexpr int kDialogPoints = 8;
// A signal is noticed by polling, so a cancelled run answers its dialog about a tenth of a second
// later at most.
constexpr int kSignalPollMilliseconds = 100;

std::string ToAnsi(const QString& text) { return os::Utf16ToAnsi(text.toStdU16String()); }

// Qt marks a mnemonic with '&' as the templates do; a lone '&' at the end stays itself.
QString LabelText(std::string_view ansi) { return ToQString(ansi); }

// The horizontal and vertical dialog units of a font, in pixels: a quarter of the average
// character width and an eighth of the height.
struct DialogUnits {
  int baseX = 0;
  int baseY = 0;

  // Adding half the divisor rounds to the nearest pixel. With baseX 6, 5 units are (30 + 2) / 4 =
  // 8 pixels, for 7.5; with baseY 13, 14 units are (182 + 4) / 8 = 23, for 22.75.
  int X(int units) const { return (units * baseX + 2) / 4; }
  int Y(int units) const { return (units * baseY + 4) / 8; }
};

DialogUnits UnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average width of the 52 letters, rounded: dividing by 26 gives twice the average, and
  // adding 1 before halving rounds it. An alphabet of 338 pixels gives 13, then 14 / 2 = 7.
  return {(alphabet / 26 + 1) / 2, metrics.height()};
}

std::map<std::string, ControlClass>& ControlClasses() {
  // The classes that libraries register live as long as the process, as a window system's do.
  static std::map<std::string, ControlClass> classes;
  return classes;
}

// Class names match whatever their case, since registering, removing and looking up go through
// this key. The cast to unsigned char is needed because std::tolower is undefined for negative
// values, which ANSI letters above 127 can be.
std::string ClassKey(std::string_view name) {
  std::string key(name);
  for (char& character : key)
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  return key;
}

// What a label without a control to focus shows: a single '&' marks nothing and goes, and "&&"
// stands for one '&'.
QString WithoutMnemonics(const QString& text) {
  // Traced on "&Save && Exit": the first '&' is dropped, the pair adds one '&' and skips its
  // second half, and "Save & Exit" remains. A '&' at the very end is dropped as well.
  QString shown;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (text[at] != QLatin1Char('&')) {
      shown += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == QLatin1Char('&')) {
      shown += text[++at];
    }
  }
  return shown;
}

// The system's icons are this large, as on the screens that the templates were drawn for.
constexpr int kIconPixels = 32;

// Names are compared exactly, and an unknown or empty one gets the warning sign.
QStyle::StandardPixmap IconNamed(std::string_view name) {
  if (name == "question") return QStyle::SP_MessageBoxQuestion;
  if (name == "information") return QStyle::SP_MessageBoxInformation;
  if (name == "stop") return QStyle::SP_MessageBoxCritical;
  return QStyle::SP_MessageBoxWarning;
}

// A control of a registered class: its class's procedure gets the widget's events.
class CustomControl final : public QWidget, public ControlWindow {
 public:
  // The control keeps its own copy of the class, so unregistering or replacing the class leaves
  // living controls working. A negative word count is taken as 0.
  CustomControl(const ControlClass& itsClass, const ControlTemplate& control, QWidget* parent)
      : QWidget(parent),
        class_(itsClass),
        id_(control.id),
        classStyle_(control.classStyle),
        words_(static_cast<std::size_t>(std::max(itsClass.words, 0)), 0) {
    setFocusPolicy((control.style & kTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
  }
  ~CustomControl() override {
    // The timers have no Qt parent, so they are deleted here.
    for (auto& [number, timer] : timers_) delete timer;
  }

  // Kept apart from the constructor so that Build can send Create when all controls of the dialog
  // exist. Stop likewise runs from ~Dialog while the widgets are still whole, not from this
  // class's destructor.
  void Start() { Send({.kind = ControlEvent::Kind::Create}); }
  void Stop() { Send({.kind = ControlEvent::Kind::Destroy}); }
  // The answer is the procedure's own, or 0 for a class without one. Callers read 0 as "not
  // handled", as keyPressEvent does.
  std::intptr_t Send(const ControlEvent& event) {
    return class_.procedure ? class_.procedure(*this, event) : 0;
  }

  int Id() const override { return id_; }
  std::uint32_t ClassStyle() const override { return classStyle_; }
  Rect ClientRect() const override { return {0, 0, width(), height()}; }
  bool IsEnabled() const override { return isEnabled(); }
  void Invalidate() override { update(); }
  void StartTimer(int timer, int milliseconds) override {
    // The reference into the map creates an empty slot for a new number. The signal is connected
    // just once, when the timer is made; starting the same number again restarts it with the new
    // interval.
    QTimer*& slot = timers_[timer];
    if (slot == nullptr) {
      slot = new QTimer;
      QObject::connect(slot, &QTimer::timeout, this,
                       [this, timer] { Send({.kind = ControlEvent::Kind::Timer, .key = timer}); });
    }
    slot->start(milliseconds);
  }
  void StopTimer(int timer) override {
    // The timer object stays in the map for a later start. An unknown number is ignored.
    if (const auto found = timers_.find(timer); found != timers_.end()) found->second->stop();
  }
  void CaptureMouse(bool capture) override {
    if (capture) {
      grabMouse();
    } else {
      releaseMouse();
    }
  }
  void Notify(Notification notification, std::intptr_t parameter) override {
    // The cast relies on the control's top-level window being a DialogWidget, which holds for the
    // controls that Build makes.
    static_cast<DialogWidget*>(window())->Deliver(
        {DialogEventKind::Command, id_, notification, parameter});
  }
  // The index is checked by at(): one outside the class's word count throws std::out_of_range, and
  // so does a negative one, which becomes huge in the cast.
  std::intptr_t& Word(int index) override { return words_.at(static_cast<std::size_t>(index)); }
  Surface* PaintSurface() override { return paintSurface_; }

 protected:
  // The class draws on a surface over the widget's painter, which lives only while it paints.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PainterSurface surface(painter, {width(), height()}, logicalDpiX(), logicalDpiY());
    // The pointer is set only around the Paint event, because the surface is a local over a local
    // painter. Outside painting PaintSurface gives null, and the class must not keep the pointer.
    paintSurface_ = &surface;
    Send({.kind = ControlEvent::Kind::Paint});
    paintSurface_ = nullptr;
  }
  void mousePressEvent(QMouseEvent* event) override {
    SendMouse(ControlEvent::Kind::MouseDown, event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    SendMouse(ControlEvent::Kind::MouseUp, event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    SendMouse(ControlEvent::Kind::MouseMove, event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // An ignored key goes on to the parent widget, so Enter and Escape still reach the dialog when
    // the class has no use for them. The key is Qt's code, not one of the Key values that lists
    // send.
    if (Send({.kind = ControlEvent::Kind::Key, .key = event->key()}) == 0) event->ignore();
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) {
      Send({.kind = ControlEvent::Kind::Enable, .wParam = isEnabled() ? 1 : 0});
    }
    QWidget::changeEvent(event);
  }

 private:
  void SendMouse(ControlEvent::Kind kind, QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    Send({.kind = kind, .point = {point.x(), point.y()}});
  }

  ControlClass class_;
  int id_;
  std::uint32_t classStyle_;
  Surface* paintSurface_ = nullptr;
  std::vector<std::intptr_t> words_;
  std::map<int, QTimer*> timers_;
};

// While it lives, the layer's own changes to controls tell the procedure nothing.
class Quietly {
 public:
  // A counter rather than a flag, so that scopes may nest: notices resume when the outermost one
  // ends.
  explicit Quietly(Dialog::Native& native) : native_(native) { ++native_.quiet; }
  Quietly(const Quietly&) = delete;
  ~Quietly() { --native_.quiet; }

 private:
  Dialog::Native& native_;
};

bool TakesFocus(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::RightLabel:
    case ControlKind::Frame:
    case ControlKind::Icon:
      return false;
    default:
      // A hidden or disabled control cannot take the focus at the start, though the procedure may
      // show or enable it later.
      return (control.style & (kDisabled | kHidden)) == 0;
  }
}

// A label's mnemonic takes the focus to the next control in template order that can have it.
QWidget* BuddyAfter(const DialogTemplate& dialogTemplate, int index,
                    const std::map<int, QWidget*>& widgets) {
  // Labels, frames and icons are passed over, so the buddy may stand several places on. A disabled
  // or hidden control still counts, and its label works once it is enabled and shown.
  for (int next = index + 1; next < dialogTemplate.controlCount; ++next) {
    const ControlTemplate& control = dialogTemplate.controls[next];
    if (control.kind == ControlKind::Label || control.kind == ControlKind::RightLabel) continue;
    if (control.kind == ControlKind::Frame || control.kind == ControlKind::Icon) continue;
    const auto found = widgets.find(next);
    return found == widgets.end() ? nullptr : found->second;
  }
  return nullptr;
}

int SingleLineHeight(QWidget* widget) { return widget->sizeHint().height(); }

}  // namespace

DialogWidget::DialogWidget(Dialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // With the window context F1 works whichever control of the dialog has the focus.
  help->setContext(Qt::WindowShortcut);
  QObject::connect(help, &QShortcut::activated, this, [this] {
    Deliver({DialogEventKind::Help, 0, Notification::None, 0});
  });
}

bool DialogWidget::Deliver(const DialogEvent& event) {
  Dialog::Native& native = dialog_.native();
  // Once ended, the dialog reports events as handled without calling the procedure. This silences
  // late ones, such as focus changes while it hides or a timer that still runs.
  if (native.ended && event.kind != DialogEventKind::Init) return true;
  bool handled = false;
  if (event.kind == DialogEventKind::Init || native.procedure == nullptr) {
    // Init comes straight from RunModal or CreateModeless.
    handled = native.procedure && native.procedure(dialog_, event);
  } else {
    try {
      handled = native.procedure(dialog_, event);
    } catch (...) {
      // An exception must not travel through Qt's event loop, so it is stored and the dialog
      // ended; RunModal throws it again after the loop has returned. Init is called with no loop
      // in between, so its exceptions go straight to the caller.
      native.failure = std::current_exception();
      dialog_.End(kDialogNotShown);
      return true;
    }
  }
  // Notification::None marks a press or a posted command. A focus change of the OK button also
  // comes as a Command with its id, and must not end the dialog.
  if (!handled && event.kind == DialogEventKind::Command &&
      (event.control == kOkButton || event.control == kCancelButton) &&
      event.notification == Notification::None) {
    // A dialog that leaves its OK and Cancel alone ends with them.
    dialog_.End(event.control);
    return true;
  }
  return handled;
}

// Escape and the window's close button both lead here. The procedure is offered Close first; if it
// declines, the same happens as for the Cancel button, which ends the dialog unless the procedure
// handles that too. QDialog's own reject is not called, so the window is hidden through End alone.
void DialogWidget::reject() {
  if (Deliver({DialogEventKind::Close, 0, Notification::None, 0})) return;
  Deliver({DialogEventKind::Command, kCancelButton, Notification::None, 0});
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  // A list box or an edit never keeps Enter: it presses the default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The first default button that is enabled and visible is clicked, which sends its command as
    // a mouse click would. Without one the key is swallowed here.
    for (QPushButton* button : findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isEnabled() && button->isVisible()) {
        button->click();
        return;
      }
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

namespace {

// The keys of a list or combo box that its procedure may take first.
std::optional<Key> ListKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Space:
      return Key::Space;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Down:
      return Key::Down;
    default:
      return std::nullopt;
  }
}

}  // namespace

// True means that the procedure used the key and the widget must not see it. Navigation keys and
// the space go out as KeyDown with a Key value, other printable keys as Character.
bool DialogWidget::ListKeyPressed(int control, QKeyEvent* event) {
  if (const std::optional<Key> key = ListKey(event->key())) {
    return Deliver({DialogEventKind::Command, control, Notification::KeyDown,
                    static_cast<std::intptr_t>(*key)});
  }
  const QString text = event->text();
  // Keys that yield no text or several units are left to the widget, and so are Ctrl and Alt
  // combinations, which are shortcuts rather than typing.
  if (text.size() != 1 || !text.front().isPrint() ||
      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
    return false;
  }
  const char ansi = os::UnicodeToAnsi(text.front().unicode());
  // The cast to unsigned char keeps codes above 127 positive: byte 0xE9 arrives as 233, not as
  // -23.
  return Deliver({DialogEventKind::Command, control, Notification::Character,
                  static_cast<unsigned char>(ansi)});
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (qobject_cast<QListWidget*>(watched) || qobject_cast<QComboBox*>(watched))) {
    bool ok = false;
    // The object name set by Build carries the control's id as a number. A widget whose name is no
    // number is not reported.
    const int control = watched->objectName().toInt(&ok);
    if (ok && dialog_.native().quiet == 0 &&
        ListKeyPressed(control, static_cast<QKeyEvent*>(event))) {
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) {
    return QDialog::eventFilter(watched, event);
  }
  // Focus changes are reported but never withheld: whatever the procedure answers, the control
  // still gets its event, since it needs it to draw its focus and caret.
  Dialog::Native& native = dialog_.native();
  if (native.quiet == 0) {
    bool ok = false;
    const int control = watched->objectName().toInt(&ok);
    if (ok) {
      Deliver({DialogEventKind::Command, control,
               event->type() == QEvent::FocusIn ? Notification::FocusIn : Notification::FocusOut,
               0});
    }
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

// Wires one control to the procedure. The notices for clicks, typed line edits and activated combo
// lines come from user action, but textChanged, currentRowChanged and editTextChanged also fire
// when code changes the control. The test of quiet holds those back while a Dialog method makes
// the change. The captured native outlives the connections, because ~Dialog deletes the widget
// while native still exists.
void Connect(Dialog& dialog, DialogWidget* widget, int id, QWidget* control) {
  Dialog::Native& native = dialog.native();
  const auto notify = [widget, &native, id](Notification notification) {
    if (native.quiet == 0) widget->Deliver({DialogEventKind::Command, id, notification, 0});
  };
  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    QObject::connect(check, &QCheckBox::clicked, widget,
                     [notify] { notify(Notification::Changed); });
  } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
    QObject::connect(radio, &QRadioButton::clicked, widget,
                     [notify] { notify(Notification::Changed); });
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    QObject::connect(button, &QPushButton::clicked, widget,
                     [notify] { notify(Notification::None); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QObject::connect(edit, &QLineEdit::textEdited, widget,
                     [notify] { notify(Notification::Changed); });
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
    QObject::connect(text, &QPlainTextEdit::textChanged, widget,
                     [notify] { notify(Notification::Changed); });
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    QObject::connect(list, &QListWidget::currentRowChanged, widget,
                     [notify] { notify(Notification::SelectionChanged); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, widget,
                     [notify] { notify(Notification::DoubleClicked); });
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QObject::connect(combo, &QComboBox::activated, widget,
                     [notify] { notify(Notification::SelectionChanged); });
    if (combo->isEditable()) {
      QObject::connect(combo, &QComboBox::editTextChanged, widget,
                       [notify] { notify(Notification::Changed); });
    }
  }
  // The filter serves all kinds, for focus changes; the key part of it picks out lists and combo
  // boxes by itself.
  control->installEventFilter(widget);
}

// The widget becomes a child of the dialog's window and is deleted with it. Geometry, id, state
// and signals are left to Build.
QWidget* MakeControl(const ControlTemplate& control, DialogWidget* parent) {
  const QString text = LabelText(control.text);
  switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::RightLabel: {
      auto* label = new QLabel(parent);
      // A label's text is shown as it stands, never read as markup.
      label->setTextFormat(Qt::PlainText);
      label->setText(text);
      label->setWordWrap(true);
      label->setAlignment(
          (control.kind == ControlKind::RightLabel ? Qt::AlignRight : Qt::AlignLeft) |
          Qt::AlignTop);
      return label;
    }
    case ControlKind::Frame:
      return new QGroupBox(QString(text).remove(QLatin1Char('&')), parent);
    case ControlKind::PushButton:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(text, parent);
      // In a QDialog push buttons are auto-default, so a focused one would take over Enter. Turned
      // off, the default stays with the template's choice or with SetDefaultButton.
      button->setAutoDefault(false);
      button->setDefault(control.kind == ControlKind::DefaultButton);
      return button;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(text, parent);
    case ControlKind::RadioButton:
      return new QRadioButton(text, parent);
    case ControlKind::Edit:
    case ControlKind::Password: {
      auto* edit = new QLineEdit(parent);
      if (control.kind == ControlKind::Password) edit->setEchoMode(QLineEdit::Password);
      edit->setReadOnly((control.style & kReadOnly) != 0);
      if ((control.style & kNumber) != 0) {
        // The validator limits what the user types; text set by code is not checked by it.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      }
      edit->setText(text);
      return edit;
    }
    case ControlKind::MultiLineEdit: {
      auto* edit = new QPlainTextEdit(text, parent);
      edit->setReadOnly((control.style & kReadOnly) != 0);
      // Tab moves to the next control, as in the rest of the dialog, instead of entering a tab
      // character.
      edit->setTabChangesFocus(true);
      return edit;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSortingEnabled((control.style & kSorted) != 0);
      list->setSelectionMode((control.style & kMultipleSelect) != 0
                                 ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      return list;
    }
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(control.kind == ControlKind::ComboBox);
      // Without this, Enter in the edit part would add the typed text to the list as a new line.
      if (combo->isEditable()) combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setMaxVisibleItems(12);
      return combo;
    }
    case ControlKind::Icon: {
      auto* icon = new QLabel(parent);
      icon->setPixmap(parent->style()->standardIcon(IconNamed(control.text)).pixmap(kIconPixels));
      return icon;
    }
    case ControlKind::Custom: {
      const auto found =
          ControlClasses().find(ClassKey(control.className ? control.className : ""));
      // A class that is not registered leaves an empty widget in its place, so the rest of the
      // dialog still works.
      if (found == ControlClasses().end()) return new QWidget(parent);
      return new CustomControl(found->second, control, parent);
    }
  }
  return new QWidget(parent);
}

// Builds the dialog's window and its controls; null when the template holds nothing to show.
std::unique_ptr<Dialog> Build(const DialogTemplate& dialogTemplate, const Window* owner,
                              DialogProcedure procedure) {
  auto native = std::make_unique<Dialog::Native>();
  native->procedure = std::move(procedure);
  auto dialog = std::make_unique<Dialog>(std::move(native));
  Dialog::Native& state = dialog->native();

  // The Dialog deletes this widget in its destructor, even though the owner window is its Qt
  // parent.
  auto* widget = new DialogWidget(*dialog, WidgetOf(owner));
  state.widget = widget;
  widget->setWindowTitle(ToQString(dialogTemplate.title));
  widget->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
  QFont font(QString::fromLatin1(kDialogFace));
  font.setPointSize(kDialogPoints);
  // The font must be set before the controls are made: they inherit it, and their one-line heights
  // are measured with it below.
  widget->setFont(font);
  const DialogUnits units = UnitsOf(font);
  widget->setFixedSize(units.X(dialogTemplate.width), units.Y(dialogTemplate.height));

  // Two maps are kept. This one goes by template position, so that controls sharing an id stay
  // apart when labels look for their buddies; state.controls goes by id, where the last control
  // with an id replaces earlier ones and is the one that gets wired.
  std::map<int, QWidget*> byIndex;
  QButtonGroup* radioGroup = nullptr;
  QWidget* previousFocus = nullptr;
  for (int index = 0; index < dialogTemplate.controlCount; ++index) {
    const ControlTemplate& control = dialogTemplate.controls[index];
    QWidget* made = MakeControl(control, widget);
    made->setObjectName(ControlObjectName(control.id));
    int height = units.Y(control.height);
    if (qobject_cast<QComboBox*>(made) || qobject_cast<QLineEdit*>(made)) {
      // A combo box's template height includes its list; the box itself is one line.
      height = std::min(height, SingleLineHeight(made));
      // After both steps the height is that of one line, whichever way the template differs from
      // it.
      height = std::max(height, SingleLineHeight(made));
    }
    made->setGeometry(units.X(control.x), units.Y(control.y), units.X(control.width), height);
    if (control.kind == ControlKind::RadioButton) {
      // Radio buttons that follow each other share a group, in which Qt keeps one checked. kGroup
      // starts a new group, and so does a control of another kind in between, except frames and
      // labels. Radio, label, radio is one group; radio, edit, radio is two.
      if (radioGroup == nullptr || (control.style & kGroup) != 0) {
        radioGroup = new QButtonGroup(widget);
      }
      radioGroup->addButton(static_cast<QRadioButton*>(made));
    } else if (control.kind != ControlKind::Frame && control.kind != ControlKind::Label &&
               control.kind != ControlKind::RightLabel) {
      radioGroup = nullptr;
    }
    // Frames go to the bottom of the stacking order, since they are siblings of the controls
    // inside them and would otherwise cover those made earlier.
    if (control.kind == ControlKind::Frame) made->lower();
    if ((control.style & kDisabled) != 0) made->setEnabled(false);
    if ((control.style & kHidden) != 0) made->hide();
    // Single-line edits and list boxes join the tab order even when disabled or hidden, so they
    // have their place when the procedure enables them. kGroup counts as a tab stop too.
    if (TakesFocus(control) || control.kind == ControlKind::Edit ||
        control.kind == ControlKind::ListBox) {
      const bool tabStop = (control.style & (kTabStop | kGroup)) != 0;
      if (made->focusPolicy() != Qt::NoFocus) {
        made->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      }
      if (previousFocus != nullptr) QWidget::setTabOrder(previousFocus, made);
      previousFocus = made;
    }
    byIndex[index] = made;
    state.controls[control.id] = made;
  }
  // A second pass, because a label's buddy comes after it in the template and must already exist.
  // A label that has no buddy or no '&' loses its marks, as there is nothing they could focus.
  // Icons are QLabels as well and are skipped.
  for (const auto& [index, made] : byIndex) {
    auto* label = qobject_cast<QLabel*>(made);
    if (label == nullptr) continue;
    const ControlTemplate& control = dialogTemplate.controls[index];
    if (control.kind == ControlKind::Icon) continue;
    if (QWidget* buddy = BuddyAfter(dialogTemplate, index, byIndex);
        buddy != nullptr && label->text().contains(QLatin1Char('&'))) {
      label->setBuddy(buddy);
    } else {
      label->setText(label->text().remove(QLatin1Char('&')));
    }
  }
  // Wiring comes after all texts and states are set, so building the dialog sends the procedure no
  // control notices.
  for (const auto& [id, made] : state.controls) Connect(*dialog, widget, id, made);
  for (const auto& [id, made] : state.controls) {
    // Create is sent when the controls are complete and wired. What a class notifies from it
    // therefore reaches the dialog's procedure ahead of Init.
    if (auto* custom = dynamic_cast<CustomControl*>(made)) custom->Start();
  }
  return dialog;
}

void FocusFirstTabStop(Dialog::Native& native, const DialogTemplate& dialogTemplate) {
  for (int index = 0; index < dialogTemplate.controlCount; ++index) {
    const ControlTemplate& control = dialogTemplate.controls[index];
    // The first focusable control that is a tab stop or starts a group wins. If there is none, the
    // focus is left to Qt.
    if (!TakesFocus(control) || (control.style & (kTabStop | kGroup)) == 0) continue;
    native.controls[control.id]->setFocus(Qt::OtherFocusReason);
    return;
  }
}

void CentreOver(QWidget* widget, QWidget* owner) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QRect area = screen;
  if (owner != nullptr && owner->isVisible()) area = owner->frameGeometry();
  QPoint topLeft = area.center() - widget->rect().center();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // forbids: a dialog wider than the screen starts at its left edge. On a screen from 0 to 1919, a
  // 400-pixel dialog centred at 1900 would start at 1701 and is moved to 1519.
  topLeft.setX(std::clamp(topLeft.x(), screen.left(),
                          std::max(screen.left(), screen.right() - widget->width())));
  topLeft.setY(std::clamp(topLeft.y(), screen.top(),
                          std::max(screen.top(), screen.bottom() - widget->height())));
  widget->move(topLeft);
}

// Null for an unknown id. Callers can pass that straight to qobject_cast, which gives null for
// null, so an unknown id behaves like a control of the wrong kind.
QWidget* ControlOf(const Dialog::Native& native, int control) {
  const auto found = native.controls.find(control);
  return found == native.controls.end() ? nullptr : found->second;
}

}  // namespace

Dialog::Dialog(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Dialog::~Dialog() {
  // The order matters: custom controls hear Destroy while all widgets and the native state still
  // exist, then the timers go, and the window goes last with its child controls.
  for (auto& [id, control] : native_->controls) {
    if (auto* custom = dynamic_cast<CustomControl*>(control)) custom->Stop();
  }
  for (auto& [number, timer] : native_->timers) delete timer;
  delete native_->widget;
}

int Dialog::RunModal(const DialogTemplate& dialogTemplate, const Window* owner,
                     DialogProcedure procedure, std::intptr_t parameter) {
  // The caller gets kDialogNotShown at once, and the procedure is never called.
  if (!Application::HasDisplay() || dialogTemplate.controls == nullptr) return kDialogNotShown;
  const std::unique_ptr<Dialog> dialog = Build(dialogTemplate, owner, std::move(procedure));
  Native& native = dialog->native();
  DialogWidget* widget = native.widget;
  CentreOver(widget, WidgetOf(owner));
  // The focus is set before Init, so the procedure can still move it with Focus.
  FocusFirstTabStop(native, dialogTemplate);
  widget->Deliver({DialogEventKind::Init, 0, Notification::None, parameter});
  // A procedure may end the dialog from Init, and its result is then returned without the window
  // ever appearing.
  if (native.ended) return native.result;

  // SIGINT and SIGTERM answer the dialog with Cancel, so that a run that nobody attends still ends.
  QTimer signalWatch;
  QObject::connect(&signalWatch, &QTimer::timeout, widget, [&dialog] {
    // This ends the dialog directly, without asking the procedure, so a procedure that handles
    // Cancel itself cannot keep the run alive.
    if (os::CancelRequested()) dialog->End(kCancelButton);
  });
  signalWatch.start(kSignalPollMilliseconds);
  // The dialog's own loop, so that an End while the dialog is still being shown (a focus event of
  // its first control, say) is not lost.
  widget->setModal(true);
  widget->show();
  if (!native.ended) {
    QEventLoop loop;
    native.loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local, so its pointer is cleared before it dies; an End that comes later must
    // not touch it.
    native.loop = nullptr;
  }
  widget->hide();
  if (native.failure) std::rethrow_exception(native.failure);
  return native.result;
}

// Returns as soon as the window is shown, and the caller owns the dialog: destroying it closes the
// window. Null means that it could not be shown. A dialog ended during Init is still returned, but
// stays hidden.
std::unique_ptr<Dialog> Dialog::CreateModeless(const DialogTemplate& dialogTemplate,
                                               const Window* owner, DialogProcedure procedure,
                                               std::intptr_t parameter) {
  if (!Application::HasDisplay() || dialogTemplate.controls == nullptr) return nullptr;
  std::unique_ptr<Dialog> dialog = Build(dialogTemplate, owner, std::move(procedure));
  DialogWidget* widget = dialog->native().widget;
  CentreOver(widget, WidgetOf(owner));
  widget->Deliver({DialogEventKind::Init, 0, Notification::None, parameter});
  if (!dialog->native().ended) widget->show();
  return dialog;
}

void Dialog::End(int result) {
  // The flag is set before hiding, because hiding can set off focus events, which Deliver then
  // drops. The object itself lives on, so its controls can still be read after the end.
  native_->ended = true;
  native_->result = result;
  native_->widget->hide();
  if (native_->loop != nullptr) native_->loop->quit();
}

void Dialog::PostCommand(int control, std::intptr_t parameter) {
  DialogWidget* widget = native_->widget;
  // Delivered on the next turn of the event loop, after the present handler has returned. The
  // widget is the context object, so a command still waiting when the dialog is destroyed is
  // dropped.
  QTimer::singleShot(0, widget, [widget, control, parameter] {
    widget->Deliver({DialogEventKind::Command, control, Notification::None, parameter});
  });
}

void Dialog::SendCommand(int control, std::intptr_t parameter) {
  // Runs the procedure before returning, inside the caller's own event. An unhandled OK or Cancel
  // ends the dialog here as a click would.
  native_->widget->Deliver({DialogEventKind::Command, control, Notification::None, parameter});
}

void Dialog::SetTitle(std::string_view ansi) { native_->widget->setWindowTitle(ToQString(ansi)); }

// For a list box this is the current line, or an empty text without one. Labels and buttons give
// their text with the '&' marks still in it. An unknown control gives an empty text.
std::string Dialog::Text(int control) const {
  QWidget* widget = ControlOf(*native_, control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return ToAnsi(edit->text());
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) return ToAnsi(text->toPlainText());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return ToAnsi(combo->currentText());
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    return list->currentItem() ? ToAnsi(list->currentItem()->text()) : std::string();
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) return ToAnsi(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return ToAnsi(button->text());
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) return ToAnsi(frame->title());
  return {};
}

void Dialog::SetText(int control, std::string_view ansi) {
  QWidget* widget = ControlOf(*native_, control);
  const Quietly quietly(*native_);
  const QString text = ToQString(ansi);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->setPlainText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      // A drop-down list can show only its own lines, so the matching line is selected. A text
      // that is not among them gives -1 and leaves nothing selected.
      combo->setCurrentIndex(combo->findText(text));
    }
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // A label without a buddy would show its '&' literally, so the marks are taken out for it.
    label->setText(label->buddy() ? text : WithoutMnemonics(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    frame->setTitle(text);
  }
}

// Reads leading blanks, an optional minus and digits, and stops at the first other character: "
// -12 kg" gives -12. A text without a number in front gives 0, as does "+5".
int Dialog::Number(int control) const {
  const std::string text = Text(control);
  int value = 0;
  bool negative = false;
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

void Dialog::SetNumber(int control, int value) { SetText(control, std::to_string(value)); }

bool Dialog::IsChecked(int control) const {
  auto* button = qobject_cast<QAbstractButton*>(ControlOf(*native_, control));
  return button != nullptr && button->isChecked();
}

void Dialog::SetChecked(int control, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(ControlOf(*native_, control));
  if (button == nullptr) return;
  const Quietly quietly(*native_);
  QButtonGroup* group = button->group();
  const bool exclusive = group != nullptr && group->exclusive();
  // An exclusive group refuses to uncheck its checked button, so exclusiveness is lifted for the
  // change. Other buttons of the group keep their state meanwhile; CheckRadio is the way to move
  // the mark.
  if (exclusive) group->setExclusive(false);
  button->setChecked(checked);
  if (exclusive) group->setExclusive(true);
}

void Dialog::CheckRadio(int first, int last, int checked) {
  // Each button of the range is set on its own: CheckRadio(101, 103, 102) clears 101, checks 102
  // and clears 103. A number outside the range clears them all.
  for (int control = first; control <= last; ++control) SetChecked(control, control == checked);
}

void Dialog::Enable(int control, bool enabled) {
  if (QWidget* widget = ControlOf(*native_, control)) widget->setEnabled(enabled);
}

bool Dialog::IsEnabled(int control) const {
  QWidget* widget = ControlOf(*native_, control);
  return widget != nullptr && widget->isEnabled();
}

void Dialog::Show(int control, bool shown) {
  if (QWidget* widget = ControlOf(*native_, control)) widget->setVisible(shown);
}

void Dialog::Focus(int control) {
  if (QWidget* widget = ControlOf(*native_, control)) widget->setFocus(Qt::OtherFocusReason);
}

void Dialog::SelectText(int control, int start, int end) {
  QWidget* widget = ControlOf(*native_, control);
  auto* edit = qobject_cast<QLineEdit*>(widget);
  // For a combo box the edit part is meant; a drop-down list has none, and the call does nothing.
  if (auto* combo = qobject_cast<QComboBox*>(widget)) edit = combo->lineEdit();
  if (edit == nullptr) return;
  const int length = static_cast<int>(edit->text().size());
  // A negative end, or one past the text, means its end. In a text of 5 characters, start 2 and
  // end -1 select the last 3; a start beyond the end selects nothing.
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, end);
  edit->setSelection(start, end - start);
}

void Dialog::SetDefaultButton(int control) {
  for (auto& [id, widget] : native_->controls) {
    // The other push buttons lose the mark in the same pass. An id that is no push button leaves
    // the dialog without a default.
    if (auto* button = qobject_cast<QPushButton*>(widget)) button->setDefault(id == control);
  }
}

void Dialog::SetTextLimit(int control, int characters) {
  QWidget* widget = ControlOf(*native_, control);
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) edit = combo->lineEdit();
  // Zero or less lifts the limit, back to the 32767 characters that a QLineEdit starts with.
  if (edit != nullptr) edit->setMaxLength(characters > 0 ? characters : 32767);
}

void Dialog::ClearList(int control) {
  const Quietly quietly(*native_);
  QWidget* widget = ControlOf(*native_, control);
  if (auto* list = qobject_cast<QListWidget*>(widget)) list->clear();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->clear();
}

int Dialog::AddLine(int control, std::string_view ansi, std::intptr_t data) {
  const int index = LineCount(control);
  InsertLine(control, index, ansi, data);
  QWidget* widget = ControlOf(*native_, control);
  // A sorted list moves the new line to its place, so the row is looked up again by its text.
  // Among equal texts the first match is returned.
  if (auto* list = qobject_cast<QListWidget*>(widget); list && list->isSortingEnabled()) {
    const QList<QListWidgetItem*> found = list->findItems(ToQString(ansi), Qt::MatchExactly);
    if (!found.isEmpty()) return list->row(found.front());
  }
  return index;
}

void Dialog::InsertLine(int control, int index, std::string_view ansi, std::intptr_t data) {
  const Quietly quietly(*native_);
  QWidget* widget = ControlOf(*native_, control);
  const QString text = ToQString(ansi);
  const QVariant value = QVariant::fromValue(static_cast<qlonglong>(data));
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    auto* item = new QListWidgetItem(text);
    // The number is attached before the item joins the list, which then owns the item. A combo box
    // keeps its number in the same user role, where LineData reads both.
    item->setData(Qt::UserRole, value);
    list->insertItem(index < 0 ? list->count() : index, item);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->insertItem(index < 0 ? combo->count() : index, text, value);
  }
}

void Dialog::RemoveLine(int control, int index) {
  const Quietly quietly(*native_);
  QWidget* widget = ControlOf(*native_, control);
  // takeItem hands the item over to the caller, who must delete it. For an index out of range it
  // gives null, which delete accepts.
  if (auto* list = qobject_cast<QListWidget*>(widget)) delete list->takeItem(index);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->removeItem(index);
}

int Dialog::LineCount(int control) const {
  QWidget* widget = ControlOf(*native_, control);
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->count();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->count();
  return 0;
}

std::string Dialog::LineText(int control, int index) const {
  QWidget* widget = ControlOf(*native_, control);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    return list->item(index) ? ToAnsi(list->item(index)->text()) : std::string();
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return ToAnsi(combo->itemText(index));
  return {};
}

// 0 also stands for a missing line or control, so it cannot be told apart from a stored 0.
std::intptr_t Dialog::LineData(int control, int index) const {
  QWidget* widget = ControlOf(*native_, control);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    return list->item(index)
               ? static_cast<std::intptr_t>(list->item(index)->data(Qt::UserRole).toLongLong())
               : 0;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    return static_cast<std::intptr_t>(combo->itemData(index).toLongLong());
  }
  return 0;
}

// The current line, from 0, or -1 without one. In a list box with multiple selection that line
// need not be selected; Selections gives the selected ones.
int Dialog::Selection(int control) const {
  QWidget* widget = ControlOf(*native_, control);
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->currentRow();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentIndex();
  return -1;
}

void Dialog::Select(int control, int index) {
  const Quietly quietly(*native_);
  QWidget* widget = ControlOf(*native_, control);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    list->setCurrentRow(index);
    // Taking away the current line can leave lines highlighted in a multiple selection, so they
    // are cleared separately.
    if (index < 0) list->clearSelection();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setCurrentIndex(index);
  }
}

std::vector<int> Dialog::Selections(int control) const {
  std::vector<int> rows;
  if (auto* list = qobject_cast<QListWidget*>(ControlOf(*native_, control))) {
    for (int row = 0; row < list->count(); ++row) {
      if (list->item(row)->isSelected()) rows.push_back(row);
    }
  }
  return rows;
}

void Dialog::SetSelected(int control, int index, bool selected) {
  const Quietly quietly(*native_);
  if (auto* list = qobject_cast<QListWidget*>(ControlOf(*native_, control))) {
    if (QListWidgetItem* item = list->item(index)) item->setSelected(selected);
  }
}

int Dialog::TopLine(int control) const {
  auto* list = qobject_cast<QListWidget*>(ControlOf(*native_, control));
  if (list == nullptr) return 0;
  // The line under a point just inside the view's corner is the top one. An empty list has none
  // there and gives 0.
  const QListWidgetItem* item = list->itemAt(1, 1);
  return item ? list->row(item) : 0;
}

void Dialog::SetTopLine(int control, int index) {
  auto* list = qobject_cast<QListWidget*>(ControlOf(*native_, control));
  if (list == nullptr || list->item(index) == nullptr) return;
  // Lines near the end may not reach the top, because the list does not scroll past its last line.
  list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
}

void Dialog::SetHorizontalExtent(int control, int pixels) {
  auto* list = qobject_cast<QListWidget*>(ControlOf(*native_, control));
  if (list == nullptr) return;
  // The extent serves to decide whether a scroll bar may appear; how far it scrolls is up to Qt's
  // measure of the lines.
  list->setHorizontalScrollBarPolicy(pixels > list->viewport()->width() ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
}

bool Dialog::IsComboBox(int control) const {
  return qobject_cast<QComboBox*>(ControlOf(*native_, control)) != nullptr;
}

void Dialog::ShowDropDown(int control) {
  if (auto* combo = qobject_cast<QComboBox*>(ControlOf(*native_, control))) combo->showPopup();
}

void Dialog::StartTimer(int timer, int milliseconds) {
  QTimer*& slot = native_->timers[timer];
  if (slot == nullptr) {
    slot = new QTimer;
    DialogWidget* widget = native_->widget;
    QObject::connect(slot, &QTimer::timeout, widget, [widget, timer] {
      // The timer's number travels in the event's control field. Starting a running timer again
      // restarts it with the new interval.
      widget->Deliver({DialogEventKind::Timer, timer, Notification::None, 0});
    });
  }
  slot->start(milliseconds);
}

void Dialog::StopTimer(int timer) {
  if (const auto found = native_->timers.find(timer); found != native_->timers.end()) {
    found->second->stop();
  }
}

Rect Dialog::Bounds() const {
  const QRect frame = native_->widget->frameGeometry();
  // Right and bottom lie one past the last pixel, so they are computed: QRect::right() of a frame
  // at 100 with width 300 is 399, while this gives 400. The window's frame is included, as it is
  // in MoveTo.
  return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void Dialog::MoveTo(Point topLeft) { native_->widget->move(topLeft.x, topLeft.y); }

Rect Dialog::ClientRect() const {
  return {0, 0, native_->widget->width(), native_->widget->height()};
}

// Fixing the size again keeps the user from resizing the window.
void Dialog::ResizeClient(int width, int height) { native_->widget->setFixedSize(width, height); }

Rect Dialog::ControlBounds(int control) const {
  QWidget* widget = ControlOf(*native_, control);
  if (widget == nullptr) return {};
  const QRect area = widget->geometry();
  // In pixels relative to the dialog's client area, with right and bottom one past the end, so
  // that the result can be handed back to PlaceControl unchanged.
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void Dialog::PlaceControl(int control, const Rect& bounds) {
  if (QWidget* widget = ControlOf(*native_, control)) {
    widget->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
  }
}

void Dialog::SetIcon(int control, std::string_view name) {
  if (auto* icon = qobject_cast<QLabel*>(ControlOf(*native_, control))) {
    icon->setPixmap(native_->widget->style()->standardIcon(IconNamed(name)).pixmap(kIconPixels));
  }
}

Rect Dialog::TextExtent(int control, std::string_view ansi, int maxWidth) const {
  const QWidget* widget = ControlOf(*native_, control);
  const QFontMetrics metrics(widget != nullptr ? widget->font() : native_->widget->font());
  // The width is at least 1 and the height practically unlimited, so the text wraps by width
  // alone. The control's own font is used, or the dialog's for an unknown control.
  const QRect area(0, 0, std::max(maxWidth, 1), QWIDGETSIZE_MAX);
  const QRect bounds =
      metrics.boundingRect(area, Qt::TextWordWrap | Qt::TextExpandTabs, ToQString(ansi));
  return {0, 0, bounds.width(), bounds.height()};
}

Rect ScreenBounds() {
  if (!Application::HasDisplay()) return {};
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  return {screen.left(), screen.top(), screen.left() + screen.width(),
          screen.top() + screen.height()};
}

Rect MaximizedClientArea() {
  if (!Application::HasDisplay()) return {};
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The work area less the height of a title bar; an empty rectangle without a display.
  return {area.left(), area.top() + caption, area.left() + area.width(),
          area.top() + area.height()};
}

void PumpPendingEvents() {
  // Dialog procedures and timers may run inside this call, so the caller must be ready for its own
  // state to change.
  if (Application::HasDisplay()) QCoreApplication::processEvents();
}

void RegisterControlClass(ControlClass controlClass) {
  // The key is taken from the name before the class is moved into the map. Registering a name
  // again replaces the class for controls made later.
  std::string key = ClassKey(controlClass.name);
  ControlClasses()[std::move(key)] = std::move(controlClass);
}

void UnregisterControlClass(std::string_view name) { ControlClasses().erase(ClassKey(name)); }

std::intptr_t SendControlMessage(Dialog& dialog, int control, int message, std::intptr_t wParam,
                                 std::intptr_t lParam) {
  auto* custom = dynamic_cast<CustomControl*>(ControlOf(dialog.native(), control));
  // 0 answers for an unknown control or one of Qt's own kinds, the same as a procedure that does
  // not handle the message.
  if (custom == nullptr) return 0;
  return custom->Send({.kind = ControlEvent::Kind::Message,
                       .message = message,
                       .wParam = wParam,
                       .lParam = lParam});
}

}  // namespace zdk::gui
