// The text-file page driver, loaded from the built module and driven by ordinal as the runtime
// drives it during a text export. Every expected file is worked out by hand: a column is a tenth
// of an inch (96 layout pixels make ten), a line a sixth of an inch (120 units).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/module.h"
#include "tests/support/scratch_directory.h"
#include "zdk/page_driver.h"
#include "zdk/recorded_line.h"

namespace zdk {
namespace {

namespace op = page_operation;

constexpr int kInch = 96;  // layout pixels
constexpr int kLine = 120;

// Font 0 is an ordinary face, 1 the line-drawing face, 2 a face of that name that lacks the
// line-drawing character set, 3 another face in that character set.
constexpr int kArial = 0;
constexpr int kLineDrawing = 1;
constexpr int kLineDrawingNameOnly = 2;
constexpr int kSymbols = 3;

PrinterFontEntry Face(const char* name, CharacterSet characterSet) {
  PrinterFontEntry entry;
  std::strncpy(entry.logFont.faceName, name, sizeof entry.logFont.faceName - 1);
  entry.logFont.characterSet = characterSet;
  return entry;
}

const std::vector<PrinterFontEntry> kFonts = {
    Face("Arial", CharacterSet::Ansi), Face("Courier-LD", CharacterSet::Symbol),
    Face("Courier-LD", CharacterSet::Ansi), Face("Wingdings", CharacterSet::Symbol)};

template <typename Build>
std::string Recorded(Build build) {
  std::string line;
  RecordedLineWriter writer(line);
  build(writer);
  return line;
}

std::string Repeat(std::string_view text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

std::string Blanks(int count) { return std::string(count, ' '); }

const std::string kEnd = "\r\n";

struct ExportOptions {
  bool oemFile = false;
  bool bandPerLine = false;
  bool off = false;
  int leftMargin = 0;  // 1/100 inch
  int pageHeight = 0;  // 1/100 inch
};

// One text export into a file of its own, from PWINIT to PWRESET.
class TextExport {
 public:
  explicit TextExport(ExportOptions options = {}, std::string path = {})
      : path_(path.empty() ? scratch_.File("export.txt") : std::move(path)),
        file_(os::File::Create(path_)) {
    EXPECT_TRUE(driver_) << "cannot load " << ZDK_TEXT_DRIVER;
    EXPECT_TRUE(file_) << path_;
    TextFileLayout& out = Out();
    out.fileCharset = options.oemFile ? kLineDrawingHardBlank : kHardBlank;
    out.bandPerLine = options.bandPerLine;
    out.off = options.off;
    out.layoutPpiX = kInch;
    out.fontTable = kFonts.data();
    out.fontCount = static_cast<int>(kFonts.size());
    out.outputFile = &file_;
    const PageSetupRecord setup{.pageHeight = options.pageHeight, .leftMargin = options.leftMargin};
    EXPECT_EQ(Call(op::PWINIT, &setup, "", "", path_.c_str()), kDeviceOpen);
  }

  template <typename Result, typename... Parameters, typename... Arguments>
  Result Call(Ordinal<Result(op::Context, Parameters...)> ordinal, Arguments... arguments) {
    auto* operation = driver_.Find(ordinal);
    EXPECT_NE(operation, nullptr) << "ordinal " << ordinal.number;
    return operation(&context_, arguments...);
  }

  // One line as the runtime emits it: begin, the recorded bytes, end.
  bool Line(const std::string& bytes, bool record = true) {
    const bool begun = Call(op::PWBOL, kLine, record);
    const bool recorded = !record || Call(op::PWRECORDLINE, bytes.data(), int(bytes.size()));
    Call(op::PWEOL, 0, record);
    return begun && recorded;
  }

  // Ends the export and gives what the file holds.
  std::string Finish() {
    EXPECT_TRUE(Call(op::PWRESET, 0));
    EXPECT_TRUE(file_.Close());
    return os::ReadWholeFile(path_).value_or("(unreadable)");
  }

  TextFileLayout& Out() { return context_.TextFile(); }
  const os::Module& Driver() const { return driver_; }
  os::File& File() { return file_; }

 private:
  os::Module driver_ = os::Module::Load(ZDK_TEXT_DRIVER);
  ScratchDirectory scratch_;
  std::string path_;
  os::File file_;
  PageWriterContext context_{TextFileLayout{}};
};

struct LineCase {
  const char* what;
  std::string line;
  std::string text;  // without its line end
  ExportOptions options = {};
};

void ExpectLines(const std::vector<LineCase>& cases) {
  for (const LineCase& test : cases) {
    TextExport output(test.options);
    EXPECT_TRUE(output.Line(test.line)) << test.what;
    EXPECT_EQ(output.Finish(), test.text + kEnd) << test.what;
  }
}

TEST(TextDriver, PlacesTextInColumnsOfATenthOfAnInch) {
  ExpectLines({
      {"a field one inch in starts at column 10",
       Recorded([](auto& w) { w.MoveTo(kInch).Text("A"); }), Blanks(10) + "A"},
      {"the left margin comes before column 0",
       Recorded([](auto& w) { w.MoveTo(kInch).Text("A"); }),
       Blanks(3 + 10) + "A",
       {.leftMargin = 30}},
      {"x rounds to the nearest column",
       Recorded([](auto& w) { w.MoveTo(14).Text("a").MoveTo(34).Text("b"); }), " a  b"},
      {"fields fill the columns between them with blanks",
       Recorded([](auto& w) { w.MoveTo(0).Text("ab").MoveTo(48).Text("cd"); }), "ab   cd"},
      {"text that runs over the next field's place pushes that field on",
       Recorded([](auto& w) { w.MoveTo(0).Text("Hello World").MoveTo(48).Text("XY"); }),
       "Hello WorldXY"},
      {"a field left of the one before goes back and overwrites",
       Recorded([](auto& w) { w.MoveTo(kInch).Text("abcdef").MoveTo(48).Text("XY"); }),
       Blanks(5) + "XY" + Blanks(3) + "abcdef"},
      {"an escaped escape byte is written as it is", Recorded([](auto& w) {
         w.Text(
             "a\x1b"
             "b");
       }),
       "a\x1b"
       "b"},
      {"colour, raise and the print driver's own moves take no room", Recorded([](auto& w) {
         w.TextColour(255, 0, 0).Raise(5).Text("a").BeginLine(kLine).EndLine(kLine).Text("b");
       }),
       "ab"},
      {"a zero byte ends the line", std::string("ab\0cd", 5), "ab"},
      {"a command cut short ends the line", "ab\x1b\x01\x10", "ab"},
  });
}

TEST(TextDriver, AlignsRightAlignedAndCentredRuns) {
  ExpectLines({
      {"five characters ending at column 20 take columns 15 to 19",
       Recorded([](auto& w) { w.BeginRight().Text("Total").EndRight(2 * kInch); }),
       Blanks(15) + "Total"},
      {"a font change inside the run takes no room", Recorded([](auto& w) {
         w.BeginRight().Text("To").Font(kArial, {}, 0).Text("tal").EndRight(2 * kInch);
       }),
       Blanks(15) + "Total"},
      {"a run too long for its edge starts where output stands",
       Recorded([](auto& w) { w.MoveTo(0).Text("ab").BeginRight().Text("cdef").EndRight(29); }),
       "abcdef"},
      {"an even run centred on column 20",
       Recorded([](auto& w) { w.BeginCentre().Text("abcd").EndCentre(2 * kInch); }),
       Blanks(18) + "abcd"},
      {"an odd run puts its middle character on the centre",
       Recorded([](auto& w) { w.BeginCentre().Text("abc").EndCentre(2 * kInch); }),
       Blanks(19) + "abc"},
      {"a field left of where a right-aligned run starts goes back to its place",
       Recorded([](auto& w) { w.BeginRight().Text("1234").EndRight(kInch).MoveTo(48).Text("X"); }),
       Blanks(5) + "X1234"},
  });
}

// What an aligned run holds inside it: fonts and their hard blanks, moves, other runs, more text
// than most runs, another run's end, and an end that never comes.
TEST(TextDriver, AlignsRunsWhateverTheyHoldInside) {
  const std::string wide(300, 'x');
  ExpectLines({
      {"hard blanks and character sets follow the fonts inside the run", Recorded([](auto& w) {
         w.Font(kArial, {}, 0)
             .BeginRight()
             .Text("a\xB7")
             .Font(kLineDrawing, {}, 0)
             .Text("\xFA\x82")
             .EndRight(kInch);
       }),
       Blanks(6) + "a  \xE9"},
      {"a move inside the run goes where it says, the run's text measured without it",
       Recorded([](auto& w) {
         w.Font(kArial, {}, 0)
             .BeginRight()
             .Text("a\xB7")
             .Font(kLineDrawing, {}, 0)
             .Text("\xFA")
             .MoveTo(kInch)
             .Text("cd")
             .EndRight(2 * kInch);
       }),
       Blanks(10) + "cd" + Blanks(3) + "a  "},
      {"a run inside the run is placed by its own end", Recorded([](auto& w) {
         w.BeginRight().Text("ab").BeginCentre().Text("cd").EndCentre(kInch).EndRight(2 * kInch);
       }),
       Blanks(9) + "cd" + Blanks(5) + "ab"},
      {"a run of three hundred characters",
       Recorded([&](auto& w) { w.BeginRight().Text(wide).EndRight(40 * kInch); }),
       Blanks(100) + wide},
      {"the end of another kind of run is passed over", Recorded([](auto& w) {
         w.BeginRight().Text("ab").EndCentre(kInch).Text("cd").EndRight(2 * kInch);
       }),
       Blanks(16) + "abcd"},
      {"a run that the line ends ends one column past its text",
       Recorded([](auto& w) { w.BeginRight().Text("abc"); }), " abc"},
      {"a command cut short ends the run with the line",
       Recorded([](auto& w) { w.BeginRight().Text("ab"); }) + "\x1b\x01\x10", " ab"},
  });
}

TEST(TextDriver, SpreadsJustifiedRunsOverTheirWidth) {
  ExpectLines({
      {"each blank takes an even share",
       Recorded([](auto& w) { w.MoveTo(0).BeginJustified(20).Text("ab cd ef").EndJustified(); }),
       "ab" + Blanks(7) + "cd" + Blanks(7) + "ef"},
      {"the first blanks take what does not share evenly",
       Recorded([](auto& w) { w.BeginJustified(14).Text("a b c d").EndJustified(); }),
       "a    b   c   d"},
      {"a hard blank shares as a blank", Recorded([](auto& w) {
         w.BeginJustified(6)
             .Text(
                 "a\xB7"
                 "b")
             .EndJustified();
       }),
       "a    b"},
      {"after the run blanks are single again",
       Recorded([](auto& w) { w.BeginJustified(6).Text("a b").EndJustified().Text(" c"); }),
       "a    b c"},
      {"a run as wide as its width is left as it is",
       Recorded([](auto& w) { w.BeginJustified(5).Text("ab cd ef").EndJustified(); }), "ab cd ef"},
      {"a run of blanks only is not spread", Recorded([](auto& w) {
         w.MoveTo(kInch).BeginJustified(10).Text("   ").EndJustified().Text("x");
       }),
       Blanks(13) + "x"},
      {"a run written back over earlier output steps over it, not past it", Recorded([](auto& w) {
         w.MoveTo(kInch).Text("abcdefghij").MoveTo(20).BeginJustified(8).Text("a b").EndJustified();
       }),
       "  a" + Blanks(6) + "b" + "abcdefghij"},
      {"a run without blanks is not spread",
       Recorded([](auto& w) { w.BeginJustified(10).Text("abc").EndJustified().Text("d"); }),
       "abcd"},
  });
}

TEST(TextDriver, WritesHardBlanksAndCharacterSetsByFont) {
  const ExportOptions oem{.oemFile = true};
  ExpectLines({
      {"ANSI file, ANSI face: the hard blank is a blank, the rest as it is", Recorded([](auto& w) {
         w.Font(kArial, {}, 0)
             .Text(
                 "a\xB7"
                 "b\xE9");
       }),
       "a b\xE9"},
      {"before any font command the hard blank is the ANSI one", Recorded([](auto& w) {
         w.Text(
             "a\xB7"
             "b");
       }),
       "a b"},
      {"OEM file, ANSI face: converted to OEM", Recorded([](auto& w) {
         w.Font(kArial, {}, 0)
             .Text(
                 "a\xB7"
                 "b\xE9");
       }),
       "a b\x82", oem},
      {"ANSI file, line-drawing face: its own hard blank, and converted to ANSI",
       Recorded([](auto& w) { w.Font(kLineDrawing, {}, 0).Text("a\xFA\x82"); }), "a \xE9"},
      {"OEM file, line-drawing face: lines kept, and the ANSI hard blank is no blank there",
       Recorded([](auto& w) { w.Font(kLineDrawing, {}, 0).Text("\xC4\xFA\xB7\xC4"); }),
       "\xC4 \xB7\xC4", oem},
      {"the hard blank follows each font change in the line", Recorded([](auto& w) {
         w.Font(kArial, {}, 0).Text("\xB7").Font(kLineDrawing, {}, 0).Text("\xB7\xFA");
       }),
       " \xB7 ", oem},
      {"a face of the line-drawing name in another character set is an ordinary face",
       Recorded([](auto& w) { w.Font(kLineDrawingNameOnly, {}, 0).Text("\xFA\xB7"); }), "\xFA "},
      {"a font outside the table has the ordinary hard blank",
       Recorded([](auto& w) { w.Font(9, {}, 0).Text("\xB7\xFA"); }), " \xFA"},
  });
}

TEST(TextDriver, TurnsVerticalMovesIntoLineEnds) {
  TextExport output;
  EXPECT_TRUE(output.Call(op::PWVERTICAL, 2 * kLine, true));
  EXPECT_TRUE(output.Call(op::PWVERTICAL, 300, true));  // two lines and a half
  EXPECT_TRUE(output.Call(op::PWVERTICAL, 100, true));  // less than a line
  EXPECT_EQ(output.Call(op::PWVERTLOC), 4);
  // A page before the first one wanted is laid out, but nothing is written.
  EXPECT_TRUE(output.Call(op::PWVERTICAL, 2 * kLine, false));
  EXPECT_TRUE(output.Line("unseen", false));
  EXPECT_EQ(output.Call(op::PWVERTLOC), 7);
  EXPECT_TRUE(output.Line("x"));
  EXPECT_TRUE(output.Call(op::PWENDBAND, 60, true));  // a band's lines have ended already
  EXPECT_EQ(output.Call(op::PWVERTLOC), 8);
  EXPECT_EQ(output.Finish(), Repeat(kEnd, 4) + "x" + kEnd);
}

TEST(TextDriver, PadsEveryPageToItsNumberOfLines) {
  TextExport output({.leftMargin = 30, .pageHeight = 1000});  // 60 lines of 3 blanks' margin
  for (int row = 0; row < 45; ++row) ASSERT_TRUE(output.Line("row"));
  EXPECT_EQ(output.Call(op::PWPAGEROOM, 100), 15 * kLine - 100);
  EXPECT_EQ(output.Call(op::PWPAGEROOM, 15 * kLine), 0);
  EXPECT_EQ(output.Call(op::PWFF, true), 1);
  EXPECT_EQ(output.Call(op::PWVERTLOC), 0);

  // The top margin moves down only at the top of the page, and only by whole lines.
  EXPECT_EQ(output.Call(op::PWRESETDRIVER), 0);
  EXPECT_TRUE(output.Call(op::PWTOPMARGIN, 100, true));
  EXPECT_TRUE(output.Call(op::PWTOPMARGIN, 3 * kLine, true));
  EXPECT_TRUE(output.Call(op::PWTOPMARGIN, 3 * kLine, true));
  EXPECT_TRUE(output.Line("p2"));
  EXPECT_EQ(output.Call(op::PWFF, true), 1);

  // A page that ran over: no room is left, and nothing is padded.
  for (int row = 0; row < 62; ++row) ASSERT_TRUE(output.Line("o"));
  EXPECT_EQ(output.Call(op::PWPAGEROOM, 0), 0);
  EXPECT_EQ(output.Call(op::PWFF, true), 1);
  EXPECT_EQ(output.Call(op::PWVERTLOC), 0);

  // A page laid out without output still counts its lines, and ends at 0.
  for (int row = 0; row < 10; ++row) ASSERT_TRUE(output.Line("unseen", false));
  EXPECT_EQ(output.Call(op::PWFF, false), 1);
  EXPECT_EQ(output.Call(op::PWVERTLOC), 0);

  EXPECT_EQ(output.Finish(), Repeat("   row" + kEnd, 45) + Repeat(kEnd, 15) + Repeat(kEnd, 3) +
                                 "   p2" + kEnd + Repeat(kEnd, 56) + Repeat("   o" + kEnd, 62));
}

TEST(TextDriver, WritesEachBandAsOneLineInBandPerLineMode) {
  TextExport output({.bandPerLine = true, .leftMargin = 20, .pageHeight = 1000});
  EXPECT_TRUE(output.Call(op::PWTOPMARGIN, 3 * kLine, true));
  EXPECT_TRUE(output.Line("one"));
  EXPECT_TRUE(output.Call(op::PWVERTICAL, 2 * kLine, true));
  EXPECT_TRUE(output.Line("two"));
  EXPECT_TRUE(output.Line(Recorded([](auto& w) { w.MoveTo(kInch).Text("three"); })));
  EXPECT_TRUE(output.Call(op::PWENDBAND, 60, true));
  EXPECT_TRUE(output.Line("four"));
  EXPECT_TRUE(output.Call(op::PWENDBAND, 60, true));
  EXPECT_EQ(output.Call(op::PWVERTLOC), 2);
  EXPECT_EQ(output.Call(op::PWFF, true), 1);  // nothing padded
  EXPECT_EQ(output.Call(op::PWVERTLOC), 0);
  // Every line of a band starts with the margin, and its columns count from there.
  EXPECT_EQ(output.Finish(),
            "  one" + std::string("  two") + "  " + Blanks(10) + "three" + kEnd + "  four" + kEnd);
}

TEST(TextDriver, CarriesLongOutputThroughItsBuffersUnchanged) {
  TextExport output({.pageHeight = 1000});
  // Lines of 200 bytes with their line ends, so that the last line's start has moved on from
  // the line buffer by its column 200; a field placed left of that still overwrites it.
  const std::string digits = Repeat("0123456789", 20).substr(0, 198);
  for (int row = 0; row < 30; ++row) ASSERT_TRUE(output.Line(digits));
  EXPECT_TRUE(output.Line(Recorded([](auto& w) {
    w.MoveTo(190 * kInch / 10).Text("abcdefghijklmno").MoveTo(180 * kInch / 10).Text("XYZ");
  })));
  EXPECT_EQ(output.Call(op::PWFF, true), 1);
  EXPECT_EQ(output.Finish(), Repeat(digits + kEnd, 30) + Blanks(180) + "XYZ" + Blanks(7) +
                                 "abcdefghijklmno" + kEnd + Repeat(kEnd, 29));
}

TEST(TextDriver, SwitchedOffSucceedsAndWritesNothing) {
  TextExport output({.off = true, .leftMargin = 100, .pageHeight = 1000});
  EXPECT_EQ(output.Out().lineBuffer, nullptr);
  EXPECT_EQ(output.Out().writeBuffer, nullptr);
  EXPECT_TRUE(output.Line(Recorded([](auto& w) { w.MoveTo(kInch).Text("text"); })));
  EXPECT_TRUE(output.Call(op::PWVERTICAL, 5 * kLine, true));
  EXPECT_TRUE(output.Call(op::PWTOPMARGIN, 5 * kLine, true));
  EXPECT_TRUE(output.Call(op::PWENDBAND, 60, true));
  EXPECT_EQ(output.Call(op::PWPAGEROOM, 100), 1);
  EXPECT_EQ(output.Call(op::PWVERTLOC), 1);
  EXPECT_EQ(output.Call(op::PWRESETDRIVER), 1);
  EXPECT_EQ(output.Call(op::PWFF, true), 1);
  EXPECT_EQ(output.Finish(), "");
}

TEST(TextDriver, MeasuresInColumnsAndLines) {
  TextExport output;
  for (const auto& [hundredths, columns] :
       std::vector<std::pair<int, int>>{{5, 1}, {25, 2}, {0, 1}, {100, 10}, {855, 85}}) {
    EXPECT_EQ(output.Call(op::PWDOTWIDTH, hundredths), columns) << hundredths;
  }
  EXPECT_EQ(output.Call(op::PWCHARWIDTH, 'm', kArial, FontAttributes{FontStyle::Bold}, 240), 1);
  EXPECT_EQ(output.Call(op::PWFONTHEIGHT, kArial, FontAttributes{}, 240, true), kLine);
  const std::string line = Recorded([](auto& w) { w.Font(kArial, {}, 480).Text("big"); });
  const LineExtent extent = output.Call(op::PWLINEHEIGHT, line.data(), int(line.size()), true);
  EXPECT_EQ(extent.ascent, kLine);
  EXPECT_EQ(extent.descent, 0);
  FontAttributes attributes{FontStyle::Bold, FontStyle::Italic};
  EXPECT_FALSE(output.Call(op::PWFINDATT, kArial, &attributes));
  EXPECT_EQ(attributes, (FontAttributes{FontStyle::Bold, FontStyle::Italic}));
  EXPECT_EQ(output.Finish(), "");
}

TEST(TextDriver, TellsEachFontsHardBlank) {
  const os::Module driver = os::Module::Load(ZDK_TEXT_DRIVER);
  auto* spaceDot = driver.Find(op::PWSPACEDOT);
  ASSERT_NE(spaceDot, nullptr);
  struct Case {
    int font;
    const char* face;
    char expected;
  };
  for (const Case& test : std::vector<Case>{{kLineDrawing, "Courier-LD", '\xFA'},
                                            {kLineDrawing, "courier-ld", '\xB7'},
                                            {kLineDrawingNameOnly, "Courier-LD", '\xB7'},
                                            {kSymbols, "Courier-LD", '\xB7'},
                                            {kArial, "Courier-LD", '\xB7'},
                                            {4, "Courier-LD", '\xB7'},
                                            {-1, "Courier-LD", '\xB7'}}) {
    EXPECT_EQ(spaceDot(kFonts.data(), test.face, int(kFonts.size()), test.font), test.expected)
        << test.font << " " << test.face;
  }
}

TEST(TextDriver, PublishesEveryOperationAndDrawsNothing) {
  TextExport output;
  const ZdkModuleDescriptor* descriptor = output.Driver().Descriptor();
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(std::vector<int>(descriptor->version, descriptor->version + 4),
            (std::vector<int>{6, 0, 0, 18}));
  ASSERT_EQ(descriptor->entryCount, 28U);
  for (std::size_t ordinal = 1; ordinal <= descriptor->entryCount; ++ordinal) {
    EXPECT_NE(descriptor->entries[ordinal - 1], nullptr) << ordinal;
  }
  EXPECT_EQ(output.Driver().Find(op::WEP)(0), 1);

  const PageBoxRecord box;
  const PageImageRecord image;
  EXPECT_TRUE(output.Call(op::PWRECORDBOX, &box));
  EXPECT_TRUE(output.Call(op::PWRECORDIMAGE, &image));
  EXPECT_TRUE(output.Call(op::PWNEXTPREVPAGE, nullptr, 0));
  EXPECT_TRUE(output.Call(op::PWPAINTPREV, nullptr, nullptr));
  EXPECT_TRUE(output.Call(op::PWPRINTPAGE, 0, 0));
  output.Call(op::PWSCROLLPREV, nullptr, 0, 0, true);
  output.Call(op::PWCLEARFONTCACHE);
  EXPECT_EQ(output.Call(op::PWPREVPAGENO, nullptr, "Page 1", 0), 0);
  EXPECT_EQ(output.Finish(), "");
}

// Enough lines that the write buffer must go to the file while the export runs.
bool WriteManyLines(TextExport& output) {
  bool allWritten = true;
  for (int row = 0; row < 20; ++row) {
    allWritten = output.Line(Repeat("0123456789", 10)) && allWritten;
  }
  return allWritten;
}

TEST(TextDriver, ReportsAWriteThatFails) {
  // A full device: a write while the export runs fails, and so does the last one.
  {
    TextExport output({}, "/dev/full");
    EXPECT_FALSE(WriteManyLines(output));
    EXPECT_FALSE(output.Call(op::PWRESET, 0));
  }
  // Output too short to leave the buffers: only the last write finds the device full.
  {
    TextExport output({}, "/dev/full");
    EXPECT_TRUE(output.Line("short"));
    EXPECT_FALSE(output.Call(op::PWRESET, 0));
  }
  // A file that is open for reading only.
  {
    ScratchDirectory scratch;
    const std::string path = scratch.File("read_only.txt");
    ASSERT_TRUE(os::File::Create(path));
    TextExport output({}, path);
    output.File() = os::File::OpenForReading(path);
    EXPECT_TRUE(output.Line("short"));
    EXPECT_FALSE(output.Call(op::PWRESET, 0));
  }
}

TEST(TextDriver, FailsTheExportForAWriteThatFailedEarlier) {
  // A line end is written by an operation that answers nothing, so its failure must still reach
  // the end of the export, even when the last write succeeds.
  ScratchDirectory scratch;
  TextExport output({}, "/dev/full");
  WriteManyLines(output);
  os::File good = os::File::Create(scratch.File("good.txt"));
  output.Out().outputFile = &good;
  EXPECT_FALSE(output.Call(op::PWRESET, 0));
  EXPECT_GT(good.Size(), 0);
}

}  // namespace
}  // namespace zdk
