/*
 * Exercises the dialog layer with small templates, then the helpers built on it: template lookup,
 * centring, help text and message boxes. In most tests a DialogScript sends keys and clicks from
 * the user's side while a dialog procedure, often a Recorder's, notes the events that arrive. The
 * script has to exist before the modal call, which returns only when the dialog has ended. What
 * can be read only from an open dialog is therefore copied out in a step or in the procedure and
 * compared afterwards.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <QTest>
#include "base/dialog_support.h"
#include "base/messages.h"
#include "platform/gui/dialog.h"
#include "tests/dialogs/dialog_driver.h"

namespace zdk::gui {
namespace {

using test::Click;
using test::ClickLine;
using test::Control;
using test::DialogScript;
using test::FocusedControl;
using test::Press;
using test::Type;

// A small form: a name, a disabled edit that Tab passes over, a check box, a list, and the
// buttons. The label's mnemonic is N.
constexpr ControlTemplate kFormControls[] = {
    {100, ControlKind::Label, "&Name:", 8, 8, 40, 9, 0},
    {101, ControlKind::Edit, "", 50, 6, 100, 12, kTabStop},
    {102, ControlKind::Edit, "", 50, 22, 100, 12, kTabStop | kDisabled},
    {103, ControlKind::CheckBox, "&Keep", 8, 38, 60, 10, kTabStop},
    {104, ControlKind::ListBox, "", 8, 52, 142, 40, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 46, 98, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 100, 98, 50, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 154, 98, 50, 14, kTabStop},
};
// The count is taken from the array, so a control added above is included without a change here.
constexpr DialogTemplate kForm = {
    "TestForm", "Form", 212, 118, kFormControls, static_cast<int>(std::size(kFormControls))};

// What a procedure saw.
struct Recorder {
  std::vector<DialogEvent> events;

  // The returned procedure keeps a pointer to this recorder, which must therefore outlive the
  // dialog. Each event is recorded first, Init then fills the list, and `also` runs last, so it
  // finds the lines in place. Only Help is answered with true. The other events get false, which
  // leaves OK and Cancel to the layer: it ends the dialog with the button's number.
  DialogProcedure Procedure(std::function<void(Dialog&, const DialogEvent&)> also = {}) {
    return [this, also](Dialog& dialog, const DialogEvent& event) {
      events.push_back(event);
      if (event.kind == DialogEventKind::Init) {
        dialog.AddLine(104, "first", 11);
        dialog.AddLine(104, "second", 22);
        dialog.Select(104, 0);
      }
      if (also) also(dialog, event);
      return event.kind == DialogEventKind::Help;
    };
  }
  // Without a control, each event of the kind counts and the notification is ignored. With one,
  // both must match, so Count(Command, 103) would count only commands with the notification None.
  int Count(DialogEventKind kind, int control = -1,
            Notification notification = Notification::None) const {
    int count = 0;
    for (const DialogEvent& event : events) {
      if (event.kind == kind &&
          (control < 0 || (event.control == control && event.notification == notification))) {
        ++count;
      }
    }
    return count;
  }
};

TEST(DialogLayer, TabFollowsTheTemplateAndPassesOverWhatCannotTakeTheFocus) {
  std::vector<int> order;
  DialogScript script;
  script.Then([&](QDialog& dialog) {
    test::SaveScreenshot(dialog, "layer_form");
    order.push_back(FocusedControl(dialog));
    // The form opens on 101, the first control that can take the focus. Five Tabs then visit the
    // rest in template order, passing over the disabled 102.
    for (int step = 0; step < 5; ++step) {
      Press(dialog, Qt::Key_Tab);
      order.push_back(FocusedControl(dialog));
    }
    Press(dialog, Qt::Key_Escape);
  });
  Recorder recorder;
  EXPECT_EQ(Dialog::RunModal(kForm, nullptr, recorder.Procedure()), kCancelButton);
  EXPECT_EQ(order, (std::vector<int>{101, 103, 104, 1, 2, 300}));
}

TEST(DialogLayer, EnterPressesTheDefaultButtonFromAnEditAndAList) {
  // From the edit, Enter must press OK with the typed text in place; from the list, the edit stays
  // empty.
  for (const int start : {101, 104}) {
    DialogScript script;
    std::string typed;
    script.Then([&](QDialog& dialog) {
      Control(dialog, start).setFocus();
      if (start == 101) Type(dialog, "Smith");
      Press(dialog, Qt::Key_Return);
    });
    Recorder recorder;
    const int result = Dialog::RunModal(
        kForm, nullptr, recorder.Procedure([&](Dialog& dialog, const DialogEvent& event) {
          // The text is fetched while OK is being handled, because the dialog is over once
          // RunModal returns.
          if (event.kind == DialogEventKind::Command && event.control == kOkButton)
            typed = dialog.Text(101);
        }));
    EXPECT_EQ(result, kOkButton) << start;
    EXPECT_EQ(typed, start == 101 ? "Smith" : "") << start;
  }
}

TEST(DialogLayer, MnemonicsReachTheirControls) {
  DialogScript script;
  bool checked = false;
  int focusAfterName = 0;
  script.Then([&](QDialog& dialog) {
    // The form opens with the focus on 101. Moving it to the list first means that the check for
    // 101 cannot pass without the mnemonic.
    Control(dialog, 104).setFocus();
    Press(dialog, Qt::Key_N, Qt::AltModifier);
    focusAfterName = FocusedControl(dialog);
    Press(dialog, Qt::Key_K, Qt::AltModifier);
    // The check box changes only when the mnemonic lets it go, a moment after the key, so reading
    // it at once could give the old state.
    test::WaitForAnimatedClick();
    checked = test::ControlAs<QCheckBox>(dialog, 103).isChecked();
    Press(dialog, Qt::Key_Escape);
  });
  Recorder recorder;
  Dialog::RunModal(kForm, nullptr, recorder.Procedure());
  EXPECT_EQ(focusAfterName, 101) << "the label's mnemonic focuses the edit after it";
  EXPECT_TRUE(checked);
  EXPECT_EQ(recorder.Count(DialogEventKind::Command, 103, Notification::Changed), 1);
}

TEST(DialogLayer, F1AsksTheProcedureForHelpAndTheListTellsOfTheMouse) {
  DialogScript script;
  script.Then([&](QDialog& dialog) {
    Press(dialog, Qt::Key_F1);
    ClickLine(dialog, 104, 1);
    ClickLine(dialog, 104, 1, true);
    Click(dialog, kCancelButton);
  });
  Recorder recorder;
  int selected = -1;
  std::intptr_t data = 0;
  const int result = Dialog::RunModal(
      kForm, nullptr, recorder.Procedure([&](Dialog& dialog, const DialogEvent& event) {
        if (event.kind == DialogEventKind::Command &&
            event.notification == Notification::DoubleClicked) {
          selected = dialog.Selection(104);
          data = dialog.LineData(104, selected);
        }
      }));
  EXPECT_EQ(result, kCancelButton);
  EXPECT_EQ(recorder.Count(DialogEventKind::Help), 1);
  EXPECT_EQ(recorder.Count(DialogEventKind::Command, 104, Notification::SelectionChanged), 1)
      << "the Select of Init told the procedure nothing";
  EXPECT_EQ(recorder.Count(DialogEventKind::Command, 104, Notification::DoubleClicked), 1);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(data, 22);
}

TEST(DialogLayer, F1InANestedDialogGoesToTheInnerOneOnly) {
  Recorder outer;
  Recorder inner;
  DialogScript script;
  // The click returns once the inner dialog has closed.
  script
      .Then([](QDialog& dialog) {
        Click(dialog, 300);
        Press(dialog, Qt::Key_Escape);
      })
      .Then([](QDialog& dialog) {
        Press(dialog, Qt::Key_F1);
        Press(dialog, Qt::Key_Escape);
      });
  // The inner dialog runs inside the outer one's procedure, so both are open when F1 is pressed,
  // and the outer count of 0 shows that the key was not passed on.
  Dialog::RunModal(kForm, nullptr, outer.Procedure([&](Dialog&, const DialogEvent& event) {
    if (event.kind == DialogEventKind::Command && event.control == 300 &&
        event.notification == Notification::None) {
      Dialog::RunModal(kForm, nullptr, inner.Procedure());
    }
  }));
  EXPECT_EQ(inner.Count(DialogEventKind::Help), 1);
  EXPECT_EQ(outer.Count(DialogEventKind::Help), 0);
}

// Follows a custom control from Create to Destroy. The mouse click stores 5 and notifies the
// dialog with 42; the procedure sends a message with 10 and gets 5 + 10 = 15 back. The class is
// registered as testknob and used as TestKnob, so the name is matched without regard to case.
TEST(DialogLayer, ARegisteredClassGetsItsControlsEvents) {
  static constexpr ControlTemplate kControls[] = {
      {110, ControlKind::Custom, "", 8, 8, 20, 20, kTabStop, "TestKnob", 7},
      {1, ControlKind::DefaultButton, "OK", 40, 8, 50, 14, kTabStop},
  };
  static constexpr DialogTemplate kKnob = {"TestKnob", "Knob", 100, 40, kControls, 2};
  std::vector<ControlEvent::Kind> seen;
  std::uint32_t style = 0;
  RegisterControlClass(
      {"testknob", 2, [&](ControlWindow& control, const ControlEvent& event) -> std::intptr_t {
         seen.push_back(event.kind);
         style = control.ClassStyle();
         if (event.kind == ControlEvent::Kind::MouseDown) {
           // Stored before the notification, because the dialog's procedure answers that with a
           // message whose result is worked out from this word.
           control.Word(1) = 5;
           control.Notify(Notification::Changed, 42);
         }
         return event.kind == ControlEvent::Kind::Message ? control.Word(1) + event.wParam : 0;
       }});
  std::intptr_t notified = 0;
  std::intptr_t answer = 0;
  DialogScript script;
  script.Then([](QDialog& dialog) { Click(dialog, 110); });
  Dialog::RunModal(kKnob, nullptr, [&](Dialog& dialog, const DialogEvent& event) {
    if (event.kind == DialogEventKind::Command && event.control == 110 &&
        event.notification == Notification::Changed) {
      notified = event.parameter;
      answer = SendControlMessage(dialog, 110, 1, 10, 0);
      // The script only clicks, so the procedure has to close the dialog itself.
      dialog.End(3);
    }
    return true;
  });
  // The registered handler refers to locals of this test, so it must be gone before they are.
  UnregisterControlClass("TestKnob");
  EXPECT_EQ(notified, 42);
  EXPECT_EQ(answer, 15);
  EXPECT_EQ(style, 7u);
  // Calling front or back on an empty vector is undefined, so the test stops here if no event
  // came.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), ControlEvent::Kind::Create);
  EXPECT_EQ(seen.back(), ControlEvent::Kind::Destroy);
}

// The failure is reported in a message box, which is itself a modal dialog, so the script's step
// acts on that box and must close it.
TEST(DialogSupport, AMissingTemplateSaysSoAndGivesMinusOne) {
  std::string text;
  DialogScript script;
  script.Then([&](QDialog& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) text = label->text().toStdString();
    }
    Press(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(
      RunModalDialog(nullptr, "NoSuchDialog", [](Dialog&, const DialogEvent&) { return false; }),
      kDialogNotShown);
  EXPECT_EQ(text, "Cannot display dialog box. Check available memory.");
}

TEST(DialogSupport, AMaximisedWindowHasTheScreenLessItsCaption) {
  // The virtual display runs no desktop that would keep a part of the screen.
  const Rect screen = ScreenBounds();
  const Rect area = MaximizedClientArea();
  EXPECT_EQ(area.Width(), screen.Width());
  EXPECT_LT(area.Height(), screen.Height());
  EXPECT_GT(area.Height(), screen.Height() - 100);
}

TEST(DialogSupport, CentringRoundsAcrossToTheGrid) {
  // (640 - 301) / 2 + 4 = 173, down to a multiple of 8.
  EXPECT_EQ(CenteredPosition({0, 0, 640, 480}, 301, 100).x, 168);
  // Only x is fitted to the grid: (480 - 100) / 2 = 190 stays, though it is no multiple of 8.
  EXPECT_EQ(CenteredPosition({0, 0, 640, 480}, 301, 100).y, 190);
  // (1024 - 200) / 2 + 4 = 416 is a multiple of 8 already and is left alone.
  EXPECT_EQ(CenteredPosition({0, 0, 1024, 768}, 200, 101).x, 416);
}

TEST(DialogSupport, HelpOpensTheShippedTextAtItsSection) {
  std::string title;
  std::string text;
  DialogScript script;
  script
      .Then([](QDialog& dialog) {
        // F1 reaches the procedure, which opens the help as a second modal dialog. The Escape
        // after it is sent when that one has closed, and ends the chooser.
        Press(dialog, Qt::Key_F1);
        Press(dialog, Qt::Key_Escape);
      })
      .Then([&](QDialog& dialog) {
        test::SaveScreenshot(dialog, "help");
        title = dialog.windowTitle().toStdString();
        // Read as a Qt property, so the test need not know the class of the text widget.
        text = Control(dialog, 100).property("plainText").toString().toStdString();
        Press(dialog, Qt::Key_Escape);
      });
  RunModalDialog(nullptr, "DQSelFld", [](Dialog& dialog, const DialogEvent& event) {
    if (event.kind != DialogEventKind::Help) return false;
    ShowDialogHelp(dialog, HelpContext::FieldChooser);
    return true;
  });
  EXPECT_EQ(title, "Choosing a Field");
  EXPECT_TRUE(text.starts_with("Choose the field whose value")) << text;
}

TEST(DialogSupport, HelpSectionsEndAtTheNextSection) {
  // Mixes both kinds of line end. In section 50 a single break becomes a space, a blank line stays
  // as a paragraph break, and the blank lines before [7] are dropped. Sections 5 and 50 also show
  // that the whole number is compared, not just its beginning.
  constexpr std::string_view kFile =
      "; a note\n[5] First\nline one\n\n[50] Fifty\r\nit is\r\none para\r\n\r\nand two\r\n\r\n[7] "
      "x\n";
  const std::optional<HelpSection> fifty = FindHelpSection(kFile, 50);
  ASSERT_TRUE(fifty);
  EXPECT_EQ(fifty->title, "Fifty");
  EXPECT_EQ(fifty->text, "it is one para\r\n\r\nand two");
  EXPECT_EQ(FindHelpSection(kFile, 5)->text, "line one");
  EXPECT_FALSE(FindHelpSection(kFile, 6));
  // A heading that holds no number is no section, and must not be taken for number 0.
  EXPECT_FALSE(FindHelpSection("[x] no\n", 0));
}

}  // namespace
}  // namespace zdk::gui

namespace zdk {
namespace {

TEST(MessageBoxHelp, TheHelpButtonOpensTheMessagesSectionAndTheBoxStays) {
  std::string helpTitle;
  gui::Button answer = gui::Button::Cancel;
  test::DialogScript script;
  script
      .Then([](QDialog& box) {
        test::SaveScreenshot(box, "message_box");
        // The button is found by its text, mnemonic mark included. Its click returns after the
        // help has closed, and the box is then still there to be answered with No.
        for (QPushButton* button : box.findChildren<QPushButton*>()) {
          if (button->text() == "&Help") button->click();
        }
        for (QPushButton* button : box.findChildren<QPushButton*>()) {
          if (button->text() == "&No") button->click();
        }
      })
      .Then([&](QDialog& help) {
        helpTitle = help.windowTitle().toStdString();
        test::Press(help, Qt::Key_Escape);
      });
  // The default of this box is Yes, so the No that comes back is the clicked button and not the
  // default.
  answer = ShowMessageBox(nullptr, "Print the report again?", "Runtime",
                          gui::MessageBoxType::YesNoDefaultYes);
  EXPECT_EQ(helpTitle, "Messages");
  EXPECT_EQ(answer, gui::Button::No);
}

// Each kind of box is its template: the text as it stands, the kind's buttons in one row under
// the frame, 10 pixels apart and centred, and Enter answering the kind's default button.
TEST(MessageBoxes, ShowTheirKindsTemplateLaidOutForTheText) {
  const struct {
    gui::MessageBoxType type;
    // Control numbers from left to right; the spacing check below relies on that order.
    std::vector<int> buttons;
    gui::Button enter;
  } cases[] = {
      {gui::MessageBoxType::OkCancel, {1, 2, 300}, gui::Button::Cancel},
      {gui::MessageBoxType::YesNoDefaultNo, {6, 7, 300}, gui::Button::No},
      {gui::MessageBoxType::YesNoCancel, {6, 7, 2, 300}, gui::Button::Yes},
      {gui::MessageBoxType::Stop, {1, 300}, gui::Button::Ok},
  };
  // The ampersand and the tags would mean something to a label that reads mnemonics or rich text,
  // so they show that the text is passed on unchanged.
  const std::string text = "Replace R&D <b>totals</b>.txt, which holds a long line of figures?";
  for (const auto& [type, buttons, enter] : cases) {
    const int kind = static_cast<int>(type);
    test::DialogScript script;
    script.Then([&](QDialog& box) {
      EXPECT_EQ(box.windowTitle().toStdString(), "Export") << kind;
      EXPECT_EQ(test::ControlAs<QLabel>(box, 200).text().toStdString(), text) << kind;
      const QRect frame = test::Control(box, 202).geometry();
      const QRect label = test::Control(box, 200).geometry();
      EXPECT_TRUE(frame.contains(label)) << kind;
      std::vector<QRect> row;
      for (const int button : buttons) row.push_back(test::Control(box, button).geometry());
      for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_GT(row[i].top(), frame.bottom()) << kind;
        EXPECT_EQ(row[i].top(), row[0].top()) << kind;
        if (i > 0) {
          // QRect::right() is the last pixel inside, hence the extra 1: a button over pixels 0 to
          // 49 and the next from 60 on give 60 - 49 - 1 = 10.
          EXPECT_EQ(row[i].left() - row[i - 1].right() - 1, 10) << kind;
        }
      }
      const int leftMargin = row.front().left();
      const int rightMargin = box.width() - row.back().right() - 1;
      // When the space left over is odd, the two margins cannot be equal, so a difference of one
      // pixel is allowed.
      EXPECT_LE(std::abs(leftMargin - rightMargin), 1) << kind;
      test::Press(box, Qt::Key_Return);
    });
    EXPECT_EQ(ShowMessageBox(nullptr, text, "Export", type), enter) << kind;
  }
}

}  // namespace
}  // namespace zdk
