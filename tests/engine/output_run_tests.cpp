// Whole runs onto pages of the real text-file driver: group bands, page ends, page numbers, page
// totals, page ranges and copies. Each expected file is worked out by hand from pages of six lines,
// the last of which the page footer keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/messages.h"
#include "engine/export/export_run.h"
#include "engine/totals/totals.h"
#include "tests/engine/allocation_counter.h"
#include "tests/engine/run_fixture.h"

namespace zdk {
namespace {

using test::Figure;
using test::Lines;

constexpr int kSixLines = 100;  // a page an inch high, in 1/100 inch

// Orders by region: East 1, 2; West 4, 8, 16. Region is the group; the totals are over the
// region, the page and the report.
struct RegionReport : test::RunFixture {
  // Columns are created in the order of a row's values: in {"East", 1.0} the first is the region,
  // the second the amount.
  FieldRecord& region = Column("region", ValueType::Text);
  FieldRecord& amount = Column("amount");
  FieldRecord& regionSum = Total("region sum", amount, 0);
  FieldRecord& pageSum = Total("page sum", amount, kPageLevel);
  FieldRecord& reportSum = Total("report sum", amount, kReportLevel);

  explicit RegionReport(
      std::vector<test::Row> data = {
          {"East", 1.0}, {"East", 2.0}, {"West", 4.0}, {"West", 8.0}, {"West", 16.0}}) {
    for (FieldRecord* total : {&regionSum, &pageSum, &reportSum})
      total->total.kind = TotalKind::Sum;
    rows.rows = std::move(data);
    report.groups[0].field = region.index;
    report.print.printDetails = true;
    bands.bands[Band::PageHeader] = {
        [](const RunState& state) { return "Page " + std::to_string(state.pageNumber); }};
    bands.bands[GroupHeader(0)] = {
        [this](const RunState&) { return "Region " + region.CurrentValue().text; }};
    bands.bands[Band::Detail] = {[this](const RunState&) {
      return region.CurrentValue().text + " " + Figure(amount.CurrentValue().number);
    }};
    // A group's end is noticed once the next group's first record has become current, so footers
    // read previous values: under East these are East and 1 + 2 = 3, when the current region may
    // already be West.
    bands.bands[GroupFooter(0)] = {[this](const RunState&) {
      return "Sum " + region.PreviousValue().text + " " + Figure(regionSum.PreviousValue().number);
    }};
    bands.bands[Band::ReportFooter] = {
        [this](const RunState&) { return "Total " + Figure(reportSum.PreviousValue().number); }};
    // Covers the records printed on this page alone: 3 on page 1, 4 + 8 + 16 = 28 on page 2 and 0
    // on page 3, which prints none.
    bands.bands[Band::PageFooter] = {
        [this](const RunState&) { return "Page sum " + Figure(pageSum.PreviousValue().number); }};
  }

  std::string RunPages(OutputOptions options = {}) {
    Start();
    // The driver is given a pointer to this file, so it goes into a member, and it has to stay in
    // place from Open until Reset has returned.
    file = os::File::Create(path);
    driver.context.TextFile().outputFile = &file;
    const PageSetupRecord setup{.pageHeight = kSixLines};
    EXPECT_EQ(driver.Open(setup, "", "", path), kDeviceOpen);
    OutputRun run(report, engine, driver, bands, device, observer, options);
    // Set only for the run's duration: it points into the local run, which is gone after the
    // return, while finalState is a copy for the tests to look at.
    running = &run.state;
    run.RunReportOutput();
    running = nullptr;
    finalState = run.state;
    // Reset comes before Close, so the driver is done with the file when it is closed, and the
    // text is read back after both.
    EXPECT_TRUE(driver.Reset(0));
    EXPECT_TRUE(file.Close());
    return os::ReadWholeFile(path).value_or("(unreadable)");
  }

  // The state of the run in progress, for formulas that read it.
  const RunState* running = nullptr;
};

const std::vector<std::string> kPage1 = {"Page 1", "Region East", "East 1",
                                         "East 2", "Sum East 3",  "Page sum 3"};
const std::vector<std::string> kPage2 = {"Page 2", "Region West", "West 4",
                                         "West 8", "West 16",     "Page sum 28"};
// The page footer keeps the sixth line, so two blank lines fill the space under the total.
const std::vector<std::string> kPage3 = {"Page 3", "Sum West 28", "Total 31", "", "", "Page sum 0"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> pages) {
  std::vector<std::string> all;
  for (const auto& page : pages) all.insert(all.end(), page.begin(), page.end());
  return all;
}

TEST(OutputRun, PrintsGroupsAndTotalsOverPages) {
  RegionReport run;
  // The West header and its first detail do not fit under the East footer, so page 1 ends there;
  // the West footer does not fit on page 2 and the report footer follows it on page 3.
  EXPECT_EQ(run.RunPages(), Lines(Join({kPage1, kPage2, kPage3})));
  EXPECT_EQ(run.observer.pages, 3);
  EXPECT_EQ(run.finalState.detailsPrinted, 5);
}

TEST(OutputRun, ComposesPagesBeforeTheRangeAndStopsAfterIt) {
  RegionReport run;
  run.report.firstPage = 2;
  run.report.lastPage = 2;
  // Page 1 is composed but not written: it has to be worked out for page 2 to start with West. The
  // counter stops at 2, so page 3 is not started.
  EXPECT_EQ(run.RunPages(), Lines(kPage2));
  EXPECT_EQ(run.finalState.pageCounter, 2);
}

TEST(OutputRun, EveryCopyStartsAgainFromPageOne) {
  RegionReport run;
  run.report.lastPage = 1;
  EXPECT_EQ(run.RunPages({.copies = 3}), Lines(Join({kPage1, kPage1, kPage1})));
}

TEST(OutputRun, ARangeAfterTheLastPageIsAnError) {
  RegionReport run;
  run.report.firstPage = 4;
  test::RecordedFailures failures;
  EXPECT_THROW(run.RunPages(), RunEnded);
  ASSERT_EQ(failures.texts.size(), 1u);
  EXPECT_EQ(failures.texts[0], LoadMessageText(Message::NothingInPageRange));
}

TEST(OutputRun, WithoutRecordsPrintsTheReportFrameOnce) {
  RegionReport run(std::vector<test::Row>{});
  // One frame although two copies are asked for; it has no page header and its totals are 0.
  EXPECT_EQ(run.RunPages({.copies = 2}), Lines({"Total 0", "", "", "", "", "Page sum 0"}));
}

TEST(OutputRun, WithoutRecordsAndTheSilentSwitchPrintsNothing) {
  RegionReport run(std::vector<test::Row>{});
  EXPECT_EQ(run.RunPages({.silentWithoutRecords = true}), "");
}

TEST(OutputRun, AGroupWithANewPageRestartsThePageNumber) {
  RegionReport run;
  // West opens the second page of the output as "Page 1", and the numbering goes on from there:
  // the third page is "Page 2".
  run.report.groups[0].flags = GroupFlag::RestartPageNumber;
  EXPECT_EQ(run.RunPages(), Lines({"Page 1", "Region East", "East 1", "East 2", "Sum East 3",
                                   "Page sum 3",  //
                                   "Page 1", "Region West", "West 4", "West 8", "West 16",
                                   "Page sum 28",  //
                                   "Page 2", "Sum West 28", "Total 31", "", "", "Page sum 0"}));
}

// A field that shows the page number belongs to the page, not to a record: the run evaluates it
// as each page starts, also when a group restarts the numbering.
TEST(OutputRun, APageNumberFieldFollowsEveryNewPage) {
  struct Case {
    Flags<GroupFlag> groupFlags;
    std::vector<std::string> headers;
  };
  const Case cases[] = {
      {{}, {"Page 1", "Page 2", "Page 3"}},
      {GroupFlag::RestartPageNumber, {"Page 1", "Page 1", "Page 2"}},
  };
  for (const Case& c : cases) {
    RegionReport run;
    run.report.groups[0].flags = c.groupFlags;
    FieldRecord& page = run.builder.Calculated("page", "page", ValueType::Number);
    run.evaluator.formulas["page"] = [&run](FieldValue& value) {
      value.number = run.running ? run.running->pageNumber : -1;
      return EvaluationResult::Ok;
    };
    run.report.lists.page.push_back(&page);
    run.bands.bands[Band::PageHeader] = {
        [&page](const RunState&) { return "Page " + Figure(page.CurrentValue().number); }};
    const std::string pages = run.RunPages();
    std::vector<std::string> headers;
    // Picks each "Page n" line up to its line end and leaves out the footer lines, which start
    // with "Page sum "; ++at steps past a hit so that the next search does not find it again.
    for (std::size_t at = 0; (at = pages.find("Page ", at)) != std::string::npos; ++at) {
      if (pages.compare(at, 9, "Page sum ") != 0)
        headers.push_back(pages.substr(at, pages.find("\r\n", at) - at));
    }
    EXPECT_EQ(headers, c.headers);
  }
}

TEST(OutputRun, TotalsOfEveryKindCoverTheirGroupPageAndReport) {
  RegionReport run;
  auto total = [&](const char* name, TotalKind kind, Level level) -> FieldRecord& {
    FieldRecord& field = run.Total(name, run.amount, level);
    field.total.kind = kind;
    return field;
  };
  FieldRecord& count = total("count", TotalKind::Count, 0);
  FieldRecord& average = total("average", TotalKind::Average, 0);
  FieldRecord& largest = total("largest", TotalKind::Maximum, 0);
  FieldRecord& variance = total("variance", TotalKind::Variance, 0);
  FieldRecord& pageAverage = total("page average", TotalKind::Average, kPageLevel);
  FieldRecord& smallest = total("smallest", TotalKind::Minimum, kReportLevel);
  FieldRecord& deviation = total("deviation", TotalKind::Deviation, kReportLevel);
  // A conditional count: the orders above 3.
  FieldRecord& large = total("large", TotalKind::Count, kReportLevel);
  // With a logical condition the total takes in a record only when its formula gives true: 4, 8
  // and 16 of the five amounts, so 3.
  large.code = "large";
  large.total.conditionKind = static_cast<std::uint16_t>(ValueType::Logical);
  run.evaluator.formulas["large"] = [&run](FieldValue& result) {
    result.logical = run.amount.CurrentValue().number > 3;
    return EvaluationResult::Ok;
  };
  auto previous = [](const FieldRecord& field) { return Figure(field.PreviousValue().number); };
  run.bands.bands[GroupFooter(0)] = {[&](const RunState&) {
    return "n " + previous(count) + " avg " + previous(average) + " max " + previous(largest) +
           " var " + previous(variance);
  }};
  run.bands.bands[Band::PageFooter] = {
      [&](const RunState&) { return "avg " + previous(pageAverage); }};
  run.bands.bands[Band::ReportFooter] = {[&](const RunState&) {
    return "min " + previous(smallest) + " dev " + previous(deviation) + " large " +
           previous(large);
  }};
  // The West footer would open page 3. Ending at page 2 leaves it and the report footer unprinted,
  // though all five records are in the totals by then, so their values are read from the fields
  // after the run.
  run.report.lastPage = 2;
  // By hand: East 1, 2 and West 4, 8, 16. West's variance is (16 + 64 + 256) / 3 - (28 / 3)^2;
  // the report's is (1 + 4 + 16 + 64 + 256) / 5 - (31 / 5)^2 = 29.76, whose root is 5.455273.
  EXPECT_EQ(run.RunPages(),
            Lines({"Page 1", "Region East", "East 1", "East 2", "n 2 avg 1.5 max 2 var 0.25",
                   "avg 1.5",  //
                   "Page 2", "Region West", "West 4", "West 8", "West 16", "avg 9.333333"}));
  EXPECT_NEAR(variance.CurrentValue().number, 336.0 / 3 - 28.0 * 28 / 9, 1e-9);
  EXPECT_NEAR(deviation.CurrentValue().number, std::sqrt(29.76), 1e-9);
  EXPECT_EQ(large.CurrentValue().number, 3);
  EXPECT_EQ(smallest.CurrentValue().number, 1);
}

// Once the run is under way, a record costs no allocation, whether it starts a group or not.
TEST(OutputRun, RecordsCostNoAllocation) {
  auto allocations = [](int rowCount) {
    std::vector<test::Row> data;
    // Ten rows of East, then ten of West: the group changes every ten rows, so 400 rows make 40
    // groups and 40 rows make 4.
    for (int row = 0; row < rowCount; ++row)
      data.push_back({row % 20 < 10 ? std::string("East") : std::string("West"), double(row)});
    RegionReport run(std::move(data));
    // Room for the fetches that the test's own row source notes down, so that its list does not
    // grow during the count.
    run.rows.fetches.reserve(1000);
    run.bands.bands.clear();
    FieldRecord& average = run.Total("average", run.amount, 0);
    average.total.kind = TotalKind::Average;
    FieldRecord& largest = run.Total("largest", run.region, kPageLevel);
    largest.total.kind = TotalKind::Maximum;
    largest.typeWord = TypeWord(TypeBit::FromRecord);
    // Counted from here, after the data and fields are set up, so that only the run itself is
    // measured.
    const std::size_t before = test::AllocationCount();
    run.RunPages();
    return test::AllocationCount() - before;
  };
  // The cost of starting and ending a run is the same on both sides; a single allocation for each
  // record would make a difference of 360.
  EXPECT_EQ(allocations(400), allocations(40));
}

TEST(OutputRun, AGroupWhoseHeaderOpensAPageTakesThePlaceOfThePageHeader) {
  RegionReport run;
  // The region line stands where the page header would, which leaves room for Sum West on page 2.
  // Page 3 opens without a group header, so its page header is back, and its number shows that the
  // first two pages were counted.
  run.report.groups[0].flags = GroupFlag::HeaderOnNewPage;
  EXPECT_EQ(run.RunPages(), Lines({"Region East", "East 1", "East 2", "Sum East 3", "",
                                   "Page sum 3",  //
                                   "Region West", "West 4", "West 8", "West 16", "Sum West 28",
                                   "Page sum 28",  //
                                   "Page 3", "Total 31", "", "", "", "Page sum 0"}));
}

TEST(OutputRun, AGroupHeaderRepeatsAtTheTopOfEachPageOfItsGroup) {
  const std::vector<std::string> start = Join({kPage1, kPage2});
  struct Case {
    const char* what;
    Flags<GroupFlag> flags;
    std::vector<std::string> rest;
  };
  // In both cases page 3 holds 32 and 64, so the page sum is 96 and West comes to 4 + 8 + 16 + 32
  // + 64 = 124. The repeated region line takes one of the five free lines, which pushes the report
  // footer to page 4.
  for (const Case& test : std::vector<Case>{
           {"with the option",
            GroupFlag::RepeatHeader,
            {"Page 3", "Region West", "West 32", "West 64", "Sum West 124", "Page sum 96",  //
             "Page 4", "Total 127", "", "", "", "Page sum 0"}},
           {"without it",
            {},
            {"Page 3", "West 32", "West 64", "Sum West 124", "Total 127", "Page sum 96"}}}) {
    RegionReport run({{"East", 1.0},
                      {"East", 2.0},
                      {"West", 4.0},
                      {"West", 8.0},
                      {"West", 16.0},
                      {"West", 32.0},
                      {"West", 64.0}});
    run.report.groups[0].flags = test.flags;
    std::vector<std::string> expected = start;
    expected.insert(expected.end(), test.rest.begin(), test.rest.end());
    EXPECT_EQ(run.RunPages(), Lines(expected)) << test.what;
  }
}

TEST(OutputRun, AFailedWriteOfTheDriverFailsTheRun) {
  std::vector<test::Row> data;
  for (int row = 0; row < 300; ++row) data.push_back({std::string("East"), double(row)});
  RegionReport run(std::move(data));
  // On Linux /dev/full opens like a file but fails writes as if the disk were full. The link gives
  // it a name in the scratch directory, and the path is changed before RunPages creates its file
  // from it.
  std::filesystem::create_symlink("/dev/full", run.scratch.File("full.txt"));
  run.path = run.scratch.File("full.txt");
  EXPECT_THROW(run.RunPages(), std::runtime_error);
}

TEST(OutputRun, ACancelledRunLetsGoOfTheDriverAndEndsTheJob) {
  RegionReport run;
  // 4 is the first amount of West. The cancel comes in West's header, before that detail, so
  // reaching it would show that the run had gone on; the logic_error is not the RunEnded expected
  // below.
  run.bands.bands[Band::Detail] = {[&run](const RunState&) -> std::string {
    if (run.amount.CurrentValue().number == 4) throw std::logic_error("not cancelled");
    return "";
  }};
  run.bands.bands[GroupFooter(0)].clear();
  OutputRun* cancelled = nullptr;
  // Two details printed means that East is finished and this is West's header. The pointer is
  // captured by reference, as the run it names is made only further down.
  run.bands.bands[GroupHeader(0)] = {[&](const RunState& state) -> std::string {
    if (state.detailsPrinted == 2) cancelled->CancelRun();
    return "";
  }};
  // The same order as in RunPages, written out because the test needs the OutputRun itself to
  // cancel it and to look at its state afterwards.
  run.Start();
  run.file = os::File::Create(run.path);
  run.driver.context.TextFile().outputFile = &run.file;
  ASSERT_EQ(run.driver.Open({.pageHeight = kSixLines}, "", "", run.path), kDeviceOpen);
  OutputRun output(run.report, run.engine, run.driver, run.bands, run.device, run.observer, {});
  cancelled = &output;
  test::RecordedFailures failures;
  EXPECT_THROW(output.RunReportOutput(), RunEnded);
  EXPECT_FALSE(run.driver.deviceOpen);
  EXPECT_EQ(output.state.runStatus, RunStatusCode::Cancelled);
}

TEST(OutputRun, ABandTallerThanThePageStillMovesOn) {
  RegionReport run;
  // Nine lines against the five that a page has free, so a record does not fit even on a fresh
  // page.
  run.bands.bands[Band::Detail].assign(9, [](const RunState&) { return std::string("x"); });
  // A stop for a run that would turn pages without end: fewer than 50 pages shows that it came to
  // its end by itself.
  run.report.lastPage = 50;
  const std::string pages = run.RunPages();
  EXPECT_EQ(run.finalState.detailsPrinted, 5);
  EXPECT_GT(run.observer.pages, 5);
  EXPECT_LT(run.observer.pages, 50);
  EXPECT_FALSE(pages.empty());
}

}  // namespace
}  // namespace zdk

namespace zdk {
namespace {

// The text export puts the real text-file driver in place of a print driver that has no
// operations at all, so that the test can see which one is in place.
struct ExportedReport : RegionReport {
  ExportedReport() {
    // An empty module stands in for the print driver, and the layout is set to the alternative
    // that ExpectPrintDriverBack looks for, so a text driver left in place would show.
    driver.SwapModule(os::Module());
    driver.context.layout = PrintLayout{};
    report.print.pageHeight = kSixLines;
    // Without an extension: the export adds one, and the tests read orders.TXT.
    report.exports.text.file = scratch.File("orders");
  }
  void Export() {
    Start();
    RunTextExport({report, engine, driver, bands, observer, {}}, ZDK_TEXT_DRIVER);
  }
  void ExpectPrintDriverBack() {
    EXPECT_FALSE(driver.Offers(page_operation::PWPAGEROOM));
    EXPECT_FALSE(driver.deviceOpen);
    EXPECT_TRUE(std::holds_alternative<PrintLayout>(driver.context.layout));
  }
};

TEST(TextExport, WritesThePagesToTheFileAndPutsThePrintDriverBack) {
  ExportedReport run;
  run.Export();
  EXPECT_EQ(os::ReadWholeFile(run.scratch.File("orders.TXT")),
            Lines(Join({kPage1, kPage2, kPage3})));
  run.ExpectPrintDriverBack();
}

TEST(TextExport, AFileThatCannotBeWrittenIsAnErrorAndThePrintDriverComesBack) {
  struct Case {
    const char* what;
    std::string file;
    Message message;
  };
  for (Case test : std::vector<Case>{
           {"no such folder", "/nonexistent-folder/orders.txt", Message::CannotOpenFile},
           {"a device that is always full", "full.txt", Message::CannotWriteFile}}) {
    ExportedReport run;
    if (test.file == "full.txt") {
      // The scratch directory exists only once the run is made, so the path is completed here; the
      // loop takes each case by value to allow it.
      test.file = run.scratch.File(test.file);
      std::filesystem::create_symlink("/dev/full", test.file);
    }
    run.report.exports.text.file = test.file;
    test::RecordedFailures failures;
    EXPECT_THROW(run.Export(), RunEnded) << test.what;
    ASSERT_EQ(failures.texts.size(), 1u) << test.what;
    EXPECT_EQ(failures.texts[0], FormatMessage(test.message, {test.file})) << test.what;
    run.ExpectPrintDriverBack();
  }
}

TEST(TextExport, AnObjectOnAPageBreakLineIsRefusedBeforeAnythingIsWritten) {
  ExportedReport run;
  run.report.lines[3].lineFlags = LineFlag::PageBreak;
  run.amount.line = 3;
  run.report.pageObjects.push_back(&run.amount);
  test::RecordedFailures failures;
  EXPECT_THROW(run.Export(), RunEnded);
  ASSERT_EQ(failures.texts.size(), 1u);
  EXPECT_EQ(failures.texts[0], LoadMessageText(Message::ObjectOnBreakLine));
  // No file at all, not an empty one: the check comes before the file is created.
  EXPECT_FALSE(os::ReadWholeFile(run.scratch.File("orders.TXT")).has_value());
}

}  // namespace
}  // namespace zdk
