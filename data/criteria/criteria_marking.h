// Which conditions of a selection the data source can apply, and which the record engine must
// evaluate itself: the marks of the tree that the SQL text is written from.

#pragma once

#include <string>

#include "data/criteria/selection_tree.h"
#include "model/report.h"

namespace zdk {

// Marks every node of the tree that is left to the engine: a condition on a field that the source
// cannot compute (a memo, a total, a field taken after totals or derived, a formula without an SQL
// form), or with a partial date; an AND group whose members all are; an OR group one of whose
// members is. True when the tree holds such a node, or no selection at all.
bool MarkConditionsLeftToEngine(const Report& report, SelectionTreeCode& tree);

}  // namespace zdk
