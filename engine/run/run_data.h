// Before the output pass of a report whose bands show totals ahead of the records they cover: the
// level records that say at which level each such total is complete, and the level file that a
// pass over every record fills with the finished totals of every group.

#pragma once

#include "data/records/level_file.h"
#include "data/records/record_engine.h"

namespace zdk {

// Fills `levels` for the report's sort keys, groups and totals computed ahead, and writes the
// level file when it has to be built afresh; afterwards the records start again from the first.
// `mustQuery` learns whether the query has to run again before the output pass, because that pass
// must see the rows in the order of the sort keys. Ok without any total computed ahead, or:
// GroupOrderConflict, UnusedGroupLevel, LookAheadGroupField, CannotCreateLevelFile,
// CannotOpenLevelFile, or the failure of a record step. `stop` is asked after each record read.
Status PrepareRunData(Report& report, RecordEngine& records, LookAheadLevels& levels,
                      bool& mustQuery, const StopCallback& stop = {});

}  // namespace zdk
