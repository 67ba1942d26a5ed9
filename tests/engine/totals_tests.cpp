// Totals of every kind and the group breaks that reset them, fed value by value. Every expected
// figure is worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/records/value_buffers.h"
#include "engine/totals/totals.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

// A report with its group breaks, used in a fixed order: create the source and total fields, set
// the groups, call Allocate, and only then feed values. Fields added after Allocate would have no
// value buffers and no starting value.
struct TotalsFixture {
  test::ReportBuilder builder;
  Report& report = builder.report;
  GroupBreaks breaks;

  FieldRecord& Source(ValueType type = ValueType::Number) {
    return builder.Column("amount", kMasterSlot, type);
  }
  // By default the total runs over the whole report and takes in every record. reset names the
  // level at which it starts again, and accumulation the level whose breaks it counts instead of
  // records.
  FieldRecord& Total(FieldRecord& source, TotalKind kind, Level reset = kReportLevel,
                     Level accumulation = kEveryRecord) {
    FieldRecord& total = builder.Total("total", source, reset, accumulation);
    total.total.kind = kind;
    // Minimum and maximum keep the type of their source, so the minimum of a date is read as a
    // date. The kinds below are numbers whatever they are taken over.
    total.typeWord = TypeWordOf(source.Type()) | TypeBit::FromRecord;
    if (kind == TotalKind::Count || kind == TotalKind::Sum || kind == TotalKind::Average ||
        kind == TotalKind::Deviation || kind == TotalKind::Variance)
      total.typeWord = TypeWord(TypeBit::Number) | TypeBit::FromRecord;
    return total;
  }
  // Marks every field as needed and as wanting a previous value, so that no test depends on the
  // preparation of a run to get its buffers. The totals are reset last, because their starting
  // values go into the buffers just allocated.
  void Allocate() {
    for (FieldRecord& field : report.fields) {
      field.typeWord.Set(TypeBit::Needed);
      field.previousWanted = 1;
    }
    AllocFieldValueBuffers(report);
    breaks.CountLevels(report);
    ResetAllTotals(report);
  }
  // Adds the values to this one total only. Two totals over the same source must each be fed, and
  // the source keeps the last value and its attribute bits between calls.
  void Feed(FieldRecord& source, FieldRecord& total, const std::vector<double>& values) {
    for (double value : values) {
      source.current.value.number = value;
      AccumulateTotal(report, total, breaks, TotalPass::Straight);
    }
  }
};

// One row of the table: the values are fed in order to a single total of the given kind, and what
// names the row when it fails.
struct NumberCase {
  const char* what;
  TotalKind kind;
  std::vector<double> values;
  bool zeroIsNoValue;
  double expected;
};

TEST(Totals, EveryKindOverNumbers) {
  const double missing = kMissingNumber;
  // The variance of 1, 2, 3, 4 has the mean 2.5 and the squared distances 2.25, 0.25, 0.25 and
  // 2.25; their sum 5 over 4 gives 1.25, where 5 over 3 would give 1.67. Where zeros are no value,
  // 0, 2, 4 leaves 2 and 4, with the mean 3 and the deviation 1.
  const std::vector<NumberCase> cases = {
      {"count", TotalKind::Count, {1, 2, 3, 4}, false, 4},
      {"count skips zeros that are no value", TotalKind::Count, {2, 0, 4}, true, 2},
      {"count counts zeros otherwise", TotalKind::Count, {2, 0, 4}, false, 3},
      {"count skips missing values", TotalKind::Count, {2, missing, 4}, false, 2},
      {"sum", TotalKind::Sum, {1.5, -2, 4}, false, 3.5},
      {"average", TotalKind::Average, {1, 2, 3, 4}, false, 2.5},
      {"average skips zeros that are no value", TotalKind::Average, {2, 0, 4}, true, 3},
      {"average takes zeros otherwise", TotalKind::Average, {2, 0, 4}, false, 2},
      {"minimum", TotalKind::Minimum, {3, -1, 2}, false, -1},
      {"minimum skips zeros that are no value", TotalKind::Minimum, {3, 0, 2}, true, 2},
      {"maximum", TotalKind::Maximum, {-3, -1, -2}, false, -1},
      {"variance is over the count, not one less", TotalKind::Variance, {1, 2, 3, 4}, false, 1.25},
      {"deviation", TotalKind::Deviation, {1, 2, 3, 4}, false, std::sqrt(1.25)},
      {"deviation of one value", TotalKind::Deviation, {5}, false, 0},
      {"deviation skips zeros that are no value", TotalKind::Deviation, {0, 2, 4}, true, 1},
  };
  for (const NumberCase& test : cases) {
    // A new report for each case, so that neither the total nor the display format of one case
    // reaches the next.
    TotalsFixture fixture;
    FieldRecord& source = fixture.Source();
    // Whether a zero counts as a value is a setting of the source's display format, not of the
    // total. It is set before any value is fed, since each zero is judged when it is accumulated.
    if (test.zeroIsNoValue) source.displayFormat.word = DisplayFormat::kNumber | 0x0200;
    FieldRecord& total = fixture.Total(source, test.kind);
    fixture.Allocate();
    fixture.Feed(source, total, test.values);
    EXPECT_NEAR(total.CurrentValue().number, test.expected, 1e-12) << test.what;
  }
}

// Millions of prices with cents: each price is a little off in binary, and a plain double sum
// gathers those errors into whole cents (281.05 a million times comes to 281050000.0052, and a
// plain variance of equal prices comes out below zero). The figures are worked out in integer
// cents.
TEST(Totals, SumsOfMillionsOfPricesAreRightToTheCent) {
  // The tolerance belongs to the case, because the size of the result decides how closely a double
  // can come to it: sums of hundreds of millions get 1e-6, an average of 281.05 gets 1e-12.
  struct PriceCase {
    const char* what;
    TotalKind kind;
    std::vector<std::int64_t> cents;  // repeated in turn
    std::int64_t count;
    double expected;
    double tolerance;
  };
  constexpr std::int64_t kMillion = 1'000'000;
  // The first sum is 28105 million cents, or 281050000.00, and its tolerance of 1e-6 is far below
  // the 0.0052 that a plain sum is off. For the deviation, 281.05 and 123.45 have the mean 202.25,
  // and both lie 78.80 from it. That holds only while both come equally often, so the count has to
  // be a multiple of the number of prices.
  const std::vector<PriceCase> cases = {
      {"sum", TotalKind::Sum, {28105}, kMillion, 28105 * kMillion / 100.0, 1e-6},
      {"sum of more", TotalKind::Sum, {12345}, 3 * kMillion, 12345 * 3 * kMillion / 100.0, 1e-6},
      {"average", TotalKind::Average, {28105}, kMillion, 281.05, 1e-12},
      {"variance of equal prices", TotalKind::Variance, {28105}, kMillion, 0, 1e-9},
      // Two prices in turn lie half their difference from their mean.
      {"deviation", TotalKind::Deviation, {28105, 12345}, kMillion, (28105 - 12345) / 200.0, 1e-10},
  };
  for (const PriceCase& test : cases) {
    TotalsFixture fixture;
    FieldRecord& source = fixture.Source();
    FieldRecord& total = fixture.Total(source, test.kind);
    fixture.Allocate();
    const std::size_t kinds = test.cents.size();
    for (std::int64_t i = 0; i < test.count; ++i) {
      // The remainder takes the prices in turn. The division by 100 makes the double nearest to
      // the price, which carries the small binary error that the test is about.
      source.current.value.number = static_cast<double>(test.cents[i % kinds]) / 100;
      AccumulateTotal(fixture.report, total, fixture.breaks, TotalPass::Straight);
    }
    EXPECT_NEAR(total.CurrentValue().number, test.expected, test.tolerance) << test.what;
  }
}

// An empty minimum has to be the missing number and not 0, which could not be told from a real
// minimum of zero.
TEST(Totals, MinimumOverNoRecordsStaysEmpty) {
  TotalsFixture fixture;
  FieldRecord& source = fixture.Source();
  FieldRecord& total = fixture.Total(source, TotalKind::Minimum);
  fixture.Allocate();
  EXPECT_TRUE(IsMissingNumber(total.CurrentValue().number));
}

// Minimum and maximum over types other than numbers. For logicals false comes before true, so the
// minimum says whether all records were set and the maximum whether any was.
TEST(Totals, DatesLogicalsAndTextsHaveTheirOwnOrder) {
  TotalsFixture fixture;
  FieldRecord& date = fixture.Source(ValueType::Date);
  FieldRecord& flag = fixture.builder.Column("flag", kMasterSlot, ValueType::Logical);
  FieldRecord& name = fixture.builder.Column("name", kMasterSlot, ValueType::Text);
  FieldRecord& firstDate = fixture.Total(date, TotalKind::Minimum);
  FieldRecord& lastDate = fixture.Total(date, TotalKind::Maximum);
  FieldRecord& allSet = fixture.Total(flag, TotalKind::Minimum);
  FieldRecord& anySet = fixture.Total(flag, TotalKind::Maximum);
  FieldRecord& firstName = fixture.Total(name, TotalKind::Minimum);
  FieldRecord& lastName = fixture.Total(name, TotalKind::Maximum);
  // Takes no part in the loop below, and so shows what the reset alone leaves in a date total.
  FieldRecord& noDate = fixture.Total(date, TotalKind::Minimum);
  fixture.Allocate();
  EXPECT_EQ(noDate.CurrentValue().date, kEmptyDate) << "a date minimum over no records";

  struct Record {
    DayNumber date;
    bool flag;
    const char* name;
  };
  // A negative day number is before 1 March 1600, so the comparison must be signed.
  for (const Record& record : std::vector<Record>{{100, true, "Miller"},
                                                  {-5, false, "   "},
                                                  {kEmptyDate, true, "Baker"},
                                                  {40, true, "Young"}}) {
    // The dates 100, -5 and 40 give -5 and 100; compared as unsigned, -5 would be the largest. The
    // record with the empty date moves neither result. The blank name would sort before Baker if
    // it counted as a value.
    date.current.value.date = record.date;
    flag.current.value.logical = record.flag;
    name.current.value.text = record.name;
    for (FieldRecord* total : {&firstDate, &lastDate, &allSet, &anySet, &firstName, &lastName})
      AccumulateTotal(fixture.report, *total, fixture.breaks, TotalPass::Straight);
  }
  EXPECT_EQ(firstDate.CurrentValue().date, -5);
  EXPECT_EQ(lastDate.CurrentValue().date, 100);
  EXPECT_FALSE(allSet.CurrentValue().logical);
  EXPECT_TRUE(anySet.CurrentValue().logical);
  EXPECT_EQ(firstName.CurrentValue().text, "Baker") << "a blank name is no value";
  EXPECT_EQ(lastName.CurrentValue().text, "Young");
}

// An error in the source marks a sum but leaves its number alone, while a count takes the record
// all the same.
TEST(Totals, AValueWithAnErrorMarksTheTotalAndAddsNothing) {
  TotalsFixture fixture;
  FieldRecord& source = fixture.Source();
  FieldRecord& sum = fixture.Total(source, TotalKind::Sum);
  FieldRecord& count = fixture.Total(source, TotalKind::Count);
  fixture.Allocate();
  fixture.Feed(source, sum, {2});
  // The mark stays on the source from here on, so both calls of Feed below pass a value with an
  // error. The sum keeps the 2 from before and does not become 9.
  source.current.value.attributeBits = NoValue::Error;
  fixture.Feed(source, sum, {7});
  fixture.Feed(source, count, {7});
  EXPECT_EQ(sum.CurrentValue().number, 2);
  EXPECT_TRUE(sum.CurrentValue().attributeBits.Has(NoValue::Error));
  EXPECT_EQ(count.CurrentValue().number, 1) << "a count still counts the record";
  // The reset has to clear the mark as well as the number, or one bad value would mark every later
  // group of the same total.
  ResetTotal(sum);
  EXPECT_FALSE(sum.CurrentValue().attributeBits.Any());
}

// Rows of (region, city, amount), sorted; the groups are region (level 0) and city (level 1).
struct GroupedFixture : TotalsFixture {
  FieldRecord& region = builder.Column("region", kMasterSlot, ValueType::Text);
  FieldRecord& city = builder.Column("city", kMasterSlot, ValueType::Text);
  FieldRecord& amount = builder.Column("amount");

  // The position in report.groups is the level that totals name in reset and accumulation. The
  // groups are set here so that they are in place when Allocate counts the levels.
  GroupedFixture() {
    report.groups[0].field = region.index;
    report.groups[1].field = city.index;
  }

  struct Row {
    const char* region;
    const char* city;
    double amount;
  };

  // Runs the records as the record callback sees them: breaks, group resets, then the totals.
  // Gives the line of breaks of each record, "01" for a record that starts both groups.
  std::vector<std::string> Run(const std::vector<Row>& rows) {
    std::vector<std::string> lines;
    // This does not mean that the first record goes without a break: the first call of Detect
    // afterwards still breaks every group, as there is no earlier record to compare with.
    breaks.SetAll(false);
    for (const Row& row : rows) {
      region.current.value.text = row.region;
      city.current.value.text = row.city;
      amount.current.value.number = row.amount;
      // Detect compares the group fields with the values of the record before, so the new record
      // has to be in the fields first.
      breaks.Detect(report, nullptr);
      std::string line;
      for (int level = 0; level < breaks.levelCount; ++level)
        if (breaks.broke[level]) line += static_cast<char>('0' + level);
      lines.push_back(line);
      // The reset comes before the accumulation so that the first record of a group falls into the
      // new total. The other way round it would be added to the old group and then wiped out.
      ResetGroupTotals(report, breaks, TotalPass::Straight);
      for (FieldRecord& field : report.fields)
        if (field.IsTotal()) AccumulateTotal(report, field, breaks, TotalPass::Straight);
      // Called with the record already in the totals and the breaks still set.
      observe();
      // Only now may the breaks go, since AccumulateTotal needs them for totals that count groups
      // and not records.
      breaks.ClearBreaks();
    }
    return lines;
  }
  // Does nothing unless a test puts in its own function to look at the totals after each record.
  std::function<void()> observe = [] {};
};

TEST(GroupBreaks, BreakAtALevelBreaksEveryDeeperLevel) {
  GroupedFixture fixture;
  fixture.Allocate();
  // The third record changes only the city and gives 1. The fourth changes only the region, yet
  // gives 01: Koeln in the West is another group than Koeln in the East.
  const std::vector<std::string> lines = fixture.Run({{"East", "Bonn", 1},
                                                      {"East", "Bonn", 2},
                                                      {"East", "Koeln", 3},
                                                      {"West", "Koeln", 4},
                                                      {"West", "Koeln", 5}});
  EXPECT_EQ(lines, (std::vector<std::string>{"01", "", "1", "01", ""}));
}

TEST(GroupBreaks, GroupTotalsStartAgainAndCountGroups) {
  GroupedFixture fixture;
  FieldRecord& regionSum = fixture.Total(fixture.amount, TotalKind::Sum, 0);
  FieldRecord& citySum = fixture.Total(fixture.amount, TotalKind::Sum, 1);
  FieldRecord& reportSum = fixture.Total(fixture.amount, TotalKind::Sum);
  // Starts again at each region and goes up only where a city begins. Over the five records it
  // gives 1, 1, 2, 1, 2; the fourth counts because the new region also breaks the city level.
  FieldRecord& citiesInRegion = fixture.Total(fixture.amount, TotalKind::Count, 0, 1);
  fixture.Allocate();
  std::vector<std::vector<double>> seen;
  // Each entry holds the region, city, report and city count figures in this order. The fourth
  // record, with amount 4, starts the first two again at 4, while the report sum goes on from 6 to
  // 10.
  fixture.observe = [&] {
    seen.push_back({regionSum.CurrentValue().number, citySum.CurrentValue().number,
                    reportSum.CurrentValue().number, citiesInRegion.CurrentValue().number});
  };
  fixture.Run({{"East", "Bonn", 1},
               {"East", "Bonn", 2},
               {"East", "Koeln", 3},
               {"West", "Koeln", 4},
               {"West", "Mainz", 5}});
  // SELECT SUM(amount) OVER (PARTITION BY region ORDER BY rowid), ... by hand:
  EXPECT_EQ(seen, (std::vector<std::vector<double>>{
                      {1, 1, 1, 1}, {3, 3, 3, 1}, {6, 3, 6, 2}, {4, 4, 10, 1}, {9, 5, 15, 2}}));
}

// Each level has a field of another type, and Detect returns true if any of them changed.
TEST(GroupBreaks, NumbersDatesAndLogicalsCompareByValue) {
  TotalsFixture fixture;
  FieldRecord& year = fixture.Source();
  FieldRecord& day = fixture.builder.Column("day", kMasterSlot, ValueType::Date);
  FieldRecord& paid = fixture.builder.Column("paid", kMasterSlot, ValueType::Logical);
  fixture.report.groups[0].field = year.index;
  fixture.report.groups[1].field = day.index;
  fixture.report.groups[2].field = paid.index;
  fixture.Allocate();
  fixture.breaks.SetAll(false);
  struct Step {
    double year;
    DayNumber day;
    bool paid;
    bool breaks;
  };
  // The first step has zero and false throughout and must still break, so a first record is not
  // mistaken for a repeat of empty buffers. -0.0 after 0 is no break although the bytes differ.
  // Going back from paid to unpaid is one: any change counts, not only a rise.
  for (const Step& step : std::vector<Step>{{0, 0, false, true},
                                            {0, 0, false, false},
                                            {-0.0, 0, false, false},
                                            {0, 1, false, true},
                                            {0, 1, true, true},
                                            {0, 1, true, false},
                                            {0, 1, false, true},
                                            {2, 1, false, true},
                                            {2, 1, false, false}}) {
    // Clears the breaks of the last step but not the values to compare with; otherwise every step
    // would count as a first record.
    fixture.breaks.ClearBreaks();
    year.current.value.number = step.year;
    day.current.value.date = step.day;
    paid.current.value.logical = step.paid;
    EXPECT_EQ(fixture.breaks.Detect(fixture.report, nullptr), step.breaks)
        << step.year << " " << step.day << " " << step.paid;
  }
}

// ResetPageTotals touches only totals that reset at the page level, so the report sum keeps its 7.
TEST(Totals, PageTotalsStartAgainWithTheirPreviousValue) {
  TotalsFixture fixture;
  FieldRecord& source = fixture.Source();
  FieldRecord& pageSum = fixture.Total(source, TotalKind::Sum, kPageLevel);
  FieldRecord& reportSum = fixture.Total(source, TotalKind::Sum);
  fixture.Allocate();
  fixture.Feed(source, pageSum, {3, 4});
  fixture.Feed(source, reportSum, {3, 4});
  // Puts 7 into the previous value first, so that the 0 expected below can come only from the
  // reset.
  CopyCurrentToPrevious(pageSum);
  ResetPageTotals(fixture.report);
  EXPECT_EQ(pageSum.CurrentValue().number, 0);
  EXPECT_EQ(pageSum.PreviousValue().number, 0);
  EXPECT_EQ(reportSum.CurrentValue().number, 7);
}

}  // namespace
}  // namespace zdk
