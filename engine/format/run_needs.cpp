/*
 * Builds the set of fields that a data pass needs and ends the run when something in it cannot be
 * used. MarkNeededFields starts from cleared marks, adds the direct needs and then lets
 * PropagateNeeds grow the set; MarkSelectionFieldsNeeded adds to whatever is marked already. The
 * query and the compile checks receive the same marking function, so both work from the same
 * rules.
 */
#include "engine/format/run_needs.h"

#include "base/messages.h"
#include "data/criteria/criteria_fields.h"
#include "data/records/run_setup.h"
#include "engine/format/needed_fields.h"
#include "expr/dependencies.h"

namespace zdk {

namespace {

// Relies on a table's columns having consecutive indexes: a first index of 12 and a count of 3
// mark 12, 13 and 14.
void MarkUserSqlColumns(Report& report) {
  const RelationSlot* master = report.Table(kMasterSlot);
  if (!master || !master->firstField) return;
  for (int i = 0; i < master->fieldCount; ++i) {
    report.fields[master->firstField->index + i].typeWord.Set(TypeBit::Needed);
  }
}

void MarkSortKeys(Report& report) {
  for (const SortKey& key : report.sortKeys) {
    // The first empty key ends the list, whereas a key whose index has no field is merely skipped.
    if (key.field == kNoField) break;
    if (FieldRecord* field = report.fields.FieldByIndex(key.field)) {
      field->typeWord.Set(TypeBit::Needed);
    }
  }
}

// Whether the engine applies a part of the stored selection, and so reads its fields.
bool EngineSelects(ReportData& data) {
  if (data.report.criteria.empty()) return false;
  // Only the returned answer matters here; the SQL text is thrown away.
  std::string scratch;
  return data.AppendCriteriaSql(scratch, {});
}

bool CriteriaFieldsWanted(ReportData& data, bool all) {
  return all || data.connections.IsNetWareSqlSource() || EngineSelects(data);
}

// Totals bring in their sources, formulas and text blocks what they name, until nothing more is
// needed.
void PropagateNeeds(ReportData& data, bool totals, bool all) {
  // Each rule can feed the others, so one pass is not enough. Take a needed block that names a
  // formula over a total, with `totals` off: the first round marks the formula, the second the
  // total, the third its source, and the fourth finds nothing and ends the loop.
  for (;;) {
    const bool byTotals = MarkTotalSourcesNeeded(data.report, totals);
    const bool byFormulas = PropagateFieldNeeds(data.formulas, all);
    const bool byBlocks = MarkBlockReferencesNeeded(data.report);
    if (!byTotals && !byFormulas && !byBlocks) break;
  }
}

}  // namespace

void MarkNeededFields(ReportData& data, bool totals, bool all) {
  Report& report = data.report;
  ClearNeededMarks(report);
  if (data.HasUserSql() && !all) MarkUserSqlColumns(report);
  MarkPrintedFieldsNeeded(report);
  MarkLinkFields(report);
  if (all || NeedsLookAheadPass(report)) MarkSortKeys(report);
  if (CriteriaFieldsWanted(data, all)) MarkCriteriaFields(report, report.criteria);
  // Comes last, since it grows only from fields that are marked already.
  PropagateNeeds(data, totals, all);
}

void MarkSelectionFieldsNeeded(ReportData& data) {
  Report& report = data.report;
  // A selection field takes the place of the stored criteria, whose fields are then not marked
  // here.
  if (report.selectionField) {
    report.selectionField->typeWord.Set(TypeBit::Needed);
  } else if (CriteriaFieldsWanted(data, false)) {
    MarkCriteriaFields(report, report.criteria);
  }
  PropagateNeeds(data, true, true);
}

void CheckLoadedFunctions(ReportData& data) {
  const UdfRecord* function =
      FindUncompiledUdf(data.report, data.formulas.functions, RunNeedMarking(data));
  if (function) FatalErrorWithValue(Message::UncompiledFunction, function->name);
}

void CheckRunCompiled(ReportData& data) {
  if (const FieldRecord* field = FindUncompiledCalcField(data.report, RunNeedMarking(data))) {
    // The call ends the run, so the message below is for fields other than totals.
    if (field->IsTotal()) FatalErrorWithValue(Message::BadTotalCondition, field->name);
    FatalErrorWithValue(Message::UncompiledFunction, field->name);
  }
  CheckLoadedFunctions(data);
}

void CheckBeforeOutput(ReportData& data) {
  // Goes first, so that the setup is validated only once everything needed has compiled.
  CheckRunCompiled(data);
  ValidateRunSetupOrFail(data.report, MessageOwnerWindow());
}

NeededFieldMarking RunNeedMarking(ReportData& data) {
  // Holds `data` by reference and marks its report, whatever report is passed in, so `data` must
  // outlive the function.
  return [&data](Report&) { MarkNeededFields(data, true, false); };
}

void InstallRunNeeds(ReportData& data) { data.query.markNeeded = RunNeedMarking(data); }

}  // namespace zdk
