// Whole runs whose detail fills more than one column of a page: snaking columns and the test page,
// through the real band printing and a driver that writes down what it is sent; and runs that
// stop inside a band, which must never end as done. Every figure is worked out by hand.
//
// The recording driver's page holds ten lines of 120 (1/720 inch). At the default pitch and grid
// a design unit is a hundredth of an inch across, and layout x is 96 to the inch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/format/text_measurer.h"
#include "engine/run/printed_bands.h"
#include "tests/engine/run_fixture.h"
#include "zdk/recorded_line.h"

namespace zdk {
namespace {

constexpr int kLineDesign = 17;    // a sixth of an inch
constexpr int kColumnPitch = 192;  // two inches, in layout x
constexpr std::uint16_t kLeftText = 0x0011;

// The driver that writes down what it is sent.
class Recorder {
 public:
  Recorder() : reader_(os::Module::Load(Path())) { Take(); }
  static std::string Path() { return std::string(ZDK_MODULE_FIXTURE_DIR) + "/line_recorder.so"; }
  std::string Take() {
    using Taker = const char*(int*);
    Taker* take = reader_.Find<Taker>("TakeRecordedEvents");
    if (!take) return "(no recorder)";
    int length = 0;
    const char* events = take(&length);
    return std::string(events, static_cast<std::size_t>(length));
  }

 private:
  os::Module reader_;
};

// What the recorder writes for a line of one text at layout x.
std::string Line(int x, std::string_view text) {
  std::string bytes;
  RecordedLineWriter(bytes).MoveTo(x).Font(0, {}, kDefaultFontSize).TextColour(0, 0, 0).Text(text);
  return "bol 100 1\nline " + bytes + "\neol 20 1\n";
}

// A page header "H" over a detail of one name field four characters wide, over rows R1, R2, ...
struct ColumnReport : test::RecordFixture {
  FieldRecord& name = Column("name", ValueType::Text);
  TextObjectRecord header;
  Recorder recorder;
  PageDriver driver{os::Module::Load(Recorder::Path())};
  test::TextDevice device;
  test::CountingObserver observer;
  DriverMeasurer measurer{driver};
  FieldFormatter formatter{report, &measurer};
  PrinterFontTable fonts = PrinterFontTable::ForTextFile();
  PrintedBands bands{report, driver, formatter, fonts};

  explicit ColumnReport(int rowCount) {
    report.print.linesPerInch = 6;
    report.print.printDetails = true;
    report.geometry.columnPitch = kColumnPitch;
    report.print.labelsDown = 1;
    AddLine(Band::PageHeader);
    AddLine(Band::Detail);
    header.text = "H";
    header.format = 0x10;
    Place(header, 0, 0, 9);
    name.displayFormat.word = kLeftText;
    name.displayWidth = name.charWidth = 4;
    Place(name, 1, 0, 39);
    for (int row = 1; row <= rowCount; ++row) rows.rows.push_back({"R" + std::to_string(row)});
  }

  void AddLine(Band band) {
    const int line = ++report.lastLine;
    report.lines[line].bandCode = band;
    report.lines[line].position = (line + 1) * kLineDesign - 1;
  }
  void Place(ReportObject& object, int line, int x, int endX) {
    object.line = line;
    object.x = x;
    object.endX = endX;
    object.linePosition = line > 0 ? report.lines[line - 1].position : -1;
    object.extentPosition = report.lines[line].position;
    object.fontSize = kDefaultFontSize;
    object.objectFlags = ObjectFlag::StartsRun;
    report.pageObjects.push_back(&object);
  }

  std::string Print(bool testPage = false) {
    Start();
    OutputRun run(report, engine, driver, bands, device, observer, {});
    testPage ? run.PrintTestPage() : run.RunReportOutput();
    finalState = run.state;
    return recorder.Take();
  }
  RunState finalState;
};

TEST(SnakingColumns, TheDetailRunsDownEachColumnUnderOnePageHeader) {
  ColumnReport run(20);
  run.report.print.setting52 = 2;
  // Nine rows fit under the header of each column: R1-R9 in the first, R10-R18 in the second,
  // which starts again under the header, two inches to the right; R19 and R20 on page 2.
  std::string expected = Line(0, "H");
  for (int row = 1; row <= 9; ++row) expected += Line(0, "R" + std::to_string(row));
  expected += "down -1200 1\ndown 120 1\n";
  for (int row = 10; row <= 18; ++row) expected += Line(kColumnPitch, "R" + std::to_string(row));
  expected += "page\n" + Line(0, "H") + Line(0, "R19") + Line(0, "R20") + "page\n";
  EXPECT_EQ(run.Print(), expected);
  EXPECT_EQ(run.finalState.pageCounter, 2);
  EXPECT_EQ(run.observer.pages, 2);
}

TEST(SnakingColumns, ALineThatDoesNotFitMovesOverToTheNextColumn) {
  ColumnReport run(6);
  run.report.print.setting52 = 2;
  // A second detail line holds a dash an inch in. Only the detail's first line must fit before
  // a record starts, so R5's dash no longer fits in the first column and goes to the top of the
  // second, two inches further right.
  TextObjectRecord dash;
  dash.text = "-";
  dash.format = 0x10;
  run.AddLine(Band::Detail);
  run.Place(dash, 2, 100, 109);
  std::string expected = Line(0, "H");
  for (int row = 1; row <= 4; ++row) expected += Line(0, "R" + std::to_string(row)) + Line(96, "-");
  expected += Line(0, "R5") + "down -1200 1\ndown 120 1\n" + Line(96 + kColumnPitch, "-");
  expected += Line(kColumnPitch, "R6") + Line(96 + kColumnPitch, "-");
  EXPECT_EQ(run.Print(), expected + "page\n");
}

TEST(SnakingColumns, PageTotalsRunOverEveryColumnOfThePage) {
  // Rows of one each, and a page footer that shows the page's count: nine rows fit a column
  // above the footer, so page 1 holds R1-R18 in its two columns and page 2 R19 and R20. A column
  // that ends is no page end, and the page's totals go on over it.
  test::RecordFixture fixture;
  Report& report = fixture.report;
  FieldRecord& one = fixture.Column("one");
  FieldRecord& onPage = fixture.Total("on page", one, kPageLevel);
  onPage.total.kind = TotalKind::Count;
  for (int row = 1; row <= 20; ++row) fixture.rows.rows.push_back({1.0});
  report.print.printDetails = true;
  report.print.setting52 = 2;
  Recorder recorder;
  PageDriver driver{os::Module::Load(Recorder::Path())};
  test::StandInBands bands{driver};
  std::vector<double> footers;
  bands.bands[Band::Detail] = {[](const RunState&) { return std::string("R"); }};
  bands.bands[Band::PageFooter] = {[&](const RunState&) {
    footers.push_back(onPage.PreviousValue().number);
    return std::string("F");
  }};
  test::TextDevice device;
  test::CountingObserver observer;
  fixture.Start();
  OutputRun run(report, fixture.engine, driver, bands, device, observer, {});
  run.RunReportOutput();
  EXPECT_EQ(footers, (std::vector<double>{18, 2}));
  EXPECT_EQ(observer.pages, 2);
}

// A report of a group header "G", rows R1, R2, ... and the group's footer "F", one line each,
// framed by a box from the top of the header to the bottom of the footer.
struct FramedGroup : ColumnReport {
  TextObjectRecord footer;
  LineBoxRecord frame;

  explicit FramedGroup(int rows) : ColumnReport(rows) {
    report.lines[0].bandCode = GroupHeader(0);
    header.text = "G";
    AddLine(GroupFooter(0));
    footer.text = "F";
    footer.format = 0x10;
    Place(footer, 2, 0, 9);
    frame.borders = Flags<BoxSide>{BoxSide::Left, BoxSide::Right, BoxSide::Top, BoxSide::Bottom};
    Place(frame, 0, 0, 199);
    frame.extentPosition = report.lines[2].position;
    report.boxes.push_back(frame);
    report.pageObjects.back() = &report.boxes.back();
    report.groups[0].field = Column("same", ValueType::Text).index;
    for (auto& row : this->rows.rows) row.push_back(std::string("A"));
  }
};

TEST(SpanningBoxes, AFrameFromAGroupHeaderToItsFooterEnclosesTheGroup) {
  // The box ends 17 design units into the footer's line, which starts at 480 (1/720 inch): at
  // 602/720 inch, dot 502 at 600 to the inch.
  FramedGroup run(3);
  std::string expected = Line(0, "G");
  for (int row = 1; row <= 3; ++row) expected += Line(0, "R" + std::to_string(row));
  expected += Line(0, "F") + "box 0 0 1194 502 15\npage\n";
  EXPECT_EQ(run.Print(), expected);

  // Ten rows do not fit under the header: the page ends before R10 and cuts the frame at the
  // page's bottom (1200/720 inch, dot 1000) without its bottom edge; on page 2 it goes on from
  // the top without its top edge, down to 17 design units into the footer's line at 120: dot 202.
  FramedGroup split(10);
  expected = Line(0, "G");
  for (int row = 1; row <= 9; ++row) expected += Line(0, "R" + std::to_string(row));
  expected +=
      "box 0 0 1194 1000 7\npage\n" + Line(0, "R10") + Line(0, "F") + "box 0 0 1194 202 11\npage\n";
  EXPECT_EQ(split.Print(), expected);
}

TEST(SpanningBoxes, AFrameThatStartsAgainBeforeItEndedIsCutOnce) {
  // Three groups of four rows whose footer line never prints: each group's header starts the
  // frame again. The third header does not fit on page 1, whose end cuts only the second
  // group's frame, from its header at 600/720 inch (dot 500) to the page's bottom (dot 1000).
  FramedGroup run(12);
  FieldRecord& shown = run.Column("shown");
  run.report.lines[2].conditionField = shown.index;
  for (std::size_t row = 0; row < run.rows.rows.size(); ++row) {
    run.rows.rows[row][1] = std::string(1, static_cast<char>('A' + row / 4));
    run.rows.rows[row].push_back(0.0);
  }
  std::string expected;
  for (int row = 1; row <= 12; ++row) {
    if (row % 4 == 1) expected += Line(0, "G");
    expected += Line(0, "R" + std::to_string(row));
    if (row == 8) expected += "box 0 500 1194 1000 7\npage\n";
  }
  EXPECT_EQ(run.Print(), expected + "page\n");
}

TEST(PageEnds, ALineThatDoesNotFitGoesOnUnderTheNextPageHeader) {
  ColumnReport run(5);
  TextObjectRecord dash;
  dash.text = "-";
  dash.format = 0x10;
  run.AddLine(Band::Detail);
  run.Place(dash, 2, 100, 109);
  // The header and four records of two lines fill nine lines: R5's dash is the eleventh line.
  std::string expected = Line(0, "H");
  for (int row = 1; row <= 4; ++row) expected += Line(0, "R" + std::to_string(row)) + Line(96, "-");
  expected += Line(0, "R5") + "page\n" + Line(0, "H") + Line(96, "-") + "page\n";
  EXPECT_EQ(run.Print(), expected);
}

TEST(PageEnds, AnInnerGroupFootersPageBreakLeavesTheOuterFootersOnItsPage) {
  // The detail shows the inner group's name; the inner footer "i" ends with a page-break line,
  // the outer footer is "o".
  ColumnReport run(0);
  FieldRecord& outer = run.Column("outer", ValueType::Text);
  run.rows.rows = {{"x", "A"}, {"y", "A"}, {"z", "B"}};
  run.report.groups[0].field = outer.index;
  run.report.groups[1].field = run.name.index;
  TextObjectRecord inner;
  TextObjectRecord last;
  inner.text = "i";
  last.text = "o";
  for (TextObjectRecord* text : {&inner, &last}) text->format = 0x10;
  run.AddLine(GroupFooter(1));
  run.Place(inner, 2, 0, 9);
  run.AddLine(GroupFooter(1));
  run.report.lines[3].lineFlags = LineFlag::PageBreak;
  run.AddLine(GroupFooter(0));
  run.Place(last, 4, 0, 9);
  // Where only the inner group ends the page ends after its footer; where the outer one ends
  // too, its footer follows on the same page.
  EXPECT_EQ(run.Print(), Line(0, "H") + Line(0, "x") + Line(0, "i") + "page\n" + Line(0, "H") +
                             Line(0, "y") + Line(0, "i") + Line(0, "o") + Line(0, "z") +
                             Line(0, "i") + Line(0, "o") + "page\n");
}

TEST(ReportFooter, APageBreakLineInItGoesOnOnANewPageUnderThePageHeader) {
  ColumnReport run(1);
  TextObjectRecord before;
  TextObjectRecord after;
  before.text = "S1";
  after.text = "S2";
  for (TextObjectRecord* text : {&before, &after}) text->format = 0x10;
  run.AddLine(Band::ReportFooter);
  run.Place(before, 2, 0, 19);
  run.AddLine(Band::ReportFooter);
  run.report.lines[3].lineFlags = LineFlag::PageBreak;
  run.AddLine(Band::ReportFooter);
  run.Place(after, 4, 0, 19);
  EXPECT_EQ(run.Print(), Line(0, "H") + Line(0, "R1") + Line(0, "S1") + "page\n" + Line(0, "H") +
                             Line(0, "S2") + "page\n");
  EXPECT_EQ(run.observer.pages, 2);

  // With pages of its own the report footer goes on without the page header.
  ColumnReport own(1);
  own.report.print.summaryOwnPages = true;
  own.AddLine(Band::ReportFooter);
  own.Place(before, 2, 0, 19);
  own.AddLine(Band::ReportFooter);
  own.report.lines[3].lineFlags = LineFlag::PageBreak;
  own.AddLine(Band::ReportFooter);
  own.Place(after, 4, 0, 19);
  EXPECT_EQ(own.Print(),
            Line(0, "H") + Line(0, "R1") + Line(0, "S1") + "page\n" + Line(0, "S2") + "page\n");
}

TEST(TestPage, FillsEachColumnWithTheLettersOfItsColumn) {
  ColumnReport run(0);
  run.report.print.setting52 = 2;
  std::string expected = Line(0, "H");
  for (int row = 0; row < 9; ++row) expected += Line(0, "AAAA");
  expected += "down -1200 1\ndown 120 1\n";
  for (int row = 0; row < 9; ++row) expected += Line(kColumnPitch, "BBBB");
  EXPECT_EQ(run.Print(true), expected + "page\n");
  EXPECT_EQ(run.observer.pages, 1);

  // Without columns the page is filled once, and no record is read.
  ColumnReport plain(3);
  expected = Line(0, "H");
  for (int row = 0; row < 9; ++row) expected += Line(0, "AAAA");
  EXPECT_EQ(plain.Print(true), expected + "page\n");
  EXPECT_TRUE(plain.rows.fetches.empty());
}

TEST(TestPage, FillsAPageOfTheTextFileWithRowsOfLabels) {
  // A page of six lines: the header and five rows of two labels, A in the first, B in the
  // second, 20 columns to the right.
  test::RunFixture run;
  FieldRecord& name = run.Column("name", ValueType::Text);
  Report& report = run.report;
  report.print.linesPerInch = 6;
  report.print.printDetails = true;
  report.print.labelsAcross = 1;
  report.geometry.columnPitch = kColumnPitch;
  report.lastLine = 1;
  for (const auto& [line, band] : {std::pair{0, Band::PageHeader}, {1, Band::Detail}}) {
    report.lines[line].bandCode = band;
    report.lines[line].position = (line + 1) * kLineDesign - 1;
  }
  TextObjectRecord header;
  header.text = "H";
  header.format = 0x10;
  const auto place = [&](ReportObject& object, int line, int endX) {
    object.line = line;
    object.endX = endX;
    object.linePosition = line > 0 ? report.lines[line - 1].position : -1;
    object.extentPosition = report.lines[line].position;
    object.fontSize = kDefaultFontSize;
    object.objectFlags = ObjectFlag::StartsRun;
    report.pageObjects.push_back(&object);
  };
  place(header, 0, 9);
  place(name, 1, 39);
  name.displayFormat.word = kLeftText;
  name.displayWidth = name.charWidth = 4;

  run.Start();
  run.file = os::File::Create(run.path);
  run.driver.context.TextFile().outputFile = &run.file;
  ASSERT_EQ(run.driver.Open({.pageHeight = 100}, "", "", run.path), kDeviceOpen);
  DriverMeasurer measurer(run.driver);
  FieldFormatter formatter(report, &measurer);
  const PrinterFontTable fonts = PrinterFontTable::ForTextFile();
  PrintedBands bands(report, run.driver, formatter, fonts);
  OutputRun output(report, run.engine, run.driver, bands, run.device, run.observer, {});
  output.PrintTestPage();
  EXPECT_TRUE(run.driver.Reset(0));
  EXPECT_TRUE(run.file.Close());
  std::vector<std::string> lines = {"H"};
  lines.insert(lines.end(), 5, "AAAA" + std::string(16, ' ') + "BBBB");
  EXPECT_EQ(os::ReadWholeFile(run.path).value_or(""), test::Lines(lines));
  EXPECT_EQ(run.observer.pages, 1);
}

// Band printing that stops the run as a failed line or a cancel would.
class StoppingBands final : public RunBands {
 public:
  explicit StoppingBands(RunStatusCode status) : status_(status) {}
  bool PrepareBandOutput() override { return true; }
  void FreeLabelRows() override {}
  int BandHeight(Band, BandMeasure) override { return 0; }
  int BandHeightToPageBreak(Band) override { return 0; }
  bool BandHasPageBreakLine(Band) override { return false; }
  bool PrintBand(Band band, RunState& run) override {
    if (band != Band::Detail) return false;
    run.runStatus = status_;
    return true;
  }

 private:
  RunStatusCode status_;
};

TEST(OutputRun, ARunThatStopsInsideABandNeverEndsAsDone) {
  for (const RunStatusCode status : {RunStatusCode::Cancelled, RunStatusCode::DriverFailed}) {
    test::RunFixture run;
    run.Column("amount");
    run.rows.rows = {{1.0}, {2.0}};
    run.report.print.printDetails = true;
    StoppingBands bands(status);
    run.Start();
    OutputRun output(run.report, run.engine, run.driver, bands, run.device, run.observer, {});
    test::RecordedFailures failures;
    if (status == RunStatusCode::Cancelled) {
      EXPECT_THROW(output.RunReportOutput(), RunEnded);
      EXPECT_EQ(failures.texts.size(), 1u);
    } else {
      EXPECT_THROW(output.RunReportOutput(), std::runtime_error);  // the device's failure
    }
  }
}

}  // namespace
}  // namespace zdk
