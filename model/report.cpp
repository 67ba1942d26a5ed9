/*
 * Answers questions about a report's tables, sort keys and groups by scanning them afresh on each
 * call; the sort keys and groups end at their first entry without a field.
 */
#include "model/report.h"

#include <algorithm>

namespace zdk {

int Report::TableCount() const {
  return static_cast<int>(
      std::ranges::count_if(tables, [](const auto& slot) { return slot.has_value(); }));
}

std::span<const SortKey> Report::SortKeysInUse() const {
  return {sortKeys.begin(), std::ranges::find(sortKeys, kNoField, &SortKey::field)};
}

std::span<const GroupLevel> Report::GroupsInUse() const {
  return {groups.begin(), std::ranges::find(groups, kNoField, &GroupLevel::field)};
}

// kNoField itself gives false, as the span stops before it.
bool Report::IsSortField(int index) const {
  return std::ranges::find(SortKeysInUse(), index, &SortKey::field) != SortKeysInUse().end();
}

bool Report::IsGroupField(int index) const {
  return std::ranges::find(GroupsInUse(), index, &GroupLevel::field) != GroupsInUse().end();
}

}  // namespace zdk
