#include "data/dialogs/query_dialog.h"

#include <algorithm>

#include "base/dialog_support.h"
#include "base/messages.h"
#include "data/criteria/criteria_description.h"
#include "expr/dependencies.h"

namespace zdk {
namespace {

using gui::Dialog;
using gui::DialogEvent;
using gui::DialogEventKind;
using gui::Notification;

// The list of conditions.
namespace list {
constexpr int kRows = 200;
constexpr int kInsert = 201;
constexpr int kAppend = 202;
constexpr int kEdit = 203;
constexpr int kDelete = 204;
constexpr int kTest = 206;
}  // namespace list

// The editor of one condition.
namespace editor {
constexpr int kPrompt = 200;
constexpr int kConnector = 201;
constexpr int kOpening = 202;
constexpr int kField = 203;
constexpr int kOperator = 204;
constexpr int kValue = 205;
constexpr int kClosing = 206;
constexpr int kChooseField = 207;
}  // namespace editor

// The chooser of a field to compare with.
namespace chooser {
constexpr int kFields = 200;
constexpr int kShowDescriptions = 201;
}  // namespace chooser

constexpr const char kListTemplate[] = "DQList";
constexpr const char kEditorTemplate[] = "DQEdit";
constexpr const char kChooserTemplate[] = "DQSelFld";

constexpr int kMaxParentheses = 20;
constexpr int kShortValueLimit = 52;
constexpr int kListValueLimit = 529;
constexpr int kMessageOfError = 899;  // an error's message is its code plus this
constexpr int kLogicalInch = 96;
constexpr int kScreenEdgeGap = 5;
constexpr int kGridStep = 8;

Message ErrorMessage(CriteriaError error) {
  return static_cast<Message>(static_cast<int>(error) + kMessageOfError);
}

bool IsWarning(CriteriaError error) {
  return error == CriteriaError::SummaryNotAhead || error == CriteriaError::OtherLevelTotal;
}

std::string OperatorText(SelectionOperator op) {
  return std::string(
      LoadMessageText(Message::OperatorEqual + (static_cast<int>(op) - kFirstOperator)));
}

// Every comma-separated value of a list or range is at most kShortValueLimit characters.
bool ValuesFitLimit(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma - start > kShortValueLimit) return false;
    start = comma + 1;
  }
  return true;
}

// A name that stays one word in a value: each blank gets a backslash in front.
std::string NameAsWord(std::string_view name) {
  std::string word;
  for (const char character : name) {
    if (character == ' ') word += '\\';
    word += character;
  }
  return word;
}

struct QueryState {
  Report& report;
  const CriteriaContext& context;
  const gui::Window* owner;
  std::vector<SelectionCondition> rows;
  int current = 0;
  bool firstAdd = false;
  std::optional<Level> lookAhead;
  FieldDisplay display = FieldDisplay::Names;
  int editorTop = 0;           // of the editor, on the screen
  bool ended = false;          // the list dialog has been ended
  SelectionCriteriaCode code;  // of the accepted rows
};

bool EditorListField(const QueryState& state, const FieldRecord& field) {
  return IsSelectableField(state.report, field, state.lookAhead) &&
         !field.optionWord.Has(OptionBit::Placeholder) &&
         !field.formatWord.Has(FormatBit::HiddenFromSelection);
}

bool ChooserField(const QueryState& state, const FieldRecord& field, const FieldRecord& tested,
                  SelectionOperator op) {
  if (&field == &tested || field.IsMemo() || !EditorListField(state, field)) return false;
  if (tested.IsMemo()) {
    return field.Type() == ValueType::Text &&
           (op == SelectionOperator::Equal || op == SelectionOperator::NotEqual ||
            IsPatternMatch(op));
  }
  return field.Type() == tested.Type();
}

void MoveCentredAcross(Dialog& dialog, int top) {
  const gui::Rect bounds = dialog.Bounds();
  const gui::Point centred = CenteredPosition(gui::ScreenBounds(), bounds.Width(), bounds.Height());
  dialog.MoveTo({centred.x, top});
}

// The field chooser; gives the index of the chosen field, or kNoField.
int ChooseField(QueryState& state, const FieldRecord& tested, SelectionOperator op) {
  int chosen = kNoField;
  std::optional<FieldListBox> fields;
  RunModalDialog(state.owner, kChooserTemplate, [&](Dialog& dialog, const DialogEvent& event) {
    switch (event.kind) {
      case DialogEventKind::Init: {
        fields.emplace(
            state.report, dialog, chooser::kFields,
            [&](const FieldRecord& field) { return ChooserField(state, field, tested, op); },
            state.display);
        fields->Fill(kNoField);
        dialog.SetChecked(chooser::kShowDescriptions, state.display != FieldDisplay::Names);
        dialog.Enable(gui::kOkButton, !fields->IsSelectionNotField());
        const gui::Rect screen = gui::ScreenBounds();
        const gui::Rect bounds = dialog.Bounds();
        const int x = (screen.right - bounds.Width() - kScreenEdgeGap) / kGridStep * kGridStep;
        dialog.MoveTo({x, screen.bottom - bounds.Height() - kScreenEdgeGap});
        dialog.Focus(chooser::kFields);
        return true;
      }
      case DialogEventKind::Help:
        ShowDialogHelp(dialog, HelpContext::FieldChooser);
        return true;
      case DialogEventKind::Command:
        break;
      default:
        return false;
    }
    if (event.notification == Notification::FocusIn ||
        event.notification == Notification::FocusOut) {
      return false;
    }
    switch (event.control) {
      case chooser::kFields:
        if (event.notification == Notification::KeyDown ||
            event.notification == Notification::Character) {
          const bool taken = fields->OnKey(event);
          dialog.Enable(gui::kOkButton, !fields->IsSelectionNotField());
          return taken;
        }
        if (event.notification == Notification::SelectionChanged) {
          fields->Toggle();
          dialog.Enable(gui::kOkButton, !fields->IsSelectionNotField());
          return true;
        }
        if (event.notification != Notification::DoubleClicked) return false;
        [[fallthrough]];
      case gui::kOkButton: {
        if (fields->IsSelectionNotField()) return true;
        const FieldRecord* field = fields->SelectedField();
        if (field == nullptr) FatalError(Message::NoFieldChosen);
        chosen = field->index;
        dialog.End(1);
        return true;
      }
      case gui::kCancelButton:
        dialog.End(0);
        return true;
      case chooser::kShowDescriptions:
        state.display = dialog.IsChecked(chooser::kShowDescriptions) ? FieldDisplay::Descriptions
                                                                     : FieldDisplay::Names;
        fields->Fill(fields->SelectedField() ? fields->SelectedField()->index : kNoField);
        return true;
      case gui::kHelpButton:
        ShowDialogHelp(dialog, HelpContext::FieldChooser);
        return true;
      default:
        return false;
    }
  });
  return chosen;
}

// One condition in the editor. `row` is the editor's own copy.
class ConditionEditor {
 public:
  ConditionEditor(QueryState& state, SelectionCondition& row, bool connectorShown, Message caption)
      : state_(state), row_(row), connectorShown_(connectorShown), caption_(caption) {}

  bool Handle(Dialog& dialog, const DialogEvent& event) {
    switch (event.kind) {
      case DialogEventKind::Init:
        Open(dialog);
        return true;
      case DialogEventKind::Help:
        dialog.SetText(editor::kPrompt, "");
        ShowDialogHelp(dialog, HelpContext::ConditionEditor);
        return true;
      case DialogEventKind::Command:
        return Command(dialog, event);
      default:
        return false;
    }
  }

 private:
  const FieldRecord* Field() const { return state_.report.fields.FieldByIndex(field_); }

  void Open(Dialog& dialog) {
    MoveCentredAcross(dialog, state_.editorTop);
    dialog.SetTitle(LoadMessageText(caption_));
    dialog.AddLine(editor::kConnector, LoadMessageText(Message::ConnectorAnd));
    dialog.AddLine(editor::kConnector, LoadMessageText(Message::ConnectorOr));
    const bool existing = row_.field != kNoField;
    fields_.emplace(
        state_.report, dialog, editor::kField,
        [this](const FieldRecord& field) { return EditorListField(state_, field); },
        state_.display);
    fields_->Fill(existing ? row_.field : FieldListBox::kNoHint);
    field_ = existing ? row_.field : kNoField;
    if (!existing && fields_->SelectedField() != nullptr) field_ = fields_->SelectedField()->index;
    op_ = existing ? row_.op : SelectionOperator::Equal;
    ShowPrompt(dialog, connectorShown_ ? Message::PromptConnector : Message::PromptField);
    FillOperators(dialog);
    dialog.Enable(editor::kChooseField, false);
    dialog.SetTextLimit(editor::kOpening, kMaxParentheses);
    dialog.SetTextLimit(editor::kClosing, kMaxParentheses);
    if (connectorShown_) {
      dialog.Select(editor::kConnector, row_.connector == Connector::Or ? 1 : 0);
      dialog.Focus(editor::kConnector);
    } else {
      dialog.Enable(editor::kConnector, false);
      dialog.Focus(editor::kField);
    }
    if (existing) {
      const std::vector<SelectionOperator> operators = OperatorsForType(Field()->Type());
      const auto found = std::find(operators.begin(), operators.end(), row_.op);
      if (found != operators.end()) {
        dialog.Select(editor::kOperator, static_cast<int>(found - operators.begin()));
      }
      op_ = row_.op;
      dialog.SetText(editor::kOpening,
                     std::string(static_cast<std::size_t>(row_.openParentheses), '('));
      dialog.SetText(editor::kClosing,
                     std::string(static_cast<std::size_t>(row_.closeParentheses), ')'));
      if (!TakesNoValues(row_.op)) dialog.SetText(editor::kValue, row_.valueText);
    }
    UpdateValueEdit(dialog);
    dialog.Enable(gui::kOkButton, field_ != kNoField || state_.firstAdd);
  }

  void ShowPrompt(Dialog& dialog, Message message) {
    dialog.SetText(editor::kPrompt, LoadMessageText(message));
  }

  Message ValuePrompt() const {
    const FieldRecord* field = Field();
    if (field == nullptr) return Message::PromptNumber;
    switch (field->Type()) {
      case ValueType::Number:
        return Message::PromptNumber;
      case ValueType::Date:
        return Message::PromptDate;
      case ValueType::Logical:
        return Message::PromptLogical;
      default:
        return Message::PromptText;
    }
  }

  void FillOperators(Dialog& dialog) {
    dialog.ClearList(editor::kOperator);
    const FieldRecord* field = Field();
    if (field == nullptr) return;
    for (const SelectionOperator op : OperatorsForType(field->Type())) {
      dialog.AddLine(editor::kOperator, OperatorText(op), static_cast<std::intptr_t>(op));
    }
    dialog.Select(editor::kOperator, 0);
    op_ = static_cast<SelectionOperator>(dialog.LineData(editor::kOperator, 0));
  }

  void UpdateValueEdit(Dialog& dialog) {
    const bool takesValue = field_ != kNoField && !TakesNoValues(op_);
    if (!takesValue) dialog.SetText(editor::kValue, "");
    dialog.Enable(editor::kValue, takesValue);
    dialog.SetTextLimit(editor::kValue,
                        IsRange(op_) || IsList(op_) ? kListValueLimit : kShortValueLimit);
  }

  bool ChooserOffersFields() const {
    const FieldRecord* tested = Field();
    if (tested == nullptr) return false;
    for (const FieldRecord& field : state_.report.fields) {
      if (ChooserField(state_, field, *tested, op_)) return true;
    }
    return false;
  }

  bool Command(Dialog& dialog, const DialogEvent& event) {
    const bool focusIn = event.notification == Notification::FocusIn;
    switch (event.control) {
      case editor::kConnector:
        if (focusIn) ShowPrompt(dialog, Message::PromptConnector);
        return focusIn;
      case editor::kOpening:
      case editor::kClosing:
        if (focusIn) ShowPrompt(dialog, Message::PromptParentheses);
        return focusIn;
      case editor::kField:
        return FieldCommand(dialog, event);
      case editor::kOperator:
        if (focusIn) ShowPrompt(dialog, Message::PromptOperator);
        if (event.notification == Notification::SelectionChanged) {
          const int line = dialog.Selection(editor::kOperator);
          if (line >= 0)
            op_ = static_cast<SelectionOperator>(dialog.LineData(editor::kOperator, line));
          UpdateValueEdit(dialog);
        }
        return true;
      case editor::kValue:
        if (focusIn) {
          ShowPrompt(dialog, ValuePrompt());
          const bool comparable =
              static_cast<int>(op_) < static_cast<int>(SelectionOperator::Between) ||
              IsPatternMatch(op_);
          dialog.Enable(editor::kChooseField,
                        field_ != kNoField && comparable && ChooserOffersFields());
        }
        return focusIn;
      case editor::kChooseField:
        if (event.notification == Notification::None) ChooseComparedField(dialog);
        return true;
      case gui::kOkButton:
        if (event.notification == Notification::None) Accept(dialog);
        return true;
      case gui::kCancelButton:
        if (event.notification == Notification::None) dialog.End(0);
        return true;
      case gui::kHelpButton:
        if (event.notification != Notification::None) return false;
        dialog.SetText(editor::kPrompt, "");
        ShowDialogHelp(dialog, HelpContext::ConditionEditor);
        return true;
      default:
        return false;
    }
  }

  bool FieldCommand(Dialog& dialog, const DialogEvent& event) {
    switch (event.notification) {
      case Notification::FocusIn:
        ShowPrompt(dialog, Message::PromptField);
        dialog.Enable(editor::kChooseField, false);
        return true;
      case Notification::KeyDown:
      case Notification::Character: {
        const bool taken = fields_->OnKey(event);
        TakeField(dialog);
        return taken;
      }
      case Notification::SelectionChanged:
        fields_->Toggle();
        TakeField(dialog);
        return true;
      default:
        return false;
    }
  }

  void TakeField(Dialog& dialog) {
    const FieldRecord* field = fields_->SelectedField();
    if (field == nullptr) return;
    const FieldRecord* previous = Field();
    field_ = field->index;
    if (previous == nullptr || previous->Type() != field->Type()) {
      FillOperators(dialog);
      UpdateValueEdit(dialog);
    }
    dialog.Enable(gui::kOkButton, true);
  }

  void ChooseComparedField(Dialog& dialog) {
    const FieldRecord* tested = Field();
    if (tested == nullptr) return;
    const int chosen = ChooseField(state_, *tested, op_);
    if (const FieldRecord* field = state_.report.fields.FieldByIndex(chosen)) {
      std::string value;
      if (SharesNameWithAnother(*field)) {
        if (const RelationSlot* slot = state_.report.Table(field->tableSlot)) {
          value = slot->alias + ".";
        }
      }
      value += NameAsWord(field->name);
      dialog.SetText(editor::kValue, value);
      dialog.Focus(editor::kValue);
      dialog.SelectText(editor::kValue, static_cast<int>(value.size()),
                        static_cast<int>(value.size()));
    }
    dialog.SetDefaultButton(gui::kOkButton);
  }

  bool SharesNameWithAnother(const FieldRecord& field) const {
    int tables = 0;
    for (const auto& slot : state_.report.tables) tables += slot ? 1 : 0;
    if (tables < 2) return false;
    for (const FieldRecord& other : state_.report.fields) {
      if (&other != &field && !other.IsDerived() && SameFieldName(other.name, field.name))
        return true;
    }
    return false;
  }

  static bool OnlyOf(std::string_view text, char wanted) {
    return std::all_of(text.begin(), text.end(), [wanted](char c) { return c == wanted; });
  }

  void Accept(Dialog& dialog) {
    if (field_ == kNoField) {
      if (state_.firstAdd) {
        dialog.End(1);
        return;
      }
      FatalError(Message::NoFieldChosen);
    }
    const std::string opening = dialog.Text(editor::kOpening).substr(0, kMaxParentheses);
    const std::string closing = dialog.Text(editor::kClosing).substr(0, kMaxParentheses);
    if (!OnlyOf(opening, '(')) FatalError(Message::BadOpeningParentheses);
    if (!OnlyOf(closing, ')')) FatalError(Message::BadClosingParentheses);
    SelectionCondition row = row_;
    row.openParentheses = static_cast<int>(opening.size());
    row.closeParentheses = static_cast<int>(closing.size());
    row.field = field_;
    row.connector = !connectorShown_                            ? Connector::None
                    : dialog.Selection(editor::kConnector) == 1 ? Connector::Or
                                                                : Connector::And;
    row.op = op_;
    row.comparedField = kLiteralValues;
    std::string value = TakesNoValues(op_) ? std::string() : dialog.Text(editor::kValue);
    value.erase(0, value.find_first_not_of(' ') == std::string::npos
                       ? value.size()
                       : value.find_first_not_of(' '));
    row.valueText = value;
    if ((IsRange(op_) || IsList(op_)) && !ValuesFitLimit(row.valueText)) {
      WarningBoxIn(state_.owner, Message::ValueTooLong);
      dialog.Focus(editor::kValue);
      return;
    }
    const RowCheck check = ValidateCriteriaRow(state_.context, row);
    if (check.error == CriteriaError::None || IsWarning(check.error)) {
      if (check.error != CriteriaError::None) WarningBoxIn(state_.owner, ErrorMessage(check.error));
      row_ = row;
      dialog.End(1);
      return;
    }
    ErrorBoxIn(state_.owner, ErrorMessage(check.error));
    if (TakesNoValues(op_)) {
      dialog.Focus(editor::kField);
    } else {
      dialog.Focus(editor::kValue);
      dialog.SelectText(editor::kValue, check.position, -1);
    }
  }

  QueryState& state_;
  SelectionCondition& row_;
  bool connectorShown_;
  Message caption_;
  std::optional<FieldListBox> fields_;
  int field_ = kNoField;
  SelectionOperator op_ = SelectionOperator::Equal;
};

class ConditionList {
 public:
  explicit ConditionList(QueryState& state) : state_(state) {}

  bool Handle(Dialog& dialog, const DialogEvent& event) {
    switch (event.kind) {
      case DialogEventKind::Init:
        Open(dialog);
        return true;
      case DialogEventKind::Help:
        ShowDialogHelp(dialog, HelpContext::RecordSelection);
        return true;
      case DialogEventKind::Command:
        return Command(dialog, event);
      default:
        return false;
    }
  }

 private:
  void Open(Dialog& dialog) {
    const gui::Rect screen = gui::ScreenBounds();
    const gui::Rect bounds = dialog.Bounds();
    const gui::Point centred = CenteredPosition(screen, bounds.Width(), bounds.Height());
    dialog.MoveTo({centred.x, std::max(screen.top, centred.y - kLogicalInch)});
    state_.current = 0;
    state_.lookAhead = LowestLookAheadTotalLevel(state_.report);
    if (!state_.rows.empty()) {
      Refill(dialog);
      dialog.Select(list::kRows, 0);
      return;
    }
    state_.firstAdd = true;
    EnableRowButtons(dialog, false);
    dialog.PostCommand(list::kInsert);
  }

  void EnableRowButtons(Dialog& dialog, bool enabled) {
    for (const int control : {list::kAppend, list::kEdit, list::kDelete, list::kTest}) {
      dialog.Enable(control, enabled);
    }
  }

  void Refill(Dialog& dialog) {
    dialog.ClearList(list::kRows);
    for (const SelectionCondition& row : state_.rows) {
      dialog.AddLine(list::kRows, FormatConditionText(state_.report, row));
    }
  }

  void RewriteLine(Dialog& dialog, int index) {
    dialog.RemoveLine(list::kRows, index);
    dialog.InsertLine(
        list::kRows, index,
        FormatConditionText(state_.report, state_.rows[static_cast<std::size_t>(index)]));
    dialog.Select(list::kRows, state_.current);
  }

  bool Command(Dialog& dialog, const DialogEvent& event) {
    if (event.notification == Notification::FocusIn ||
        event.notification == Notification::FocusOut) {
      return false;
    }
    switch (event.control) {
      case list::kRows:
        if (event.notification == Notification::SelectionChanged) {
          state_.current = std::max(0, dialog.Selection(list::kRows));
          return true;
        }
        if (event.notification == Notification::DoubleClicked && !state_.rows.empty()) {
          RunEditor(dialog, list::kEdit);
          return true;
        }
        return false;
      case list::kInsert:
      case list::kAppend:
      case list::kEdit:
        if (event.notification == Notification::None) RunEditor(dialog, event.control);
        return true;
      case list::kDelete:
        if (event.notification == Notification::None) DeleteRow(dialog);
        return true;
      case list::kTest:
      case gui::kOkButton:
        if (event.notification == Notification::None)
          Check(dialog, event.control == gui::kOkButton);
        return true;
      case gui::kCancelButton:
        dialog.End(0);
        return true;
      case gui::kHelpButton:
        ShowDialogHelp(dialog, HelpContext::RecordSelection);
        return true;
      default:
        return false;
    }
  }

  void RunEditor(Dialog& dialog, int command) {
    for (const int control : {gui::kOkButton, gui::kCancelButton, list::kTest, gui::kHelpButton}) {
      dialog.Enable(control, false);
    }
    const bool accepted = EditRow(dialog, command);
    if (state_.ended) return;
    if (accepted) EnableRowButtons(dialog, true);
    for (const int control : {gui::kOkButton, gui::kCancelButton, gui::kHelpButton}) {
      dialog.Enable(control, true);
    }
    dialog.Enable(list::kTest, !state_.rows.empty());
    dialog.SetDefaultButton(gui::kOkButton);
  }

  bool EditRow(Dialog& dialog, int command) {
    SelectionCondition row;
    if (command == list::kEdit) {
      if (state_.rows.empty()) return false;
      row = state_.rows[static_cast<std::size_t>(state_.current)];
    }
    const bool connectorShown = state_.current > 0 || command == list::kAppend;
    const Message caption = command == list::kEdit     ? Message::CaptionEditCondition
                            : command == list::kInsert ? Message::CaptionInsertCondition
                                                       : Message::CaptionAppendCondition;
    const gui::Rect bounds = dialog.Bounds();
    state_.editorTop = bounds.top + dialog.ControlBounds(list::kDelete).top;
    ConditionEditor conditionEditor(state_, row, connectorShown, caption);
    const int result = RunModalDialog(state_.owner, kEditorTemplate,
                                      [&](Dialog& editorDialog, const DialogEvent& event) {
                                        return conditionEditor.Handle(editorDialog, event);
                                      });
    if (result == 1) {
      if (state_.firstAdd && row.field == kNoField) {
        End(dialog, 1);
        return true;
      }
      state_.firstAdd = false;
      if (command == list::kEdit) {
        state_.rows[static_cast<std::size_t>(state_.current)] = row;
        RewriteLine(dialog, state_.current);
      } else {
        const auto at = command == list::kAppend ? state_.rows.size()
                                                 : static_cast<std::size_t>(state_.current);
        if (command == list::kInsert && at == 0 && !state_.rows.empty()) {
          state_.rows.front().connector = Connector::And;
          row.connector = Connector::None;
        }
        state_.rows.insert(state_.rows.begin() + static_cast<std::ptrdiff_t>(at), row);
        state_.current = static_cast<int>(at);
        Refill(dialog);
        dialog.Select(list::kRows, state_.current);
      }
    } else if (state_.rows.empty()) {
      End(dialog, 0);
      return false;
    }
    dialog.Focus(list::kRows);
    return result == 1;
  }

  void DeleteRow(Dialog& dialog) {
    if (state_.rows.empty()) return;
    const auto at = static_cast<std::size_t>(state_.current);
    state_.rows.erase(state_.rows.begin() + static_cast<std::ptrdiff_t>(at));
    dialog.RemoveLine(list::kRows, state_.current);
    if (state_.current >= static_cast<int>(state_.rows.size())) {
      state_.current = std::max(0, static_cast<int>(state_.rows.size()) - 1);
    }
    if (at == 0 && !state_.rows.empty()) {
      state_.rows.front().connector = Connector::None;
      RewriteLine(dialog, 0);
    }
    if (state_.rows.empty()) {
      EnableRowButtons(dialog, false);
    } else {
      dialog.Select(list::kRows, state_.current);
    }
  }

  void Check(Dialog& dialog, bool accept) {
    dialog.Focus(list::kRows);
    const RowsCheck check = ValidateCriteriaRows(state_.context, state_.rows);
    if (check.error == CriteriaError::None) {
      if (accept) {
        Accept(dialog);
      } else {
        ShowMessageBox(state_.owner, LoadMessageText(Message::SelectionValid),
                       LoadMessageText(Message::SelectionCaption),
                       gui::MessageBoxType::Information);
      }
      return;
    }
    state_.current = check.row;
    dialog.Select(list::kRows, check.row);
    if (IsWarning(check.error)) {
      WarningBoxIn(state_.owner, ErrorMessage(check.error));
      if (accept) Accept(dialog);
      return;
    }
    ErrorBoxIn(state_.owner, ErrorMessage(check.error));
  }

  void Accept(Dialog& dialog) {
    state_.code = CompileCriteriaRows(state_.context, state_.rows);
    End(dialog, 1);
  }

  void End(Dialog& dialog, int result) {
    state_.ended = true;
    dialog.End(result);
  }

  QueryState& state_;
};

}  // namespace

bool IsSelectableField(const Report& report, const FieldRecord& field,
                       std::optional<Level> lookAheadLevel) {
  if (field.IsDerived() ||
      field.typeWord.HasAny({TypeBit::UsesRecordNumber, TypeBit::UsesPageNumber}) ||
      field.optionWord.Has(OptionBit::DescribesCriteria)) {
    return false;
  }
  if (!field.IsTotal() && !field.IsAfterTotals()) return true;
  const FieldRecord* total = report.fields.TotalBehind(field);
  if (total == nullptr) return false;
  if (!lookAheadLevel) {
    return total->total.resetLevel == kReportLevel &&
           (total->total.kind == TotalKind::Count || total->total.kind == TotalKind::Sum);
  }
  return field.IsLookAhead() && total->total.resetLevel == *lookAheadLevel;
}

std::vector<SelectionOperator> OperatorsForType(ValueType type) {
  using enum SelectionOperator;
  switch (type) {
    case ValueType::Number:
    case ValueType::Date:
      return {Equal,   NotEqual,   Greater, GreaterOrEqual, Less,    LessOrEqual,
              Between, NotBetween, InList,  NotInList,      IsBlank, IsNotBlank};
    case ValueType::Logical:
      return {Equal, NotEqual};
    case ValueType::Memo:
      return {Equal, NotEqual, InList, NotInList, Matches, NotMatches};
    default:
      return {Equal,      NotEqual, Greater,   GreaterOrEqual, Less,       LessOrEqual, Between,
              NotBetween, InList,   NotInList, Matches,        NotMatches, IsBlank,     IsNotBlank};
  }
}

bool RunQueryDialog(Report& report, const CriteriaContext& context, const gui::Window* owner) {
  QueryState state{report, context, owner};
  if (!report.criteria.empty()) {
    std::optional<std::vector<SelectionCondition>> rows = CriteriaToRows(context, report.criteria);
    if (rows) state.rows = std::move(*rows);
  }
  ConditionList conditionList(state);
  const int result =
      RunModalDialog(owner, kListTemplate, [&](Dialog& dialog, const DialogEvent& event) {
        return conditionList.Handle(dialog, event);
      });
  if (result != 1) return false;
  ReplaceCriteria(report, std::move(state.code));
  return true;
}

}  // namespace zdk
