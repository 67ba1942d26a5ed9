// The print/preview driver's answers to the runtime's measuring questions, its vertical moves and
// the limits of its page store. Widths and heights are worked out from the faces' published
// metrics (units of 2048 to the em): Arial "W" 1933 wide, ascent 1854, descent 434, line gap 67;
// Courier New every character 1229. At 600 dots per inch a 12-point em is 100 dots.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/profile.h"
#include "tests/drivers/print_job.h"

namespace zdk {
namespace {

namespace op = page_operation;
using enum FontStyle;

constexpr int kTwelvePoint = 120;
// Past the end of the six-entry font table.
constexpr int kNoSuchFont = 99;

// Measuring needs only the opened device; no document is started. Widths come back as whole dots,
// so 94.4 is expected as 94.
TEST(PrintDriverMeasures, WidthsAreThoseOfThePrinterFaces) {
  PrintJob job;
  ASSERT_EQ(job.InitResult(), kDeviceOpen);
  struct Width {
    char character;
    int font;
    FontAttributes attributes;
    int expected;
  };
  for (const Width& width : std::vector<Width>{
           {'W', kArial, {}, 94},         // 1933 / 2048 * 100 = 94.4
           {'i', kCourierNew, {}, 60},    // 1229 / 2048 * 100 = 60.0
           {'i', kCourierNew, Bold, 60},  // the same in every style
           {'i', kCourier, Bold, 60},     // drawn with the same face, plain
           {'W', kNoSuchFont, {}, 60},    // a tenth of an inch in place of a width
       }) {
    EXPECT_EQ(
        job.Call(op::PWCHARWIDTH, width.character, width.font, width.attributes, kTwelvePoint),
        width.expected)
        << width.character << " in font " << width.font;
  }
  // The argument is in hundredths of an inch: 100 * 600 / 100 = 600 dots. Negative distances keep
  // their sign, -5 giving -30.
  EXPECT_EQ(job.Call(op::PWDOTWIDTH, 100), 600);
  EXPECT_EQ(job.Call(op::PWDOTWIDTH, -5), -30);
}

// The answer tells whether the face has the bold or italic asked for, as a whole. A bold-only face
// asked for bold and italic loses both instead of falling back to bold, while underline and
// strike-out survive because they need no face of their own. Asking for neither bold nor italic
// counts as not found, and an unknown font leaves the attributes as they were.
TEST(PrintDriverMeasures, StylesAreKeptOnlyWhereTheFaceHasThem) {
  PrintJob job;
  struct Styles {
    int font;
    FontAttributes asked;
    bool found;
    FontAttributes kept;
  };
  for (const Styles& styles : std::vector<Styles>{
           {kArial, {Bold, Italic}, true, {Bold, Italic}},
           {kArial, {}, false, {}},
           {kArial, Underline, false, Underline},
           {kBoldOnly, Bold, true, Bold},
           {kBoldOnly, {Bold, Italic, Underline}, false, Underline},
           {kCourier, {Italic, StrikeOut}, false, StrikeOut},
           {kArial, FontAttributes::FromStored(0xF5), true, {Bold, Underline}},
           {kNoSuchFont, Bold, false, Bold},
       }) {
    // Worked on as a copy, because the call writes the styles it keeps back through the pointer.
    FontAttributes attributes = styles.asked;
    EXPECT_EQ(job.Call(op::PWFINDATT, styles.font, &attributes), styles.found) << styles.font;
    EXPECT_EQ(attributes, styles.kept) << styles.font << " asked " << int(styles.asked.Stored());
  }
}

TEST(PrintDriverMeasures, HeightsOfFontsAndLines) {
  PrintJob job;
  // (1854 + 434 + 67) / 2048 * 100 = 115 dots, 138 units of 1/720 inch.
  EXPECT_NEAR(job.Call(op::PWFONTHEIGHT, kArial, FontAttributes{}, kTwelvePoint, true), 138, 1);
  // Without measuring, the height is the nominal size in 1/720 inch, and a size of 0 stands for
  // the default of 120, which is 12 points.
  EXPECT_EQ(job.Call(op::PWFONTHEIGHT, kArial, FontAttributes{}, 0, false), 120);
  EXPECT_EQ(job.Call(op::PWFONTHEIGHT, kArial, FontAttributes{}, 100, false), 100);

  // With measure set, the heights come from the font's metrics; otherwise from the nominal sizes
  // recorded in the line.
  const auto height = [&](const std::string& line, bool measure) {
    return job.Call(op::PWLINEHEIGHT, line.data(), int(line.size()), measure);
  };
  // With no font in the line there is nothing to measure, so even a measured height is the default
  // 120 with no descent.
  const std::string plain = Recorded([](auto& line) { line.Text("no font here"); });
  // The larger of the two sizes, 140, sets the height of the whole line.
  const std::string twoSizes = Recorded(
      [](auto& line) { line.Font(kArial, {}, 100).Text("a").Font(kTimes, {}, 140).Text("b"); });
  const std::string arial = Recorded([](auto& line) { line.Font(kArial, {}, kTwelvePoint); });
  // The size of 400 is ignored along with the unknown font, and the line gets the default 120.
  const std::string badFont = Recorded([](auto& line) { line.Font(kNoSuchFont, {}, 400); });
  EXPECT_EQ(height(plain, true).ascent, 120);
  EXPECT_EQ(height(plain, true).descent, 0);
  EXPECT_EQ(height(twoSizes, false).ascent, 140);
  EXPECT_EQ(height(twoSizes, false).descent, 0);
  EXPECT_EQ(height(badFont, false).ascent, 120);
  // Ascent 1854 / 2048 * 100 = 90.5 dots, 109 units; descent and gap 24.4 dots, 29 units.
  EXPECT_NEAR(height(arial, true).ascent, 109, 1);
  // Together 109 and 29 make the 138 that PWFONTHEIGHT gives for the same face and size.
  EXPECT_NEAR(height(arial, true).descent, 29, 1);
}

TEST(PrintDriverMeasures, TheLineDrawingFaceHasAHardBlankOfItsOwn) {
  PrintJob job;
  // Looked up directly because this operation takes no context, which PrintJob::Call would pass as
  // the first argument.
  auto* spaceDot = job.Driver().Find(op::PWSPACEDOT);
  ASSERT_NE(spaceDot, nullptr);
  const int count = static_cast<int>(kTestFonts.size());
  EXPECT_EQ(spaceDot(kTestFonts.data(), kLineDrawingFace, count, kLineDrawing), '\xFA');
  EXPECT_EQ(spaceDot(kTestFonts.data(), kLineDrawingFace, count, kArial), '\xB7');
  // The name is compared with regard to case, so this one does not match the table's "Courier-LD"
  // and the ordinary hard blank is returned. An index outside the table gets the same answer.
  EXPECT_EQ(spaceDot(kTestFonts.data(), "courier-ld", count, kLineDrawing), '\xB7');
  EXPECT_EQ(spaceDot(kTestFonts.data(), kLineDrawingFace, count, kNoSuchFont), '\xB7');
  EXPECT_EQ(job.Driver().Find(op::PWSETPALETTE)(7), 7);
  EXPECT_EQ(job.Driver().Find(op::WEP)(0), 1);
}

TEST(PrintDriverMoves, PositionRoomAndTopMargin) {
  PrintJob job;  // letter: 11 inches of 720 units, nothing unprintable
  PrintLayout& out = job.Out();
  EXPECT_EQ(out.pageHeight, 7920);
  // The argument is the margin to keep free at the bottom: 7920 - 720 = 7200 units.
  EXPECT_EQ(job.Call(op::PWPAGEROOM, 720), 7200);
  // The ascent and the descent both move the position down, 100 + 20 = 120.
  job.Call(op::PWBOL, 100, true);
  job.Call(op::PWEOL, 20, true);
  EXPECT_EQ(job.Call(op::PWVERTLOC), 120);
  // This brings the position to 120 + 7800 = 7920, the very end of the page. Taking off the margin
  // would give -720, which is reported as 0.
  job.Call(op::PWVERTICAL, 7800, false);
  EXPECT_EQ(job.Call(op::PWPAGEROOM, 720), 0) << "never below nothing";
  job.Call(op::PWRESETDRIVER);
  EXPECT_EQ(job.Call(op::PWVERTLOC), 0);

  // A printer that cannot print the top 300 units: a margin within them moves nothing.
  out.unprintableTop = 300;
  EXPECT_TRUE(job.Call(op::PWTOPMARGIN, 200, true));
  EXPECT_EQ(job.Call(op::PWVERTLOC), 0);
  // Positions count from the first printable unit, so a margin of 500 on the sheet lands at 500 -
  // 300 = 200.
  EXPECT_TRUE(job.Call(op::PWTOPMARGIN, 500, true));
  EXPECT_EQ(job.Call(op::PWVERTLOC), 200);
  // The margin of 100 is smaller than the unprintable 300, so 300 is taken off along with the
  // position of 200, leaving 7420.
  EXPECT_EQ(job.Call(op::PWPAGEROOM, 100), 7920 - 300 - 200) << "the larger margin counts";
}

TEST(PrintDriverStore, AFullPageRefusesLinesAndMovesButKeepsBoxes) {
  PrintJob job;
  // Chosen to sit just under the limit: a recorded move adds 4 bytes, so the first one takes the
  // page from 65530 to 65534 and the second is refused.
  const std::string most(65530, 'x');
  EXPECT_TRUE(job.Call(op::PWRECORDLINE, most.data(), int(most.size())));
  EXPECT_TRUE(job.Call(op::PWBOL, 100, true)) << "a move fits below 65531 bytes";
  EXPECT_FALSE(job.Call(op::PWBOL, 100, true)) << "65534 bytes hold no further move";
  EXPECT_FALSE(job.Call(op::PWRECORDLINE, "y", 1));
  EXPECT_FALSE(job.Call(op::PWVERTICAL, 100, true));
  EXPECT_TRUE(job.Call(op::PWBOL, 100, false)) << "a move that is not recorded always works";
  const PageBoxRecord box;
  EXPECT_TRUE(job.Call(op::PWRECORDBOX, &box));
  const PageImageRecord picture;
  EXPECT_TRUE(job.Call(op::PWRECORDIMAGE, &picture));
}

TEST(PrintDriverStore, ResetClosesEverything) {
  PrintJob job;
  ASSERT_TRUE(job.StartDocument());
  // Puts one font in the cache, so that the zero count after the reset shows it was emptied.
  job.Call(op::PWCHARWIDTH, 'a', kArial, FontAttributes{}, 0);
  EXPECT_EQ(job.Out().fontCacheCount, 1);
  EXPECT_TRUE(job.Line(Recorded([](auto& line) { line.Font(kArial, {}, 0).Text("x"); })));
  job.EndPage();
  EXPECT_TRUE(job.Finish());
  // The context belongs to the job, not to the driver, so it can still be read after the reset.
  const PrintLayout& out = job.Out();
  EXPECT_EQ(out.printerDc, nullptr);
  EXPECT_EQ(out.previewDc, nullptr);
  EXPECT_EQ(out.pageStore, nullptr);
  EXPECT_EQ(out.fontCacheCount, 0);
}

TEST(PrintDriverStore, AnAbortedJobLeavesNoFile) {
  PrintJob job;
  ASSERT_TRUE(job.StartDocument());
  EXPECT_TRUE(job.Line(Recorded([](auto& line) { line.Font(kArial, {}, 0).Text("x"); })));
  job.EndPage();
  // Raised after a page has already been drawn, so the reset has output to discard. Discarding it
  // counts as success, and Finish still returns true.
  job.Out().abort = true;
  EXPECT_TRUE(job.Finish());
  EXPECT_FALSE(std::filesystem::exists(job.Path()));
}

TEST(PrintDriverGuard, APreviewRaisesTooSmallAMinimumOfFreeMemory) {
  const std::string settings = "[Memory]\nMinMem=100\n";
  {
    // Each job has a scratch directory and settings file of its own, so the value raised by the
    // preview cannot leak into the printing case. The block ends the first job before the second
    // one redirects the configuration directory for the process.
    PrintJob printing({.settings = settings});
    EXPECT_EQ(os::Profile::Read(printing.SettingsFile()).Integer("Memory", "MinMem", 0), 100);
  }
  PrintJob preview({.preview = true, .settings = settings});
  // The file is read straight after construction, as PWINIT has already written the raised value
  // by then. The fallback of 0 would expose a missing entry.
  EXPECT_EQ(os::Profile::Read(preview.SettingsFile()).Integer("Memory", "MinMem", 0), 256);
}

}  // namespace
}  // namespace zdk
