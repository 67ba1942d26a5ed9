// The real zdkrun shows the sample invoices in its preview window on a screen of the test's own,
// and is worked with the keys and the toolbar as a user would: the page is drawn at each of the
// three views, scrolls with the keys, and Escape ends the run with its page counted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "tests/end_to_end/example_on_screen.h"
#include "tests/end_to_end/installation.h"
#include "tests/platform/scratch_directory.h"
// Last: the X headers define short names as macros.
#include "tests/end_to_end/virtual_screen.h"

namespace zdk {
namespace {

namespace fs = std::filesystem;

using test::Pixel;
using test::VirtualScreen;

// Where the window's parts lie on a maximized window of the 1024 x 768 screen: the strip is 28
// pixels high, a button 28 pixels wide from x = 4, the scroll bars are at the right and bottom
// edges.
constexpr int kZoomInX = 4 + 2 * 28 + 12;
constexpr int kZoomOutX = 4 + 3 * 28 + 12;
constexpr int kButtonY = 14;
constexpr int kFirstPageRow = 30;  // just below the strip
constexpr int kLowestRow = 740;    // just above the horizontal scroll bar

constexpr Pixel kWhite{255, 255, 255};
constexpr Pixel kGrey{128, 128, 128};

constexpr char kTitle[] = "Tovalin Runtime - ZdkExample - Invoices";

class PreviewRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_.Ready()) << "no virtual X screen could be started";
    const test::ExampleOnScreen example = test::MakeExampleOnScreen(installation_, screen_.Name());
    ASSERT_EQ(example.failure, "");
    environment_ = example.environment;
    std::ofstream(installation_.Work() + "/preview.ini")
        << "[REPORTS]\r\nRI_LIBRARY=samples.zl6\r\n"
           "RI_REPORT=Invoices\r\nRI_DSOURCE=ZdkExample\r\n"
           "RI_PRINTER=D\r\n";
  }

  bool ShowsGrey(int x, int y) { return screen_.At(x, y) == kGrey; }
  bool ShowsWhite(int x, int y) { return screen_.At(x, y) == kWhite; }
  // How much is drawn in the top part of the page area, left half.
  int DrawnAtTop() { return screen_.DarkPixels(0, kFirstPageRow, 500, 300); }

  test::Installation installation_;
  VirtualScreen screen_;
  std::vector<std::string> environment_;
};

TEST_F(PreviewRun, TheInvoicesAreDrawnAtEachViewAndScrollWithTheKeys) {
  std::future<test::ProgramResult> run = std::async(std::launch::async, [this] {
    return installation_.Run({"/TTpreview.ini", "/Opreview.out"}, environment_, 120);
  });
  const std::optional<Window> window = screen_.FindWindow(kTitle, 60);
  if (!window) {
    const bool ended = run.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    FAIL() << "no preview window titled " << kTitle
           << (ended ? "; the run ended with " + run.get().standardError : "");
  }
  screen_.Focus(*window);

  // The page's width: the page fills the window from edge to edge, with its text at the top and
  // nothing in its empty lower part.
  ASSERT_TRUE(VirtualScreen::WaitFor([&] {
    return DrawnAtTop() > 1000 && ShowsWhite(1000, 400) && ShowsWhite(500, 700);
  })) << "the page's text is not drawn across the window";
  const int widthView = DrawnAtTop();

  // Page Down moves the page up by two inches: what was at the top is gone.
  screen_.Key(XK_Next);
  EXPECT_TRUE(VirtualScreen::WaitFor([&] { return DrawnAtTop() != widthView; }));

  // Zoom out: the whole page, small, in the middle of the grey window.
  screen_.Click(kZoomOutX, kButtonY);
  EXPECT_TRUE(VirtualScreen::WaitFor([&] {
    return ShowsGrey(20, 400) && ShowsGrey(1000, 400) && ShowsWhite(500, 600);
  })) << "the whole page has no grey around it";
  EXPECT_GT(screen_.DarkPixels(230, 40, 780, 380), 1000) << "the whole page shows no text";

  // Zoom in twice: the page's width, then twice that.
  screen_.Click(kZoomInX, kButtonY);
  ASSERT_TRUE(VirtualScreen::WaitFor([&] { return ShowsWhite(20, 400) && ShowsWhite(1000, 400); }));
  screen_.Click(kZoomInX, kButtonY);
  // End: the page's foot, where the grey below it shows.
  screen_.Key(XK_End);
  EXPECT_TRUE(VirtualScreen::WaitFor([&] {
    return ShowsGrey(500, kLowestRow) && ShowsWhite(500, 400);
  })) << "End did not show the page's foot";
  // Home: the page's head, with the grey border above it, and text below that.
  screen_.Key(XK_Home);
  EXPECT_TRUE(VirtualScreen::WaitFor([&] { return ShowsGrey(500, kFirstPageRow + 4); }))
      << "Home did not show the grey above the page";
  EXPECT_TRUE(VirtualScreen::WaitFor([&] { return DrawnAtTop() > 1000; }));
  // Left as far as it goes: the grey border at the page's left.
  for (int i = 0; i < 20; ++i) screen_.Key(XK_Left);
  EXPECT_TRUE(VirtualScreen::WaitFor([&] { return ShowsGrey(4, 400); }))
      << "the arrows did not scroll to the page's left edge";
  // And back to the right.
  for (int i = 0; i < 3; ++i) screen_.Key(XK_Right);
  EXPECT_TRUE(VirtualScreen::WaitFor([&] { return !ShowsGrey(4, 400); }));

  // Escape on the report's only page ends the run, and the page counts.
  screen_.Key(XK_Escape);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const test::ProgramResult result = run.get();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  const std::optional<std::string> status =
      test::ReadTextFile(installation_.Work() + "/preview.out");
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("RO_ECODE=N"), std::string::npos) << *status;
  EXPECT_NE(status->find("RO_PAGES=1"), std::string::npos) << *status;
}

}  // namespace
}  // namespace zdk
