// The dialogs in which the user changes a report's record selection before it runs: the list of
// conditions, the editor of one condition, and the chooser of a field to compare with.

#pragma once

#include <optional>
#include <vector>

#include "data/criteria/criteria_rows.h"
#include "data/dialogs/field_list.h"
#include "platform/gui/window.h"

namespace zdk {

// The fields that a selection can test: no further placements, nothing that depends on the record
// or page number, not the field that describes the selection; of the totals and the fields taken
// after them, only the report's counts and sums when nothing is computed ahead, else the fields
// whose totals are of the outermost level computed ahead.
bool IsSelectableField(const Report& report, const FieldRecord& field,
                       std::optional<Level> lookAheadLevel);

// The operators offered for a field of that type, in their order.
std::vector<SelectionOperator> OperatorsForType(ValueType type);

// Shows the report's selection as a list of conditions to change. On OK the conditions are checked
// and become the report's selection (true); Cancel leaves it as it was (false).
bool RunQueryDialog(Report& report, const CriteriaContext& context, const gui::Window* owner);

}  // namespace zdk
