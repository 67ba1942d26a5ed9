// The slots of a report's tables: making and freeing them, tying a related table to the tables
// before it by pairs of link fields, and the level of each table in the tree of its links.

#pragma once

#include <optional>
#include <span>
#include <string_view>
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

// The place in the level order of the table with this alias, whatever its letter case.
std::optional<int> FindRelationByAlias(const Report& report, std::string_view alias);

// A memo field of the text-block table for the block that runs from the file position `first` to
// `last` (-1: to the end of the file). A name that a formula could not spell is made spellable.
FieldRecord& CreateTextBlockField(Report& report, std::string_view name, std::int32_t first,
                                  std::int32_t last);

}  // namespace zdk
