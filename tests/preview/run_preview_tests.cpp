// A whole preview run on the display of the tests: the report's records read and printed onto
// pages an inch high, each page end waiting in the window until the user moves on or stops.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <functional>

#include "base/messages.h"
#include "engine/print/printing.h"
#include "platform/gui/window_native.h"
#include "tests/engine/run_fixture.h"
#include "tests/preview/display.h"

namespace zdk::test {
namespace {

// The next-page button, the seventh, by the strip's layout: 28 pixels a button, 4 to the first
// and 4 more before the paging buttons.
constexpr QPoint kNextButton(6 * 28 + 4 + 4 + 12, 14);

struct PreviewRun : RecordFixture {
  bool displayReady = VirtualDisplay::Get() != nullptr;
  PageDriver driver{os::Module::Load(ZDK_MODULE_FIXTURE_DIR "/preview_driver.so")};
  StandInBands bands{driver};
  CountingObserver observer;
  PrinterFontTable fonts = PrinterFontTable::ForTextFile();
  RunCounters counters{report.job};
  FieldRecord& amount = Column("amount");

  PreviewRun() {
    report.printer = {"PDF", "PDF", "FILE:"};
    report.job.windowTitle = "Sales preview";
    report.print.printDetails = true;
    // Eight rows: six on the first page, two on the second.
    for (int row = 1; row <= 8; ++row) rows.rows.push_back({static_cast<double>(row)});
    bands.bands[Band::Detail] = {[this](const RunState&) {
      sincePrinted.restart();
      return "amount " + Figure(amount.CurrentValue().number);
    }};
  }

  bool Preview() {
    Start();
    PagedRun run{engine, bands};
    return RunPreview({.report = report,
                       .fonts = fonts,
                       .driver = driver,
                       .observer = observer,
                       .counters = counters},
                      OutputMode::Normal, run);
  }

  static QWidget* PreviewWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->windowTitle() == "Sales preview") return widget;
    return nullptr;
  }

  // The actions run one after the other, each once the preview shows a page and waits: the
  // window is there and the run has printed nothing for a while, however slow the machine.
  void WhenShown(std::vector<std::function<void(QWidget&)>> actions) {
    actions_ = std::move(actions);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* window = PreviewWindow();
      if (window == nullptr || next_ >= actions_.size()) return;
      if (sincePrinted.isValid() && sincePrinted.elapsed() < kQuietMilliseconds) return;
      actions_[next_++](*window);
      if (next_ == actions_.size()) timer_.stop();
    });
    timer_.start(150);
  }

  static void Click(QWidget& window, QPoint point) {
    QWidget* client = window.findChild<gui::ClientWidget*>();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, point, client->mapToGlobal(QPointF(point)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(client, &event);
    }
  }

  static void Press(QWidget& window, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
  }

  static constexpr int kQuietMilliseconds = 400;
  QElapsedTimer sincePrinted;
  QTimer timer_;
  std::vector<std::function<void(QWidget&)>> actions_;
  std::size_t next_ = 0;
};

TEST(RunPreview, ShowsEachPageOfTheRunUntilTheUserLeavesTheLast) {
  PreviewRun run;
  ASSERT_TRUE(run.displayReady);
  int shownPages = 0;
  run.WhenShown({[&](QWidget& window) {
                   ++shownPages;
                   PreviewRun::Click(window, kNextButton);
                 },
                 [&](QWidget& window) {
                   ++shownPages;
                   EXPECT_EQ(run.driver.context.Print().curPage, 1);
                   window.grab().save(ZDK_BIN_DIR "/../preview_run.png");
                   PreviewRun::Press(window, Qt::Key_Escape);
                 }});
  EXPECT_FALSE(run.Preview());
  EXPECT_EQ(shownPages, 2);
  EXPECT_EQ(run.observer.pages, 2);
  EXPECT_EQ(PreviewRun::PreviewWindow(), nullptr);  // gone with the run
}

TEST(RunPreview, LeavingBeforeTheLastPageEndsTheJobAsCancelled) {
  PreviewRun run;
  ASSERT_TRUE(run.displayReady);
  run.WhenShown({[](QWidget& window) { window.close(); }});
  EXPECT_THROW(run.Preview(), RunEnded);
  EXPECT_EQ(MessageChannel::Current().resultLetter, ResultLetter::Cancelled);
}

TEST(RunPreview, ThePageTakesTheColourOfWindowsWhenTheSettingsSaySo) {
  const QPalette before = QApplication::palette();
  QPalette palette = before;
  palette.setColor(QPalette::Base, QColor(250, 240, 200));
  QApplication::setPalette(palette);
  for (const bool windowColour : {false, true}) {
    PreviewRun run;
    ASSERT_TRUE(run.displayReady);
    run.builder.settings.previewWindowColour = windowColour;
    Colour shown = 0;
    run.WhenShown({[&](QWidget& window) {
      shown = run.driver.context.Print().pageBrush;
      window.close();
    }});
    EXPECT_THROW(run.Preview(), RunEnded);
    EXPECT_EQ(shown, windowColour ? Rgb(250, 240, 200) : kWhite);
  }
  QApplication::setPalette(before);
}

}  // namespace
}  // namespace zdk::test
