#include <gtest/gtest.h>

#include "data/sort/record_sorts.h"
#include "tests/data/record_fixture.h"
#include "zdk/bytes.h"

namespace zdk::test {
namespace {

// Orders by region, grouped by region, with the region's sum and the grand sum computed ahead.
// The fixture plays the run loop: it finds the group breaks and accumulates the totals.
struct LookAheadFixture : RecordFixture {
  FieldRecord& region = Column("REGION", ValueType::Text);
  FieldRecord& amount = Column("AMOUNT");
  FieldRecord& regionSum = Total("REGIONSUM", amount, 0);
  FieldRecord& grandSum = Total("GRANDSUM", amount, kReportLevel);
  LookAheadLevels levels{engine};

  LookAheadFixture() {
    rows.rows = {{"east", 1.0}, {"east", 2.0}, {"north", 50.0},
                 {"west", 3.0}, {"west", 4.0}, {"west", 10.0}};
    report.groups[0].field = region.index;
    for (FieldRecord* total : {&regionSum, &grandSum}) total->stateByte.Set(StateBit::LookAhead);
    levels.records[0].captured = {{&grandSum}};
    levels.records[1].captured = {{&regionSum}};
    levels.levelMap[0] = 1;
    engine.levels = &levels;
    engine.state.recordCallback = [this](FieldRecord* field, RecordEvent event) {
      return OnRecord(field, event);
    };
  }

  Status OnRecord(FieldRecord* field, RecordEvent event) {
    const bool prePass = engine.state.passMode == PassMode::LookAhead;
    if (event == RecordEvent::NewRecord) {
      const bool broke = engine.state.recordsSelected > 0 &&
                         region.current.value.text != region.PreviousValue().text;
      levels.groupBroke[0] = broke;
      if (broke && prePass) regionSum.current.value.number = 0;
      return prePass || engine.IsLookAheadOutput() ? Status::Ok : levels.FinishLookAheadLevels();
    }
    if (event == RecordEvent::TotalReady && prePass) {
      FieldValue& value = field->current.value;
      value.number = NumberOr0(value.number) + amount.current.value.number;
    }
    return Status::Ok;
  }

  void PrePass() {
    engine.state.passMode = PassMode::LookAhead;
    Start();
    levels.MeasureEntries();
    ASSERT_EQ(levels.deepest, 1);
    ASSERT_EQ(levels.CreateLevelFile(), Status::Ok);
    WriteLevelFileInOnePass(engine, levels);
  }

  // Each record of the output pass as its number, region sum and grand sum.
  std::vector<std::array<double, 3>> OutputPass() {
    engine.CloseRecordFiles(false);
    engine.state.passMode = PassMode::Output;
    EXPECT_EQ(engine.OpenRecordFiles(), Status::Ok);
    EXPECT_TRUE(engine.RewindRecordSource(true));
    std::vector<std::array<double, 3>> seen;
    const Status end = RunPass([&] {
      levels.ClearGroupMarks();
      seen.push_back({static_cast<double>(engine.CurrentRecordNumber()),
                      regionSum.current.value.number, grandSum.current.value.number});
    });
    EXPECT_EQ(end, Status::EndOfData);
    return seen;
  }
};

TEST(LookAheadLevels, OutputPassKnowsEachGroupsTotalsAtItsFirstRecord) {
  LookAheadFixture fixture;
  fixture.PrePass();
  const std::vector<std::array<double, 3>> expected = {{1, 3, 70},  {2, 3, 70},  {3, 50, 70},
                                                       {4, 17, 70}, {5, 17, 70}, {6, 17, 70}};
  EXPECT_EQ(fixture.OutputPass(), expected);
}

TEST(LookAheadLevels, LookAheadSortOrdersTheGroupsByTheirKeys) {
  struct Case {
    const char* what;
    bool bySum;
    bool byRegion;
    // Three groups, each starting both levels only the first time; 0 for no file of groups.
    std::int64_t groupOrderBytes;
    std::vector<double> records;
  };
  const std::vector<Case> cases = {
      {"region sum, descending", true, false, 4 * 4, {3, 4, 5, 6, 1, 2}},
      {"region, descending", false, true, 4 * 4, {4, 5, 6, 3, 1, 2}},
      {"no key: the groups in the order of the file", false, false, 0, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& test : cases) {
    LookAheadFixture fixture;
    if (test.bySum || test.byRegion) {
      fixture.levels.records[1].keyField = test.bySum ? &fixture.regionSum : &fixture.region;
      fixture.levels.records[1].keyAscending = false;
      fixture.engine.state.lookAheadSort = true;
    } else {
      fixture.engine.state.lookAheadSelection = true;
    }
    fixture.PrePass();
    ASSERT_EQ(
        RunLookAheadSort(fixture.engine, fixture.levels, fixture.report.settings.collation, 60000),
        Status::Ok);
    const os::File& groupOrder = fixture.engine.workFiles.groupOrder;
    EXPECT_EQ(groupOrder ? groupOrder.Size() : 0, test.groupOrderBytes) << test.what;
    std::vector<double> records;
    std::map<double, double> sums;
    for (const auto& [record, regionSum, grandSum] : fixture.OutputPass()) {
      records.push_back(record);
      sums[record] = regionSum;
      EXPECT_EQ(grandSum, 70) << test.what;
    }
    EXPECT_EQ(records, test.records) << test.what;
    EXPECT_EQ(sums, (std::map<double, double>{{1, 3}, {2, 3}, {3, 50}, {4, 17}, {5, 17}, {6, 17}}))
        << test.what;
  }
}

TEST(LookAheadLevels, EntriesHoldFixedValuesAboveAndCountedTextsAtTheDeepestLevel) {
  LookAheadFixture fixture;
  fixture.levels.records[1].keyField = &fixture.region;
  fixture.levels.records[0].keyField = &fixture.region;
  fixture.engine.state.lookAheadSort = true;
  fixture.PrePass();

  std::string bytes(static_cast<std::size_t>(fixture.levels.File().Size()), '\0');
  ASSERT_TRUE(fixture.levels.File().ReadAt(0, bytes));
  ByteReader in(bytes);
  // The report's entry, reserved first and filled at the end: the key in the whole width of the
  // column (10 characters and the zero), then the grand sum.
  EXPECT_EQ(in.U8(), 0);
  EXPECT_EQ(in.Bytes(11), std::string("west\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(in.U8(), 0);
  EXPECT_EQ(in.F64(), 70);
  EXPECT_EQ(in.U8(), 0);
  // The first group: its key with its length, the sum, and the range of its records.
  EXPECT_EQ(in.U8(), 1);
  EXPECT_EQ(in.U16(), 5);
  EXPECT_EQ(in.Bytes(5), std::string("east\0", 5));
  EXPECT_EQ(in.U8(), 0);
  EXPECT_EQ(in.F64(), 3);
  EXPECT_EQ(in.U8(), 0);
  EXPECT_EQ(in.U32(), 0u);
  EXPECT_EQ(in.U32(), 2u);
  // The next groups: one record from the third, and the last up to the end.
  EXPECT_EQ(in.U8(), 1);
  EXPECT_EQ(in.U16(), 6);
  in.Skip(6 + 1 + 8 + 1);
  EXPECT_EQ(in.U32(), 2u);
  EXPECT_EQ(in.U32(), 1u);
  EXPECT_EQ(in.U8(), 1);
  in.Skip(2 + 5 + 1 + 8 + 1);
  EXPECT_EQ(in.U32(), 3u);
  EXPECT_EQ(in.U32(), 3u);
  EXPECT_TRUE(in.AtEnd());
}

TEST(LookAheadLevels, FirstRecordWritesNothingAndDeeperLevelsThanCapturedAreIgnored) {
  LookAheadFixture fixture;
  fixture.engine.state.passMode = PassMode::LookAhead;
  fixture.Start();
  fixture.levels.MeasureEntries();
  ASSERT_EQ(fixture.levels.CreateLevelFile(), Status::Ok);
  const std::int64_t reserved = fixture.levels.Position();
  EXPECT_EQ(reserved, 1 + 8 + 1);
  EXPECT_EQ(fixture.levels.FirstChangedLevelRecord(), kNoLevelRecord);
  // A break of a level that no record captures writes nothing.
  fixture.report.groups[1].field = fixture.amount.index;
  fixture.levels.levelMap[1] = 5;
  fixture.levels.groupBroke[1] = true;
  EXPECT_EQ(fixture.levels.WriteLevelRecords(false), Status::Ok);
  EXPECT_EQ(fixture.levels.Position(), reserved);
}

}  // namespace
}  // namespace zdk::test
