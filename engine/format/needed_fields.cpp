/*
 * Sets and reads the Needed bit of fields, and searches what the selection field depends on. Marks
 * only add up until ClearNeededMarks removes them, so that call has to come before a new set is
 * built. MarkPrintedFieldsNeeded lays the ground from the layout; MarkTotalSourcesNeeded and
 * MarkBlockReferencesNeeded each do one round on top of it and are repeated by the caller. The
 * repetition ends because a round reports a change only for a bit that was not set before.
 */
#include "engine/format/needed_fields.h"

#include <vector>

#include "expr/dependencies.h"

namespace zdk {
namespace {

void MarkNeeded(FieldRecord& field) { field.typeWord.Set(TypeBit::Needed); }

// An index without a field is passed over, so callers can hand in optional indexes unchecked.
void MarkNeeded(Report& report, int index) {
  if (FieldRecord* field = report.fields.FieldByIndex(index)) MarkNeeded(*field);
}

// Calls `visit` once for every field that the field depends on, the field itself excluded unless
// it depends on itself.
template <typename Visit>
void ForEachDependency(const Report& report, const FieldRecord& field, Visit visit) {
  // Marked when a field is reached, not when it is taken up, so shared or circular references are
  // visited once. The starting field is left unmarked: if A refers to B and B to A, the visits are
  // B, then A, and the search ends.
  std::vector<bool> seen(static_cast<std::size_t>(report.fields.Count()), false);
  std::vector<const FieldRecord*> pending{&field};
  const auto reach = [&](int index) {
    const FieldRecord* next = report.fields.FieldByIndex(index);
    if (!next || seen[static_cast<std::size_t>(index)]) return;
    seen[static_cast<std::size_t>(index)] = true;
    visit(*next);
    pending.push_back(next);
  };
  while (!pending.empty()) {
    // This refers to the record, not to the vector's element, so it outlives the pop and the later
    // pushes.
    const FieldRecord& current = *pending.back();
    pending.pop_back();
    if (current.IsDerived() || current.IsTotal() || current.IsAfterTotals()) {
      reach(current.sourceIndex);
    }
    // A total passes both tests: it reaches its source above and the fields that its code refers
    // to here.
    if (current.IsCalculated() || current.IsTotal()) {
      for (const int index : ReferencedFields(current.code)) reach(index);
    }
  }
}

}  // namespace

bool SelectionUsesLookAhead(const Report& report) {
  if (!report.selectionField) return false;
  bool uses = false;
  // The selection field's own kind is not tested unless it is reached again through a circle. The
  // search has no early end; `uses` just stays true once set.
  ForEachDependency(report, *report.selectionField, [&uses](const FieldRecord& field) {
    uses = uses || ((field.IsTotal() || field.IsAfterTotals()) && !field.IsLookAhead());
  });
  return uses;
}

bool SelectionUsesOtherLevel(const Report& report) {
  if (!report.selectionField) return false;
  const std::optional<Level> lowest = LowestLookAheadTotalLevel(report);
  bool uses = false;
  ForEachDependency(report, *report.selectionField, [&](const FieldRecord& field) {
    uses = uses || (field.IsLookAhead() && FieldDataLevel(report, field) != lowest);
  });
  return uses;
}

void ClearNeededMarks(Report& report) {
  for (FieldRecord& field : report.fields) {
    field.typeWord.Clear(TypeBit::Needed);
    field.previousWanted = 0;
  }
}

// A ColumnOnly text window counts only once it is needed, so the answer can turn from false to
// true while marks are being added.
bool HasTextWindowFields(const Report& report) {
  for (const FieldRecord& field : report.fields) {
    if (!field.IsTextWindow()) continue;
    if (!field.stateByte.Has(StateBit::ColumnOnly) || field.IsNeeded()) return true;
  }
  return false;
}

void MarkPrintedFieldsNeeded(Report& report) {
  // Asked before this call marks anything, so a ColumnOnly text window counts here only if an
  // earlier step marked it.
  const bool textWindows = HasTextWindowFields(report);
  for (FieldRecord& field : report.fields) {
    if (field.IsPlaced() || report.IsGroupField(field.index) ||
        (textWindows && field.IsPlainColumn())) {
      MarkNeeded(field);
    }
  }
  // A derived field shows its source's value; sources may themselves be derived, so the chain is
  // followed to its end.
  for (FieldRecord& field : report.fields) {
    const FieldRecord* step = &field;
    // The hop limit ends a circle of sources: with three fields, two of which name each other, the
    // walk stops after three hops.
    for (int hops = 0; step->IsNeeded() && step->IsDerived() && hops < report.fields.Count();
         ++hops) {
      FieldRecord* source = report.fields.FieldByIndex(step->sourceIndex);
      if (!source) break;
      MarkNeeded(*source);
      step = source;
    }
  }
  // The table ends at the End band or at its full size; the size is tested first so that no entry
  // beyond it is read.
  for (int line = 0; line < kMaxLines && report.lines[line].bandCode != Band::End; ++line) {
    MarkNeeded(report, report.lines[line].conditionField);
  }
  MarkNeeded(report, report.labelCountField);
}

bool MarkTotalSourcesNeeded(Report& report, bool totals) {
  // Asked anew in each round, because a text window may have become needed since the last one.
  const bool allTotals = totals && HasTextWindowFields(report);
  bool changed = false;
  for (FieldRecord& field : report.fields) {
    if (field.IsNeeded()) {
      if (!field.IsTotal()) continue;
      FieldRecord* source = report.fields.FieldByIndex(field.sourceIndex);
      if (source && !source->IsNeeded()) {
        MarkNeeded(*source);
        changed = true;
      }
    } else if (allTotals && field.IsTotal()) {
      MarkNeeded(field);
      changed = true;
    }
  }
  // A total marked in this round has its source marked in the next.
  return changed;
}

bool MarkBlockReferencesNeeded(Report& report) {
  bool changed = false;
  for (const FieldRecord& block : report.fields) {
    if (!block.IsNeeded()) continue;
    // The lists come from FindBlockReferences, which has to run earlier; a block with an empty
    // list adds nothing.
    for (FieldRecord* named : block.blockReferences) {
      if (named->IsNeeded()) continue;
      MarkNeeded(*named);
      changed = true;
    }
  }
  return changed;
}

}  // namespace zdk
