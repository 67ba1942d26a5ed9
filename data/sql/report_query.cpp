#include "data/sql/report_query.h"

#include "base/messages.h"
#include "base/status.h"
#include "data/records/value_buffers.h"

namespace zdk {

namespace {

// The fields whose values the statement delivers, as opposed to those the run computes.
bool IsFetchedField(const FieldRecord& field) {
  return !field.IsMemo() && !field.IsCalculated() && !field.IsDerived() && !field.IsTotal();
}

}  // namespace

SortCheck CheckSortForQuery(const Report& report, RecordEngineState* state) {
  const SortKeyBuild build = BuildSortKeyList(report);
  if (build.plan == SortPlan::Refused) FatalError(StatusCodeText(build.status));
  SortCheck check{.plan = build.plan};
  if (state) state->lookAheadSort = build.plan == SortPlan::SortedByEngine;
  if (build.plan != SortPlan::ToDataSource) return check;
  for (int i = 0; i < build.list.count; ++i) {
    const EffectiveSortKey& key = build.list.keys[i];
    check.keys.push_back(
        {.field = report.fields.IndexOfField(key.field), .ascending = key.ascending});
  }
  return check;
}

ReportQuery::ReportQuery(Report& report, Statement& statement)
    : report_(report), statement_(statement) {}

ReportQuery::~ReportQuery() {
  if (active_) EndQuery();
}

void ReportQuery::ResetFieldFetchFlags() {
  if (allFields) {
    for (FieldRecord& field : report_.fields) {
      field.typeWord.Set(TypeBit::Needed);
      field.previousWanted = 0;
    }
    return;
  }
  // The marking starts from nothing, so the wishes for previous values that the report itself
  // holds are kept aside and put back.
  std::vector<int> wishes;
  wishes.reserve(static_cast<std::size_t>(report_.fields.Count()));
  for (const FieldRecord& field : report_.fields) wishes.push_back(field.previousWanted);
  if (markNeeded) markNeeded(report_);
  std::size_t i = 0;
  for (FieldRecord& field : report_.fields) field.previousWanted = wishes[i++];
}

bool ReportQuery::AnyNeededLookAheadField() const {
  for (const FieldRecord& field : report_.fields) {
    if (field.IsNeeded() && field.IsLookAhead()) return true;
  }
  return false;
}

void ReportQuery::SetLookAheadCopyMarks() {
  for (FieldRecord& field : report_.fields) {
    if (!IsFetchedField(field)) continue;
    field.optionWord.Clear(OptionBit::LookAheadCopy);
    if (lookAhead_ && field.IsNeeded()) field.optionWord.Set(OptionBit::LookAheadCopy);
  }
}

QueryResult ReportQuery::BuildAndRunQuery() {
  active_ = true;
  RecordEngineState* state = engine ? &engine->state : nullptr;
  const bool ownStatement = !userStatement.empty();

  SortCheck sort;
  // The report's own statement keeps its own order.
  if (!ownStatement && report_.sortKeys[0].field != kNoField) {
    sort = CheckSortForQuery(report_, state);
  }
  ResetFieldFetchFlags();
  lookAhead_ = AnyNeededLookAheadField() || sort.plan == SortPlan::SortedByEngine;

  const SqlDialect dialect = CurrentSqlDialect(statement_.connections);
  const SelectRequest request{.report = report_,
                              .dialect = dialect,
                              .collation = report_.settings.collation.switches,
                              .sortKeys = sort.keys,
                              .extraCondition = report_.job.where,
                              .criteria = criteria,
                              .userStatement = userStatement};
  select_ = BuildSelectText(request);
  // Some sources are not trusted with a selection: the engine applies it again.
  if (state) {
    state->criteriaEnabled =
        ownStatement || select_.engineAppliesCriteria || dialect.Is(PlatformType::NetWareSql);
  }
  // Only the engine's files go back to their start: the statement that ran before is not run
  // again, since the new one replaces it.
  if (engine) engine->RewindRecordSource(false);
  AllocFieldValueBuffers(report_);

  text_ = StatementToRun(request, select_, report_.job.replacement);
  if (!ownStatement) {
    if (const std::optional<std::string> database = MasterDatabase(report_);
        database && dialect.Is(PlatformType::SqlServer)) {
      statement_.EnsureDatabase(*database);
    }
  }
  if (lookAhead_) statement_.RequestPositionedFetch();
  const StatementPlan plan{
      .joinOrder = select_.joinOrder,
      .leadingColumns = select_.leadingSortColumns,
      .order = ownStatement ? BindOrder::TablePositions : BindOrder::NeededFields};
  // A report without a master table has no statement to run.
  if (text_.empty() && !ownStatement) {
    SetLookAheadCopyMarks();
    return QueryResult::Done;
  }
  if (text_.empty() || !statement_.ExecuteStatement(report_, text_, plan)) {
    FreeAllValueBuffers(report_);
    return QueryResult::Failed;
  }
  SetLookAheadCopyMarks();
  return QueryResult::Done;
}

void ReportQuery::EndQuery() {
  statement_.CloseStatement();
  FreeAllValueBuffers(report_);
  for (FieldRecord& field : report_.fields) {
    if (IsFetchedField(field)) Statement::FreeFetchBuffer(field);
  }
  active_ = false;
}

bool ReportQuery::Reexecute() {
  ResetFieldFetchFlags();
  return statement_.ReexecuteStatement(report_);
}

FetchResult ReportQuery::FetchNext() { return statement_.FetchNext(); }

FetchResult ReportQuery::FetchAt(std::uint32_t recordNumber) {
  return statement_.FetchRowAt(static_cast<std::int32_t>(recordNumber));
}

}  // namespace zdk
