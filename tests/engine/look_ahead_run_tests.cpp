// A run whose group headers show totals of the groups they open: a pass before the output pass
// writes every group's totals to the level file, and the output pass reads them at each group's
// first record instead of adding them up.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/records/level_file.h"
#include "engine/run/pass_progress.h"
#include "engine/run/run_data.h"
#include "tests/engine/run_fixture.h"
#include "tests/shell/fatal_text.h"

namespace zdk {
namespace {

using test::Figure;
using test::Lines;

// Report of six records grouped by region, whose headers print sums that aren't complete until the
// group, or the whole run, has been read. PrePass writes those sums to the level file by driving
// the engine by hand, and RunOutput then prints the report from the same engine and file. Tests
// that call PrepareRunData instead clear the level records set up here and let it build them. The
// members depend on declaration order: the columns exist before the totals that add them up.
struct LookAheadReport : test::RunFixture {
  FieldRecord& region = Column("region", ValueType::Text);
  FieldRecord& amount = Column("amount");
  FieldRecord& regionSum = Total("region sum", amount, 0);
  FieldRecord& grandSum = Total("grand sum", amount, kReportLevel);
  FieldRecord& count = Total("count", amount, kReportLevel);  // added up as the records come
  LookAheadLevels levels{engine};

  LookAheadReport() {
    rows.rows = {{"east", 1.0}, {"east", 2.0}, {"north", 50.0},
                 {"west", 3.0}, {"west", 4.0}, {"west", 10.0}};
    report.groups[0].field = region.index;
    report.print.printDetails = true;
    regionSum.total.kind = TotalKind::Sum;
    grandSum.total.kind = TotalKind::Sum;
    count.total.kind = TotalKind::Count;
    // Only the two sums are read ahead. The count stays unmarked, so its details show a running
    // number, #1 to #6, that carries on across the groups because it resets at report level.
    for (FieldRecord* total : {&regionSum, &grandSum}) total->stateByte.Set(StateBit::LookAhead);
    // Record 0 holds the total of the whole report and record 1 that of a region group. The level
    // map below sends group level 0 to record 1 and leaves the other levels without a record.
    levels.records[0].captured = {{&grandSum}};
    levels.records[1].captured = {{&regionSum}};
    levels.levelMap.fill(kNoLevelRecord);
    levels.levelMap[0] = 1;
    engine.levels = &levels;

    bands.bands[GroupHeader(0)] = {[this](const RunState&) {
      return "Region " + region.CurrentValue().text + " of " +
             Figure(regionSum.CurrentValue().number) + " in " +
             Figure(grandSum.CurrentValue().number);
    }};
    bands.bands[Band::Detail] = {[this](const RunState&) {
      return region.CurrentValue().text + " " + Figure(amount.CurrentValue().number) + " #" +
             Figure(count.CurrentValue().number);
    }};
    // A footer prints when the next group's first record is already current, so it takes the
    // previous values: "Sum east 3" comes out while region is already "north".
    bands.bands[GroupFooter(0)] = {[this](const RunState&) {
      return "Sum " + region.PreviousValue().text + " " + Figure(regionSum.PreviousValue().number);
    }};
  }

  // The pass that writes the level file, with the group breaks found by the run's own rules.
  void PrePass() {
    engine.state.passMode = PassMode::LookAhead;
    Start();
    GroupBreaks breaks;
    breaks.CountLevels(report);
    breaks.SetAll(false);
    engine.state.recordCallback = [&](FieldRecord* field, RecordEvent event) {
      if (event == RecordEvent::NewRecord) {
        // Detect has to come first, since both the marks copied to the levels and the reset of the
        // totals depend on its breaks. Without the reset, north would show 53 instead of 50.
        breaks.Detect(report, &levels.levelMap);
        levels.groupBroke = breaks.broke;
        ResetGroupTotals(report, breaks, TotalPass::Straight);
      } else if (event == RecordEvent::TotalReady) {
        AccumulateTotal(report, *field, breaks, TotalPass::Straight);
      }
      return Status::Ok;
    };
    levels.MeasureEntries();
    ASSERT_EQ(levels.CreateLevelFile(), Status::Ok);
    Status result;
    while ((result = engine.NextRunRecord({})) == Status::Ok) {
      // The marks of this record's breaks must last until its level records are written. They are
      // cleared afterwards so that the next record starts with none.
      ASSERT_EQ(levels.WriteLevelRecords(false), Status::Ok);
      levels.ClearGroupMarks();
      breaks.ClearBreaks();
    }
    // The loop ends on any status but Ok, so this tells the normal end of the data from a failure.
    ASSERT_EQ(result, Status::EndOfData);
    // No later record breaks the last group, so its totals are captured here: 3 + 4 + 10 = 17 for
    // west and 3 + 50 + 17 = 70 for the report.
    for (const Level level : {Level{0}, kPageLevel, kReportLevel})
      ASSERT_EQ(levels.UpdateLevelFields(level), Status::Ok);
    ASSERT_EQ(levels.WriteLevelRecords(true), Status::Ok);
    ASSERT_EQ(levels.FinishWriting(), Status::Ok);
    engine.CloseRecordFiles(false);
    // The output pass reads the same records again from the first one.
    ASSERT_TRUE(engine.RewindRecordSource(true));
  }
};

void RunOutput(LookAheadReport& run) {
  run.file = os::File::Create(run.path);
  run.driver.context.TextFile().outputFile = &run.file;
  ASSERT_EQ(run.driver.Open({.pageHeight = 200}, "", "", run.path), kDeviceOpen);
  OutputRun output(run.report, run.engine, run.driver, run.bands, run.device, run.observer, {});
  output.RunReportOutput();
  ASSERT_TRUE(run.driver.Reset(0));
  // The file is closed here because the tests read it back by its path as soon as this returns.
  ASSERT_TRUE(run.file.Close());
}

// The first header already shows 70, although only an east record has been read by then, so the
// figure can't come from adding up during output.
const std::string kGroupsWithTheirSums =
    Lines({"Region east of 3 in 70", "east 1 #1", "east 2 #2", "Sum east 3",
           "Region north of 50 in 70", "north 50 #3", "Sum north 50", "Region west of 17 in 70",
           "west 3 #4", "west 4 #5", "west 10 #6", "Sum west 17"});

TEST(LookAheadRun, GroupHeadersShowTheTotalsOfTheGroupsTheyOpen) {
  LookAheadReport run;
  run.PrePass();
  RunOutput(run);
  EXPECT_EQ(os::ReadWholeFile(run.path), kGroupsWithTheirSums);
}

TEST(LookAheadRun, PreparingTheRunWritesTheLevelFileFromTheReport) {
  LookAheadReport run;
  run.levels.records = {};
  // A group needs a sort key on its field; without this line preparing returns UnusedGroupLevel.
  run.report.sortKeys[0].field = run.region.index;
  run.engine.state.passMode = PassMode::Straight;
  run.Start();
  bool mustQuery = false;
  ASSERT_EQ(PrepareRunData(run.report, run.engine, run.levels, mustQuery), Status::Ok);
  EXPECT_TRUE(mustQuery) << "the rows must come again in the order of the sort keys";
  EXPECT_EQ(run.levels.deepest, 1);
  // The rows already stand in region order, so the output can follow without a new query.
  RunOutput(run);
  EXPECT_EQ(os::ReadWholeFile(run.path), kGroupsWithTheirSums);
}

TEST(LookAheadRun, PreparingRefusesLevelsThatDoNotFit) {
  struct Case {
    const char* what;
    std::function<void(LookAheadReport&)> arrange;
    Status expected;
  };
  const std::vector<Case> cases = {
      {"a group without a sort key", [](LookAheadReport&) {}, Status::UnusedGroupLevel},
      {"a total of an unused group level",
       [](LookAheadReport& run) {
         run.report.sortKeys[0].field = run.region.index;
         // Only group 0 is set up, so level 1 names a group that doesn't exist.
         run.regionSum.total.resetLevel = 1;
       },
       Status::UnusedGroupLevel},
      {"groups in another order than their sort keys",
       [](LookAheadReport& run) {
         // Both group fields have a sort key, but the keys run amount, region while the groups run
         // region, amount.
         run.report.sortKeys[0].field = run.amount.index;
         run.report.sortKeys[1].field = run.region.index;
         run.report.groups[1].field = run.amount.index;
       },
       Status::GroupOrderConflict},
      {"a group field computed ahead",
       [](LookAheadReport& run) {
         run.report.sortKeys[0].field = run.region.index;
         run.region.stateByte.Set(StateBit::LookAhead);
       },
       Status::LookAheadGroupField},
  };
  for (const Case& test : cases) {
    // Each case starts from a fresh report, so no arrangement carries over to the next.
    LookAheadReport run;
    run.levels.records = {};
    test.arrange(run);
    run.Start();
    bool mustQuery = false;
    EXPECT_EQ(PrepareRunData(run.report, run.engine, run.levels, mustQuery), test.expected)
        << test.what;
  }
}

// Keeps what the counters dialog would show; a pump of the events may press its Cancel.
class CountersShown final : public CounterDisplay {
 public:
  void ShowCounters(const CounterTexts& texts) override { last = texts; }
  void HideCounters() override { hidden = true; }
  void PumpOneEvent() override {
    // Pumps count from 1, so the default cancelAtPump of 0 never matches, and a set value requests
    // the cancel just once.
    if (++pumps == cancelAtPump && counters) counters->RequestCancel();
  }

  CounterTexts last;
  bool hidden = false;
  int pumps = 0;
  int cancelAtPump = 0;
  RunCounters* counters = nullptr;
};

// The pass that adds up the totals ahead, over 25 records, with the job's progress shown.
struct WatchedPass {
  LookAheadReport run;
  RunCounters counters{WatchedJob()};
  CountersShown shown;
  // Built from the counters and the engine, so it's declared after both.
  PassProgress progress{counters, run.engine};

  static Job WatchedJob() {
    Job job;
    job.showProgress = true;
    return job;
  }
  WatchedPass() {
    run.rows.rows.clear();
    // Rows 0 to 11 are east and 12 to 24 west: 12 and 13 records.
    for (int row = 0; row < 25; ++row) run.rows.rows.push_back({row < 12 ? "east" : "west", 1.0});
    run.levels.records = {};
    run.report.sortKeys[0].field = run.region.index;
    run.engine.state.passMode = PassMode::Straight;
    counters.display = &shown;
    shown.counters = &counters;
  }
  Status Prepare() {
    run.Start();
    progress.BeginPass(PassKind::Totalling);
    bool mustQuery = false;
    return PrepareRunData(run.report, run.engine, run.levels, mustQuery, progress.Stop());
  }
};

TEST(LookAheadRun, ThePassAheadShowsItsCountsEveryTenRecords) {
  WatchedPass pass;
  ASSERT_EQ(pass.Prepare(), Status::Ok);
  EXPECT_EQ(pass.shown.last.caption, Message::CaptionTotalling);
  // With 25 records the display changes at 10 and 20; the last five don't reach another step, so
  // 20 remains.
  EXPECT_EQ(pass.shown.last.values[0], "20");
  // The counts move together when the 20th record has been read, before it is selected.
  EXPECT_EQ(pass.shown.last.values[1], "19");
  EXPECT_GT(pass.shown.pumps, 0);
  pass.progress.EndPasses();
  EXPECT_TRUE(pass.shown.hidden);
}

TEST(LookAheadRun, CancelInTheCountersDialogEndsThePassAhead) {
  WatchedPass pass;
  // The 30th pump has to come before the 25 records are read, which the check on recordsRead below
  // confirms.
  pass.shown.cancelAtPump = 30;
  const ResultLetter before = MessageChannel::Current().resultLetter;
  // The cancel surfaces as a fatal message, not as a returned status, so the result of Prepare is
  // dropped.
  EXPECT_EQ(test::FatalText([&] { (void)pass.Prepare(); }), "The report was cancelled.");
  EXPECT_EQ(MessageChannel::Current().resultLetter, ResultLetter::Cancelled);
  EXPECT_LT(pass.run.engine.state.recordsRead, 25u);
  // The message channel outlives this test, so its result letter is put back for the tests that
  // follow.
  MessageChannel::Current().resultLetter = before;
}

}  // namespace
}  // namespace zdk
