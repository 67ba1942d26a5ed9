/*
 * Checks the text that the field list shows for one field, then fills a real list box from the
 * orders report and presses keys in it. The key tests go through the fixture's Run, which opens a
 * new dialog on each call, so no cursor position or closed table carries over from one call to the
 * next. Run hands back the lines and the selected line as they stood just before the dialog
 * closed.
 */
#include <gtest/gtest.h>

#include <QListWidget>

#include "base/dialog_support.h"
#include "data/dialogs/field_list.h"
#include "tests/data/criteria_fixture.h"
#include "tests/dialogs/dialog_driver.h"

namespace zdk {
namespace {

using test::ControlAs;
using test::DialogScript;
using test::Press;
using test::Type;

TEST(FieldListItems, ShowNamesDescriptionsOrBoth) {
  struct Case {
    FieldDisplay display;
    std::string_view description;
    std::string expected;
  };
  // Each line starts with the mark and a space, so the mark ' ' gives two spaces. An empty
  // description falls back to the name alone, which avoids a blank line or a dangling colon.
  const Case cases[] = {{FieldDisplay::Names, "Town", "  CITY"},
                        {FieldDisplay::Descriptions, "Town", "  Town"},
                        {FieldDisplay::Descriptions, "", "  CITY"},
                        {FieldDisplay::NamesAndDescriptions, "Town", "  CITY: Town"},
                        {FieldDisplay::NamesAndDescriptions, "", "  CITY"}};
  for (const Case& item : cases) {
    EXPECT_EQ(FormatFieldListItem("CITY", item.description, ' ', item.display), item.expected);
  }
  EXPECT_EQ(FormatFieldListItem("TAX", "", '?', FieldDisplay::Names), "? TAX");
}

// The fields of the orders report in a list box of a dialog, and what the keys do to it.
struct FieldListKeys : ::testing::Test {
  testing::OrdersReport orders;
  FieldDisplay display = FieldDisplay::Names;

  // Runs the chooser's template with the report's fields; `act` presses keys.
  std::vector<std::string> Run(const std::function<void(QDialog&)>& act, std::string* selected) {
    std::vector<std::string> lines;
    DialogScript script;
    // The list is read inside the step, while its widgets still exist. Escape comes last because
    // it ends the dialog.
    script.Then([&](QDialog& dialog) {
      act(dialog);
      auto& list = ControlAs<QListWidget>(dialog, 200);
      for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
      *selected = list.currentItem() ? list.currentItem()->text().toStdString() : "";
      Press(dialog, Qt::Key_Escape);
    });
    // Empty at first, since the box needs the Dialog that arrives only with Init. It is declared
    // outside the procedure to last through the later events.
    std::optional<FieldListBox> box;
    RunModalDialog(nullptr, "DQSelFld", [&](gui::Dialog& dialog, const gui::DialogEvent& event) {
      if (event.kind == gui::DialogEventKind::Init) {
        box.emplace(orders.report, dialog, 200, nullptr, display);
        box->Fill(kNoField);
        dialog.Focus(200);
        return true;
      }
      // Only commands of the list go further, and the result of Toggle or OnKey becomes the
      // procedure's answer to the event.
      if (event.kind != gui::DialogEventKind::Command || event.control != 200) return false;
      if (event.notification == gui::Notification::SelectionChanged) return box->Toggle();
      return box->OnKey(event);
    });
    return lines;
  }
};

// The table's heading is the line above, so the list starts open with the cursor on its second
// line.
TEST_F(FieldListKeys, AReportWithOneTableStartsOnItsFirstField) {
  std::string selected;
  Run([](QDialog&) {}, &selected);
  EXPECT_EQ(selected, "  AMOUNT");
}

// Case does not matter: a small c finds CITY. The second Run starts on AMOUNT again, goes up to
// the heading and searches from there.
TEST_F(FieldListKeys, ALetterJumpsToTheNextFieldWithItFromAFieldOrAHeader) {
  std::string selected;
  Run([](QDialog& dialog) { Type(dialog, "c"); }, &selected);
  EXPECT_EQ(selected, "  CITY");
  Run(
      [](QDialog& dialog) {
        Press(dialog, Qt::Key_Up);  // to the header, without closing it
        Type(dialog, "N");
      },
      &selected);
  EXPECT_EQ(selected, "  NAME");
}

TEST_F(FieldListKeys, SpaceClosesAndOpensTheTableUnderTheCursor) {
  std::string selected;
  // A closed table leaves only its heading, with three dots added to show that it can be opened.
  const std::vector<std::string> closed = Run(
      [](QDialog& dialog) {
        Press(dialog, Qt::Key_Up);
        Press(dialog, Qt::Key_Space);
      },
      &selected);
  EXPECT_EQ(closed, std::vector<std::string>{"ORDERS..."});
  const std::vector<std::string> reopened = Run(
      [](QDialog& dialog) {
        Press(dialog, Qt::Key_Up);
        Press(dialog, Qt::Key_Space);
        Press(dialog, Qt::Key_Space);
      },
      &selected);
  // The heading and the six lines below it.
  EXPECT_EQ(reopened.size(), 7u);
  EXPECT_EQ(selected, "  AMOUNT") << "opening a table selects its first field";
}

}  // namespace
}  // namespace zdk
