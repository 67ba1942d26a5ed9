// The runtime's message box: an icon, the text, and one row of buttons. Without a display the box
// is one line on standard error, and the answer is the default button.

#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace zdk::gui {

class Window;

// The kinds of box that the runtime shows; the number is the one callers store.
enum class MessageBoxType {
  Exclamation = 0,
  YesNoDefaultYes = 1,
  YesNoDefaultNo = 2,
  YesNoCancel = 3,
  Information = 4,
  Stop = 5,
  OkCancel = 6,
  Ignore = 7,
};

// What a box gives back: the id of the button pressed.
enum class Button { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

enum class MessageIcon { None, Exclamation, Question, Information, Stop };

struct MessageBoxStyle {
  MessageIcon icon = MessageIcon::None;
  std::vector<Button> buttons;  // in the order of the row
  Button defaultButton = Button::Ok;
};

MessageBoxStyle StyleOfMessageBox(MessageBoxType type);

// While a handler is set, every box has a Help button that calls it; the box stays open.
void SetMessageBoxHelp(std::function<void()> help);

// The box built in to the layer, for the modules that have no templates of their own; the
// runtime shows its templates of the same kinds. Modal to `owner`, which may be null. Cancel when
// the box cannot be shown.
Button ShowBuiltInMessageBox(const Window* owner, std::string_view text, std::string_view caption,
                             MessageBoxType type);

// A box with the text and an OK button only, for messages given before the runtime's own texts are
// at hand.
void ShowPlainMessageBox(const Window* owner, std::string_view text, std::string_view caption);

// Stays in front of every window until it is answered.
Button ShowSystemModalBox(const Window* owner, std::string_view text, std::string_view caption);

void Beep();

// Where the parts of a box go, in pixels of its inside. Worked out apart from any widget, so that
// the rules can be checked without a display.
struct BoxSize {
  int width = 0;
  int height = 0;
};
struct BoxPart {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
};

struct MessageBoxGeometry {
  BoxSize box;
  BoxPart frame;  // drawn around the icon and the text
  BoxPart icon;
  BoxPart text;
  std::vector<BoxPart> buttons;
};

struct MessageBoxMetrics {
  BoxSize screen;
  BoxSize icon;
  BoxSize button;
  int buttonCount = 1;
  int borderWidth = 3;  // of the box's window frame
  // The size that the text takes when its lines may be at most `maxWidth` wide.
  std::function<BoxSize(int maxWidth)> measureText;
};

// The text gets at most half the screen's width, and never less than the row of buttons; the
// buttons sit in one row, 10 pixels apart, centred under the frame.
MessageBoxGeometry LayOutMessageBox(const MessageBoxMetrics& metrics);

}  // namespace zdk::gui
