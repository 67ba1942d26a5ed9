/*
 * Removes fields and text objects from a report and creates new ones, keeping what refers to them
 * consistent. A deletion first settles the table's count, then shifts the stored indexes, then
 * drops the pointers, and only at the end erases the record, because the earlier steps still need
 * it and its old index. Marked fields go through the same path one at a time, followed by a single
 * rebuild of the evaluation lists.
 */
#include "model/field_editing.h"

#include <algorithm>

#include "base/messages.h"
#include "model/criteria_code.h"
#include "model/page_objects.h"

namespace zdk {
namespace {

// The codes of InternalError.
constexpr int kFieldsLeftUnplaced = 1;
constexpr int kFieldNotListed = 4;
constexpr int kTextObjectNotListed = 7;

// The new index of one that referred to the field list before `deleted` went.
int Renumbered(int index, int deleted) {
  // With field 5 deleted, 5 gives kNoField, 7 gives 6, and 3 stays 3, as does a reference that was
  // kNoField already.
  if (index == deleted) return kNoField;
  return index > deleted ? index - 1 : index;
}

void LeaveTable(Report& report, FieldRecord& field) {
  if (field.IsDerived() || field.IsFromRecord() || field.IsPlaceholder()) return;
  if (!IsTableSlot(field.tableSlot) || !report.tables[field.tableSlot]) return;
  RelationSlot& table = *report.tables[field.tableSlot];
  --table.fieldCount;
  if (table.firstField == &field) {
    // The field is still in the list here, so index + 1 is its old neighbour. This relies on the
    // counted columns of a table standing side by side.
    table.firstField = table.fieldCount > 0 ? report.fields.FieldByIndex(field.index + 1) : nullptr;
  }
}

void RenumberLinks(Report& report, int deleted) {
  for (auto& slot : report.tables) {
    if (!slot) continue;
    std::erase_if(slot->links, [&](RelationLink& link) {
      link.parentField = Renumbered(link.parentField, deleted);
      link.ownField = Renumbered(link.ownField, deleted);
      return link.parentField == kNoField || link.ownField == kNoField;
    });
  }
}

// The fields whose source is an index: derived fields, totals, and the fields evaluated after
// totals, whose source is the total that decides their level.
void RenumberSources(Report& report, int deleted) {
  for (FieldRecord& field : report.fields) {
    // A stored id is not a position in the list, so lowering it would make it name another field.
    if (field.optionWord.Has(OptionBit::SourceIsId)) continue;
    if (field.IsDerived() || field.IsTotal() || (field.IsCalculated() && field.IsAfterTotals())) {
      field.sourceIndex = Renumbered(field.sourceIndex, deleted);
    }
  }
}

// The entries in use are renumbered and close up over the one that named the field; the rest of
// the table is unused.
template <typename Table>
void RenumberTable(Table& table, int deleted) {
  Table renumbered{};
  auto next = renumbered.begin();
  for (auto entry : table) {
    // The first kNoField ends the part in use. With field 5 deleted, the entries 3, 5, 8 become 3,
    // 7.
    if (entry.field == kNoField) break;
    entry.field = Renumbered(entry.field, deleted);
    if (entry.field != kNoField) *next++ = entry;
  }
  table = renumbered;
}

void RenumberLayout(Report& report, int deleted) {
  RenumberTable(report.sortKeys, deleted);
  RenumberTable(report.groups, deleted);
  for (ReportLine& line : report.lines) {
    if (line.conditionField != kNoField) {
      line.conditionField = Renumbered(line.conditionField, deleted);
    }
  }
  if (report.labelCountField != kNoField) {
    report.labelCountField = Renumbered(report.labelCountField, deleted);
  }
  // A selection that used the field keeps its token, now holding kNoField. Damaged code stays as
  // it was.
  RemapCriteriaFieldIds(report.criteria, [&](int index) {
    return index == kNoField ? kNoField : Renumbered(index, deleted);
  });
}

// Pointers to the field that outlive it anywhere else in the report.
void ForgetField(Report& report, FieldRecord& field) {
  EvaluationLists& lists = report.lists;
  for (EvaluationLists::List* list :
       {&lists.passConstant, &lists.record, &lists.page, &lists.report, &lists.unplaced}) {
    std::erase(*list, &field);
  }
  for (EvaluationLists::List& list : lists.group) std::erase(list, &field);
  std::erase(report.pageObjects, &field);
  if (report.selectionField == &field) report.selectionField = nullptr;
  for (FieldRecord& other : report.fields) {
    std::erase(other.blockReferences, &field);
    // Without a base, the derived field falls back on its own value buffers instead of reading
    // freed memory.
    if (other.base == &field) other.base = nullptr;
  }
  for (auto& slot : report.tables) {
    if (slot && slot->firstField == &field) slot->firstField = nullptr;
  }
}

}  // namespace

void DeleteField(Report& report, FieldRecord& field, Flags<DeleteOption> options) {
  if (!field.IsDerived() && field.stateByte.HasAll({StateBit::Total, StateBit::LookAhead}) &&
      field.optionWord.Has(OptionBit::Captured)) {
    report.rebuildLevelFile = true;
  }
  const int index = report.fields.IndexOfField(&field);
  if (index == kNoField) InternalError(kFieldNotListed);

  // Must come before ForgetField, which would clear firstField and so lose the chance to pass it
  // on to the next column.
  LeaveTable(report, field);
  if (!options.Has(DeleteOption::KeepReferences)) {
    RenumberLinks(report, index);
    if (!options.Has(DeleteOption::KeepSources)) RenumberSources(report, index);
    // While the layout still holds stored ids, index arithmetic would corrupt it.
    if (!report.layoutHoldsFieldIds) RenumberLayout(report, index);
    if (report.hooks.renumberCode) report.hooks.renumberCode(report, index);
  }
  ForgetField(report, field);
  // Destroys the record, so the caller's reference to the field is dead from here on.
  report.fields.Erase(index);
}

void DeleteMarkedFields(Report& report) {
  bool definedFieldGone = false;
  for (int i = 0; i < report.fields.Count();) {
    FieldRecord& field = report.fields[i];
    if (!field.typeWord.Has(TypeBit::DeleteMark)) {
      field.typeWord.Clear({TypeBit::DeleteMark, kDependencyRoot});
      ++i;
      continue;
    }
    // Noted before the deletion, since the field can't be asked afterwards. The index then stays
    // put, because the next field has moved down into this place.
    definedFieldGone = definedFieldGone || field.IsDerived() || field.IsFromRecord();
    DeleteField(report, field);
  }
  if (definedFieldGone && report.hooks.rebuildEvaluationLists &&
      report.hooks.rebuildEvaluationLists(report)) {
    InternalError(kFieldsLeftUnplaced);
  }
}

int CountMarkedFields(const Report& report) {
  return static_cast<int>(std::ranges::count_if(report.fields, [&](const FieldRecord& field) {
    if (!field.typeWord.Has(TypeBit::DeleteMark) || field.IsDerived()) return false;
    return report.countAllMarkedFields || field.IsNeeded() || field.IsFromRecord();
  }));
}

FieldRecord& CreateDerivedField(Report& report, const FieldRecord& source) {
  // The mask 0x2FCC passes on the value type and the calculated, after-totals, from-record,
  // record-number and page-number bits. The scratch marks, LinkField, KeepsPrevious and Needed
  // belong to the source alone.
  constexpr TypeWord kInherited = TypeWord::FromStored(0x00CC | 0x2F00);
  const int sourceIndex = source.index;
  FieldRecord& field = report.fields.CreateField();
  field.name = source.name;
  // Points past intermediate placements, while sourceIndex names the direct source: for C made
  // from B, itself derived from A, base is A and sourceIndex is B's.
  field.base = source.base ? source.base : &source;
  field.typeWord = (source.typeWord & kInherited) | TypeBit::Derived;
  field.optionWord = source.optionWord;
  field.sourceIndex = sourceIndex;
  field.tableSlot = source.tableSlot;
  return field;
}

void FreeFieldParts(FieldRecord& field) {
  if (field.IsDerived()) return;
  field.formula.clear();
  field.code.clear();
  if (field.IsCalculated()) field.sqlText.clear();
}

bool HasTotalOn(const Report& report, int index) {
  return std::ranges::any_of(report.fields, [&](const FieldRecord& field) {
    // Direct sources only: a total of a field derived from this one does not count.
    return field.IsTotal() && field.sourceIndex == index;
  });
}

bool HasDerivedOn(const Report& report, int index) {
  return std::ranges::any_of(report.fields, [&](const FieldRecord& field) {
    return field.IsDerived() && field.sourceIndex == index;
  });
}

void CopyBaseNames(Report& report) {
  for (FieldRecord& field : report.fields) {
    if (!field.IsDerived()) continue;
    // A chain that breaks off or loops has no base, and the field keeps its name.
    if (const FieldRecord* base = report.fields.BaseOf(field)) field.name = base->name;
  }
}

TextObjectRecord& CreateTextObject(Report& report) {
  return *report.texts.emplace_back(std::make_unique<TextObjectRecord>());
}

void DeleteTextObject(Report& report, TextObjectRecord& object) {
  const auto listed =
      std::ranges::find(report.texts, &object, &std::unique_ptr<TextObjectRecord>::get);
  if (listed == report.texts.end()) InternalError(kTextObjectNotListed);
  // Comes first, since erasing the list entry destroys the object.
  RemovePageObject(report, object);
  report.texts.erase(listed);
}

}  // namespace zdk
