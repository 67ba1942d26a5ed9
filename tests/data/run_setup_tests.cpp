/*
 * Checks how a report's sort keys, groups, totals and selection are judged before the run, and
 * which plan, status or failure comes out. A fixture owns one report with three columns, and its
 * helpers change that report in place, so later steps of a test see what earlier ones left. A test
 * arranges the report, hands it to the functions under test and compares the answer. The table of
 * refused setups builds its own report for each case, because groups and totals left by one case
 * would change the verdict on the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/criteria/criteria_fields.h"
#include "data/records/run_setup.h"
#include "tests/data/criteria_fixture.h"
#include "tests/shell/failure_recorder.h"
#include "tests/shell/fatal_text.h"

namespace zdk::testing {
namespace {

using Op = SelectionOperator;

// A report of sales by region and city.
struct SalesReport {
  SalesReport() {
    region = builder.Column("REGION", kMasterSlot, ValueType::Text).index;
    city = builder.Column("CITY", kMasterSlot, ValueType::Text).index;
    amount = builder.Column("AMOUNT").index;
  }

  // Tests keep these references while they create further fields, so they rely on the field store
  // not moving its records.
  FieldRecord& Field(int index) { return builder.report.fields[index]; }
  // Clears the old keys first, so a shorter list leaves no entry of a longer one behind. The bool
  // of each pair is true for ascending.
  void SortBy(std::initializer_list<std::pair<int, bool>> keys) {
    builder.report.sortKeys = {};
    int entry = 0;
    for (const auto& [field, ascending] : keys)
      builder.report.sortKeys[entry++] = {field, ascending};
  }
  // The position in the list is the group level: {region, city} puts region at level 0 and city at
  // level 1. Deeper levels set by an earlier call stay as they were.
  void GroupBy(std::initializer_list<int> fields) {
    int level = 0;
    for (const int field : fields) builder.report.groups[level++].field = field;
  }
  // The LookAhead bit is what sets this total apart from one made by builder.Total alone, which
  // the tests treat as a running total.
  FieldRecord& LookAheadTotal(std::string name, Level reset, Level accumulation = kEveryRecord) {
    FieldRecord& total = builder.Total(std::move(name), Field(amount), reset, accumulation);
    total.stateByte.Set(StateBit::LookAhead);
    return total;
  }
  Status Check(std::string_view criteria = {}) {
    return ValidateRunSetupWith(builder.report, criteria);
  }

  test::ReportBuilder builder;
  int region = kNoField;
  int city = kNoField;
  int amount = kNoField;
};

// Keeping the report apart from the test base class lets the refusal table create a SalesReport
// without a running test.
class RunSetupTest : public ::testing::Test, public SalesReport {};

TEST_F(RunSetupTest, PlainColumnsGoToTheDataSource) {
  SortBy({{city, false}, {amount, true}});
  const SortKeyBuild build = BuildSortKeyList(builder.report);
  EXPECT_EQ(build.plan, SortPlan::ToDataSource);
  ASSERT_EQ(build.list.count, 2);
  // The list points at the report's own field records, so identity is compared and not just the
  // name.
  EXPECT_EQ(build.list.keys[0].field, &Field(city));
  EXPECT_FALSE(build.list.keys[0].ascending);
  EXPECT_EQ(build.list.keys[1].field, &Field(amount));
  EXPECT_FALSE(NeedsLookAheadPass(builder.report));
  EXPECT_EQ(Check(), Status::Ok);
}

TEST_F(RunSetupTest, AFormulaTheSourceCannotComputeIsSortedByTheEngine) {
  FieldRecord& share = builder.Calculated("SHARE", {});
  SortBy({{share.index, true}});
  EXPECT_EQ(BuildSortKeyList(builder.report).plan, SortPlan::SortedByEngine);
  EXPECT_TRUE(NeedsLookAheadPass(builder.report));
  // Only the SQL text changes here, so it alone moves the sort from the engine to the data source.
  share.sqlText = "AMOUNT / 2";
  EXPECT_EQ(BuildSortKeyList(builder.report).plan, SortPlan::ToDataSource);
}

TEST_F(RunSetupTest, ATotalAsKeyOrdersByItsGroup) {
  GroupBy({region, city});
  // The total resets at level 1, so as a key it stands for the group on city.
  FieldRecord& perCity = LookAheadTotal("PERCITY", 1);
  SortBy({{perCity.index, false}, {perCity.index, true}});
  const SortKeyBuild build = BuildSortKeyList(builder.report);
  EXPECT_TRUE(build.list.totalsAsKeys);
  // The city's key comes before the region's, which contradicts the groups.
  EXPECT_EQ(build.plan, SortPlan::Refused);
  EXPECT_EQ(build.status, Status::GroupOrderConflict);

  const int perRegion = LookAheadTotal("PERREGION", 0).index;
  SortBy({{perRegion, false}, {perRegion, true}});
  const SortKeyBuild kept = BuildSortKeyList(builder.report);
  EXPECT_EQ(kept.plan, SortPlan::ToDataSource);
  ASSERT_EQ(kept.list.count, 2);
  // Both entries name the level 0 total, yet the list holds region and then city, which is the
  // order of the groups. Region is ascending although the first entry asks for descending.
  EXPECT_EQ(kept.list.keys[0].field, &Field(region));
  EXPECT_TRUE(kept.list.keys[0].ascending);
  EXPECT_EQ(kept.list.keys[1].field, &Field(city));
}

TEST_F(RunSetupTest, AReportTotalAsOnlyKeyLeavesNoKeys) {
  // A report total has no group whose field could take its place as a key.
  FieldRecord& grand = LookAheadTotal("GRAND", kReportLevel);
  SortBy({{grand.index, true}});
  EXPECT_EQ(BuildSortKeyList(builder.report).plan, SortPlan::NoKeysFromTotals);
}

TEST_F(RunSetupTest, RefusesWhatCannotBeKnownInTime) {
  struct Case {
    const char* what;
    std::function<std::string(SalesReport&)> setUp;  // gives the selection
    Status status;
  };
  const Case cases[] = {
      {"a running total as sort key",
       [](SalesReport& t) {
         t.SortBy({{t.builder.Total("SUM", t.Field(t.amount), kReportLevel).index, true}});
         return std::string();
       },
       Status::RunningTotalAsSortKey},
      {"a running total as group",
       [](SalesReport& t) {
         t.GroupBy({t.builder.Total("SUM", t.Field(t.amount), kReportLevel).index});
         return std::string();
       },
       Status::RunningTotalAsGroup},
      {"a total that is not evaluated again as key",
       [](SalesReport& t) {
         // Group and total agree on level 0, which leaves the option bit as the ground for
         // refusal.
         t.GroupBy({t.region});
         FieldRecord& total = t.LookAheadTotal("SUM", 0);
         total.optionWord.Set(OptionBit::NoLookAheadEvaluation);
         t.SortBy({{total.index, true}});
         return std::string();
       },
       Status::TotalCannotBeKey},
      {"a look-ahead total of a level without a group",
       [](SalesReport& t) {
         // Only level 0 has a group, while the total resets and accumulates at level 1.
         t.GroupBy({t.region});
         t.LookAheadTotal("SUM", 1, 1);
         return std::string();
       },
       Status::UnusedGroupLevel},
      {"a look-ahead total of a group on a look-ahead field",
       [](SalesReport& t) {
         FieldRecord& share = t.builder.Calculated("SHARE", {});
         share.stateByte.Set(StateBit::LookAhead);
         t.GroupBy({share.index});
         t.LookAheadTotal("SUM", 0, 0);
         return std::string();
       },
       Status::LookAheadGroupField},
      {"a selection on a total not computed ahead",
       [](SalesReport& t) {
         // AHEAD is there so that the report does have a look-ahead total; the selection names
         // SUM, which lacks the mark.
         t.LookAheadTotal("AHEAD", kReportLevel, kReportLevel);
         const int sum = t.builder.Total("SUM", t.Field(t.amount), kReportLevel).index;
         return Criteria().If(sum, Op::Greater).Number(1).EndValues().End();
       },
       Status::SelectionUsesRunningTotal},
      {"a selection on a look-ahead total of another level",
       [](SalesReport& t) {
         t.GroupBy({t.region});
         t.LookAheadTotal("GRAND", kReportLevel, kReportLevel);
         const int perRegion = t.LookAheadTotal("REGIONAL", 0, 0).index;
         return Criteria().If(perRegion, Op::Greater).Number(1).EndValues().End();
       },
       Status::SelectionUsesOtherLevel},
      {"a look-ahead total that accumulates deeper than it resets",
       [](SalesReport& t) {
         // The total resets once for the report but accumulates at group level 0, which lies
         // deeper.
         t.GroupBy({t.region});
         t.LookAheadTotal("SUM", kReportLevel, 0);
         return std::string();
       },
       Status::LookAheadLevelConflict},
      {"a look-ahead total of values from several levels",
       [](SalesReport& t) {
         FieldRecord& mixed = t.builder.Calculated("MIXED", {});
         mixed.optionWord.Set(OptionBit::MixedLevels);
         t.builder.Total("SUM", mixed, kReportLevel).stateByte.Set(StateBit::LookAhead);
         return std::string();
       },
       Status::LookAheadLevelConflict},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    SalesReport fresh;
    // The set-up has to run before Check, since it changes the report that Check reads.
    const std::string criteria = test.setUp(fresh);
    EXPECT_EQ(fresh.Check(criteria), test.status);
  }
}

TEST_F(RunSetupTest, AFailureEndsTheRunWithTheTextOfItsStatus) {
  GroupBy({builder.Total("SUM", Field(amount), kReportLevel).index});
  const test::FailureRecorder recorder;
  const RunEnded ended = test::RunEndOf([&] { ValidateRunSetupOrFail(builder.report, nullptr); });
  EXPECT_EQ(ended.text, StatusCodeText(Status::RunningTotalAsGroup));
  // Without this line, two empty texts would satisfy the comparison above.
  EXPECT_FALSE(ended.text.empty());
  ASSERT_EQ(recorder.records.size(), 1u);
  EXPECT_EQ(recorder.records[0].severity, Severity::Warning);
  // The running total stays in the report; once no group uses it, the same call has to return
  // normally.
  builder.report.groups = {};
  ValidateRunSetupOrFail(builder.report, nullptr);
}

TEST_F(RunSetupTest, TellsWhatTheSelectionAsksOfTheTotals) {
  GroupBy({region});
  FieldRecord& grand = LookAheadTotal("GRAND", kReportLevel, kReportLevel);
  FieldRecord& regional = LookAheadTotal("REGIONAL", 0, 0);
  FieldRecord& running = builder.Total("RUNNING", Field(amount), kReportLevel);
  const auto select = [](int field) {
    return Criteria().If(field, Op::Greater).Number(1).EndValues().End();
  };
  EXPECT_TRUE(CriteriaUseLookAheadField(builder.report, select(grand.index)));
  EXPECT_FALSE(CriteriaUseOtherLevelTotal(builder.report, select(grand.index)));
  EXPECT_TRUE(CriteriaUseOtherLevelTotal(builder.report, select(regional.index)));
  // A summary field here means a total without the look-ahead mark: RUNNING counts and GRAND does
  // not, though CriteriaUseTotals accepts GRAND.
  EXPECT_TRUE(CriteriaUseSummaryField(builder.report, select(running.index)));
  EXPECT_FALSE(CriteriaUseSummaryField(builder.report, select(grand.index)));
  EXPECT_TRUE(CriteriaUseTotals(builder.report, select(grand.index)));
  EXPECT_FALSE(CriteriaUseTotals(builder.report, select(city)));
  EXPECT_TRUE(IsPendingSummaryField(builder.report, running.index));
  EXPECT_FALSE(IsPendingSummaryField(builder.report, grand.index));
  // The marker for no field has to be answered with false and not used as an index.
  EXPECT_FALSE(IsPendingSummaryField(builder.report, kNoField));

  MarkCriteriaFields(builder.report, select(city));
  EXPECT_TRUE(Field(city).IsNeeded());
  EXPECT_FALSE(Field(region).IsNeeded());
}

TEST_F(RunSetupTest, ResolvesStoredFieldIdsPassingOverExcludedFields) {
  Field(region).storedId = 40;
  Field(city).storedId = 41;
  // Shares stored id 41 with city, so the lookup has two candidates and must pass over the one in
  // the excluded slot.
  FieldRecord& excluded = builder.report.fields.CreateField();
  excluded.tableSlot = kExcludedSlot;
  excluded.storedId = 41;
  // One id stands as the tested field and one as a compared value, so both places must be
  // translated.
  std::string criteria = Criteria().If(41, Op::Equal).Field(40).EndValues().End();
  EXPECT_TRUE(ResolveCriteriaFieldIds(builder.report, criteria));
  EXPECT_EQ(criteria, Criteria().If(city, Op::Equal).Field(region).EndValues().End());
  std::string unknown = Criteria().If(99, Op::IsBlank).Blank().EndValues().End();
  EXPECT_FALSE(ResolveCriteriaFieldIds(builder.report, unknown));
  // The text is rewritten even when the call reports failure: the unknown id 99 becomes kNoField.
  EXPECT_EQ(unknown, Criteria().If(kNoField, Op::IsBlank).Blank().EndValues().End());
}

}  // namespace
}  // namespace zdk::testing
