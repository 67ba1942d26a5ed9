/*
 * Drives the record selection dialogs by script and checks the conditions that end up in the
 * report's criteria. A report without criteria opens the condition editor first and the list of
 * conditions after it; one with criteria opens the list. Steps are taken in the order in which
 * dialogs open, and a dialog opened from within a step runs its own step before the outer one goes
 * on, so a step written later can finish earlier. The fixture turns criteria back into rows so
 * that conditions can be compared one by one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "data/dialogs/query_dialog.h"
#include "tests/data/criteria_fixture.h"
#include "tests/dialogs/dialog_driver.h"

namespace zdk {
namespace {

using test::ChooseLine;
using test::Click;
using test::ClickLine;
using test::Control;
using test::ControlAs;
using test::DialogScript;
using test::Press;
using test::Type;
using testing::kAmount;
using testing::kCity;
using testing::kName;
using testing::kNotes;

// Control numbers count within one dialog: 200 is the list of conditions here but the prompt label
// in the editor, and 204 is both the Delete button of the list and the operator combo of the
// editor.
constexpr int kRows = 200;
constexpr int kInsert = 201;
constexpr int kDelete = 204;
constexpr int kTest = 206;
constexpr int kFieldCombo = 203;
constexpr int kOperatorCombo = 204;
constexpr int kValue = 205;
constexpr int kChooseField = 207;

// The editor's field combo: the ORDERS header, then the columns in their order.
constexpr int LineOfField(int field) { return field + 1; }

// Reads the lines of a list or a combo box: qobject_cast gives null when the control is no list
// widget, and the combo branch takes over.
std::vector<std::string> Lines(QDialog& dialog, int control) {
  std::vector<std::string> lines;
  if (auto* list = qobject_cast<QListWidget*>(&Control(dialog, control))) {
    for (int row = 0; row < list->count(); ++row)
      lines.push_back(list->item(row)->text().toStdString());
  } else {
    auto& combo = ControlAs<QComboBox>(dialog, control);
    for (int row = 0; row < combo.count(); ++row)
      lines.push_back(combo.itemText(row).toStdString());
  }
  return lines;
}

// Fills a condition in the open editor: the field, the operator by its line, and the value.
void WriteCondition(QDialog& editor, int field, int operatorLine, std::string_view value) {
  ChooseLine(editor, kFieldCombo, LineOfField(field));
  ChooseLine(editor, kOperatorCombo, operatorLine);
  // Type is given the dialog rather than a control, so the value line must have the focus first.
  Control(editor, kValue).setFocus();
  Type(editor, value);
}

SelectionCondition Row(Connector connector, int field, SelectionOperator op, std::string value) {
  SelectionCondition row;
  row.connector = connector;
  row.field = field;
  row.op = op;
  row.valueText = std::move(value);
  return row;
}

struct QueryDialogs : ::testing::Test {
  testing::OrdersReport orders;
  // Bound to the report inside orders, so orders has to be declared first.
  Report& report = orders.report;

  std::vector<SelectionCondition> SelectionRows() {
    // Criteria that cannot be turned into rows come back as an empty list, which fails the
    // comparison with the expected rows instead of reading an empty optional.
    return CriteriaToRows(orders.context, report.criteria)
        .value_or(std::vector<SelectionCondition>{});
  }
};

TEST_F(QueryDialogs, WithoutASelectionTheEditorOpensAtOnceAndItsConditionSelects) {
  std::string prompt;
  std::vector<std::string> listLines;
  std::string testAnswer;
  DialogScript script;
  script
      .Then("Insert Condition",
            [&](QDialog& editor) {
              EXPECT_FALSE(Control(editor, 201).isEnabled()) << "the first condition joins nothing";
              WriteCondition(editor, kAmount, 2, "5");
              prompt = ControlAs<QLabel>(editor, 200).text().toStdString();
              test::SaveScreenshot(editor, "DQEdit");
              Press(editor, Qt::Key_Return);
            })
      .Then("Record Selection",
            [&](QDialog& list) {
              test::SaveScreenshot(list, "DQList");
              listLines = Lines(list, kRows);
              // Opens the message box that the third step answers; the next line runs once that
              // box is closed. List and box share the title Record Selection, so only their order
              // tells them apart.
              Click(list, kTest);
              Press(list, Qt::Key_Return);
            })
      .Then("Record Selection", [&](QDialog& box) {
        // Labels without text are skipped; should several have text, the last one found counts.
        for (QLabel* label : box.findChildren<QLabel*>()) {
          if (!label->text().isEmpty()) testAnswer = label->text().toStdString();
        }
        Press(box, Qt::Key_Return);
      });
  ASSERT_TRUE(RunQueryDialog(report, orders.context, nullptr));
  EXPECT_EQ(prompt, "Type a number. Separate several with commas.");
  ASSERT_EQ(listLines.size(), 1u);
  EXPECT_NE(listLines[0].find("AMOUNT"), std::string::npos) << listLines[0];
  EXPECT_NE(listLines[0].find("greater than 5"), std::string::npos) << listLines[0];
  EXPECT_EQ(testAnswer, "The selection is valid.");
  EXPECT_EQ(SelectionRows(),
            (std::vector{Row(Connector::None, kAmount, SelectionOperator::Greater, "5")}));
}

TEST_F(QueryDialogs, TheFirstEditorDecidesWhenNothingIsChosen) {
  for (const bool ok : {true, false}) {
    // Without criteria the editor opens first instead of the list. Return on an untouched editor
    // is accepted as no selection at all: the result is true and the criteria stay empty, while
    // Escape gives false.
    report.criteria = "";
    DialogScript script;
    script.Then("Insert Condition",
                [&](QDialog& editor) { Press(editor, ok ? Qt::Key_Return : Qt::Key_Escape); });
    EXPECT_EQ(RunQueryDialog(report, orders.context, nullptr), ok);
    EXPECT_TRUE(report.criteria.empty()) << ok;
  }
}

// With the AMOUNT row gone the Oslo row comes first and has nothing to join; the new Bo row then
// takes the top, and Oslo is joined by And again. Ann keeps its Or.
TEST_F(QueryDialogs, DeletingAndInsertingAtTheTopMendTheConnectors) {
  const std::vector<SelectionCondition> stored = {
      Row(Connector::None, kAmount, SelectionOperator::Greater, "5"),
      Row(Connector::And, kCity, SelectionOperator::Equal, "\"Oslo\""),
      Row(Connector::Or, kName, SelectionOperator::Equal, "\"Ann\"")};
  report.criteria = CompileCriteriaRows(orders.context, stored);
  DialogScript script;
  script
      .Then("Record Selection",
            [&](QDialog& list) {
              ClickLine(list, kRows, 0);
              Click(list, kDelete);
              Click(list, kInsert);
              Click(list, gui::kOkButton);
            })
      .Then("Insert Condition", [&](QDialog& editor) {
        EXPECT_FALSE(Control(editor, 201).isEnabled());
        WriteCondition(editor, kName, 0, "\"Bo\"");
        Press(editor, Qt::Key_Return);
      });
  ASSERT_TRUE(RunQueryDialog(report, orders.context, nullptr));
  // Texts read back from the stored code come in single quotes.
  EXPECT_EQ(SelectionRows(),
            (std::vector{Row(Connector::None, kName, SelectionOperator::Equal, "'Bo'"),
                         Row(Connector::And, kCity, SelectionOperator::Equal, "'Oslo'"),
                         Row(Connector::Or, kName, SelectionOperator::Equal, "'Ann'")}));
}

TEST_F(QueryDialogs, AWrongValueKeepsTheEditorOpenAndCancelKeepsTheSelection) {
  const std::vector<SelectionCondition> stored = {
      Row(Connector::None, kAmount, SelectionOperator::Greater, "5")};
  report.criteria = CompileCriteriaRows(orders.context, stored);
  const std::string before = report.criteria;
  std::string error;
  DialogScript script;
  script
      .Then("Record Selection",
            [&](QDialog& list) {
              // The final true opens the line for editing instead of merely selecting it. Escape
              // below reaches the list after the editor is gone.
              ClickLine(list, kRows, 0, true);
              Press(list, Qt::Key_Escape);
            })
      .Then("Edit Condition",
            [&](QDialog& editor) {
              Control(editor, kValue).setFocus();
              // Selecting the old value makes the typed text replace it rather than add to it.
              ControlAs<QLineEdit>(editor, kValue).selectAll();
              Type(editor, "\"text\"");
              // Return brings up the error box of the third step; the editor survives it, and
              // Escape then drops the edit.
              Press(editor, Qt::Key_Return);
              Press(editor, Qt::Key_Escape);
            })
      .Then([&](QDialog& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
          if (!label->text().isEmpty()) error = label->text().toStdString();
        }
        Press(box, Qt::Key_Return);
      });
  EXPECT_FALSE(RunQueryDialog(report, orders.context, nullptr));
  EXPECT_EQ(error, "This field is compared with a number.");
  EXPECT_EQ(report.criteria, before);
}

TEST_F(QueryDialogs, AValueOfAListLongerThanFiftyTwoCharactersIsRefusedFirst) {
  constexpr int kInList = 8;                                     // of a text field's operators
  // The quotes count: 51 letters and 2 quotes are one above the limit, while the 50 letters typed
  // later make exactly 52 and pass.
  const std::string tooLong = "'" + std::string(51, 'x') + "'";  // 53 characters as typed
  std::string warning;
  DialogScript script;
  script
      .Then("Insert Condition",
            [&](QDialog& editor) {
              WriteCondition(editor, kName, kInList, tooLong + ",'b'");
              Press(editor, Qt::Key_Return);
              // The editor is still open on the value: a shorter list is taken.
              ControlAs<QLineEdit>(editor, kValue).selectAll();
              Type(editor, "'" + std::string(50, 'x') + "','b'");
              Press(editor, Qt::Key_Return);
            })
      .Then([&](QDialog& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
          if (!label->text().isEmpty()) warning = label->text().toStdString();
        }
        Press(box, Qt::Key_Return);
      })
      .Then("Record Selection", [&](QDialog& list) { Press(list, Qt::Key_Return); });
  ASSERT_TRUE(RunQueryDialog(report, orders.context, nullptr));
  EXPECT_EQ(warning, "Each value may have at most 52 characters.");
  EXPECT_EQ(SelectionRows(), (std::vector{Row(Connector::None, kName, SelectionOperator::InList,
                                              "'" + std::string(50, 'x') + "','b'")}));
}

TEST_F(QueryDialogs, TheChooserOffersTextFieldsForAPatternOnAMemo) {
  std::vector<std::string> offered;
  std::string value;
  DialogScript script;
  script
      .Then("Insert Condition",
            [&](QDialog& editor) {
              ChooseLine(editor, kFieldCombo, LineOfField(kNotes));
              ChooseLine(editor, kOperatorCombo, 4);  // like
              Control(editor, kValue).setFocus();
              // The chooser's step runs inside this click, so the next line already reads the
              // field it put in.
              Click(editor, kChooseField);
              value = ControlAs<QLineEdit>(editor, kValue).text().toStdString();
              Press(editor, Qt::Key_Escape);
            })
      .Then("Choose a Field", [&](QDialog& chooser) {
        test::SaveScreenshot(chooser, "DQSelFld");
        offered = Lines(chooser, 200);
        ClickLine(chooser, 200, 2, true);
      });
  EXPECT_FALSE(RunQueryDialog(report, orders.context, nullptr));
  EXPECT_EQ(offered, (std::vector<std::string>{"ORDERS...", "  NAME", "  CITY"}));
  EXPECT_EQ(value, "CITY");
}

}  // namespace
}  // namespace zdk
