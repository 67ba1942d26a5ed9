// The print/preview driver printing to the PDF device, read back with the poppler tools. Expected
// positions are worked out by hand: 96 layout pixels and 600 dots make an inch, a PDF point is
// 1/72 inch, and character widths come from the faces' published advance widths (units of 2048 to
// the em): Arial "L" and "e" 1139, "f" and "t" 569; Courier New every character 1229.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gui/image.h"
#include "platform/gui/surface.h"
#include "platform/os/file.h"
#include "tests/drivers/print_job.h"
#include "tests/support/pdf_reader.h"

namespace zdk {
namespace {

namespace op = page_operation;

constexpr int kTwelvePoint = 120;  // 1/720 inch, tenths of a point
constexpr double kPointsPerInch = 72;
constexpr double kHalfPoint = 0.5;

double Points(int layoutPixels) { return layoutPixels * kPointsPerInch / kLayoutInch; }

// Prints the lines on one page and gives the file's words.
std::vector<PdfWord> PrintPage(PrintJob& job, const std::vector<std::string>& lines,
                               int topMargin = 0) {
  EXPECT_EQ(job.InitResult(), kDeviceOpen);
  EXPECT_TRUE(job.StartDocument());
  job.Call(op::PWTOPMARGIN, topMargin, true);
  for (const std::string& line : lines) EXPECT_TRUE(job.Line(line));
  EXPECT_EQ(job.EndPage(), 1);
  EXPECT_TRUE(job.Finish());
  return PdfWords(job.Path());
}

TEST(PrintDriver, PlacesTextWhereTheLineSaysOnPaper) {
  PrintJob job({.leftMargin = 100});  // one inch
  const auto font = [](RecordedLineWriter& line) -> RecordedLineWriter& {
    return line.Font(kArial, {}, kTwelvePoint);
  };
  const std::vector<PdfWord> words = PrintPage(
      job,
      {Recorded([&](auto& line) { font(line).MoveTo(kLayoutInch).Text("Left"); }),
       Recorded([&](auto& line) { font(line).BeginRight().Text("Right").EndRight(480); }),
       Recorded([&](auto& line) { font(line).BeginCentre().Text("Middle").EndCentre(288); })},
      720);

  const PdfWord left = FindWord(words, "Left");
  EXPECT_NEAR(left.xMin, 72 + Points(kLayoutInch), kHalfPoint);
  EXPECT_NEAR(left.xMax - left.xMin, (1139 + 1139 + 569 + 569) * 12.0 / 2048, kHalfPoint);
  EXPECT_NEAR(left.yMin, 72, 1);  // the top margin, where the first line's ascent starts

  const PdfWord right = FindWord(words, "Right");
  EXPECT_NEAR(right.xMax, 72 + Points(480), kHalfPoint);
  EXPECT_GT(right.yMin, left.yMax - 1);  // the next line down

  const PdfWord middle = FindWord(words, "Middle");
  EXPECT_NEAR((middle.xMin + middle.xMax) / 2, 72 + Points(288), kHalfPoint);
}

TEST(PrintDriver, MovesBackOnlyWhenOverPrinting) {
  for (const bool overPrint : {true, false}) {
    PrintJob job;
    job.Out().overPrint = overPrint;
    const std::vector<PdfWord> words = PrintPage(
        job, {Recorded([](auto& line) {
          line.Font(kCourierNew, {}, kTwelvePoint).MoveTo(192).Text("AAAA").MoveTo(96).Text("BBBB");
        })});
    // Without over-printing the second text follows the first, and the two make one word.
    const PdfWord moved = FindWord(words, overPrint ? "BBBB" : "AAAABBBB");
    EXPECT_NEAR(moved.xMin, Points(overPrint ? 96 : 192), kHalfPoint) << overPrint;
  }
}

TEST(PrintDriver, JustifiedRunFillsItsWidthAndBlankRunsStayPlain) {
  PrintJob job;
  const int width = job.Call(op::PWDOTWIDTH, 300);  // three inches of dots
  ASSERT_EQ(width, 3 * kPdfInch);
  const std::vector<PdfWord> words = PrintPage(job, {Recorded([&](auto& line) {
                                                       line.Font(kCourierNew, {}, kTwelvePoint)
                                                           .MoveTo(kLayoutInch)
                                                           .BeginJustified(width)
                                                           .Text("one two three")
                                                           .EndJustified();
                                                     }),
                                                     Recorded([&](auto& line) {
                                                       line.Font(kCourierNew, {}, kTwelvePoint)
                                                           .MoveTo(kLayoutInch)
                                                           .BeginJustified(width)
                                                           .Text("   ")
                                                           .EndJustified()
                                                           .Text("after");
                                                     })});
  EXPECT_NEAR(FindWord(words, "one").xMin, 72, kHalfPoint);
  EXPECT_NEAR(FindWord(words, "three").xMax, 72 + 3 * 72, kHalfPoint);
  // The surplus is shared evenly: the middle word sits halfway between the other two.
  const PdfWord two = FindWord(words, "two");
  const double gapBefore = two.xMin - FindWord(words, "one").xMax;
  const double gapAfter = FindWord(words, "three").xMin - two.xMax;
  EXPECT_NEAR(gapBefore, gapAfter, kHalfPoint);
  // Three blanks of Courier New, nothing added.
  EXPECT_NEAR(FindWord(words, "after").xMin, 72 + 3 * 1229 * 12.0 / 2048, kHalfPoint);
}

TEST(PrintDriver, HardBlanksPrintAsBlanks) {
  PrintJob job;
  const std::vector<PdfWord> words = PrintPage(
      job, {Recorded([](auto& line) { line.Font(kArial, {}, kTwelvePoint).Text("one\xB7two"); }),
            Recorded([](auto& line) {
              // The line-drawing face has its hard blank where the others have a dot.
              line.Font(kLineDrawing, {}, kTwelvePoint).Text("\xC4\xC4\xFA\xC4\xB7");
            })});
  EXPECT_FALSE(FindWord(words, "one").text.empty());
  EXPECT_FALSE(FindWord(words, "two").text.empty());
  EXPECT_FALSE(FindWord(words, "\u2500\u2500").text.empty()) << "line pieces, then a blank";
  EXPECT_FALSE(FindWord(words, "\u2500\u2556").text.empty()) << "0xB7 is a line piece here";
}

TEST(PrintDriver, EmbedsTheStandardFacesInEveryStyleAsSearchableText) {
  using enum FontStyle;
  struct Styled {
    int font;
    FontAttributes attributes;
    const char* text;
  };
  const std::vector<Styled> styled = {
      {kArial, {}, "Plain"},      {kArial, Bold, "Bold"},
      {kArial, Italic, "Italic"}, {kArial, {Bold, Italic}, "BoldItalic"},
      {kTimes, {}, "Serif"},      {kCourierNew, {}, "Mono"},
      {kCourier, Bold, "Device"},  // Courier has no bold: drawn plain
  };
  std::vector<std::string> lines;
  for (const Styled& line : styled) {
    lines.push_back(Recorded([&](auto& writer) {
      writer.Font(line.font, line.attributes, kTwelvePoint).Text(line.text);
    }));
  }
  PrintJob job;
  const std::vector<PdfWord> words = PrintPage(job, lines);
  for (const Styled& line : styled) {
    EXPECT_FALSE(FindWord(words, line.text).text.empty()) << line.text;
  }

  std::vector<std::string> names;
  for (const PdfFont& font : PdfFonts(job.Path())) {
    EXPECT_TRUE(font.embedded) << font.name;
    names.push_back(font.name);
  }
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"LiberationMono", "LiberationSans",
                                             "LiberationSans-Bold", "LiberationSans-BoldItalic",
                                             "LiberationSans-Italic", "LiberationSerif"}));
}

TEST(PrintDriver, UnderlinesAndStrikesOutUnderAndThroughTheText) {
  using enum FontStyle;
  struct Decoration {
    FontAttributes attributes;
    bool underlined;
    bool struckOut;
  };
  for (const Decoration& decoration : std::vector<Decoration>{
           {{}, false, false}, {Underline, true, false}, {StrikeOut, false, true}}) {
    PrintJob job;
    PrintPage(job, {Recorded([&](auto& line) {
                line.Font(kArial, decoration.attributes, 240).MoveTo(2 * kLayoutInch).Text("MMMM");
              })},
              720);
    // At 100 dots per inch: the word starts at 200 and is 4 * 1706 / 2048 * 24 points = 111
    // dots wide; its baseline lies 0.905 * 24 points = 30 dots below the margin at 100.
    const PdfPicture page = RenderPdfPage(job.Path(), 1, 100);
    const auto solidRowBetween = [&](int top, int bottom) {
      for (int y = top; y <= bottom; ++y) {
        bool solid = true;
        for (int x = 205; x < 305 && solid; ++x) solid = page.At(x, y) != kWhite;
        if (solid) return true;
      }
      return false;
    };
    const int attributes = decoration.attributes.Stored();
    EXPECT_EQ(solidRowBetween(131, 138), decoration.underlined) << attributes;
    EXPECT_EQ(solidRowBetween(112, 126), decoration.struckOut) << attributes;
  }
}

TEST(PrintDriver, PagesHaveTheSheetAndOrientationOfTheSetup) {
  struct Sheet {
    int paperSize;
    bool landscape;
    double width;  // points
    double height;
    int physWidth;  // dots
    int physHeight;
  };
  const std::vector<Sheet> sheets = {
      {1, false, 612, 792, 5100, 6600},       // letter
      {5, false, 612, 1008, 5100, 8400},      // legal
      {9, true, 841.89, 595.28, 7016, 4961},  // A4 across
  };
  for (const Sheet& sheet : sheets) {
    PrintJob job({.landscape = sheet.landscape, .paperSize = sheet.paperSize});
    EXPECT_EQ(job.Out().physWidth, sheet.physWidth) << sheet.paperSize;
    EXPECT_EQ(job.Out().physHeight, sheet.physHeight) << sheet.paperSize;
    EXPECT_EQ(job.Out().pageHeight,
              sheet.physHeight * 720 / 600 + (sheet.physHeight * 720 % 600 >= 300))
        << sheet.paperSize;
    PrintPage(job, {Recorded([](auto& line) { line.Font(kArial, {}, 0).Text("x"); })});
    const std::vector<PdfPageSize> sizes = PdfPageSizes(job.Path());
    ASSERT_EQ(sizes.size(), 1U) << sheet.paperSize;
    EXPECT_NEAR(sizes[0].width, sheet.width, 0.5) << sheet.paperSize;
    EXPECT_NEAR(sizes[0].height, sheet.height, 0.5) << sheet.paperSize;
  }
  // A printer driver that cannot turn the page is told so, and the device is open all the same.
  PrintJob job({.landscape = true, .canRotate = false});
  EXPECT_EQ(job.InitResult(), kDeviceCannotRotate);
  EXPECT_EQ(job.Out().physWidth, 6600);
}

TEST(PrintDriver, EveryPageOfTheJobReachesTheFile) {
  PrintJob job;
  ASSERT_TRUE(job.StartDocument());
  for (int page = 1; page <= 3; ++page) {
    job.Line(Recorded(
        [&](auto& line) { line.Font(kArial, {}, 0).Text("Page" + std::to_string(page)); }));
    EXPECT_EQ(job.EndPage(), 1);
    EXPECT_EQ(job.Call(op::PWVERTLOC), 0) << "each page starts at the top";
  }
  ASSERT_TRUE(job.Finish());
  const std::vector<PdfWord> words = PdfWords(job.Path());
  for (int page = 1; page <= 3; ++page) {
    EXPECT_FALSE(FindWord(words, "Page" + std::to_string(page), page).text.empty()) << page;
  }
}

// Pages before the first one wanted are laid out without output; the boxes on them are recorded
// all the same, and must not reach paper.
TEST(PrintDriver, PagesBeforeTheRangeLeaveNothingOnPaper) {
  PrintJob job;
  ASSERT_TRUE(job.StartDocument());
  PageBoxRecord box;
  box.x1 = box.y1 = 600;
  box.x2 = box.y2 = 1199;
  box.printFillColour = Rgb(255, 0, 0);
  for (int page = 1; page <= 2; ++page) {
    job.Call(op::PWBOL, 100, false);
    job.Call(op::PWEOL, 20, false);
    ASSERT_TRUE(job.Call(op::PWRECORDBOX, &box));
    EXPECT_EQ(job.Call(op::PWFF, false), 0);
  }
  for (int page = 3; page <= 4; ++page) {
    job.Line(Recorded(
        [&](auto& line) { line.Font(kArial, {}, 0).Text("Page" + std::to_string(page)); }));
    EXPECT_EQ(job.EndPage(), 1);
  }
  ASSERT_TRUE(job.Finish());

  EXPECT_EQ(PdfPageSizes(job.Path()).size(), 2U);
  const std::vector<PdfWord> words = PdfWords(job.Path());
  EXPECT_FALSE(FindWord(words, "Page3", 1).text.empty());
  EXPECT_FALSE(FindWord(words, "Page4", 2).text.empty());
  EXPECT_EQ(RenderPdfPage(job.Path(), 1, 100).At(150, 150), kWhite) << "a box of a page before";
}

TEST(PrintDriver, ADocumentThatCannotBeWrittenIsAnError) {
  {
    PrintJob job({.output = "/dev/full"});
    ASSERT_TRUE(job.StartDocument());
    for (int page = 0; page < 20; ++page) {
      job.Line(Recorded([](auto& line) { line.Font(kArial, {}, 0).Text("lost"); }));
      job.EndPage();
    }
    EXPECT_FALSE(job.Finish());
  }
  {
    PrintJob job({.output = "/nonexistent-folder/report.pdf"});
    EXPECT_FALSE(job.StartDocument());
    EXPECT_EQ(job.Document().LastError(), gui::PrintError::CannotCreateFile);
  }
}

TEST(PrintDriver, DrawsBoxesOnPaperBordersFirstThenTheirInside) {
  constexpr Colour kBlack = 0;
  constexpr Colour kRed = Rgb(255, 0, 0);
  PrintJob job({.leftMargin = 100});
  ASSERT_TRUE(job.StartDocument());
  PageBoxRecord filled;
  filled.x1 = 0;
  filled.x2 = 599;  // one inch across and down, from an inch below the top
  filled.y1 = 600;
  filled.y2 = 1199;
  filled.lineWidth = 30;
  filled.flags = {BoxSide::Left, BoxSide::Right, BoxSide::Top, BoxSide::Bottom};
  filled.printFillColour = kRed;
  PageBoxRecord empty = filled;  // a solid fill without a colour: nothing inside
  empty.x1 += 1200;
  empty.x2 += 1200;
  empty.printFillColour = kNoFill;
  ASSERT_TRUE(job.Call(op::PWRECORDBOX, &filled));
  ASSERT_TRUE(job.Call(op::PWRECORDBOX, &empty));
  EXPECT_EQ(job.EndPage(), 1);
  ASSERT_TRUE(job.Finish());

  // At 100 dots per inch the first box covers 100..199 both ways, with borders 5 thick.
  const PdfPicture page = RenderPdfPage(job.Path(), 1, 100);
  ASSERT_EQ(page.width, 850);
  struct Pixel {
    int x;
    int y;
    Colour colour;
  };
  for (const Pixel& pixel : std::vector<Pixel>{{102, 150, kBlack},
                                               {150, 102, kBlack},
                                               {197, 150, kBlack},
                                               {150, 197, kBlack},
                                               {106, 106, kRed},
                                               {150, 150, kRed},
                                               {193, 193, kRed},
                                               {95, 150, kWhite},
                                               {150, 203, kWhite},
                                               {302, 150, kBlack},
                                               {350, 150, kWhite}}) {
    EXPECT_EQ(page.At(pixel.x, pixel.y), pixel.colour) << pixel.x << "," << pixel.y;
  }
}

TEST(PrintDriver, PlacesPicturesByTheirBottomEdge) {
  PrintJob job;
  // A red square of an inch, made as a file the way a report's picture is one.
  const std::string file = job.Scratch().File("red.png");
  {
    gui::ImageSurface square({50, 50}, kLayoutInch);
    square.FillRect({0, 0, 50, 50}, Rgb(255, 0, 0));
    ASSERT_TRUE(square.Save(file));
  }
  gui::ImageError error = gui::ImageError::Damaged;
  const std::shared_ptr<const gui::Image> image = gui::Image::Read(file, error);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(job.StartDocument());
  PageImageRecord picture{.image = image.get(),
                          .x = kLayoutInch,
                          .y = 2 * kPdfInch,
                          .width = kLayoutInch,
                          .height = kLayoutInch};
  ASSERT_TRUE(job.Call(op::PWRECORDIMAGE, &picture));
  PageImageRecord tooTall = picture;  // cut off at the printable top
  tooTall.x = 3 * kLayoutInch;
  tooTall.y = kPdfInch / 2;
  ASSERT_TRUE(job.Call(op::PWRECORDIMAGE, &tooTall));
  EXPECT_EQ(job.EndPage(), 1);
  ASSERT_TRUE(job.Finish());

  // The picture's pixels may come back a shade off; the page around it is white.
  const PdfPicture page = RenderPdfPage(job.Path(), 1, 100);
  const auto red = [&](int x, int y) {
    const Colour colour = page.At(x, y);
    return (colour & 0xFF) > 240 && (colour >> 8 & 0xFF) < 16 && (colour >> 16 & 0xFF) < 16;
  };
  EXPECT_TRUE(red(150, 150));
  EXPECT_TRUE(red(103, 103));
  EXPECT_TRUE(red(196, 196));
  EXPECT_EQ(page.At(150, 95), kWhite);
  EXPECT_EQ(page.At(150, 205), kWhite);
  EXPECT_EQ(page.At(95, 150), kWhite);
  EXPECT_TRUE(red(350, 25)) << "the cut picture keeps its width and its bottom";
  EXPECT_EQ(page.At(350, 55), kWhite);
}

}  // namespace
}  // namespace zdk
