// Whether a report's sort keys, groups, totals and selection fit together, and the sort keys that
// the records are read in. A total that is known only once every record has been read can decide
// the order or the selection only when a look-ahead pass computes it first.

#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/status.h"
#include "model/report.h"

namespace zdk {

struct EffectiveSortKey {
  const FieldRecord* field = nullptr;
  bool ascending = true;
};

// At most one key for each sort entry and each group level.
struct SortKeyList {
  std::array<EffectiveSortKey, kMaxSortKeys> keys{};
  int count = 0;
  bool totalsAsKeys = false;  // a total, or a field taken after totals, is a sort key
};

enum class SortPlan {
  ToDataSource,      // every key can go into the statement
  SortedByEngine,    // a key is a formula the source cannot compute: a look-ahead pass sorts
  Refused,           // the status says why
  NoKeysFromTotals,  // the totals that were keys named no group in use
};

struct SortKeyBuild {
  SortPlan plan = SortPlan::ToDataSource;
  Status status = Status::Ok;
  SortKeyList list;
};

SortKeyBuild BuildSortKeyList(const Report& report);

bool NeedsLookAheadPass(const Report& report);
bool HasLookAheadFields(const Report& report);

// A look-ahead total that accumulates at a deeper level than it resets at.
bool LookAheadLevelConflict(const Report& report);

// Ok, UnusedGroupLevel or LookAheadGroupField.
Status GroupLevelCheck(const Report& report);

// Ok, or the first check that fails, for the report's own selection or for `criteria`.
Status ValidateRunSetup(const Report& report);
Status ValidateRunSetupWith(const Report& report, std::string_view criteria);

// The same, a failure ending the run as a warning with its text, in a box owned by `owner`.
void ValidateRunSetupOrFail(const Report& report, const gui::Window* owner);

// A total, or a field taken after totals, that a report with look-ahead fields does not compute
// ahead. False for kNoField.
bool IsPendingSummaryField(const Report& report, int field);

}  // namespace zdk
