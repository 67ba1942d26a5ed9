/*
 * Shows a report's fields in a list or combo box, grouped under table headers that open and close.
 * Fill builds the lines, and Toggle later inserts or removes the lines of one table in place; both
 * rely on collapsed_, which holds one bit per table slot. Field lines carry the field's index as
 * line data, and headers carry -1. OnKey and Toggle share cursorMoved_, which lets a key move the
 * selection without opening or closing a table.
 */
#include "data/dialogs/field_list.h"

#include "base/messages.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

constexpr std::string_view kHeaderEnd = "...";
constexpr int kFirstReportSlot =
    100;  // slots from here on belong to the report, shown with the master

// Field lines start with a marker and a space, as in "? Total", while "Orders..." has a letter in
// second place. The test depends on the prefix that FormatFieldListItem writes, so the two must
// change together.
bool IsHeaderLine(std::string_view line) { return line.size() < 2 || line[1] != ' '; }

char MarkerOf(const FieldRecord& field) {
  return field.IsCalculated() && field.code.empty() ? '?' : ' ';
}

}  // namespace

std::string FormatFieldListItem(std::string_view name, std::string_view description, char marker,
                                FieldDisplay display) {
  // The braces make a string of two characters. Parentheses would take the marker as a count, so
  // '?' would give 63 spaces.
  std::string line{marker, ' '};
  if (display == FieldDisplay::Descriptions && !description.empty()) {
    line += description;
  } else {
    line += name;
    if (display == FieldDisplay::NamesAndDescriptions && !description.empty()) {
      line += ": ";
      line += description;
    }
  }
  return line;
}

bool FieldMatchesTable(const FieldRecord& field, int slot, const FieldFilter& filter) {
  if (field.name.empty() || field.IsDerived()) return false;
  const bool inSlot =
      field.tableSlot == slot || (slot == kMasterSlot && field.tableSlot > kFirstReportSlot);
  return inSlot && (!filter || filter(field));
}

FieldListBox::FieldListBox(const Report& report, gui::Dialog& dialog, int control,
                           FieldFilter filter, const FieldDisplay& display)
    : report_(report),
      dialog_(dialog),
      control_(control),
      filter_(std::move(filter)),
      display_(display) {}

// The slot must hold a table, since the pointer is used untested; callers skip empty slots first.
std::string FieldListBox::HeaderText(int slot) const {
  const std::string& alias = report_.tables[slot]->alias;
  return std::string(alias.empty() ? LoadMessageText(Message::UnnamedTable) : alias) +
         std::string(kHeaderEnd);
}

std::string FieldListBox::LineText(const FieldRecord& field) const {
  return FormatFieldListItem(field.name, field.description, MarkerOf(field), display_);
}

int FieldListBox::TableCount() const {
  int count = 0;
  for (const auto& slot : report_.tables) count += slot ? 1 : 0;
  return count;
}

// The field with index `select` is listed even if the filter rejects it, and its table is opened
// so that its line exists. The result counts the field lines added, so fields of collapsed tables
// are left out.
int FieldListBox::Fill(int select) {
  dialog_.ClearList(control_);
  const FieldRecord* wanted = report_.fields.FieldByIndex(select);
  if (wanted != nullptr) {
    const int slot = wanted->tableSlot >= kFirstReportSlot ? kMasterSlot : wanted->tableSlot;
    if (IsTableSlot(slot)) collapsed_.reset(static_cast<std::size_t>(slot));
  }
  int fieldLines = 0;
  int wantedLine = -1;
  for (int slot = 0; slot < kMaxTables; ++slot) {
    if (!report_.tables[slot]) continue;
    bool headerShown = false;
    for (const FieldRecord& field : report_.fields) {
      if (!FieldMatchesTable(field, slot, filter_) && &field != wanted) continue;
      // The wanted field passes the test above for every slot, so this one keeps it under its own
      // table; a field in slot 105 goes under the master.
      if (&field == wanted && field.tableSlot != slot &&
          !(slot == kMasterSlot && field.tableSlot >= kFirstReportSlot)) {
        continue;
      }
      if (!headerShown) {
        dialog_.AddLine(control_, HeaderText(slot), -1);
        headerShown = true;
        // Leaving after the header keeps a collapsed table visible, so it can be opened again.
        if (collapsed_.test(static_cast<std::size_t>(slot))) break;
      }
      const int line = dialog_.AddLine(control_, LineText(field), field.index);
      if (&field == wanted) wantedLine = line;
      ++fieldLines;
    }
  }
  if (wantedLine >= 0) {
    dialog_.Select(control_, wantedLine);
  } else if (select == kNoHint) {
    dialog_.Select(control_, -1);
  } else if (dialog_.LineCount(control_) > 0) {
    dialog_.Select(control_, TableCount() == 1 && dialog_.LineCount(control_) > 1 ? 1 : 0);
  }
  return fieldLines;
}

bool FieldListBox::Toggle() {
  // OnKey sets the flag for keys other than Space. It suppresses one call and is then cleared, so
  // the next call acts again.
  if (cursorMoved_) {
    cursorMoved_ = false;
    return false;
  }
  const int line = dialog_.Selection(control_);
  if (line < 0) return false;
  const std::string header = dialog_.LineText(control_, line);
  if (!IsHeaderLine(header)) return false;
  for (int slot = 0; slot < kMaxTables; ++slot) {
    if (!report_.tables[slot] || HeaderText(slot) != header) continue;
    const auto bit = static_cast<std::size_t>(slot);
    if (collapsed_.test(bit)) {
      int at = line + 1;
      for (const FieldRecord& field : report_.fields) {
        if (!FieldMatchesTable(field, slot, filter_)) continue;
        dialog_.InsertLine(control_, at++, LineText(field), field.index);
      }
      if (at > line + 1) dialog_.Select(control_, line + 1);
    } else {
      // Removing a line moves the rest up, so the index stays at line + 1 until the next header or
      // the end of the list.
      while (line + 1 < dialog_.LineCount(control_) &&
             !IsHeaderLine(dialog_.LineText(control_, line + 1))) {
        dialog_.RemoveLine(control_, line + 1);
      }
      dialog_.Select(control_, line);
    }
    collapsed_.flip(bit);
    dialog_.Focus(control_);
    // In a combo box the fields just opened show at once.
    if (dialog_.IsComboBox(control_)) dialog_.ShowDropDown(control_);
    return true;
  }
  return false;
}

bool FieldListBox::OnKey(const gui::DialogEvent& event) {
  if (event.notification == gui::Notification::KeyDown) {
    if (event.parameter == static_cast<std::intptr_t>(gui::Key::Space)) {
      cursorMoved_ = false;
      Toggle();
      return true;
    }
    cursorMoved_ = true;
    return false;
  }
  if (event.notification != gui::Notification::Character) return false;
  const char wanted = os::AnsiUpper(static_cast<char>(event.parameter));
  const int count = dialog_.LineCount(control_);
  const int from = dialog_.Selection(control_);
  for (int step = 1; step <= count; ++step) {
    const int line = (from + step + count) % count;
    const std::string text = dialog_.LineText(control_, line);
    if (text.size() > 2 && text[0] == ' ' && text[1] == ' ' && os::AnsiUpper(text[2]) == wanted) {
      if (line != from) {
        dialog_.Select(control_, line);
        cursorMoved_ = false;
        Toggle();
      }
      return true;
    }
  }
  return true;
}

const FieldRecord* FieldListBox::FieldOfLine(int line) const {
  if (line < 0 || line >= dialog_.LineCount(control_)) return nullptr;
  return report_.fields.FieldByIndex(static_cast<int>(dialog_.LineData(control_, line)));
}

bool FieldListBox::IsSelectionNotField() const {
  const int line = dialog_.Selection(control_);
  return line < 0 || IsHeaderLine(dialog_.LineText(control_, line));
}

}  // namespace zdk
