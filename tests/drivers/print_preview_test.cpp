// The print/preview driver drawing into the preview, here a picture in memory standing for the
// window's inside. In the zoomed view the zoom is set so that a preview pixel is a printer dot,
// which makes every expected position plain arithmetic on the recorded dots.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/surface.h"
#include "tests/drivers/print_job.h"
#include "tests/support/pdf_reader.h"

namespace zdk {
namespace {

namespace op = page_operation;

constexpr Colour kBlack = 0;
constexpr Colour kGrey = Rgb(128, 128, 128);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr int kHeader = 29;       // the runtime's strip at the top of the window
constexpr int kMarginDots = 600;  // the setup's inch of left margin

class Preview {
 public:
  explicit Preview(int zoom, gui::Size window = {1400, 900}, std::string output = {})
      : window_(window, kLayoutInch),
        job_({.preview = true, .leftMargin = 100, .output = std::move(output)}) {
    PrintLayout& out = job_.Out();
    out.previewDc = &window_;
    out.zoom = zoom;
    // Letter at 600 dots per inch, one preview pixel a dot.
    out.zoomRecords[1] = {.pageHeight = 6600, .pageWidth = 5100};
    out.zoomRecords[2] = {.pageHeight = 6600, .pageWidth = 5100};
    out.currentZoom = &out.zoomRecords[zoom];
  }

  PrintJob& Job() { return job_; }
  gui::ImageSurface& Window() { return window_; }
  Colour At(int x, int y) const { return window_.PixelAt({x, y}); }

  bool Paint() {
    return job_.Call(op::PWPAINTPREV, nullptr, static_cast<const gui::Rect*>(nullptr));
  }

 private:
  gui::ImageSurface window_;  // outlives the job, which lets go of it when it ends
  PrintJob job_;
};

PageBoxRecord VerticalLine(int x, int y, int alignment) {
  PageBoxRecord line;
  line.x1 = line.x2 = x;
  line.y1 = y;
  line.y2 = y + 99;
  line.lineWidth = 4;
  line.flags = BoxSide::SingleLine;
  line.alignment = alignment;
  return line;
}

TEST(PrintPreview, LinesGrowFromTheirXAsTheirAlignmentSays) {
  Preview preview(1);
  struct Case {
    int alignment;
    int firstColumn;  // of the four the line covers, in dots from the margin
  };
  const std::vector<Case> cases = {{kLineLeftOfX, 97}, {kLineCentredOnX, 98}, {0, 100}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const PageBoxRecord line = VerticalLine(100, 200 * static_cast<int>(i), cases[i].alignment);
    ASSERT_TRUE(preview.Job().Call(op::PWRECORDBOX, &line));
  }
  ASSERT_TRUE(preview.Paint());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int y = kHeader + 200 * static_cast<int>(i) + 50;
    const int first = kMarginDots + cases[i].firstColumn;
    EXPECT_EQ(preview.At(first - 1, y), kWhite) << cases[i].alignment;
    EXPECT_EQ(preview.At(first, y), kBlack) << cases[i].alignment;
    EXPECT_EQ(preview.At(first + 3, y), kBlack) << cases[i].alignment;
    EXPECT_EQ(preview.At(first + 4, y), kWhite) << cases[i].alignment;
  }
}

TEST(PrintPreview, AScrolledPageTakesItsContentAlong) {
  struct Scroll {
    int x;
    int y;
    int column;  // of the line's left edge in the window
    int top;     // of the line in the window
  };
  // A line at 100 dots from the margin and 200 from the top. Scrolled right or down the content
  // moves back; scrolled to before the page, the page moves on and leaves a grey border.
  for (const Scroll& scroll : std::vector<Scroll>{{0, 0, 700, kHeader + 200},
                                                  {50, 40, 650, kHeader + 160},
                                                  {-20, -10, 720, kHeader + 210}}) {
    Preview preview(1);
    preview.Job().Out().currentZoom->scrollX = scroll.x;
    preview.Job().Out().currentZoom->scrollY = scroll.y;
    const PageBoxRecord line = VerticalLine(100, 200, 0);
    ASSERT_TRUE(preview.Job().Call(op::PWRECORDBOX, &line));
    ASSERT_TRUE(preview.Paint());
    EXPECT_EQ(preview.At(scroll.column - 1, scroll.top + 50), kWhite) << scroll.x;
    EXPECT_EQ(preview.At(scroll.column, scroll.top + 50), kBlack) << scroll.x;
    EXPECT_EQ(preview.At(scroll.column, scroll.top - 1), kWhite) << scroll.y;
    EXPECT_EQ(preview.At(scroll.column, scroll.top), kBlack) << scroll.y;
  }
}

TEST(PrintPreview, AZoomedPageNarrowerThanTheWindowHasGreyBeside) {
  Preview preview(1);
  ZoomRecord& zoom = *preview.Job().Out().currentZoom;
  zoom.pageWidth = 1000;  // the window is 1400 wide
  ASSERT_TRUE(preview.Paint());
  EXPECT_EQ(preview.Job().Out().previewPageRect.right, 1000);
  EXPECT_EQ(preview.At(500, 400), kWhite);
  EXPECT_EQ(preview.At(1000, 400), kBlack) << "the page's edge";
  EXPECT_EQ(preview.At(1200, 400), kGrey);
}

TEST(PrintPreview, HatchesLieInsideTheBordersOnThePage) {
  Preview preview(1);
  PageBoxRecord box;
  box.x1 = 0;
  box.x2 = 99;
  box.y1 = 0;
  box.y2 = 99;
  box.lineWidth = 3;
  box.flags = {BoxSide::Left, BoxSide::Right, BoxSide::Top, BoxSide::Bottom};
  box.hatch = static_cast<int>(gui::Hatch::Vertical);
  box.screenHatchColour = kRed;
  ASSERT_TRUE(preview.Job().Call(op::PWRECORDBOX, &box));
  ASSERT_TRUE(preview.Paint());
  // Hatch lines lie every 8 pixels of the window; the box spans 600..699 across.
  const int y = kHeader + 50;
  EXPECT_EQ(preview.At(601, y), kBlack) << "left border";
  EXPECT_EQ(preview.At(698, y), kBlack) << "right border";
  EXPECT_EQ(preview.At(608, y), kRed);
  EXPECT_EQ(preview.At(612, y), kWhite) << "between hatch lines, the page shows";
  EXPECT_EQ(preview.At(650, kHeader + 1), kBlack) << "the top border covers the hatch";
}

TEST(PrintPreview, WholePageIsCentredWithAFrameAndAShadow) {
  Preview preview(0, {800, 600});
  ASSERT_TRUE(preview.Paint());
  // Height 600 - 7 - 36 = 557; width 557 * 5100 / 6600 = 430, centred on 400.
  const PageRect& page = preview.Job().Out().previewPageRect;
  EXPECT_EQ(page.left, 185);
  EXPECT_EQ(page.top, 36);
  EXPECT_EQ(page.right, 615);
  EXPECT_EQ(page.bottom, 593);
  EXPECT_EQ(preview.Job().Out().previewPageX, 185 + 51) << "the margin: 600 * 430 / 5100 = 50.6";
  EXPECT_EQ(preview.At(10, 10), kWhite) << "the header strip is left alone";
  EXPECT_EQ(preview.At(10, 300), kGrey);
  EXPECT_EQ(preview.At(184, 300), kBlack);
  EXPECT_EQ(preview.At(400, 300), kWhite);
  EXPECT_EQ(preview.At(617, 300), kBlack) << "shadow";
  EXPECT_EQ(preview.At(622, 300), kGrey);
}

TEST(PrintPreview, TextIsDrawnInTheWindowInItsColour) {
  Preview preview(1);
  ASSERT_TRUE(preview.Job().Line(Recorded([](auto& line) {
    line.Font(kArial, {}, 720).TextColour(255, 0, 0).MoveTo(0).Text("HHHH");
  })));
  ASSERT_TRUE(preview.Paint());
  // A 72-point H at the margin: its stems stand between the top of the window's page and the
  // baseline an ascent (0.905 of 600 dots) below.
  int red = 0;
  for (int x = kMarginDots; x < kMarginDots + 400; ++x) {
    red += preview.At(x, kHeader + 400) == kRed ? 1 : 0;
  }
  EXPECT_GT(red, 100);
  EXPECT_EQ(preview.At(kMarginDots - 5, kHeader + 400), kWhite);
}

TEST(PrintPreview, CourierIsShownWithCourierNew) {
  Preview preview(1);
  ASSERT_TRUE(
      preview.Job().Line(Recorded([](auto& line) { line.Font(kCourier, {}, 0).Text("a"); })));
  ASSERT_TRUE(preview.Paint());
  EXPECT_EQ(preview.Job().Out().curFont, kCourierNew);
}

TEST(PrintPreview, ScrollingStopsAtItsLimits) {
  struct Scroll {
    int zoom;
    bool vertical;
    int code;
    int from;
    int to;
  };
  // Window 1400 x 900: the page area is 871 high and 1400 wide. Vertically the limit is
  // 16 + 6600 + 29 - 900 = 5745, across 16 + 5100 - 1400 = 3716; the lowest is -16.
  const std::vector<Scroll> scrolls = {
      {1, true, 0, 0, -16},   {1, true, 0, -16, -16},   {1, true, 1, 0, 16},
      {1, true, 2, 500, 308}, {1, true, 3, 5700, 5745}, {1, true, 4, 99999, 5745},
      {1, true, 6, 300, -16}, {1, true, 7, 0, 5745},    {1, true, 5, 300, 300},
      {1, false, 1, 0, 9},    {1, false, 7, 0, 3716},   {2, true, 1, 0, 32},
      {2, true, 3, 0, 384},
  };
  for (const Scroll& scroll : scrolls) {
    Preview preview(scroll.zoom);
    ASSERT_TRUE(preview.Paint());
    ZoomRecord& zoom = *preview.Job().Out().currentZoom;
    (scroll.vertical ? zoom.scrollY : zoom.scrollX) = scroll.from;
    preview.Job().Call(op::PWSCROLLPREV, nullptr, scroll.code, scroll.from, scroll.vertical);
    EXPECT_EQ(scroll.vertical ? zoom.scrollY : zoom.scrollX, scroll.to)
        << "zoom " << scroll.zoom << " code " << scroll.code << " from " << scroll.from;
  }
}

TEST(PrintPreview, KeepsEveryPageAndPrintsTheOneShown) {
  Preview preview(0);
  PrintJob& job = preview.Job();
  const auto page = [&](const std::string& text) {
    EXPECT_TRUE(job.Line(Recorded([&](auto& line) { line.Font(kArial, {}, 0).Text(text); })));
  };
  page("First");
  EXPECT_TRUE(job.Call(op::PWNEXTPREVPAGE, nullptr, 0));
  EXPECT_TRUE(job.Out().pageWait);
  EXPECT_EQ(job.Out().curPage, 1);
  EXPECT_EQ(job.Out().pageCount, 2);
  EXPECT_EQ(job.Call(op::PWVERTLOC), 0);
  page("Second");
  EXPECT_EQ(job.Call(op::PWFF, true), 0) << "the preview ends no printed page";

  EXPECT_TRUE(job.Call(op::PWPRINTPAGE, 0, 0));
  EXPECT_TRUE(job.Out().preview);
  std::vector<PdfWord> words = PdfWords(job.Path());
  ASSERT_EQ(words.size(), 1U);
  EXPECT_EQ(words[0].text, "Second");

  job.Out().curPage = 0;  // the window jumps back
  EXPECT_TRUE(job.Call(op::PWPRINTPAGE, 0, 0));
  words = PdfWords(job.Path());
  ASSERT_EQ(words.size(), 1U);
  EXPECT_EQ(words[0].text, "First");
  EXPECT_EQ(job.Out().pageCount, 2);

  Preview nowhere(0, {800, 600}, "/nonexistent-folder/page.pdf");
  EXPECT_FALSE(nowhere.Job().Call(op::PWPRINTPAGE, 0, 0));
  EXPECT_TRUE(nowhere.Job().Out().preview);
}

TEST(PrintPreview, PageNumberGoesIntoTheHeaderStrip) {
  Preview preview(0, {800, 600});
  preview.Job().Call(op::PWPREVPAGENO, nullptr, "Page 1", 0);
  EXPECT_EQ(preview.At(790, 3), Rgb(192, 192, 192));
  EXPECT_EQ(preview.At(290, 3), kWhite) << "left of the strip";
  int dark = 0;
  for (int x = 296; x < 340; ++x) {
    for (int y = 2; y < 28; ++y) dark += preview.At(x, y) == kBlack ? 1 : 0;
  }
  EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace zdk
