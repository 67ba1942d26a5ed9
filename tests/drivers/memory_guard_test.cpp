// The preview's low-memory guard keeps to the user's answer at every later shortage. The dialog
// that asks is left out: each test starts from the answer.

#include "drivers/page/print/memory_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/page/print/page_store.h"
#include "platform/gui/window.h"
#include "tests/drivers/print_job.h"

namespace zdk::print_driver {
namespace {

constexpr int kPages = 8;
constexpr long long kAlwaysShort = 1LL << 50;  // KB: more than any machine has free

// The layout and its page store are built by hand, so these tests call the guard's functions
// directly and need no loaded driver. All eight pages hold text and the last, index 7, is the
// current one.
class Guard : public testing::Test {
 protected:
  Guard() {
    out_.preview = true;
    out_.pageStore = &store_;
    store_.pages.resize(kPages);
    for (PageEntry& page : store_.pages) page.stream = "page";
    out_.pageCount = kPages;
    out_.curPage = kPages - 1;
  }
  // The store belongs to the fixture and the layout only borrows it, so the pointer is taken back
  // before either member is destroyed.
  ~Guard() override { out_.pageStore = nullptr; }

  // A freed page keeps its entry and loses only its stream, so held pages are counted by non-empty
  // streams, not by the size of the vector.
  int HeldPages() const {
    int held = 0;
    for (const PageEntry& page : store_.pages) held += page.stream.empty() ? 0 : 1;
    return held;
  }

  PageStore store_;
  PrintLayout out_;
};

TEST_F(Guard, FreeingEarlierPagesGoesOnAtEachShortageUntilNoneIsLeft) {
  // The answer itself frees one page at once: 8 held become 7, and the first held index moves from
  // 0 to 1.
  ApplyGuardChoice(out_, GuardMode::FreeEarlierPages);
  EXPECT_EQ(HeldPages(), kPages - 1);
  EXPECT_TRUE(store_.pages[0].stream.empty());
  EXPECT_EQ(out_.firstHeldPage, 1);
  // Ten shortages meet only seven remaining pages. The three left over must change nothing, and
  // the current page is freed like the others.
  for (int shortage = 0; shortage < kPages + 2; ++shortage) OnMemoryShortage(out_);
  EXPECT_EQ(HeldPages(), 0);
  EXPECT_EQ(out_.firstHeldPage, kPages) << "and no further";
}

TEST_F(Guard, ALowMinimumOfFreeMemoryFreesAPageWhenTheStoreGrows) {
  store_.guard.thresholdKb = kAlwaysShort;
  // The mode is set directly because ApplyGuardChoice would free a page itself, and the index of 1
  // below could not be put down to the append.
  store_.guard.mode = GuardMode::FreeEarlierPages;
  const std::string line(1000, 'x');
  EXPECT_TRUE(AppendLine(out_, line));
  EXPECT_EQ(out_.firstHeldPage, 1) << "the earliest page went to make room";
  EXPECT_EQ(store_.pages[kPages - 1].stream, "page" + line);
}

// The preview window hears the guard's decision as the command of its own Pause or Stop button.
class CommandsHeard final : public gui::WindowEvents {
 public:
  void OnCommand(int command) override { heard.push_back(command); }
  std::vector<int> heard;
};

TEST_F(Guard, PauseAndTerminateAreToldToThePreview) {
  EnsureApplication();
  gui::Window window("preview");
  CommandsHeard commands;
  window.SetHandler(&commands);
  out_.previewWindow = &window;

  ApplyGuardChoice(out_, GuardMode::Pause);
  EXPECT_TRUE(out_.previewPaused) << "at once";
  EXPECT_EQ(HeldPages(), kPages);
  // Cleared by hand, so that the next check can only pass if the shortage sets it again.
  out_.previewPaused = false;
  OnMemoryShortage(out_);
  EXPECT_TRUE(out_.previewPaused) << "the pause is asked for again";
  ApplyGuardChoice(out_, GuardMode::Terminate);
  EXPECT_EQ(HeldPages(), kPages);
  // The commands are compared after pending events have run, and in the order of the decisions:
  // pause, pause again, stop.
  gui::ProcessEvents(false);
  EXPECT_EQ(commands.heard,
            (std::vector<int>{kPreviewPauseCommand, kPreviewPauseCommand, kPreviewStopCommand}));
  // The handler is destroyed before the window, being declared after it, so it is unhooked first.
  window.SetHandler(nullptr);

  out_.previewWindow = nullptr;  // nobody to tell: nothing more is drawn
  OnMemoryShortage(out_);
  EXPECT_TRUE(out_.abort);
}

TEST_F(Guard, PrintingWatchesNoThreshold) {
  out_.preview = false;
  store_.guard.thresholdKb = kAlwaysShort;
  SetUpGuard(out_, store_.guard);
  EXPECT_EQ(store_.guard.thresholdKb, 0);
  EXPECT_EQ(store_.guard.mode, GuardMode::Armed);
  // With this mode, an append that noticed a shortage would free a page; eight still held shows
  // that none was noticed.
  store_.guard.mode = GuardMode::FreeEarlierPages;
  EXPECT_TRUE(AppendLine(out_, std::string(1000, 'x')));
  EXPECT_EQ(HeldPages(), kPages) << "only a failed allocation alarms the guard";
}

}  // namespace
}  // namespace zdk::print_driver
