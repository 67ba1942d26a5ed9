/*
 * Works out, before any page prints, the totals that a report shows ahead of the records they add
 * up. Groups are tied to sort levels first, then each such total to the level record that
 * completes it, and only then is the level file reused or written by a pass over all records.
 * Level record 0 stands for the report and record n for the nth sort key. The pass uses up the
 * record source, so it is rewound afterwards for the output.
 */
#include "engine/run/run_data.h"

#include "data/criteria/criteria_fields.h"
#include "data/records/value_buffers.h"
#include "engine/format/value_buffers.h"
#include "engine/totals/totals.h"

namespace zdk {
namespace {

bool HasLookAheadTotals(const Report& report) {
  for (const FieldRecord& field : report.fields)
    if (field.IsTotal() && field.IsLookAhead() && field.IsNeeded()) return true;
  return false;
}

// Each group level goes with the sort level of its field; those that have one must come in the
// order of their levels.
Status MapGroupLevels(const Report& report, LookAheadLevels& levels) {
  // A group whose field is no sort key keeps this mark, and CaptureTotal refuses a total that
  // resets on it.
  levels.levelMap.fill(kNoLevelRecord);
  const auto keys = report.SortKeysInUse();
  const auto groups = report.GroupsInUse();
  for (std::size_t key = 0; key < keys.size(); ++key) {
    LevelRecord& record = levels.records[key + 1];
    record.keyField = report.fields.FieldByIndex(keys[key].field);
    record.keyAscending = keys[key].ascending;
  }
  int before = 0;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    for (std::size_t key = 0; key < keys.size(); ++key) {
      if (keys[key].field != groups[group].field) continue;
      const int record = static_cast<int>(key) + 1;
      // With sort keys A, B, C, groups A and C map to records 1 and 3, while C before A gives 3
      // and then 1, a conflict. Two groups on the same field conflict too, as the second record is
      // not greater than the first.
      if (record <= before) return Status::GroupOrderConflict;
      levels.levelMap[group] = before = record;
      break;
    }
  }
  return Status::Ok;
}

// Which level record completes the total: the report's, or that of its group.
Status CaptureTotal(Report& report, LookAheadLevels& levels, FieldRecord& total) {
  const auto groups = report.GroupsInUse();
  auto groupInUse = [&](Level level) { return IsGroupLevel(level) && level < groups.size(); };
  const Level accumulation = total.total.accumulationLevel;
  const Level reset = total.total.resetLevel;
  if (IsGroupLevel(accumulation) && !groupInUse(accumulation)) return Status::UnusedGroupLevel;
  int record = 0;
  // Only the reset level needs a level record, because the total is complete when that level ends;
  // the accumulation level just has to be a group in use.
  if (reset != kReportLevel) {
    if (!groupInUse(reset) || levels.levelMap[reset] == kNoLevelRecord)
      return Status::UnusedGroupLevel;
    record = levels.levelMap[reset];
  }
  for (const Level level : {reset, accumulation}) {
    if (!groupInUse(level)) continue;
    const FieldRecord* group = report.fields.FieldByIndex(groups[level].field);
    // The pass finds its breaks from the group fields while it is still computing the values
    // ahead, so a group cannot depend on such a value.
    if (group && group->IsLookAhead()) return Status::LookAheadGroupField;
  }
  LevelRecord& level = levels.records[record];
  if (record > 0) {
    level.groupField = report.fields.FieldByIndex(groups[reset].field);
    level.groupAscending = level.keyAscending;
    if (level.groupField) level.groupField->typeWord.Set(TypeBit::Needed);
  }
  level.captured.push_back({&total});
  total.optionWord.Set(OptionBit::Captured);
  total.previousWanted = 1;
  return Status::Ok;
}

// Reads every record once, finding the groups and adding up the totals, and writes the finished
// totals of every group to the level file.
Status WriteLevelFile(Report& report, RecordEngine& records, LookAheadLevels& levels,
                      const StopCallback& stop) {
  Status status = levels.CreateLevelFile();
  if (status != Status::Ok) return status;
  GroupBreaks breaks;
  breaks.CountLevels(report);
  breaks.SetAll(false);
  ResetAllTotals(report);
  records.state.passMode = PassMode::LookAhead;
  records.state.recordCallback = [&](FieldRecord* field, RecordEvent event) {
    if (event == RecordEvent::NewRecord) {
      // Breaks are detected first because the reset goes by them; the copy in `levels` lets the
      // write after this record see the same breaks.
      breaks.Detect(report, &levels.levelMap);
      levels.groupBroke = breaks.broke;
      ResetGroupTotals(report, breaks, TotalPass::Straight);
    } else if (event == RecordEvent::TotalReady && field) {
      AccumulateTotal(report, *field, breaks, TotalPass::Straight);
    }
    return Status::Ok;
  };
  while ((status = records.NextRunRecord(stop)) == Status::Ok) {
    status = levels.WriteLevelRecords(false);
    if (status != Status::Ok) return status;
    levels.ClearGroupMarks();
    // Breaks hold for one record only; left set, they would count again at the next.
    breaks.ClearBreaks();
  }
  records.state.recordCallback = {};
  // End of data is the one normal way out of the loop; a failed read goes back to the caller
  // before any closing totals are written.
  if (status != Status::EndOfData) return status;
  // No record follows to break the last groups, so all are broken by hand and finished from the
  // innermost outwards: three levels go 2, 1, 0, then page and report.
  breaks.SetAll(true);
  levels.groupBroke = breaks.broke;
  for (int level = breaks.levelCount - 1; level >= 0; --level) {
    status = levels.UpdateLevelFields(static_cast<Level>(level));
    if (status != Status::Ok) return status;
  }
  for (const Level level : {kPageLevel, kReportLevel}) {
    status = levels.UpdateLevelFields(level);
    if (status != Status::Ok) return status;
  }
  status = levels.WriteLevelRecords(true);
  if (status != Status::Ok) return status;
  return levels.FinishWriting();
}

}  // namespace

// On success `mustQuery` tells the caller whether the records have to be queried again before the
// output; it stays false when no pass was made.
Status PrepareRunData(Report& report, RecordEngine& records, LookAheadLevels& levels,
                      bool& mustQuery, const StopCallback& stop) {
  mustQuery = false;
  records.state.lookAheadSelection = false;
  if (!HasLookAheadTotals(report)) return Status::Ok;
  // A selection on values computed ahead is made in the output pass, group by group, once the
  // level file has given each group its values; the pre-pass lets every record through.
  records.state.lookAheadSelection = report.selectionField
                                         ? report.selectionUsesLookAhead
                                         : CriteriaUseLookAheadField(report, report.criteria);
  // CaptureTotal appends to these records, so totals left from an earlier preparation would be
  // held twice.
  levels.records = {};
  Status status = MapGroupLevels(report, levels);
  if (status != Status::Ok) return status;

  bool rebuild = report.rebuildLevelFile || !levels.HasLevelFile();
  for (FieldRecord& field : report.fields) {
    const bool wasCaptured = field.optionWord.Has(OptionBit::Captured);
    field.optionWord.Clear(OptionBit::Captured);
    if (field.IsTotal() && field.IsLookAhead() && field.IsNeeded()) {
      status = CaptureTotal(report, levels, field);
      if (status != Status::Ok) return status;
    }
    // An existing level file fits only the set of totals it was written for: one total newly
    // captured, or one no longer needed, forces a new file.
    if (wasCaptured != field.optionWord.Has(OptionBit::Captured)) rebuild = true;
  }
  // The engine keeps this pointer for the output pass, so `levels` must live as long as the
  // records are read.
  records.levels = &levels;
  AllocFieldValueBuffers(report);
  levels.MeasureEntries();

  if (!rebuild) return levels.Rewind() ? Status::Ok : Status::CannotOpenLevelFile;
  status = WriteLevelFile(report, records, levels, stop);
  if (status != Status::Ok) return status;
  records.CloseRecordFiles(false);
  if (!records.RewindRecordSource(true)) return Status::CannotOpenLevelFile;
  mustQuery = !report.SortKeysInUse().empty();
  return Status::Ok;
}

}  // namespace zdk
