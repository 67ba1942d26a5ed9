/*
 * Keeps three things about a report's tables in step: which slots are taken, how many links use a
 * parent field, and how deep a table lies below the master. Attaching and detaching links both
 * change the use counts first and then compute the levels again for the whole report. The level
 * order and the lookup by alias read those levels, so they hold only after such a computation.
 */
#include "data/tables/relation_slots.h"

#include <algorithm>

#include "data/tables/table_names.h"
#include "model/field_editing.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr int kTextBlockWidth = 254;

// A field of a table that no link can reach, such as a text block, counts as the master's.
constexpr int kFirstSpecialSlot = 128;

int SlotOfLinkField(const Report& report, int index) {
  const FieldRecord* field = report.fields.FieldByIndex(index);
  if (!field) return kNoField;
  return field->tableSlot >= kFirstSpecialSlot ? kMasterSlot : field->tableSlot;
}

}  // namespace

std::optional<int> AllocRelationSlot(Report& report) {
  for (int slot = 0; slot < kMaxTables; ++slot) {
    if (!report.tables[slot]) {
      report.tables[slot].emplace();
      return slot;
    }
  }
  return std::nullopt;
}

void FreeRelationSlot(Report& report, int slot) {
  if (IsTableSlot(slot)) report.tables[slot].reset();
}

void AttachRelationLinks(Report& report, int slot, JoinKind kind, LinkType type,
                         std::span<const RelationLink> links) {
  RelationSlot& table = *report.tables[slot];
  table.joinKind = kind;
  table.linkType = type;
  table.linked = true;
  table.links.assign(links.begin(), links.end());
  for (const RelationLink& link : links) {
    if (FieldRecord* parent = report.fields.FieldByIndex(link.parentField)) {
      parent->typeWord.Set(TypeBit::LinkField);
      ++parent->linkUseCount;
    }
  }
  ComputeRelationLevels(report);
}

// Takes back one use per link, so a parent field that serves two links, of one table or of two,
// stays a link field until the second is gone.
void DetachRelationLinks(Report& report, int slot) {
  RelationSlot& table = *report.tables[slot];
  std::vector<FieldRecord*> released;
  for (const RelationLink& link : table.links) {
    FieldRecord* parent = report.fields.FieldByIndex(link.parentField);
    // A count already at zero is left alone, so it cannot drop below zero.
    if (!parent || parent->linkUseCount == 0) continue;
    if (--parent->linkUseCount == 0) {
      parent->typeWord.Clear(TypeBit::LinkField);
      if (parent->IsPlaceholder()) released.push_back(parent);
    }
  }
  table.links.clear();
  table.linked = false;
  table.linkType = LinkType::Inner;
  table.joinKind = JoinKind::Exact;
  // Deleting renumbers the links of other tables, so it comes after this table let go of its own.
  for (FieldRecord* field : released) DeleteField(report, *field);
  ComputeRelationLevels(report);
}

// Repeats passes over the slots until one changes nothing, since a parent may stand in a higher
// slot than its child. If slot 1 links to slot 2 and slot 2 to the master, the first pass gives
// slot 2 level 1 and the second gives slot 1 level 2. Tables linked in a circle stay at
// kUnknownLevel, and the loop still ends.
void ComputeRelationLevels(Report& report) {
  for (int slot = 0; slot < kMaxTables; ++slot) {
    std::optional<RelationSlot>& table = report.tables[slot];
    if (!table) continue;
    table->level = slot == kMasterSlot || table->links.empty() ? 0 : RelationSlot::kUnknownLevel;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (int slot = 1; slot < kMaxTables; ++slot) {
      std::optional<RelationSlot>& table = report.tables[slot];
      if (!table || table->level != RelationSlot::kUnknownLevel) continue;
      int highest = -1;
      for (const RelationLink& link : table->links) {
        const RelationSlot* parent = report.Table(SlotOfLinkField(report, link.parentField));
        if (!parent || parent->level == RelationSlot::kUnknownLevel) {
          // One parent of unknown level is enough to put the table off to a later pass.
          highest = -1;
          break;
        }
        highest = std::max(highest, parent->level);
      }
      if (highest < 0) continue;
      table->level = highest + 1;
      changed = true;
    }
  }
}

std::vector<int> JoinLevelOrder(const Report& report) {
  std::vector<int> order;
  for (int slot = 1; slot < kMaxTables; ++slot) {
    if (report.tables[slot]) order.push_back(slot);
  }
  std::ranges::stable_sort(order, {}, [&](int slot) { return report.tables[slot]->level; });
  return order;
}

// Gives a position, not a slot: with slot 1 at level 2 and slot 2 at level 1, the alias of slot 1
// gives 1 and that of slot 2 gives 0.
std::optional<int> FindRelationByAlias(const Report& report, std::string_view alias) {
  const std::vector<int> order = JoinLevelOrder(report);
  for (std::size_t position = 0; position < order.size(); ++position) {
    if (os::EqualNoCase(report.tables[order[position]]->alias, alias)) {
      return static_cast<int>(position);
    }
  }
  return std::nullopt;
}

FieldRecord& CreateTextBlockField(Report& report, std::string_view name, std::int32_t first,
                                  std::int32_t last) {
  FieldRecord& field = report.fields.CreateField();
  // The name is cut to length before it is made spellable.
  field.name = name.substr(0, kMaxFieldName);
  SanitizeTextBlockName(field.name);
  field.tableSlot = kTextBlockSlot;
  field.typeWord = TypeBit::Memo;
  field.displayWidth = kTextBlockWidth;
  field.displayFormat.word = DisplayFormat::kWrappedText;
  field.blockFirstOffset = first;
  field.blockLastOffset = last;
  return field;
}

}  // namespace zdk
