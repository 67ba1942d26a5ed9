// The preview window on a real display, driven as a user would: buttons clicked, keys pressed,
// the page clicked to zoom. A stand-in driver shows each page as its number; the run is played by
// the test, page end after page end, as the run loop would.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include "engine/preview/preview_window.h"
#include "engine/print/dialog_host.h"
#include "platform/gui/window_native.h"
#include "platform/os/module.h"
#include "tests/engine/silent_dialog_view.h"
#include "tests/preview/display.h"

namespace zdk::test {
namespace {

using gui::ButtonState;

class PreviewWindowTest : public testing::Test {
 protected:
  static constexpr int kActionDelay = 50;  // ms between the actions of a page end

  void SetUp() override {
    ASSERT_TRUE(displayReady) << "no X server could be started";
    ASSERT_TRUE(gui::Application::HasDisplay());
    ASSERT_TRUE(driver.Offers(page_operation::PWPAINTPREV));
  }

  void Open(const PreviewOptions& options = {}) {
    driver.context.layout = PrintLayout{};
    ASSERT_EQ(driver.Open(PageSetupRecord{}, "PDF", "PDF", "FILE:"), kDeviceOpen);
    preview = std::make_unique<PreviewWindow>(driver, window, options);
    preview->SetRunState(&state);
    window.ShowAt({0, 0, 800, 600});
    preview->Start();
    Settle();
  }

  static void Settle() {
    for (int i = 0; i < 20; ++i) gui::ProcessEvents(false);
  }

  // The actions run one after the other once the preview waits at the page end, and the page end
  // gives its result. A preview that does not return soon fails the test.
  bool EndPageWith(std::int32_t page, bool last,
                   const std::vector<std::function<void()>>& actions) {
    state.pageCounter = page;
    // Each action is timed from the end of the one before, so that one whose screenshot lets
    // events through cannot let the next one in before it has finished.
    // An action still waiting when the page end returns goes with this scope.
    const QObject scope;
    std::function<void(std::size_t)> runFrom = [&](std::size_t next) {
      if (next >= actions.size()) return;
      QTimer::singleShot(kActionDelay, &scope, [&, next] {
        actions[next]();
        runFrom(next + 1);
      });
    };
    runFrom(0);
    const int delay = kActionDelay * (static_cast<int>(actions.size()) + 1);
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      timedOut = true;
      preview->OnCommand(kPreviewStop);
    });
    guard.start(delay + 3000);
    const bool result = preview->EndPage(true, last);
    EXPECT_FALSE(timedOut) << "the page end of page " << page << " did not return";
    return result;
  }

  void Click(int button) {
    const gui::Rect place = window.ButtonRect(button);
    ClickAt({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
  }

  void ClickAt(gui::Point point) {
    QWidget& client = window.native().client;
    const QPointF at(point.x, point.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, client.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&client, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, client.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&client, &release);
  }

  void Press(Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.native().widget, &event);
  }

  ButtonState State(int button) const { return window.GetButtonState(button); }
  PrintLayout& Context() { return driver.context.Print(); }

  void Screenshot(const char* name) {
    Settle();
    window.native().widget.grab().save(QString(ZDK_BIN_DIR "/../") + name);
  }

  // The display comes first: the window needs it.
  bool displayReady = VirtualDisplay::Get() != nullptr;
  PageDriver driver{os::Module::Load(ZDK_MODULE_FIXTURE_DIR "/preview_driver.so")};
  gui::Window window{"Preview", {.scrollBars = true}, nullptr};
  RunState state;
  std::unique_ptr<PreviewWindow> preview;
};

TEST_F(PreviewWindowTest, NextContinuesTheRunAndStopsAtTheReportsLastPage) {
  Open();
  EXPECT_TRUE(EndPageWith(1, false, {[&] {
                            EXPECT_EQ(State(kButtonFirst), ButtonState::Disabled);
                            EXPECT_EQ(State(kButtonNext), ButtonState::Enabled);
                            Click(kButtonNext);
                          }}));
  EXPECT_EQ(Context().curPage, 1);

  // Back to the page held, forward again without running, then on into the run.
  EXPECT_TRUE(EndPageWith(2, false,
                          {[&] { Click(kButtonPrevious); },
                           [&] {
                             EXPECT_EQ(Context().curPage, 0);
                             EXPECT_EQ(window.StatusText(), "Page  1");
                             Click(kButtonNext);
                           },
                           [&] {
                             EXPECT_EQ(Context().curPage, 1);
                             Click(kButtonNext);
                           }}));
  EXPECT_EQ(Context().curPage, 2);

  EXPECT_FALSE(EndPageWith(3, true, {[&] {
                             EXPECT_EQ(State(kButtonNext), ButtonState::Disabled);
                             EXPECT_EQ(State(kButtonLast), ButtonState::Disabled);
                             EXPECT_EQ(State(kButtonPrevious), ButtonState::Enabled);
                             EXPECT_EQ(window.StatusText(), "Page  3");
                             Screenshot("preview_last_page.png");
                             Click(kButtonStop);
                           }}));
  EXPECT_FALSE(preview->StoppedEarly());
  EXPECT_FALSE(preview->PrintRequested());
}

TEST_F(PreviewWindowTest, LastRunsOnWithoutWaitingUntilPaused) {
  Open();
  EXPECT_TRUE(EndPageWith(1, false, {[&] { Click(kButtonLast); }}));
  EXPECT_TRUE(Context().skipOutput);
  EXPECT_EQ(State(kButtonPause), ButtonState::Enabled);
  EXPECT_EQ(State(kButtonNext), ButtonState::Disabled);
  // Pages passed on the way are not waited at: no action, and the page end returns at once.
  EXPECT_TRUE(EndPageWith(2, false, {}));
  EXPECT_TRUE(EndPageWith(3, false, {}));
  preview->OnCommand(kPreviewPause);
  EXPECT_FALSE(Context().skipOutput);
  // Paused, the next page end waits again; Escape leaves the preview before the report's end.
  EXPECT_FALSE(EndPageWith(4, false, {[&] { Press(Qt::Key_Escape); }}));
  EXPECT_TRUE(preview->StoppedEarly());
}

TEST_F(PreviewWindowTest, LastOnTheReportsLastPageWaitsThere) {
  Open();
  EXPECT_TRUE(EndPageWith(1, false, {[&] { Click(kButtonLast); }}));
  EXPECT_TRUE(EndPageWith(2, false, {}));
  EXPECT_FALSE(EndPageWith(3, true, {[&] {
                             EXPECT_FALSE(Context().skipOutput);
                             EXPECT_EQ(State(kButtonPause), ButtonState::Disabled);
                             Click(kButtonStop);
                           }}));
  EXPECT_FALSE(preview->StoppedEarly());
}

TEST_F(PreviewWindowTest, AClickZoomsAroundThePointAndAtDoubleWidthShowsTheWholePage) {
  Open();
  EXPECT_FALSE(EndPageWith(1, true,
                           {[&] {
                              EXPECT_EQ(preview->Zoom(), kPageWidth);
                              // At page width the page starts at the left edge, under the strip.
                              ClickAt({200, 300});
                            },
                            [&] {
                              EXPECT_EQ(preview->Zoom(), kDoubleWidth);
                              // Twice as wide: the point 200 from the page's edge is now 400
                              // from it, so the view moves 200; down, 271 below the page's top
                              // becomes 542, the view moves 271.
                              EXPECT_EQ(Context().currentZoom->scrollX, 200);
                              EXPECT_EQ(Context().currentZoom->scrollY, 271);
                              EXPECT_EQ(State(kButtonZoomIn), ButtonState::Disabled);
                              Screenshot("preview_double_width.png");
                              ClickAt({300, 300});
                            },
                            [&] {
                              EXPECT_EQ(preview->Zoom(), kWholePage);
                              EXPECT_EQ(State(kButtonZoomOut), ButtonState::Disabled);
                              Screenshot("preview_whole_page.png");
                              Click(kButtonZoomIn);
                            },
                            [&] {
                              EXPECT_EQ(preview->Zoom(), kPageWidth);
                              Press(Qt::Key_Escape);
                            }}));
}

// Shown whole, the page is as high as the window; a window made too narrow for the page's width
// at that height grows back to it, as far as the screen lets it.
TEST_F(PreviewWindowTest, AWindowMadeTooNarrowForTheWholePageGrowsToIt) {
  Open();
  EXPECT_FALSE(EndPageWith(1, true,
                           {[&] {
                              ClickAt({200, 300});
                            },  // double width
                            [&] {
                              ClickAt({300, 300});
                            },  // the whole page
                            [&] {
                              ASSERT_EQ(preview->Zoom(), kWholePage);
                              window.SetGeometry({300, 0, 500, 600});
                            },
                            [&] {
                              const gui::Rect after = window.Geometry();
                              const int pageWidth = Context().zoomRecords[2].pageWidth;
                              EXPECT_GT(after.Width(), 200);
                              EXPECT_GE(window.ClientRect().Width() + 1, pageWidth);
                              EXPECT_EQ(after.left, 300);  // room enough on the right
                              Press(Qt::Key_Escape);
                            }}));
}

TEST_F(PreviewWindowTest, KeysScrollTheZoomedPage) {
  Open();
  int afterDown = 0;
  int afterPageDown = 0;
  EXPECT_FALSE(EndPageWith(1, true,
                           {[&] { Press(Qt::Key_Down); },
                            [&] {
                              afterDown = Context().currentZoom->scrollY;
                              Press(Qt::Key_PageDown);
                            },
                            [&] {
                              afterPageDown = Context().currentZoom->scrollY;
                              Press(Qt::Key_Home);
                            },
                            [&] {
                              EXPECT_EQ(Context().currentZoom->scrollY, 0);
                              EXPECT_EQ(window.ScrollPosition(true), 0);
                              Press(Qt::Key_Escape);
                            }}));
  EXPECT_EQ(afterDown, 16);  // one line of the stand-in driver
  EXPECT_EQ(afterPageDown, 216);
}

TEST_F(PreviewWindowTest, PrintingThePageShownKeepsTheButtonsAndPrintingTheReportEndsIt) {
  Open();
  const auto printed = [this] {
    return driver.Offers(page_operation::PWPRINTPAGE)
               ? os::Module::Load(ZDK_MODULE_FIXTURE_DIR "/preview_driver.so")
                     .Find<int()>("PrintedPages")()
               : -1;
  };
  const int before = printed();
  std::vector<ButtonState> states;
  EXPECT_FALSE(EndPageWith(1, true,
                           {[&] {
                              for (int i = 0; i < kPreviewButtons; ++i) states.push_back(State(i));
                              Click(kButtonPrintPage);
                            },
                            [&] {
                              for (int i = 0; i < kPreviewButtons; ++i)
                                EXPECT_EQ(State(i), states[i]) << "button " << i;
                              Click(kButtonPrint);
                            }}));
  EXPECT_EQ(printed(), before + 1);
  EXPECT_TRUE(preview->PrintRequested());
}

// The dialog of a page printed from the preview, which hears what a dialog on the screen hears
// when it opens: its focus coming to Cancel.
class PageDialogHost final : public DialogHost {
 public:
  explicit PageDialogHost(std::function<bool()> aborted) : aborted_(std::move(aborted)) {}

  std::unique_ptr<DialogView> CreateModeless(std::string_view name, DialogHandler handler,
                                             std::intptr_t) override {
    opened = std::string(name);
    auto view = std::make_unique<View>();
    handler(*view, {.kind = gui::DialogEventKind::Init});
    handler(*view, {.kind = gui::DialogEventKind::Command,
                    .control = gui::kCancelButton,
                    .notification = gui::Notification::FocusIn});
    abortedByFocus = aborted_();
    return view;
  }
  int RunModal(std::string_view, DialogHandler, std::intptr_t) override {
    return gui::kDialogNotShown;
  }
  void PumpEvents() override {}

  std::string opened;
  bool abortedByFocus = false;

 private:
  using View = test::SilentDialogView;
  std::function<bool()> aborted_;
};

TEST_F(PreviewWindowTest, ThePageDialogsFocusOnCancelDoesNotStopThePage) {
  PageDialogHost host([this] { return Context().abort; });
  Open({.dialogs = &host});
  EXPECT_FALSE(
      EndPageWith(1, true, {[&] { Click(kButtonPrintPage); }, [&] { Click(kButtonStop); }}));
  EXPECT_EQ(host.opened, "DPVPAGE");
  EXPECT_FALSE(host.abortedByFocus);
}

TEST_F(PreviewWindowTest, TheCloseBoxStopsAndAPrintFileTakesNoSinglePage) {
  Open({.toFile = true});
  EXPECT_FALSE(EndPageWith(1, false, {[&] {
                             EXPECT_EQ(State(kButtonPrintPage), ButtonState::Disabled);
                             window.native().widget.close();
                           }}));
  EXPECT_TRUE(preview->StoppedEarly());
}

}  // namespace
}  // namespace zdk::test
