// The slots of a report's tables: making and freeing them, tying a related table to the tables
// before it by pairs of link fields, and the level of each table in the tree of its links.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/report.h"

namespace zdk {

// The lowest free slot, made empty; nothing when all are taken.
std::optional<int> AllocRelationSlot(Report& report);
void FreeRelationSlot(Report& report, int slot);

// Each pair's parent field lies in a table opened before the slot's, its own field in the slot.
// The parent fields become link fields. The levels are computed again.
void AttachRelationLinks(Report& report, int slot, JoinKind kind, LinkType type,
                         std::span<const RelationLink> links);

// The inverse: a parent field that no link uses any longer stops being a link field, and a
// placeholder among them goes.
void DetachRelationLinks(Report& report, int slot);

// The master and the unlinked tables at 0; a linked table one above the highest level that its
// links come from; RelationSlot::kUnknownLevel where that cannot be known.
void ComputeRelationLevels(Report& report);

// The related tables (slots 1 and up) by level, in slot order within a level.
std::vector<int> JoinLevelOrder(const Report& report);

}  // namespace zdk
