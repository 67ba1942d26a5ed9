// Bands of small reports made in memory, printed through a driver that writes down what it is
// sent and through the text-file driver. Every figure is worked out by hand.
//
// At the default pitch and grid a design unit is a hundredth of an inch across and down, so that
// design x 100 is layout x 96 and column 10 of the text file. Lines are 17 design units (a sixth
// of an inch) apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bands/band_printer.h"
#include "engine/format/text_window.h"
#include "platform/os/file.h"
#include "tests/engine/allocation_counter.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"
#include "zdk/recorded_line.h"

namespace zdk {
namespace {

constexpr int kLineDesign = 17;
constexpr std::uint16_t kLeftText = 0x0011;
constexpr std::uint16_t kRightText = 0x0031;
constexpr std::uint16_t kWrapped = 0x0140;
constexpr std::uint16_t kWrappedJustified = 0x0240;
constexpr std::uint8_t kCentred = 0x20;

const std::string kEnd = "\r\n";
constexpr int kPageHeight = 1100;  // 1/100 inch: 66 lines of the text file, none padded here

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

template <typename Build>
std::string Recorded(Build build) {
  std::string line;
  RecordedLineWriter writer(line);
  build(writer);
  return line;
}

// The font and colour that every object of these reports has.
RecordedLineWriter& Styled(RecordedLineWriter& writer) {
  return writer.Font(0, {}, kDefaultFontSize).TextColour(0, 0, 0);
}

// A report's layout, built line by line and object by object in page order.
struct Layout {
  test::ReportBuilder builder;
  Report& report = builder.report;

  Layout() { report.print.linesPerInch = 6; }

  int Line(Band band = Band::Detail) {
    const int line = ++report.lastLine;
    report.lines[line].bandCode = band;
    report.lines[line].position = (line + 1) * kLineDesign - 1;
    return line;
  }

  void Place(ReportObject& object, int line, int x, int endX, bool startsRun = true) {
    object.line = line;
    object.x = x;
    object.endX = endX;
    object.linePosition = line > 0 ? report.lines[line - 1].position : -1;
    object.extentPosition = report.lines[line].position;
    object.fontSize = kDefaultFontSize;
    if (startsRun) object.objectFlags = object.objectFlags | ObjectFlag::StartsRun;
    report.pageObjects.push_back(&object);
  }

  FieldRecord& TextField(std::string value, int line, int x, int endX,
                         std::uint16_t format = kLeftText) {
    FieldRecord& field =
        builder.Column("F" + std::to_string(report.fields.Count()), kMasterSlot, ValueType::Text);
    field.current.value.text = std::move(value);
    field.displayFormat.word = format;
    field.displayWidth = field.charWidth = (endX - x + 1) / 10;
    Place(field, line, x, endX);
    return field;
  }

  FieldRecord& NumberField(double value, int line, int x, int endX) {
    FieldRecord& field = builder.Column("N" + std::to_string(report.fields.Count()));
    field.current.value.number = value;
    field.displayFormat.word = DisplayFormat::kNumber;
    field.displayWidth = field.charWidth = (endX - x + 1) / 10;
    Place(field, line, x, endX);
    return field;
  }

  TextObjectRecord& Text(std::string text, int line, int x, int endX, std::uint8_t format = 0x10,
                         bool startsRun = true) {
    auto& object = *report.texts.emplace_back(std::make_unique<TextObjectRecord>());
    object.text = std::move(text);
    object.format = format;
    Place(object, line, x, endX, startsRun);
    return object;
  }

  LineBoxRecord& Box(int line, int x, int endX) {
    LineBoxRecord& box = report.boxes.emplace_back();
    box.borders = Flags<BoxSide>{BoxSide::Left, BoxSide::Right, BoxSide::Top, BoxSide::Bottom};
    Place(box, line, x, endX);
    return box;
  }
};

// Each page end moves on to a new page of the driver.
struct NewPages final : PageBreaker {
  NewPages(PageDriver& pageDriver, BandOutput& bandOutput)
      : driver(pageDriver), output(bandOutput) {}
  bool EndPage() override {
    ++count;
    driver.FormFeed(true);
    output.topOfPage = true;
    output.position = 0;
    return true;
  }
  PageDriver& driver;
  BandOutput& output;
  int count = 0;
};

// The printing side of one output run.
struct OutputRun {
  OutputRun(Report& report, PageDriver& pageDriver, FieldTextWindow* window = nullptr)
      : driver(pageDriver),
        measurer(driver),
        formatter(report, &measurer),
        pages(driver, output),
        printer(report, driver, formatter, fonts, output, pages, window) {}

  PageDriver& driver;
  DriverMeasurer measurer;
  FieldFormatter formatter;
  PrinterFontTable fonts = PrinterFontTable::ForTextFile();
  BandOutput output;
  NewPages pages;
  BandPrinter printer;
};

// The driver that writes down what it is sent.
class Recorder {
 public:
  Recorder() : driver_(os::Module::Load(Path())), reader_(os::Module::Load(Path())) {
    EXPECT_TRUE(reader_) << Path();
    Take();
  }

  PageDriver& Driver() { return driver_; }

  std::string Take() {
    using Taker = const char*(int*);
    Taker* take = reader_.Find<Taker>("TakeRecordedEvents");
    if (!take) return "(no recorder)";
    int length = 0;
    const char* events = take(&length);
    return std::string(events, static_cast<std::size_t>(length));
  }

  void RefuseDrawnObjects(bool refuse) {
    using Refuse = void(int);
    if (Refuse* set = reader_.Find<Refuse>("RefuseDrawnObjects")) set(refuse ? 1 : 0);
  }

  static std::string Line(const std::string& bytes, int ascent = 100, int descent = 20) {
    return "bol " + std::to_string(ascent) + " 1\nline " + bytes + "\neol " +
           std::to_string(descent) + " 1\n";
  }

 private:
  static std::string Path() { return std::string(ZDK_MODULE_FIXTURE_DIR) + "/line_recorder.so"; }

  PageDriver driver_;
  os::Module reader_;
};

// The text-file driver, writing into a file of its own.
class TextFile {
 public:
  TextFile() : driver_(os::Module::Load(ZDK_TEXT_DRIVER)), file_(os::File::Create(path_)) {
    EXPECT_TRUE(file_) << path_;
    TextFileLayout layout;
    layout.fontTable = fonts_.Entries().data();
    layout.fontCount = static_cast<int>(fonts_.Entries().size());
    layout.outputFile = &file_;
    driver_.context.layout = layout;
    EXPECT_EQ(driver_.Open(PageSetupRecord{.pageHeight = kPageHeight}, "", "", path_), kDeviceOpen);
  }

  PageDriver& Driver() { return driver_; }

  std::string Finish() {
    EXPECT_TRUE(driver_.Reset(0));
    EXPECT_TRUE(file_.Close());
    return os::ReadWholeFile(path_).value_or("(unreadable)");
  }

 private:
  ScratchDirectory scratch_;
  std::string path_ = scratch_.File("bands.txt");
  PrinterFontTable fonts_ = PrinterFontTable::ForTextFile();
  PageDriver driver_;
  os::File file_;
};

// A text block read from a string, whose one attribute code "B" makes what follows bold.
class BlockWindow final : public FieldTextWindow, TextSource, AttributeCodes {
 public:
  BlockWindow(const Report& report, std::string text)
      : text_(std::move(text)), formatter_(report, nullptr), reader_(report, formatter_, this) {}

  int Refill(FieldRecord& field, ValueBuffer& buffer, int used) override {
    return reader_.RefillFieldText(field, buffer, *this, used, true);
  }
  bool IsLong(const FieldRecord&) const override { return true; }

 private:
  bool ByteAt(std::int32_t offset, char& byte) override {
    if (offset < 0 || static_cast<std::size_t>(offset) >= text_.size()) return false;
    byte = text_[static_cast<std::size_t>(offset)];
    return true;
  }
  bool Apply(std::string_view codes, const FieldRecord&, TextWindowState& window) override {
    if (codes != "B") return false;
    window.attributeByte |= FontAttributes(FontStyle::Bold).Stored();
    return true;
  }

  std::string text_;
  FieldFormatter formatter_;
  TextWindowReader reader_;
};

std::string PrintToText(Layout& layout, Band band = Band::Detail,
                        FieldTextWindow* window = nullptr) {
  TextFile text;
  OutputRun run(layout.report, text.Driver(), window);
  EXPECT_FALSE(run.printer.PrintBand(band));
  return text.Finish();
}

std::string PrintToRecorder(Layout& layout, Band band = Band::Detail,
                            FieldTextWindow* window = nullptr) {
  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver(), window);
  EXPECT_FALSE(run.printer.PrintBand(band));
  return recorder.Take();
}

TEST(BandPrinting, PlacesLeftRightAndCentredObjectsOnOneLine) {
  Layout layout;
  const int line = layout.Line();
  layout.TextField("Smith", line, 0, 199);
  layout.NumberField(42, line, 200, 299);
  layout.Text("Hi", line, 300, 499, kCentred);
  layout.Text("!", line, 500, 519, 0x10, false);  // joins the centred run

  // Right edge 299 is layout x 287; the centred run starts at 288 and ends at 498 (design 519),
  // so its centre is 288 + 210 / 2.
  const std::string bytes = Recorded([](RecordedLineWriter& w) {
    Styled(w.MoveTo(0)).Text("Smith");
    Styled(w.BeginRight()).Text("42").EndRight(287);
    w.BeginCentre().Font(0, {}, kDefaultFontSize).Text("Hi").Text("!").EndCentre(393);
  });
  EXPECT_EQ(PrintToRecorder(layout), Recorder::Line(bytes));
  // "42" ends at column 30; "Hi!" has its middle on column 41.
  EXPECT_EQ(PrintToText(layout), "Smith" + Blanks(23) + "42" + Blanks(10) + "Hi!" + kEnd);
}

// A band that prints once the record changed shows the record before: a footer shows the group
// that ended, while the detail and the headers show the record that came.
TEST(BandPrinting, FootersShowTheValueOfTheRecordBefore) {
  struct Case {
    Band band;
    std::string_view shown;
  };
  const Case cases[] = {
      {Band::Detail, "7"},   {GroupHeader(0), "7"},     {Band::PageHeader, "7"},
      {GroupFooter(0), "5"}, {Band::ReportFooter, "5"},
  };
  for (const Case& c : cases) {
    Layout layout;
    FieldRecord& sum = layout.NumberField(7, layout.Line(c.band), 0, 99);
    sum.hasPreviousValue = true;
    sum.previous.value.number = 5;
    EXPECT_EQ(PrintToText(layout, c.band), Blanks(9) + std::string(c.shown) + kEnd)
        << static_cast<int>(c.band);
  }
}

TEST(BandPrinting, AFieldWithTextClosesItsRunAndWritesFontOnlyWhereItChanges) {
  Layout layout;
  const int line = layout.Line();
  layout.TextField("Rome", line, 0, 99, kRightText);
  layout.Text("Hi", line, 100, 199, 0x10, false);  // joins: ends the right-aligned run at 191
  TextObjectRecord& red = layout.Text("x", line, 300, 309);
  red.colourIndex = 9;

  const std::string bytes = Recorded([](RecordedLineWriter& w) {
    Styled(w.BeginRight()).Text("Rome").Font(0, {}, kDefaultFontSize).Text("Hi").EndRight(191);
    w.MoveTo(288).TextColour(255, 0, 0).Text("x");
  });
  EXPECT_EQ(PrintToRecorder(layout), Recorder::Line(bytes));
  EXPECT_EQ(PrintToText(layout), Blanks(14) + "RomeHi" + Blanks(10) + "x" + kEnd);
}

TEST(BandPrinting, RaisesObjectsAboveTheBottomOfALineOfSetHeight) {
  Layout layout;
  const int line = layout.Line();
  layout.report.lines[line].spacingKind = 1;  // 1/720 inch
  layout.report.lines[line].spacing = 240;
  const int bottom = layout.report.lines[line].position;
  for (TextObjectRecord* text :
       {&layout.Text("x", line, 0, 9), &layout.Text("y", line, 10, 19, 0x10, false)}) {
    text->extentPosition = bottom - 5;  // a baseline 8 design units up: 8 layout pixels
    text->verticalOffset = 3;
  }
  layout.Text("z", line, 200, 209, 0x10, false);  // on the bottom: another baseline, no join

  const std::string bytes = Recorded([](RecordedLineWriter& w) {
    Styled(w.Raise(8).MoveTo(0)).Text("x");
    w.Raise(8).Text("y");
    w.Raise(0).MoveTo(192).Text("z");
  });
  EXPECT_EQ(PrintToRecorder(layout), Recorder::Line(bytes, 240, 0));
  EXPECT_EQ(PrintToText(layout), "xy" + Blanks(18) + "z" + kEnd);  // a text line is one line
}

TEST(BandPrinting, WrapsALongTextAndPushesDownWhatLiesUnderIt) {
  Layout layout;
  const int first = layout.Line();
  const int second = layout.Line();
  layout.TextField("aa bb cc dd ee", first, 0, 109, kWrappedJustified);  // ten characters
  layout.Text("Below", second, 0, 49);
  layout.Text("Right", second, 200, 249);

  // The first line is spread over the field's ten columns; the paragraph's last is not.
  const std::string wrappedFirst = Recorded([](RecordedLineWriter& w) {
    w.MoveTo(0).BeginJustified(10).TextColour(0, 0, 0).Font(0, {}, kDefaultFontSize);
    w.Text("aa bb cc").EndJustified();
  });
  const std::string wrappedLast = Recorded([](RecordedLineWriter& w) {
    w.MoveTo(0).TextColour(0, 0, 0).Font(0, {}, kDefaultFontSize).Text("dd ee");
    Styled(w.MoveTo(192)).Text("Right");
  });
  const std::string below =
      Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text("Below"); });
  EXPECT_EQ(PrintToRecorder(layout),
            Recorder::Line(wrappedFirst) + Recorder::Line(wrappedLast) + Recorder::Line(below));
  EXPECT_EQ(PrintToText(layout),
            "aa  bb  cc" + kEnd + "dd ee" + Blanks(15) + "Right" + kEnd + "Below" + kEnd);
}

// An object lower on the same line as a wrapped text, and under it, waits until the text has
// printed all its lines; an object beside the text prints on the text's first line.
TEST(BandPrinting, AnObjectUnderAWrappedTextOnItsOwnLineWaitsForIt) {
  Layout layout;
  const int line = layout.Line();
  const FieldRecord& wrapped = layout.TextField("aa bb cc", line, 0, 39, kWrapped);
  layout.Text("Beside", line, 100, 159);
  TextObjectRecord& under = layout.Text("Under", line, 0, 49);
  under.linePosition = wrapped.linePosition + 1;
  EXPECT_EQ(PrintToText(layout),
            "aa" + Blanks(8) + "Beside" + kEnd + "bb" + kEnd + "ccUnder" + kEnd);
}

TEST(BandPrinting, WrapsATextBlockWithItsFieldsInsertedAndItsCodesFollowed) {
  Layout layout;
  layout.report.ansiMemos = true;
  FieldRecord& name = layout.builder.Column("NAME", kMasterSlot, ValueType::Text);
  name.displayWidth = 20;
  name.current.value.text = "Ann";
  FieldRecord& note = layout.builder.Column("NOTE", kMasterSlot, ValueType::Memo);
  note.displayFormat.word = kWrapped;
  note.displayWidth = 11;
  layout.Place(note, layout.Line(), 0, 109);
  note.fontIndex = 3;
  note.fontSize = 100;

  const auto line = [](FontAttributes attributes, const char* text) {
    return Recorder::Line(Recorded([&](RecordedLineWriter& w) {
      w.MoveTo(0).TextColour(0, 0, 0).Font(3, attributes, 100).Text(text);
    }));
  };
  // The backslash after the name ends it and goes.
  BlockWindow window(layout.report, "Dear \\NAME\\, <B>welcome");
  EXPECT_EQ(PrintToRecorder(layout, Band::Detail, &window),
            line({}, "Dear Ann,") + line(FontStyle::Bold, "welcome"));
  BlockWindow again(layout.report, "Dear \\NAME\\, <B>welcome");
  EXPECT_EQ(PrintToText(layout, Band::Detail, &again), "Dear Ann," + kEnd + "welcome" + kEnd);
}

TEST(BandPrinting, BreaksWrappedLinesAtBlanksAndHyphens) {
  struct Case {
    const char* text;
    int width;  // in characters, one more than a line holds
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"aa bb cc dd ee", 11, {"aa bb cc", "dd ee"}},
      {"abcdefghijkl", 6, {"abcde", "fghij", "kl"}},       // a word too long is split
      {"well-known fact", 8, {"well-", "known", "fact"}},  // the hyphen stays on its line
      {"ab -cd efgh", 6, {"ab", "-cd", "efgh"}},           // not after a blank
      {"abcde fg", 6, {"abcde", "fg"}},                    // a word that ends at the edge
      {"one\ntwo three", 10, {"one", "two three"}},        // a line feed ends the paragraph
  };
  for (const Case& test : cases) {
    Layout layout;
    layout.TextField(test.text, layout.Line(), 0, test.width * 10 - 1, kWrapped);
    std::string expected;
    for (const std::string& line : test.lines) expected += line + kEnd;
    EXPECT_EQ(PrintToText(layout), expected) << test.text;
  }
}

TEST(BandPrinting, LeavesOutLinesWhoseConditionFailsAndLinesThatComeOutBlank) {
  Layout layout;
  FieldRecord& no = layout.builder.Column("NO", kMasterSlot, ValueType::Logical);
  no.current.value.logical = false;
  layout.Text("A", layout.Line(), 0, 9);
  const int conditional = layout.Line();
  layout.report.lines[conditional].conditionField = no.index;
  layout.Text("B", conditional, 0, 9);
  const int inverted = layout.Line();
  layout.report.lines[inverted].conditionField = no.index;
  layout.report.lines[inverted].lineFlags = LineFlag::InvertCondition;
  layout.Text("C", inverted, 0, 9);
  layout.TextField("", layout.Line(), 0, 99);     // prints nothing: left out
  layout.Text("\xB7\xB7", layout.Line(), 0, 19);  // hard blanks only: left out too
  layout.Line();                                  // no objects: a blank line
  layout.Text("D", layout.Line(), 0, 9);
  EXPECT_EQ(PrintToText(layout), "A" + kEnd + "C" + kEnd + kEnd + "D" + kEnd);

  // Kept as blank lines when the report keeps its blank lines.
  layout.report.print.countBandLines = true;
  EXPECT_EQ(PrintToText(layout), "A" + kEnd + "C" + kEnd + kEnd + kEnd + kEnd + "D" + kEnd);
}

TEST(BandPrinting, SetsLabelsSideBySideInRows) {
  Layout layout;
  layout.report.print.labelsAcross = 1;  // two labels to a row
  layout.report.geometry.columnPitch = 192;
  FieldRecord& name = layout.TextField("", layout.Line(), 0, 99);

  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  run.printer.AllocLabelRows();
  // The second label of a row writes the row.
  for (const char* who : {"Ann", "Bob", "Cy"}) {
    name.current.value.text = who;
    EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  }
  EXPECT_EQ(run.output.labelIndex, 1);
  EXPECT_TRUE(run.printer.LabelsInUse());
  EXPECT_TRUE(run.printer.FlushLabelRow());
  const std::string row = Recorded([](RecordedLineWriter& w) {
    Styled(w.MoveTo(0)).Text("Ann");
    Styled(w.MoveTo(192)).Text("Bob");
  });
  const std::string last = Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text("Cy"); });
  EXPECT_EQ(recorder.Take(), Recorder::Line(row) + Recorder::Line(last));
  EXPECT_EQ(run.output.labelIndex, 0);
}

TEST(BandPrinting, EachLabelOfARowHasItsOwnBoxOnceTheRowIsWritten) {
  Layout layout;
  layout.report.print.labelsAcross = 1;
  layout.report.geometry.columnPitch = 192;
  const int line = layout.Line();
  FieldRecord& name = layout.TextField("", line, 0, 99);
  layout.Box(line, 0, 99);

  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  run.printer.AllocLabelRows();
  for (const char* who : {"Ann", "Bob", "Cy"}) {
    name.current.value.text = who;
    EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  }
  EXPECT_TRUE(run.printer.FlushLabelRow());
  const std::string row = Recorded([](RecordedLineWriter& w) {
    Styled(w.MoveTo(0)).Text("Ann");
    Styled(w.MoveTo(192)).Text("Bob");
  });
  const std::string last = Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text("Cy"); });
  // At 600 dots to the inch the box of a label spans layout x 0 to 95, dots 0 to 594, and the
  // next label's lies 192 further, dots 1200 to 1794. Each row is 120 (1/720 inch) high, a box
  // 17 design units, 122/720 inch: dots 0 to 102 in the first row, 100 to 202 in the second.
  EXPECT_EQ(recorder.Take(), Recorder::Line(row) + "box 0 0 594 102 15\n" +
                                 "box 1200 0 1794 102 15\n" + Recorder::Line(last) +
                                 "box 0 100 594 202 15\n");
}

TEST(BandPrinting, ALabelsPageBreakLineEndsThePageAtItsRowLine) {
  Layout layout;
  layout.report.print.labelsAcross = 1;
  layout.report.geometry.columnPitch = 192;
  FieldRecord& name = layout.TextField("", layout.Line(), 0, 99);
  layout.report.lines[layout.Line()].lineFlags = LineFlag::PageBreak;
  FieldRecord& town = layout.TextField("", layout.Line(), 0, 99);

  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  run.printer.AllocLabelRows();
  for (const auto& [who, where] : {std::pair{"Ann", "Ayr"}, {"Bob", "Bath"}}) {
    name.current.value.text = who;
    town.current.value.text = where;
    EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  }
  // Both labels break at their second line: the row's first line ends the page, its third
  // starts the next.
  const std::string names = Recorded([](RecordedLineWriter& w) {
    Styled(w.MoveTo(0)).Text("Ann");
    Styled(w.MoveTo(192)).Text("Bob");
  });
  const std::string towns = Recorded([](RecordedLineWriter& w) {
    Styled(w.MoveTo(0)).Text("Ayr");
    Styled(w.MoveTo(192)).Text("Bath");
  });
  EXPECT_EQ(recorder.Take(), Recorder::Line(names) + "page\n" + Recorder::Line(towns));
  EXPECT_EQ(run.pages.count, 1);
  EXPECT_FALSE(run.printer.LabelsInUse());
}

TEST(BandPrinting, TheTestPageShowsFieldsAsLettersOfTheirColumn) {
  Layout layout;
  layout.report.print.labelsAcross = 1;
  layout.report.geometry.columnPitch = 192;
  FieldRecord& no = layout.builder.Column("NO", kMasterSlot, ValueType::Logical);
  layout.TextField("Smith", layout.Line(), 0, 39);  // four characters wide
  const int conditional = layout.Line();
  layout.report.lines[conditional].conditionField = no.index;  // false, but the test page prints
  layout.Text("t", conditional, 0, 9);

  TextFile text;
  OutputRun run(layout.report, text.Driver());
  run.printer.AllocLabelRows();
  run.output.testPage = true;
  for (int label = 0; label < 2; ++label) EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  EXPECT_EQ(text.Finish(), "AAAA" + Blanks(16) + "BBBB" + kEnd + "t" + Blanks(19) + "t" + kEnd);
}

TEST(BandPrinting, TheTestPageShowsADateLaidOutByAPictureAsItsPicture) {
  Layout layout;
  layout.report.formats.longDateFormat = "MMMM d, yyyy";
  const int line = layout.Line();
  FieldRecord& date = layout.builder.Column("D", kMasterSlot, ValueType::Date);
  date.displayFormat.word = 0x9000;  // the long date picture
  date.displayWidth = date.charWidth = 12;
  layout.Place(date, line, 0, 119);

  TextFile text;
  OutputRun run(layout.report, text.Driver());
  run.output.testPage = true;
  EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  EXPECT_EQ(text.Finish(), "mmmm d, yyyy" + kEnd);
}

TEST(BandPrinting, RecordsBoxesForThePrinterWhichTheTextFileLeavesOut) {
  Layout layout;
  const int first = layout.Line();
  layout.Box(first, 0, 199);
  layout.Text("In box", first, 10, 69);
  layout.Box(layout.Line(), 0, 199);  // alone on its line

  // At 600 dots to the inch: layout x 191 is dot 1194. Line 0 goes down to 120 (1/720 inch),
  // its box to design 16, 122/720 inch, dot 102; the second box from 120 to 242, dots 100 to 202.
  const std::string text =
      Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(10)).Text("In box"); });
  EXPECT_EQ(PrintToRecorder(layout), Recorder::Line(text) + "box 0 0 1194 102 15\n" +
                                         Recorder::Line("", 120, 0) + "box 0 100 1194 202 15\n");
  EXPECT_EQ(PrintToText(layout), " In box" + kEnd + kEnd);
}

TEST(BandPrinting, AnEmptyLineOfSetHeightInsideABoxKeepsItsRoom) {
  Layout layout;
  const int top = layout.Line();
  const int middle = layout.Line();
  const int bottom = layout.Line();
  LineBoxRecord& box = layout.Box(top, 0, 199);
  box.lastLine = bottom;
  box.extentPosition = layout.report.lines[bottom].position;
  layout.report.lines[middle].spacingKind = 1;
  layout.report.lines[middle].spacing = 120;
  layout.TextField("", middle, 0, 99);
  layout.Text("end", bottom, 10, 39);
  // The box runs from the top of the first line (0) to 17 design units into the third, which
  // starts at 240: 362/720 inch, dot 302.
  const std::string end = Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(10)).Text("end"); });
  EXPECT_EQ(PrintToRecorder(layout), Recorder::Line("", 120, 0) + "down 120 1\n" +
                                         Recorder::Line(end) + "box 0 0 1194 302 15\n");
}

TEST(BandPrinting, CutsABoxThatSpansAPageEnd) {
  Layout layout;
  for (int i = 0; i < 9; ++i) layout.Text("x", layout.Line(), 0, 9);
  const int start = layout.Line();
  LineBoxRecord& box = layout.Box(start, 0, 199);
  layout.Text("top", start, 0, 29);
  const int end = layout.Line();
  layout.Text("end", end, 0, 29);
  box.lastLine = end;
  box.extentPosition = layout.report.lines[end].position;

  // Nine lines of 120 fill 1080 of the page's 1200; the box starts there (dot 900) and is cut at
  // the page's end (dot 1000) without its bottom edge. On the next page it goes on from the top
  // without its top edge, down to 17 design units into its last line: 122/720 inch, dot 102.
  const auto line = [](const char* text) {
    return Recorder::Line(Recorded([&](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text(text); }));
  };
  std::string expected;
  for (int i = 0; i < 9; ++i) expected += line("x");
  expected +=
      line("top") + "box 0 900 1194 1000 7\n" + "page\n" + line("end") + "box 0 0 1194 102 11\n";
  EXPECT_EQ(PrintToRecorder(layout), expected);

  // A page-break line inside a box that starts on the second line (120/720 inch, dot 100) ends
  // the page there, in the detail as in the report's own footer: the first part still goes down
  // to the page's bottom, 1200/720 inch, dot 1000, and the rest starts at the top of the next.
  for (const Band band : {Band::Detail, Band::ReportFooter}) {
    Layout broken;
    broken.Text("x", broken.Line(band), 0, 9);
    const int first = broken.Line(band);
    LineBoxRecord& framed = broken.Box(first, 0, 199);
    broken.Text("top", first, 0, 29);
    broken.report.lines[broken.Line(band)].lineFlags = LineFlag::PageBreak;
    const int last = broken.Line(band);
    broken.Text("end", last, 0, 29);
    framed.lastLine = last;
    framed.extentPosition = broken.report.lines[last].position;
    EXPECT_EQ(PrintToRecorder(broken, band), line("x") + line("top") + "box 0 100 1194 1000 7\n" +
                                                 "page\n" + line("end") + "box 0 0 1194 102 11\n")
        << static_cast<int>(band);
  }
}

TEST(BandPrinting, ABoxOrPictureThatTheDriverRefusesStopsTheRun) {
  Layout layout;
  const int line = layout.Line();
  layout.Box(line, 0, 199);
  layout.Text("In box", line, 10, 69);
  Recorder recorder;
  recorder.RefuseDrawnObjects(true);
  OutputRun run(layout.report, recorder.Driver());
  EXPECT_TRUE(run.printer.PrintBand(Band::Detail));
  recorder.RefuseDrawnObjects(false);
  EXPECT_EQ(run.output.runStatus, RunStatus::Stopped);
  EXPECT_EQ(recorder.Take().find("\nbox "), std::string::npos);
}

TEST(BandPrinting, EndsThePageAtABreakLineAndWhenALineDoesNotFit) {
  Layout layout;
  layout.Text("A", layout.Line(), 0, 9);
  layout.report.lines[layout.Line()].lineFlags = LineFlag::PageBreak;
  layout.Text("B", layout.Line(), 0, 9);

  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  EXPECT_EQ(run.pages.count, 1);
  const auto line = [](const char* text) {
    return Recorder::Line(Recorded([&](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text(text); }));
  };
  EXPECT_EQ(recorder.Take(), line("A") + "page\n" + line("B"));
  EXPECT_EQ(run.output.printedHeight, 240);

  // The recorder's page holds ten lines of 120: the eleventh detail starts a new page.
  Layout tall;
  for (int i = 0; i < 11; ++i) tall.Text("x", tall.Line(), 0, 9);
  Recorder second;
  OutputRun again(tall.report, second.Driver());
  EXPECT_FALSE(again.printer.PrintBand(Band::Detail));
  EXPECT_EQ(again.pages.count, 1);
}

TEST(BandPrinting, APageBreakLineFirstPrintsWhatAWrappedTextStillHas) {
  Layout layout;
  layout.TextField("aa bb cc dd", layout.Line(), 0, 39, kWrapped);  // three characters a line
  layout.report.lines[layout.Line()].lineFlags = LineFlag::PageBreak;
  layout.Text("B", layout.Line(), 0, 9);

  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  const auto wrapped = [](const char* text) {
    return Recorder::Line(Recorded([&](RecordedLineWriter& w) {
      w.MoveTo(0).TextColour(0, 0, 0).Font(0, {}, kDefaultFontSize).Text(text);
    }));
  };
  const std::string below =
      Recorder::Line(Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text("B"); }));
  EXPECT_EQ(recorder.Take(),
            wrapped("aa") + wrapped("bb") + wrapped("cc") + wrapped("dd") + "page\n" + below);
  EXPECT_EQ(run.pages.count, 1);
}

// Bands whose room is set aside print as many lines as they have; a text that would grow is cut.
TEST(BandPrinting, KeptBandsPrintNoMoreLinesThanTheyHave) {
  const std::string first = Recorder::Line(Recorded([](RecordedLineWriter& w) {
    w.MoveTo(0).TextColour(0, 0, 0).Font(0, {}, kDefaultFontSize).Text("aa");
  }));
  const std::string rest = Recorder::Line(Recorded([](RecordedLineWriter& w) {
    w.MoveTo(0).TextColour(0, 0, 0).Font(0, {}, kDefaultFontSize).Text("bb");
  }));
  const struct {
    Band band;
    std::uint8_t groupFlags;
    bool cut;
  } cases[] = {
      {Band::PageHeader, 0, true},   {Band::PageFooter, 0, true},
      {GroupHeader(0), 0x10, true},  // printed in place of the page header
      {GroupFooter(0), 0x08, true},  // printed at the bottom of the page
      {GroupHeader(0), 0x20, false}, {GroupFooter(0), 0, false},
      {Band::Detail, 0, false},
  };
  for (const auto& c : cases) {
    Layout layout;
    layout.report.groups[0].flags = Flags<GroupFlag>::FromStored(c.groupFlags);
    layout.TextField("aa bb", layout.Line(c.band), 0, 39, kWrapped);
    EXPECT_EQ(PrintToRecorder(layout, c.band), c.cut ? first : first + rest)
        << static_cast<int>(c.band) << " " << int(c.groupFlags);
  }
}

TEST(BandPrinting, AWrappedTextInALineOfSetHeightPrintsTheLinesThatFitInsideIt) {
  Layout layout;
  const int line = layout.Line();
  ReportLine& tall = layout.report.lines[line];
  tall.spacingKind = 1;  // 1/720 inch
  tall.spacing = 360;    // three text lines
  tall.position += 2 * kLineDesign;
  FieldRecord& note = layout.TextField("aa bb cc dd", line, 0, 39, kWrapped);
  // The text stands in the line's top third: three of its lines fit, 34, 17 and 0 design units
  // above the bottom, and the fourth is cut.
  note.extentPosition = note.linePosition + kLineDesign;
  layout.Text("B", layout.Line(), 0, 9);

  const std::string bytes = Recorded([](RecordedLineWriter& w) {
    for (const auto& [raise, text] : {std::pair{33, "aa"}, {16, "bb"}, {0, "cc"}}) {
      w.Raise(raise).MoveTo(0).TextColour(0, 0, 0).Font(0, {}, kDefaultFontSize).Text(text);
    }
  });
  const std::string below =
      Recorder::Line(Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text("B"); }));
  EXPECT_EQ(PrintToRecorder(layout), Recorder::Line(bytes, 360, 0) + below);
}

TEST(BandPrinting, ABandEndingInBlankLinesLeavesTheirRoomAsFarAsThePageHas) {
  // Nine lines of text leave 120 of the recorder's page: the blank line of 240 at the band's
  // end does not fit and is dropped, and the band still leaves the 120 there are below it.
  Layout layout;
  for (int i = 0; i < 9; ++i) layout.Text("x", layout.Line(), 0, 9);
  ReportLine& blank = layout.report.lines[layout.Line()];
  blank.spacingKind = 1;
  blank.spacing = 240;
  const std::string x =
      Recorder::Line(Recorded([](RecordedLineWriter& w) { Styled(w.MoveTo(0)).Text("x"); }));
  std::string expected;
  for (int i = 0; i < 9; ++i) expected += x;
  EXPECT_EQ(PrintToRecorder(layout), expected + "down 120 1\n");
}

TEST(BandPrinting, OneLineEndClosesEachBandWhenTheTextFileWritesABandToALine) {
  Layout layout;
  layout.Text("A", layout.Line(), 0, 9);
  layout.Text("B", layout.Line(), 20, 29);
  TextFile text;
  text.Driver().context.TextFile().bandPerLine = true;
  OutputRun run(layout.report, text.Driver());
  EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  EXPECT_FALSE(run.printer.PrintBand(Band::Detail));
  // Each line of the band goes on where the one before stopped, counting its columns afresh:
  // B stands two columns after A.
  EXPECT_EQ(text.Finish(), "A  B" + kEnd + "A  B" + kEnd);
}

TEST(BandPrinting, ComposesALineWithoutAllocatingOnceWarmed) {
  Layout layout;
  const int line = layout.Line();
  layout.TextField("Smith", line, 0, 199);
  layout.NumberField(1234, line, 200, 299);
  layout.Text("Hi", line, 300, 499, kCentred);
  layout.TextField("a long text that wraps", layout.Line(), 0, 99, kWrappedJustified);

  Recorder recorder;
  DriverMeasurer measurer(recorder.Driver());
  FieldFormatter formatter(layout.report, &measurer);
  BandOutput output;
  LineComposer composer(layout.report, recorder.Driver(), formatter, output);
  const std::vector<bool> printing(kMaxLines + 1, true);
  const auto composeBand = [&] {
    composer.StartBand(Band::Detail, printing);
    for (int i = 0; i < 6; ++i) composer.Compose(i);
  };
  composeBand();
  const std::size_t before = test::AllocationCount();
  composeBand();
  EXPECT_EQ(test::AllocationCount(), before);
}

// The recorder's fonts are 100 high; a line without objects is 120.
TEST(BandHeights, CountTheLinesThatPrintAsTheRunLoopAsks) {
  Layout layout;
  layout.Text("A", layout.Line(), 0, 9);
  layout.Line();
  layout.Text("B", layout.Line(), 0, 9);
  layout.Line();
  layout.Line();
  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  BandPrinter& printer = run.printer;

  EXPECT_EQ(printer.BandHeight(Band::Detail, 0), 100);  // the first printing line only
  EXPECT_EQ(printer.BandHeight(Band::Detail, 1), 100 + 120 + 100 + 120 + 120);
  layout.report.print.setting48 = true;  // kept on one page: the blank lines at the end are out
  EXPECT_EQ(printer.BandHeight(Band::Detail, 0), 100 + 120 + 100);
  EXPECT_EQ(printer.BandLineSpan(Band::Detail, false, true), 5);
  EXPECT_EQ(printer.BandLineSpan(Band::Detail, false, false), 560);
  EXPECT_EQ(printer.BandHeight(Band::PageHeader, 0), 0);  // a band without lines

  Layout breaking;
  breaking.report.lines[breaking.Line()].lineFlags = LineFlag::PageBreak;
  breaking.Text("after", breaking.Line(), 0, 49);
  OutputRun second(breaking.report, recorder.Driver());
  EXPECT_EQ(second.printer.BandHeight(Band::Detail, 1), -1);
  EXPECT_EQ(second.printer.BandLineSpan(Band::Detail, true, true), -1);
}

// Whether a line shows follows the values of each record; its objects and its height are the
// layout's as it stands when the run starts.
TEST(BandHeights, FollowEachRecordAndTheLayoutOfTheRun) {
  Layout layout;
  const int named = layout.Line();
  FieldRecord& name = layout.TextField("", named, 0, 99);
  TextObjectRecord& mark = layout.Text("", layout.Line(), 0, 9);
  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  BandPrinter& printer = run.printer;

  EXPECT_EQ(printer.BandHeight(Band::Detail, 1), 0);  // neither line shows anything
  name.current.value.text = "Smith";
  EXPECT_EQ(printer.BandHeight(Band::Detail, 1), 100);

  mark.text = "x";
  layout.report.lines[named].spacingKind = 1;  // 1/720 inch
  layout.report.lines[named].spacing = 240;
  printer.StartRun();
  EXPECT_EQ(printer.BandHeight(Band::Detail, 1), 240 + 100);
}

TEST(BandHeights, AGrowingTextIsMeasuredByPrintingItWithoutOutput) {
  Layout layout;
  layout.report.print.setting48 = true;
  layout.TextField("one two three", layout.Line(), 0, 59, kWrapped);  // five to a line
  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  EXPECT_EQ(run.printer.BandHeight(Band::Detail, 0), 3 * 120);
  EXPECT_EQ(recorder.Take(), "");
}

TEST(BandHeights, ARecordPrintsAsManyRowsAsItsCountField) {
  Layout layout;
  layout.report.print.labelsDown = 3;
  FieldRecord& count = layout.builder.Column("COPIES");
  const FieldRecord& total = layout.builder.Total("SUM", count, kReportLevel);
  Recorder recorder;
  OutputRun run(layout.report, recorder.Driver());
  EXPECT_EQ(run.printer.DetailRowCount(nullptr), 3);
  for (const auto& [value, rows] : {std::pair{4.7, 4}, {1.0, 1}, {-5.0, 1}, {kMissingNumber, 1}}) {
    count.current.value.number = value;
    EXPECT_EQ(run.printer.DetailRowCount(&count), rows) << value;
  }
  EXPECT_TRUE(BandPrinter::IsCountField(count));
  EXPECT_FALSE(BandPrinter::IsCountField(total));
  EXPECT_FALSE(
      BandPrinter::IsCountField(layout.builder.Column("NAME", kMasterSlot, ValueType::Text)));
}

TEST(BandPrinting, StopsBetweenLinesWhenTheRunIsCancelled) {
  struct CancelAfterFirst final : PageBreaker {
    bool EndPage() override { return true; }
    bool Cancelled() override { return true; }
  };
  Layout layout;
  layout.Text("A", layout.Line(), 0, 9);
  layout.Text("B", layout.Line(), 0, 9);
  TextFile text;
  DriverMeasurer measurer(text.Driver());
  FieldFormatter formatter(layout.report, &measurer);
  const PrinterFontTable fonts = PrinterFontTable::ForTextFile();
  BandOutput output;
  CancelAfterFirst pages;
  BandPrinter printer(layout.report, text.Driver(), formatter, fonts, output, pages);
  EXPECT_TRUE(printer.PrintBand(Band::Detail));
  EXPECT_EQ(output.runStatus, RunStatus::Cancelled);
  EXPECT_EQ(text.Finish(), "A" + kEnd);
}

}  // namespace
}  // namespace zdk
