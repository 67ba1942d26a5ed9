// The spin control, driven through a control window of the test's own, as a dialog would drive
// it: created from its template, pressed, held, moved off and released, and sent its messages.

#include "controls/spin/spin_control.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "controls/spin/spin_editor.h"
#include "controls/spin/spin_window.h"

namespace zdk::controls {
namespace {

using gui::ControlEvent;
using gui::Notification;
using Kind = ControlEvent::Kind;

// Associates are told this number, so it turns up as the 40 in the texts they record.
constexpr int kSpinId = 40;

// Stands in for the real window: it answers the control's questions from its members and records
// what the control asks for. Nothing happens by itself, so a timer that was started only goes off
// when a test sends the tick.
class FakeControlWindow : public gui::ControlWindow {
 public:
  FakeControlWindow(std::uint32_t style, gui::Rect client) : style_(style), client_(client) {}

  int Id() const override { return kSpinId; }
  std::uint32_t ClassStyle() const override { return style_; }
  gui::Rect ClientRect() const override { return client_; }
  bool IsEnabled() const override { return enabled; }
  void Invalidate() override { ++invalidated; }
  // Keeps the running timers by number, so a test can compare the whole map and also notice a
  // timer that should have been stopped.
  void StartTimer(int timer, int milliseconds) override { timers[timer] = milliseconds; }
  void StopTimer(int timer) override { timers.erase(timer); }
  void CaptureMouse(bool capture) override { captured = capture; }
  // A Changed notice packs the scroll code and the position into one parameter, and they are taken
  // apart here. Other notices are written as commands with their plain number.
  void Notify(Notification notification, std::intptr_t parameter) override {
    if (notification == Notification::Changed) {
      notices.push_back("scroll " + std::to_string(SpinScrollCode(parameter)) + " " +
                        std::to_string(SpinScrollPosition(parameter)));
    } else {
      notices.push_back("command " + std::to_string(parameter));
    }
  }
  // The words are the storage that a window keeps for its control between events, and SpinOf finds
  // the control again through the window. An index out of range throws instead of touching other
  // memory.
  std::intptr_t& Word(int index) override { return words.at(index); }
  gui::Surface* PaintSurface() override { return nullptr; }

  bool enabled = true;
  int invalidated = 0;
  std::map<int, int> timers;
  bool captured = false;
  std::vector<std::string> notices;
  std::array<std::intptr_t, kSpinWords> words{};

 private:
  std::uint32_t style_;
  gui::Rect client_;
};

// Painting is left out, since the drawing tests look at the picture that the control builds and
// need no surface.
void NoPainting(gui::Surface&, const SpinPicture&) {}

// A spin control in its window, made through the class's procedure from a template.
class Spin {
 public:
  explicit Spin(std::uint32_t style, const char* text = "", gui::Rect client = {0, 0, 16, 30})
      : window(style, client) {
    // The template is a local, passed by address, and ends with the constructor. The procedure can
    // therefore read it only while it handles Create.
    const ControlTemplate created{.id = kSpinId,
                                  .kind = ControlKind::Custom,
                                  .text = text,
                                  .className = kSpinClassName,
                                  .classStyle = style};
    Send({.kind = Kind::Create, .lParam = reinterpret_cast<std::intptr_t>(&created)});
  }
  // The body of a destructor runs before the members are destroyed, so the procedure still has its
  // window while it handles Destroy.
  ~Spin() { Send({.kind = Kind::Destroy}); }

  std::intptr_t Send(const ControlEvent& event) {
    return SpinWindowProcedure(window, event, NoPainting);
  }
  std::intptr_t Message(SpinMessage message, std::intptr_t wParam = 0, std::intptr_t lParam = 0) {
    return Send({.kind = Kind::Message,
                 .message = static_cast<int>(message),
                 .wParam = wParam,
                 .lParam = lParam});
  }
  void Press(gui::Point point) { Send({.kind = Kind::MouseDown, .point = point}); }
  void Release() { Send({.kind = Kind::MouseUp}); }
  void Tick(int timer) { Send({.kind = Kind::Timer, .key = timer}); }
  // A press and release of the upper (or left) arrow, or of the other.
  void Click(bool first) {
    // Two pixels in from the upper left or the lower right corner lies on the wanted arrow in both
    // orientations, so the same click serves vertical and horizontal controls.
    const gui::Rect c = window.ClientRect();
    Press(first ? gui::Point{2, 2} : gui::Point{c.right - 2, c.bottom - 2});
    Release();
  }
  // Looked up anew on each call. The reference must not outlive this Spin.
  const SpinControl& Control() { return *SpinOf(window); }
  // Empties the list as it returns it, so each check sees only the notices since the last one.
  std::vector<std::string> TakeNotices() { return std::exchange(window.notices, {}); }

  FakeControlWindow window;
};

// The text has to be exactly three numbers, minimum, maximum and position, each up to 65535 and
// with the minimum below the maximum. Any other text, or a control without the style, falls back
// to the range 0 to 9 at position 5.
TEST(SpinControl, TakesItsRangeFromItsTextWhenItsStyleSaysSo) {
  struct Case {
    std::uint32_t style;
    const char* text;
    int minimum, maximum, position;
  };
  const std::vector<Case> cases = {
      {kSpinTextHasRange, "1,20,30", 1, 20, 10},  // a position outside goes to the middle
      {kSpinTextHasRange, "1,20,7", 1, 20, 7},
      {kSpinTextHasRange, "0,65535,65535", 0, 65535, 65535},
      {kSpinTextHasRange, "1,20", 0, 9, 5},
      {kSpinTextHasRange, "1,20,7,", 0, 9, 5},
      {kSpinTextHasRange, "1,x,7", 0, 9, 5},
      {kSpinTextHasRange, "1,65536,7", 0, 9, 5},
      {kSpinTextHasRange, "20,1,7", 0, 9, 5},
      {kSpinTextHasRange, "", 0, 9, 5},
      {0, "1,20,7", 0, 9, 5},
  };
  for (const Case& c : cases) {
    Spin spin(kSpinVertical | c.style, c.text);
    EXPECT_EQ(spin.Control().Range().minimum, c.minimum) << c.text;
    EXPECT_EQ(spin.Control().Range().maximum, c.maximum) << c.text;
    EXPECT_EQ(spin.Control().Position(), c.position) << c.text;
    EXPECT_EQ(spin.Control().State(), 0) << c.text;
    EXPECT_EQ(spin.Message(SpinMessage::GetColour, 3), kDefaultSpinColour);
  }
  // With both orientation styles set, vertical wins and the other bit is dropped from the style.
  EXPECT_EQ(Spin(kSpinVertical | kSpinHorizontal).Control().Style(), kSpinVertical);
  EXPECT_TRUE(Spin(kSpinHorizontal).Control().Style() == kSpinHorizontal);
}

TEST(SpinControl, StepsWithEachArrowAndStopsAtTheEndsOfItsRange) {
  struct Case {
    std::uint32_t style;
    const char* text;
    bool first;
    std::vector<std::string> notices;
    int position;
  };
  // The first arrow steps down and the second up. Inverting the range turns the direction round
  // but not the scroll code, which still names the arrow: from 5 the first arrow then reports code
  // 0 with position 6. At an end the notice repeats the old position, unless kSpinNoPegScroll
  // suppresses it.
  const std::vector<Case> cases = {
      {0, "0,9,5", true, {"scroll 0 4"}, 4},
      {0, "0,9,5", false, {"scroll 1 6"}, 6},
      {0, "0,9,9", false, {"scroll 1 9"}, 9},  // pegged, and still told
      {0, "0,9,0", true, {"scroll 0 0"}, 0},
      {kSpinNoPegScroll, "0,9,9", false, {}, 9},
      {kSpinInvertRange, "0,9,5", true, {"scroll 0 6"}, 6},
      {kSpinInvertRange, "0,9,0", false, {"scroll 1 0"}, 0},
      {kSpinInvertRange | kSpinNoPegScroll, "0,9,9", true, {}, 9},
  };
  for (const std::uint32_t orientation : {kSpinVertical, kSpinHorizontal}) {
    for (const Case& c : cases) {
      // The square client area leaves room for two halves in either orientation.
      Spin spin(orientation | kSpinTextHasRange | c.style, c.text, {0, 0, 24, 24});
      spin.Click(c.first);
      const std::string name = std::string(c.text) + (c.first ? " first" : " second") + " style " +
                               std::to_string(c.style | orientation);
      EXPECT_EQ(spin.TakeNotices(), c.notices) << name;
      EXPECT_EQ(spin.Control().Position(), c.position) << name;
    }
  }
}

TEST(SpinControl, RepeatsWhileAnArrowIsHeldAndTheMouseStaysOnIt) {
  Spin spin(kSpinVertical | kSpinTextHasRange, "0,100,50");
  // The client area is 30 pixels high, so a row of 25 lies on the lower arrow. The press itself
  // makes the first step, from 50 to 51, before any timer has run.
  spin.Press({8, 25});
  EXPECT_EQ(spin.Control().State(), kSpinSecondPressed);
  EXPECT_TRUE(spin.window.captured);
  EXPECT_EQ(spin.window.timers, (std::map<int, int>{{kRepeatDelayTimer, kRepeatDelayMs}}));

  // The end of the delay makes a step of its own and replaces the delay timer with the repeat
  // timer. Press, delay and one repeat together give the three notices below.
  spin.Tick(kRepeatDelayTimer);
  EXPECT_EQ(spin.window.timers, (std::map<int, int>{{kRepeatTimer, kRepeatIntervalMs}}));
  spin.Tick(kRepeatTimer);
  EXPECT_EQ(spin.TakeNotices(),
            (std::vector<std::string>{"scroll 1 51", "scroll 1 52", "scroll 1 53"}));

  // Off the lower arrow, even onto the other: the arrow rises and stops repeating. The line
  // between the arrows still counts as the pressed one's.
  spin.Send({.kind = Kind::MouseMove, .point = {8, 14}});
  EXPECT_EQ(spin.Control().State(), kSpinSecondPressed);
  spin.Send({.kind = Kind::MouseMove, .point = {8, 4}});
  EXPECT_EQ(spin.Control().State(), kSpinSecondPressed | kSpinMouseLeft);
  // A tick while the mouse is off the arrow makes no step, and the position stays at 53.
  spin.Tick(kRepeatTimer);
  EXPECT_TRUE(spin.TakeNotices().empty());
  // Coming back does not step at once; the next tick goes on to 54.
  spin.Send({.kind = Kind::MouseMove, .point = {8, 20}});
  spin.Tick(kRepeatTimer);
  EXPECT_EQ(spin.TakeNotices(), std::vector<std::string>{"scroll 1 54"});

  spin.Release();
  EXPECT_EQ(spin.Control().State(), 0);
  EXPECT_FALSE(spin.window.captured);
  EXPECT_TRUE(spin.window.timers.empty());
  // A tick that arrives after the release must not step any more.
  spin.Tick(kRepeatTimer);
  EXPECT_TRUE(spin.TakeNotices().empty());
}

TEST(SpinControl, IgnoresTheMouseWhileDisabled) {
  Spin spin(kSpinVertical);
  spin.window.enabled = false;
  // The event carries no value of its own, so the window's flag has to be set before it is sent.
  spin.Send({.kind = Kind::Enable});
  EXPECT_EQ(spin.Control().State(), kSpinDisabled);
  spin.Click(true);
  EXPECT_TRUE(spin.TakeNotices().empty());
  spin.window.enabled = true;
  spin.Send({.kind = Kind::Enable});
  spin.Click(true);
  EXPECT_EQ(spin.TakeNotices(), std::vector<std::string>{"scroll 0 4"});
}

// Writes down what an associate is told, with the control's number first. Scrolling comes with its
// orientation, which the window's own notices do not show.
class RecordingAssociate : public SpinAssociate {
 public:
  void SpinCommand(int control, int command) override {
    heard.push_back(std::to_string(control) + " command " + std::to_string(command));
  }
  void SpinScroll(int control, bool vertical, int code, int position) override {
    heard.push_back(std::to_string(control) + (vertical ? " vscroll " : " hscroll ") +
                    std::to_string(code) + " " + std::to_string(position));
  }
  std::vector<std::string> heard;
};

TEST(SpinControl, AnswersItsMessages) {
  Spin spin(kSpinHorizontal);
  // The range 0..10 around a position at its end moves the position to the middle.
  EXPECT_EQ(spin.Message(SpinMessage::SetPosition, 0), 5);
  // Drops the notice of the move to 0, so that the next check sees only what the new range causes.
  spin.TakeNotices();
  // A range travels in one number, the minimum in the low 16 bits and the maximum above them. The
  // answer is the range before the change, here the default 0 to 9.
  EXPECT_EQ(spin.Message(SpinMessage::SetRange, 0, 0 | 10 << 16), 0 | 9 << 16);
  EXPECT_EQ(spin.TakeNotices(), (std::vector<std::string>{"command 3", "scroll 5 5"}));
  EXPECT_EQ(spin.Message(SpinMessage::GetRange), 0 | 10 << 16);
  // Position 5 lies inside 3 to 20, so it stays, and only the command about the range is sent,
  // without a scroll.
  EXPECT_EQ(spin.Message(SpinMessage::SetRange, 0, 3 | 20 << 16), 0 | 10 << 16);
  EXPECT_EQ(spin.TakeNotices(), std::vector<std::string>{"command 3"});
  // A range whose ends are equal is refused with -1, and the range before it stays in force.
  EXPECT_EQ(spin.Message(SpinMessage::SetRange, 0, 7 | 7 << 16), -1);
  EXPECT_EQ(spin.Message(SpinMessage::GetRange), 3 | 20 << 16);

  // 21 is beyond the maximum of 20 and is refused without a notice. The next call is accepted and
  // returns the old position, so exactly one scroll is recorded.
  EXPECT_EQ(spin.Message(SpinMessage::SetPosition, 21), -1);
  EXPECT_EQ(spin.Message(SpinMessage::SetPosition, 20), 5);
  EXPECT_EQ(spin.Message(SpinMessage::GetPosition), 20);
  EXPECT_EQ(spin.TakeNotices(), std::vector<std::string>{"scroll 5 20"});

  // The setters for the two switches return the previous setting, as those for range and position
  // do.
  EXPECT_EQ(spin.Message(SpinMessage::SetNoPegScroll, 1), 0);
  EXPECT_EQ(spin.Message(SpinMessage::GetNoPegScroll), 1);
  EXPECT_EQ(spin.Message(SpinMessage::SetNoPegScroll, 0), 1);
  EXPECT_EQ(spin.Message(SpinMessage::SetInvertRange, 1), 0);
  EXPECT_EQ(spin.Message(SpinMessage::GetInvertRange), 1);
  // The switches live in the style bits: kSpinNoPegScroll was set and cleared again, so only the
  // inversion has been added.
  EXPECT_EQ(spin.Control().Style(), kSpinHorizontal | kSpinInvertRange);

  const int repaints = spin.window.invalidated;
  EXPECT_EQ(spin.Message(SpinMessage::SetColour, 1, 0x0000FF), kDefaultSpinColour);
  EXPECT_EQ(spin.Message(SpinMessage::SetColour, 1, 0x00FF00), 0x0000FF);
  EXPECT_EQ(spin.Message(SpinMessage::GetColour, 1), 0x00FF00);
  // Each of the two accepted colour changes asks for one repaint.
  EXPECT_EQ(spin.window.invalidated, repaints + 2);
  // Slots count from 0, so this number is one past the last. Both setting and getting answer 0 for
  // it.
  EXPECT_EQ(spin.Message(SpinMessage::SetColour, kSpinColourSlots, 0x00FF00), 0);
  EXPECT_EQ(spin.Message(SpinMessage::GetColour, kSpinColourSlots), 0);
}

TEST(SpinControl, ReportsToTheAssociateItIsGiven) {
  Spin spin(kSpinHorizontal);
  // Kept so that the reports can be handed back to the dialog later on.
  const std::intptr_t dialog = spin.Message(SpinMessage::GetAssociate);
  // Declared after the spin control and so destroyed before it. The control must not be left
  // pointing at it, and the test gives the dialog its place back before the end.
  RecordingAssociate other;
  EXPECT_EQ(spin.Message(SpinMessage::SetAssociate, 0), -1);
  EXPECT_EQ(spin.Message(SpinMessage::SetAssociate, reinterpret_cast<std::intptr_t>(&other)),
            dialog);
  // The associate that loses the control hears command 2, and the one that gains it hears command
  // 1, which is the first entry in the other's list below.
  EXPECT_EQ(spin.TakeNotices(), std::vector<std::string>{"command 2"});
  spin.Click(false);
  // The click took the position to 6, outside 1 to 3, so it moves to the middle, 2, and a scroll
  // follows the range command.
  spin.Message(SpinMessage::SetRange, 0, 1 | 3 << 16);
  EXPECT_EQ(other.heard, (std::vector<std::string>{"40 command 1", "40 hscroll 1 6", "40 command 3",
                                                   "40 hscroll 5 2"}));
  EXPECT_TRUE(spin.TakeNotices().empty());
  EXPECT_EQ(spin.Message(SpinMessage::SetAssociate, dialog),
            reinterpret_cast<std::intptr_t>(&other));
  // Command 1 comes from the return to the dialog, and the click then steps from 2 to 1.
  spin.Click(true);
  EXPECT_EQ(spin.TakeNotices(), (std::vector<std::string>{"command 1", "scroll 0 1"}));
}

// The colour that the picture leaves at a pixel, the later fills over the earlier.
Colour ColourAt(const SpinPicture& picture, gui::Point point) {
  // A colour that a pixel keeps when no fill covers it, so a gap in the picture fails the
  // comparison.
  Colour colour = Rgb(1, 2, 3);
  for (const SpinFill& fill : picture) {
    // The right and bottom edges are not part of a fill, so neighbouring fills can share an edge
    // without overlapping.
    if (point.x >= fill.rect.left && point.x < fill.rect.right && point.y >= fill.rect.top &&
        point.y < fill.rect.bottom) {
      colour = fill.colour;
    }
  }
  return colour;
}

TEST(SpinControl, DrawsRaisedArrowsThatSinkWhilePressed) {
  const SpinColours colours = DefaultSpinColours();
  Spin spin(kSpinVertical);
  SpinPicture picture = spin.Control().Picture();
  // The frame, the line between the halves at half height, and the upper half's raised edge.
  EXPECT_EQ(ColourAt(picture, {0, 7}), colours.frame);
  EXPECT_EQ(ColourAt(picture, {8, 15}), colours.frame);
  EXPECT_EQ(ColourAt(picture, {1, 5}), colours.highlight);
  EXPECT_EQ(ColourAt(picture, {13, 5}), colours.shadow);
  EXPECT_EQ(ColourAt(picture, {3, 3}), colours.face);
  // The upper arrow, centred on (8, 8): its tip two rows up, its base seven wide a row down.
  EXPECT_EQ(ColourAt(picture, {8, 6}), colours.arrows);
  // The tip is a single pixel wide, so its neighbour already shows the face.
  EXPECT_EQ(ColourAt(picture, {7, 6}), colours.face);
  EXPECT_EQ(ColourAt(picture, {5, 9}), colours.arrows);
  EXPECT_EQ(ColourAt(picture, {11, 9}), colours.arrows);
  EXPECT_EQ(ColourAt(picture, {12, 9}), colours.face);
  // The lower arrow points down, centred on (8, 22).
  EXPECT_EQ(ColourAt(picture, {8, 24}), colours.arrows);
  EXPECT_EQ(ColourAt(picture, {5, 21}), colours.arrows);

  spin.Press({8, 3});
  picture = spin.Control().Picture();
  // Pressed, the light left edge turns to shadow and the shadow on the right disappears. The arrow
  // moves one pixel right and down, so its tip goes from (8, 6) to (9, 7).
  EXPECT_EQ(ColourAt(picture, {1, 5}), colours.shadow);
  EXPECT_EQ(ColourAt(picture, {13, 5}), colours.face);
  EXPECT_EQ(ColourAt(picture, {8, 6}), colours.face);
  EXPECT_EQ(ColourAt(picture, {9, 7}), colours.arrows);
  // Moved off, it stands up again though still held.
  spin.Send({.kind = Kind::MouseMove, .point = {8, 28}});
  EXPECT_EQ(ColourAt(spin.Control().Picture(), {8, 6}), colours.arrows);
  spin.Release();

  spin.Message(SpinMessage::SetColour, static_cast<int>(SpinColour::Arrows), Rgb(200, 0, 0));
  EXPECT_EQ(ColourAt(spin.Control().Picture(), {8, 6}), Rgb(200, 0, 0));
  // A disabled control must not use the arrow colour anywhere, not even one that was set by
  // message. The odd colour chosen above makes any leftover easy to tell from the defaults.
  spin.window.enabled = false;
  spin.Send({.kind = Kind::Enable});
  for (const SpinFill& fill : spin.Control().Picture()) EXPECT_NE(fill.colour, Rgb(200, 0, 0));
}

TEST(SpinControl, DividesAHorizontalControlIntoLeftAndRight) {
  const SpinColours colours = DefaultSpinColours();
  // Width and height are exchanged against the vertical control, and the picture follows: each
  // point checked here is one of the vertical layout with its column and row swapped.
  Spin spin(kSpinHorizontal, "", {0, 0, 30, 16});
  const SpinPicture picture = spin.Control().Picture();
  EXPECT_EQ(ColourAt(picture, {15, 8}), colours.frame);
  // The left arrow, centred on (8, 8): its tip two columns left.
  EXPECT_EQ(ColourAt(picture, {6, 8}), colours.arrows);
  EXPECT_EQ(ColourAt(picture, {6, 7}), colours.face);
  // One end of the arrow's base, which stands a column right of the centre and runs from row 5 to
  // row 11.
  EXPECT_EQ(ColourAt(picture, {9, 5}), colours.arrows);
  // The right arrow, centred on (22, 8), points right.
  EXPECT_EQ(ColourAt(picture, {24, 8}), colours.arrows);
  EXPECT_EQ(ColourAt(picture, {21, 11}), colours.arrows);
}

}  // namespace
}  // namespace zdk::controls
