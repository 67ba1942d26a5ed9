/*
 * Runs the external sort twice over different input: once over the selected records, to leave
 * their record numbers in order, and once over the groups of the level file, to leave their entry
 * offsets in order. Each sort has a pass object that reads the input through the engine or the
 * level file, fills the header slots and writes just those slots, so the keys serve the ordering
 * and do not reach the output. The finished file is handed to the engine's workFiles only after an
 * Ok; both functions empty that place beforehand, so a failed sort cannot leave an older file
 * there.
 */
#include "data/sort/record_sorts.h"

#include "base/messages.h"
#include "data/records/run_setup.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr char kGroupOrderPrefix[] = "GF#";

class SelectedRecordsPass final : public SortPass {
 public:
  SelectedRecordsPass(RecordEngine& engine, const StopCallback& stop)
      : engine_(engine), stop_(stop) {}

  bool Start() override {
    // The position is raised before use, so the first record stepped with the callback gets 1.
    sortPosition_ = 0;
    engine_.ClearRecordCounters();
    return true;
  }
  void Finish() override {}

  Status Read() override {
    // Starting as NotSelected gets the loop going; after that it steps past unselected records,
    // and any other status, failures included, goes to the sort.
    Status result = Status::NotSelected;
    while (result == Status::NotSelected) {
      // Each step is told the outcome of the one before, also across calls, which is why previous_
      // is a member. rowsPending is asked again for every step, and the position counts only the
      // steps made with the callback.
      result = engine_.state.rowsPending
                   ? engine_.StepNextRecord(stop_, previous_)
                   : engine_.StepRecordWithCallback(stop_, ++sortPosition_, previous_);
      previous_ = result;
    }
    return result;
  }

  void FillSlots(std::span<std::uint32_t> slots) override {
    slots[0] = engine_.CurrentRecordNumber();
  }

  bool Write(os::BufferedWriter& output, std::string_view record) override {
    return output.Write(BytesOf(SortRecordSlot(record, 0)));
  }

 private:
  RecordEngine& engine_;
  const StopCallback& stop_;
  std::uint32_t sortPosition_ = 0;
  Status previous_ = Status::Ok;
};

// The sortedOffset of the levels serves two phases. While reading it holds the offset of the
// latest entry of each level; while writing it holds the offset last written for that level.
// Reading must therefore be finished before the first Write.
class LevelGroupsPass final : public SortPass {
 public:
  LevelGroupsPass(RecordEngine& engine, LookAheadLevels& levels)
      : engine_(engine), levels_(levels) {}

  bool Start() override {
    for (LevelRecord& record : levels_.records) record.sortedOffset = 0;
    return levels_.Rewind();
  }
  void Finish() override {}

  // Reads entries until one of the deepest level completes a group. With deepest 2, a group may
  // bring entries of levels 1 and 2 only; level 0 then keeps the offset of an earlier group, to
  // which this one also belongs.
  Status Read() override {
    bool insideGroup = false;
    for (;;) {
      // Taken before the read, which moves the position past the entry.
      const std::int64_t offset = levels_.Position();
      int level = 0;
      const int answer = levels_.ReadLevelEntry(LookAheadLevels::kAnyLevel, true, &level);
      if (answer == 1) {
        // The file may end only between groups; an end after an outer entry without its innermost
        // one is a failure.
        if (insideGroup) return Status::CannotReadLevelFile;
        // The first group of the output writes the offsets of every level.
        for (LevelRecord& record : levels_.records) record.sortedOffset = -1;
        return Status::EndOfData;
      }
      if (answer != 0 && answer != 3) return Status::CannotReadLevelFile;
      levels_.records[level].sortedOffset = offset;
      insideGroup = true;
      if (level != levels_.deepest) continue;
      // Answer 3 at the deepest level means that a record range follows, which must be passed over
      // for the next read to meet an entry.
      if (answer == 3 && !levels_.SkipRecordRange()) return Status::CannotReadLevelFile;
      // The sort keys are taken from the current field values, so the calculated ones must be
      // brought up to this group before Ok is returned.
      engine_.EvaluateAllNeededCalcFields();
      return Status::Ok;
    }
  }

  void FillSlots(std::span<std::uint32_t> slots) override {
    for (int level = 0; level <= levels_.deepest; ++level) {
      slots[level] = static_cast<std::uint32_t>(levels_.records[level].sortedOffset);
    }
  }

  // Writes the offsets from the first level that differs from the record written before. After
  // offsets 0, 40, 80, a record with 0, 40, 120 writes only 120, and one with 0, 200, 240 writes
  // 200 and 240. At the start the remembered offsets are -1, which no widened unsigned slot
  // equals.
  bool Write(os::BufferedWriter& output, std::string_view record) override {
    int first = 0;
    // The search stops at the deepest level at the latest, so that level is considered for every
    // record. Levels without an entry length count as equal here and are left out below.
    while (first < levels_.deepest && (levels_.records[first].entryLength == 0 ||
                                       static_cast<std::int64_t>(SortRecordSlot(record, first)) ==
                                           levels_.records[first].sortedOffset)) {
      ++first;
    }
    for (int level = first; level <= levels_.deepest; ++level) {
      if (levels_.records[level].entryLength == 0) continue;
      const std::uint32_t offset = SortRecordSlot(record, level);
      if (!output.Write(BytesOf(offset))) return false;
      levels_.records[level].sortedOffset = offset;
    }
    return true;
  }

 private:
  RecordEngine& engine_;
  LookAheadLevels& levels_;
};

}  // namespace

Status SortSelectedRecords(RecordEngine& engine, const Collation& collation,
                           const RecordSortSetup& setup) {
  engine.CloseRecordFiles(false);
  engine.workFiles.recordNumbers = {};
  SelectedRecordsPass pass(engine, setup.stop);
  ExternalSort sort(collation,
                    {.keys = setup.keys,
                     .slotCount = 1,
                     .poolSize = setup.poolSize,
                     .outputPrefix = std::string(LoadMessageText(Message::SortFilePrefix)),
                     .progress = setup.progress});
  const Status status = sort.Run(pass);
  // On any other status the output stays with the local sort object and the engine keeps its empty
  // file.
  if (status == Status::Ok) engine.workFiles.recordNumbers = sort.TakeOutput();
  return status;
}

std::vector<SortKeyField> EngineSortKeys(const Report& report) {
  const SortKeyBuild build = BuildSortKeyList(report);
  std::vector<SortKeyField> keys;
  // An empty list tells the caller that the engine has nothing to sort by.
  if (build.plan != SortPlan::SortedByEngine) return keys;
  for (int i = 0; i < build.list.count; ++i) {
    keys.push_back({build.list.keys[i].field, build.list.keys[i].ascending});
  }
  return keys;
}

Status RunLookAheadSort(RecordEngine& engine, LookAheadLevels& levels, const Collation& collation,
                        std::size_t poolSize, SortProgress* progress) {
  engine.state.recordCallback = {};
  std::vector<SortKeyField> keys;
  // Outer levels come first and so weigh more; within a level the key field goes before the group
  // field. Level 0 gives no key.
  for (int level = 1; level <= levels.deepest; ++level) {
    const LevelRecord& record = levels.records[level];
    if (record.keyField) keys.push_back({record.keyField, record.keyAscending});
    if (record.groupField && !record.groupIsNoSortKey) {
      keys.push_back({record.groupField, record.groupAscending});
    }
  }
  engine.workFiles.groupOrder = {};
  // Without keys the groups stay in file order: groupOrder remains empty and the level file is put
  // back to its start.
  if (keys.empty()) return levels.Rewind() ? Status::Ok : Status::CannotReadLevelFile;
  LevelGroupsPass pass(engine, levels);
  ExternalSort sort(collation, {.keys = std::move(keys),
                                .slotCount = levels.deepest + 1,
                                .poolSize = poolSize,
                                .outputPrefix = kGroupOrderPrefix,
                                .progress = progress});
  const Status status = sort.Run(pass);
  // Every other outcome, a cancel included, becomes SortFailed.
  if (status != Status::Ok) return Status::SortFailed;
  engine.workFiles.groupOrder = sort.TakeOutput();
  return Status::Ok;
}

Status PrepareAndSortRun(RecordEngine& engine, LookAheadLevels& levels,
                         const std::function<Status()>& prepareRunData, const Collation& collation,
                         std::size_t poolSize, SortProgress* progress) {
  // The preparation decides from the flag whether the groups are sorted, and may not clear it
  // before the sort has run.
  Status status = prepareRunData();
  if (status != Status::Ok) return status;
  if (engine.state.lookAheadSort) {
    status = RunLookAheadSort(engine, levels, collation, poolSize, progress);
    if (status != Status::Ok) return status;
  }
  // Reached only when preparation and sort have both worked; after an early return the flag keeps
  // its value.
  engine.report.rebuildLevelFile = false;
  return Status::Ok;
}

}  // namespace zdk
