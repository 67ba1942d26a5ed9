#include "engine/format/run_needs.h"

#include "data/criteria/criteria_fields.h"
#include "data/records/run_setup.h"
#include "engine/format/needed_fields.h"
#include "expr/dependencies.h"

namespace zdk {

namespace {

void MarkUserSqlColumns(Report& report) {
  const RelationSlot* master = report.Table(kMasterSlot);
  if (!master || !master->firstField) return;
  for (int i = 0; i < master->fieldCount; ++i) {
    report.fields[master->firstField->index + i].typeWord.Set(TypeBit::Needed);
  }
}

void MarkSortKeys(Report& report) {
  for (const SortKey& key : report.sortKeys) {
    if (key.field == kNoField) break;
    if (FieldRecord* field = report.fields.FieldByIndex(key.field)) {
      field->typeWord.Set(TypeBit::Needed);
    }
  }
}

// Whether the engine applies a part of the stored selection, and so reads its fields.
bool EngineSelects(ReportData& data) {
  if (data.report.criteria.empty()) return false;
  std::string scratch;
  return data.AppendCriteriaSql(scratch, {});
}

}  // namespace

void MarkNeededFields(ReportData& data, bool totals, bool all) {
  Report& report = data.report;
  ClearNeededMarks(report);
  if (data.HasUserSql() && !all) MarkUserSqlColumns(report);
  MarkPrintedFieldsNeeded(report);
  MarkLinkFields(report);
  if (all || NeedsLookAheadPass(report)) MarkSortKeys(report);
  if (all || data.connections.IsNetWareSqlSource() || EngineSelects(data)) {
    MarkCriteriaFields(report, report.criteria);
  }
  // Totals bring in their sources and formulas what they name, until nothing more is needed.
  for (;;) {
    const bool byTotals = MarkTotalSourcesNeeded(report, totals);
    const bool byFormulas = PropagateFieldNeeds(data.formulas, all);
    if (!byTotals && !byFormulas) break;
  }
}

NeededFieldMarking RunNeedMarking(ReportData& data) {
  return [&data](Report&) { MarkNeededFields(data, true, false); };
}

void InstallRunNeeds(ReportData& data) { data.query.markNeeded = RunNeedMarking(data); }

}  // namespace zdk
