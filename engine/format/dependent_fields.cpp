/*
 * Finds, by repeated passes, which fields must go along with a removed one, and removes them. Two
 * bits in each field's typeWord carry the state between the functions: MarkRoot queues a field,
 * and MarkDependentFieldsEx turns it into a marked one and queues whatever uses it. The marks live
 * in the report itself, so the callers here either delete the marked fields or clear the marks
 * before they return.
 */
#include "engine/format/dependent_fields.h"

#include <algorithm>

#include "expr/dependencies.h"
#include "model/field_editing.h"

namespace zdk {
namespace {

bool MarkRoot(FieldRecord& field) {
  // Refusing a field that is already queued or marked is what lets the marking end, even when two
  // formulas name each other.
  if (field.typeWord.HasAny({kDependencyRoot, TypeBit::DeleteMark})) return false;
  field.typeWord.Set(kDependencyRoot);
  return true;
}

void ClearMarks(Report& report) {
  for (FieldRecord& field : report.fields) {
    field.typeWord.Clear({kDependencyRoot, TypeBit::DeleteMark});
  }
}

bool UsesLinkField(const RelationSlot& table, int index) {
  return std::ranges::any_of(table.links, [index](const RelationLink& link) {
    return link.parentField == index || link.ownField == index;
  });
}

void MarkTableRoots(Report& report, int slot) {
  for (FieldRecord& field : report.fields) {
    if (field.tableSlot == slot) MarkRoot(field);
  }
}

bool Names(const FieldRecord& field, int index) {
  if (!field.IsCalculated() && !field.IsTotal()) return false;
  const std::vector<int> names = ReferencedFields(field.code);
  return std::ranges::find(names, index) != names.end();
}

}  // namespace

Status MarkDependentFieldsEx(Report& report, bool followRelations, bool refuseLinkFields) {
  // A root made earlier in the list than the current field waits for the next pass; one made later
  // is still reached in this one.
  for (bool changed = true; changed;) {
    changed = false;
    for (FieldRecord& root : report.fields) {
      if (!root.typeWord.Has(kDependencyRoot)) continue;
      root.typeWord.Clear(kDependencyRoot);
      root.typeWord.Set(TypeBit::DeleteMark);
      changed = true;
      const int index = root.index;
      if (root.typeWord.Has(TypeBit::LinkField)) {
        if (followRelations) {
          for (int slot = 0; slot < kMaxTables; ++slot) {
            const RelationSlot* table = report.Table(slot);
            if (table && UsesLinkField(*table, index)) MarkTableRoots(report, slot);
          }
        } else if (refuseLinkFields) {
          ClearMarks(report);
          return Status::FieldLinksTable;
        }
      }
      for (FieldRecord& other : report.fields) {
        const bool takenOf = (other.IsDerived() || other.IsTotal()) && other.sourceIndex == index;
        if (takenOf || Names(other, index)) MarkRoot(other);
      }
    }
  }
  return Status::Ok;
}

void MarkTableFieldsForRemoval(Report& report, int slot, bool all) {
  for (FieldRecord& field : report.fields) {
    if (field.tableSlot == slot && (all || field.IsPlainColumn())) MarkRoot(field);
  }
  MarkDependentFieldsEx(report, true, false);
  DeleteMarkedFields(report);
}

bool WouldRemoveNeededKey(Report& report, FieldRecord& field,
                          const std::function<void(Report&)>& markNeeded) {
  // ClearMarks touches only the two removal bits, and must follow markNeeded so that no removal
  // mark left by it counts as a loss.
  markNeeded(report);
  ClearMarks(report);
  field.typeWord.Set(kDependencyRoot);
  MarkDependentFields(report);
  bool loses = false;
  if (field.IsNeeded()) {
    // The field itself is marked by now, so a needed sort key that is not derived counts as its
    // own loss.
    for (const FieldRecord& lost : report.fields) {
      if (!lost.typeWord.Has(TypeBit::DeleteMark) || lost.IsDerived()) continue;
      loses = loses || lost.IsLookAhead() || report.IsSortField(lost.index) ||
              report.IsGroupField(lost.index) || lost.optionWord.Has(OptionBit::UsedByCriteria);
    }
  }
  ClearMarks(report);
  if (loses) report.rebuildLevelFile = true;
  return loses;
}

void RemoveTableFields(Report& report, int slot, bool dropTable) {
  if (!report.Table(slot)) return;
  if (dropTable) report.tables[slot].reset();
  MarkTableFieldsForRemoval(report, slot, dropTable);
}

}  // namespace zdk
