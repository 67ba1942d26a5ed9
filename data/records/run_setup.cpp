/*
 * Checks that a report's sort keys, groups, totals and selection can work together, and turns the
 * sort keys into the list that orders the records. BuildSortKeyList is the centre: it rejects
 * summaries that are not look-ahead, replaces a summary key by the field of the group its total
 * resets at, and then merges the groups in use into the list. The validating functions run that
 * build among their other checks and stop at the first failure, so the order of the checks decides
 * which status a caller sees. Nothing is cached: NeedsLookAheadPass builds the list anew.
 */
#include "data/records/run_setup.h"

#include <algorithm>

#include "base/messages.h"
#include "data/criteria/criteria_fields.h"
#include "expr/dependencies.h"

namespace zdk {
namespace {

bool IsSummary(const FieldRecord& field) { return field.IsTotal() || field.IsAfterTotals(); }

// The groups in use, as fields. A level whose field is gone has none.
const FieldRecord* GroupField(const Report& report, int level) {
  const std::span<const GroupLevel> groups = report.GroupsInUse();
  return level < std::ssize(groups) ? report.fields.FieldByIndex(groups[level].field) : nullptr;
}

bool IsLevelInUse(const Report& report, Level level) {
  return IsGroupLevel(level) && level < report.GroupsInUse().size();
}

// A summary can order or group the records only when a look-ahead pass computes it.
Status CheckKeyFields(const Report& report) {
  for (const SortKey& key : report.SortKeysInUse()) {
    const FieldRecord* field = report.fields.FieldByIndex(key.field);
    if (field && IsSummary(*field) && !field->IsLookAhead()) return Status::RunningTotalAsSortKey;
  }
  for (const GroupLevel& group : report.GroupsInUse()) {
    const FieldRecord* field = report.fields.FieldByIndex(group.field);
    if (field && IsSummary(*field) && !field->IsLookAhead()) return Status::RunningTotalAsGroup;
  }
  return Status::Ok;
}

int PositionOf(const SortKeyList& list, const FieldRecord* field) {
  for (int index = 0; index < list.count; ++index) {
    if (list.keys[index].field == field) return index;
  }
  return -1;
}

// A full list takes no more keys; the extra one is dropped without a status.
void AddKey(SortKeyList& list, const FieldRecord* field, bool ascending) {
  if (list.count < kMaxSortKeys) list.keys[list.count++] = {field, ascending};
}

// Later keys on a field that an earlier key orders by already say nothing more.
void DropRepeatedKeys(SortKeyList& list) {
  // Works in place: a key stays when its first occurrence is its own index. With keys A, B, A the
  // third finds A at 0, not at 2, and the count falls to 2. The count changes only after the loop
  // because PositionOf searches up to it.
  int kept = 0;
  for (int index = 0; index < list.count; ++index) {
    if (PositionOf(list, list.keys[index].field) == index) list.keys[kept++] = list.keys[index];
  }
  std::fill(list.keys.begin() + kept, list.keys.end(), EffectiveSortKey{});
  list.count = kept;
}

// Ranks grow with depth, from 0 for the whole report; group level 0 ranks 1.
// LookAheadLevelConflict compares them with the ranks of AccumulationRank.
int ResetRank(Level level) { return level == kReportLevel ? 0 : level + 1; }

int AccumulationRank(Level level) {
  if (level == kReportLevel) return 0;
  if (level == kNoLevel) return 9;
  return level + 1;
}

}  // namespace

SortKeyBuild BuildSortKeyList(const Report& report) {
  SortKeyBuild build;
  const auto refuse = [&](Status status) {
    build.plan = SortPlan::Refused;
    build.status = status;
    return build;
  };
  if (const Status status = CheckKeyFields(report); status != Status::Ok) return refuse(status);

  SortKeyList& list = build.list;
  for (const SortKey& key : report.SortKeysInUse()) {
    const FieldRecord* field = report.fields.FieldByIndex(key.field);
    if (!field) continue;
    if (!IsSummary(*field)) {
      AddKey(list, field, key.ascending);
      continue;
    }
    // A summary orders the records by the group that its total belongs to.
    list.totalsAsKeys = true;
    if (field->optionWord.Has(OptionBit::NoLookAheadEvaluation)) {
      return refuse(Status::TotalCannotBeKey);
    }
    const FieldRecord* total = report.fields.TotalBehind(*field);
    // Such a total adds no key, yet totalsAsKeys stays set: when the only sort key is a total that
    // resets at no group in use, the list stays empty and the plan becomes NoKeysFromTotals.
    if (!total || !IsLevelInUse(report, total->total.resetLevel)) continue;
    // The sort key's own direction is not carried over; the group field goes in ascending.
    AddKey(list, GroupField(report, total->total.resetLevel), true);
  }

  if (list.totalsAsKeys) {
    if (list.count == 0 || !list.keys[0].field) {
      build.plan = SortPlan::NoKeysFromTotals;
      return build;
    }
    DropRepeatedKeys(list);
    // Groups must stand in the list in the order of their levels. A sort on a total of the inner
    // group alone puts only the inner field in the list; the outer one is appended at 1, the inner
    // one is then found at 0, and 0 < 1 refuses the report.
    int previous = -1;
    for (int level = 0; level < std::ssize(report.GroupsInUse()); ++level) {
      const FieldRecord* field = GroupField(report, level);
      if (!field) continue;
      const int position = PositionOf(list, field);
      if (position >= 0) {
        if (position < previous) return refuse(Status::GroupOrderConflict);
        previous = position;
        continue;
      }
      if (IsSummary(*field) && field->IsLookAhead()) return refuse(Status::TotalCannotBeKey);
      AddKey(list, field, true);
      previous = list.count - 1;
    }
  }

  const bool engineSorts = std::any_of(
      list.keys.begin(), list.keys.begin() + list.count, [](const EffectiveSortKey& key) {
        return key.field->IsCalculated() && !key.field->optionWord.Has(OptionBit::FromDataSource) &&
               key.field->sqlText.empty();
      });
  build.plan = engineSorts ? SortPlan::SortedByEngine : SortPlan::ToDataSource;
  return build;
}

bool NeedsLookAheadPass(const Report& report) {
  // A refused list gives false as well, so this does not replace ValidateRunSetup, which reports
  // the refusal.
  return BuildSortKeyList(report).plan == SortPlan::SortedByEngine;
}

bool HasLookAheadFields(const Report& report) {
  return std::any_of(report.fields.begin(), report.fields.end(), [](const FieldRecord& field) {
    return !field.IsDerived() && field.IsLookAhead();
  });
}

bool LookAheadLevelConflict(const Report& report) {
  for (const FieldRecord& field : report.fields) {
    if (field.IsDerived() || !field.IsTotal() || !field.IsLookAhead()) continue;
    const Level accumulation = field.total.accumulationLevel;
    // A total fed by every record conflicts only through its source: a calculated field marked
    // MixedLevels.
    if (accumulation == kEveryRecord) {
      const FieldRecord* source = report.fields.FieldByIndex(field.sourceIndex);
      if (source && source->IsCalculated() && source->optionWord.Has(OptionBit::MixedLevels)) {
        return true;
      }
      continue;
    }
    // Resetting at group level 0 ranks 1 and accumulating at level 1 ranks 2, so 1 < 2 is a
    // conflict. Equal ranks pass.
    if (ResetRank(field.total.resetLevel) < AccumulationRank(accumulation)) return true;
  }
  return false;
}

Status GroupLevelCheck(const Report& report) {
  for (const FieldRecord& field : report.fields) {
    if (field.IsDerived() || !field.IsTotal() || !field.IsLookAhead()) continue;
    for (const Level level : {field.total.accumulationLevel, field.total.resetLevel}) {
      if (!IsGroupLevel(level)) continue;
      if (!IsLevelInUse(report, level)) return Status::UnusedGroupLevel;
      const FieldRecord* group = GroupField(report, level);
      if (group && group->IsLookAhead()) return Status::LookAheadGroupField;
    }
  }
  return Status::Ok;
}

Status ValidateRunSetupWith(const Report& report, std::string_view criteria) {
  if (HasLookAheadFields(report) && CriteriaUseSummaryField(report, criteria)) {
    return Status::SelectionUsesRunningTotal;
  }
  if (CriteriaUseOtherLevelTotal(report, criteria)) return Status::SelectionUsesOtherLevel;
  if (LookAheadLevelConflict(report)) return Status::LookAheadLevelConflict;
  // The plan tells a refusal here; NoKeysFromTotals goes on to the next check.
  if (const SortKeyBuild build = BuildSortKeyList(report); build.plan == SortPlan::Refused) {
    return build.status;
  }
  return GroupLevelCheck(report);
}

Status ValidateRunSetup(const Report& report) {
  return ValidateRunSetupWith(report, report.criteria);
}

void ValidateRunSetupOrFail(const Report& report, const gui::Window* owner) {
  if (const Status status = ValidateRunSetup(report); status != Status::Ok) {
    throw EndWithFailure(StatusCodeText(status), Severity::Warning, owner);
  }
}

bool IsPendingSummaryField(const Report& report, int index) {
  const FieldRecord* field = report.fields.FieldByIndex(index);
  return field && HasLookAheadFields(report) && IsSummary(*field) && !field->IsLookAhead();
}

}  // namespace zdk
