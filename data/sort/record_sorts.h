// The two sorts that the record engine runs itself: the selected records of the query by fields
// that the data source cannot order, and the groups of the level file by totals computed ahead.

#pragma once

#include <functional>
#include <span>

#include "data/records/level_file.h"
#include "data/records/record_engine.h"
#include "data/sort/external_sort.h"

namespace zdk {

struct RecordSortSetup {
  std::vector<SortKeyField> keys;
  std::size_t poolSize = 60000;
  SortProgress* progress = nullptr;
  StopCallback stop;  // consulted after each record read
};

// Reads the selected records and leaves their numbers, in sorted order, as the run's file of
// record numbers, which the output pass replays. Ok, or the sort's failure; without success the
// run has no file of record numbers.
Status SortSelectedRecords(RecordEngine& engine, const Collation& collation,
                           const RecordSortSetup& setup);

// The keys by which the engine itself orders the selected records: the report's effective sort
// keys, when one of them has no form that the data source can order by. Empty otherwise.
std::vector<SortKeyField> EngineSortKeys(const Report& report);

// Orders the innermost groups of the level file by their keys and leaves, for each group in that
// order, the level-file offsets of the entries that the group starts: from the first level whose
// entry differs from the previous group's, to the innermost. Ok, or SortFailed.
Status RunLookAheadSort(RecordEngine& engine, LookAheadLevels& levels, const Collation& collation,
                        std::size_t poolSize, SortProgress* progress = nullptr);

// Prepares the run data, and sorts the groups of the level file when a sort key or a group is a
// total computed ahead. Once that has worked, the level file need not be built again.
Status PrepareAndSortRun(RecordEngine& engine, LookAheadLevels& levels,
                         const std::function<Status()>& prepareRunData, const Collation& collation,
                         std::size_t poolSize, SortProgress* progress = nullptr);

}  // namespace zdk
