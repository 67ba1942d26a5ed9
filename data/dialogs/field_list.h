// A list or combo box of a dialog that shows the report's fields under their tables. Each table is
// a header line, its alias followed by "...", that opens and closes the table's field lines below
// it; a field line is a marker, a blank and the field as the display mode shows it, and carries
// the field's index.

#pragma once

#include <bitset>
#include <functional>
#include <string>
#include <string_view>

#include "model/report.h"
#include "platform/gui/dialog.h"

namespace zdk {

enum class FieldDisplay : int { Names = 0, Descriptions = 1, NamesAndDescriptions = 2 };

// Which fields a list offers.
using FieldFilter = std::function<bool(const FieldRecord&)>;

// "%c %s": the marker, then the name, the description (when there is one) in its place, or both.
std::string FormatFieldListItem(std::string_view name, std::string_view description, char marker,
                                FieldDisplay display);

// A field of the slot (for the master also the report's own fields) that has a name, is not a
// further placement of another, and that the filter takes.
bool FieldMatchesTable(const FieldRecord& field, int slot, const FieldFilter& filter);

class FieldListBox {
 public:
  static constexpr int kNoHint = -2;  // Fill selects no line

  FieldListBox(const Report& report, gui::Dialog& dialog, int control, FieldFilter filter,
               const FieldDisplay& display);

  // Fills the box; `select` is a field index to select (its table is opened), kNoField, or
  // kNoHint. Gives the number of field lines.
  int Fill(int select);
  // After the box's selection changed: a header line opens or closes its table (true), unless a
  // cursor key moved the selection there.
  bool Toggle();
  // A key that the box reported. True when it was taken: Space toggles the table under the cursor,
  // a character jumps to the next field line that begins with it, cursor keys move on.
  bool OnKey(const gui::DialogEvent& event);

  const FieldRecord* FieldOfLine(int line) const;
  const FieldRecord* SelectedField() const { return FieldOfLine(dialog_.Selection(control_)); }
  // Nothing selected, or a table's header line.
  bool IsSelectionNotField() const;
  int Control() const { return control_; }

 private:
  std::string HeaderText(int slot) const;
  std::string LineText(const FieldRecord& field) const;
  int TableCount() const;

  const Report& report_;
  gui::Dialog& dialog_;
  int control_;
  FieldFilter filter_;
  const FieldDisplay& display_;
  std::bitset<kMaxTables> collapsed_;
  bool cursorMoved_ = false;
};

}  // namespace zdk
