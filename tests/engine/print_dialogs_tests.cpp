// The progress dialogs of printing, with a stand-in for the screen that keeps what each control
// was given.

#include <gtest/gtest.h>

#include <map>

#include "base/messages.h"
#include "engine/print/abort_dialog.h"
#include "engine/print/print_device.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

class RecordedView final : public DialogView {
 public:
  explicit RecordedView(DialogHandler handler) : handler_(std::move(handler)) {}
  void Send(gui::DialogEventKind kind, int control = 0, std::intptr_t parameter = 0,
            gui::Notification notification = gui::Notification::None) {
    handler_(
        *this,
        {.kind = kind, .control = control, .notification = notification, .parameter = parameter});
  }
  // What a dialog on the screen hears when its focus moves onto a control.
  void FocusMovesTo(int control) {
    Send(gui::DialogEventKind::Command, control, 0, gui::Notification::FocusIn);
  }

  void SetTitle(std::string_view ansi) override { title = ansi; }
  void SetText(int control, std::string_view ansi) override { texts[control] = ansi; }
  void Show(int control, bool shown) override { visible[control] = shown; }
  void Focus(int control) override { focused = control; }
  void SendCommand(int control, std::intptr_t parameter) override {
    Send(gui::DialogEventKind::Command, control, parameter);
  }
  void End(int) override { ended = true; }
  void ClearList(int) override {}
  int AddLine(int, std::string_view) override { return 0; }
  int Selection(int) const override { return -1; }
  void Select(int, int) override {}
  std::string LineText(int, int) const override { return {}; }

  std::string title;
  std::map<int, std::string> texts;
  std::map<int, bool> visible;
  int focused = 0;
  bool ended = false;

 private:
  DialogHandler handler_;
};

class RecordedHost final : public DialogHost {
 public:
  std::unique_ptr<DialogView> CreateModeless(std::string_view name, DialogHandler handler,
                                             std::intptr_t) override {
    created.emplace_back(name);
    auto view = std::make_unique<RecordedView>(std::move(handler));
    last = view.get();
    view->Send(gui::DialogEventKind::Init);
    return view;
  }
  int RunModal(std::string_view, DialogHandler, std::intptr_t) override {
    return gui::kDialogNotShown;
  }
  void PumpEvents() override {}

  std::vector<std::string> created;
  RecordedView* last = nullptr;
};

TEST(AbortDialog, ShowsTheJobAndItsProgressAndCancelsOnce) {
  RecordedHost host;
  int cancels = 0;
  AbortDialog dialog(&host,
                     {.caption = "Nightly",
                      .title = "\"SALES\"",
                      .destination = "PDF on FILE:",
                      .readLabel = "Records read:",
                      .printedLabel = "Records printed:"},
                     [&] { ++cancels; });
  ASSERT_EQ(host.created, std::vector<std::string>{"DPrAbort"});
  RecordedView& view = *host.last;
  EXPECT_EQ(view.title, "Nightly");
  EXPECT_EQ(view.texts[kAbortTitle], "\"SALES\"");
  EXPECT_EQ(view.texts[kAbortDevice], "PDF on FILE:");
  EXPECT_EQ(view.focused, gui::kCancelButton);

  // The read count moves every tenth record unless asked at once.
  dialog.UpdateAbortCounter(7, false);
  EXPECT_EQ(view.texts[kAbortRead], "");
  dialog.UpdateAbortCounter(20, false);
  EXPECT_EQ(view.texts[kAbortRead], "20");
  dialog.UpdateAbortCounter(23, true);
  EXPECT_EQ(view.texts[kAbortRead], "23");
  dialog.ShowPage(3);
  EXPECT_EQ(view.texts[kAbortPage], "Page 3");
  dialog.ShowCopy(2);
  dialog.ShowPage(1);
  EXPECT_EQ(view.texts[kAbortPage], "Copy 2, Page 1");

  // Focus on Cancel, as the dialog opens with, is no press.
  view.FocusMovesTo(gui::kCancelButton);
  EXPECT_EQ(cancels, 0);
  view.Send(gui::DialogEventKind::Command, gui::kCancelButton);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(dialog.IsOpen());
  dialog.ShowPage(4);  // nothing is left to show it
  EXPECT_EQ(cancels, 1);
}

TEST(AbortDialog, WithoutCancellingTheButtonIsHiddenAndCloseDoesNothing) {
  RecordedHost host;
  int cancels = 0;
  AbortDialog dialog(&host, {.allowCancel = false}, [&] { ++cancels; });
  RecordedView& view = *host.last;
  EXPECT_FALSE(view.visible[gui::kCancelButton]);
  view.Send(gui::DialogEventKind::Close);
  EXPECT_EQ(cancels, 0);
  EXPECT_TRUE(dialog.IsOpen());
  // Without a host there is no dialog, and the job runs all the same.
  AbortDialog none(nullptr, {}, [] {});
  EXPECT_FALSE(none.IsOpen());
  none.ShowPage(1);
}

TEST(CountersDialog, OpensOnTheFirstCountsAndItsCancelCancelsTheRun) {
  RecordedHost host;
  bool cancelled = false;
  CountersDialog dialog(host, "", [&] { cancelled = true; });
  EXPECT_TRUE(host.created.empty());
  CounterTexts texts;
  texts.caption = Message::CaptionSorting;
  texts.labels = {static_cast<int>(Message::RecordsRead), 0, 0};
  texts.values = {"40", "", ""};
  dialog.ShowCounters(texts);
  ASSERT_EQ(host.created, std::vector<std::string>{"DCounters"});
  RecordedView& view = *host.last;
  EXPECT_EQ(view.title, "Sorting Records");
  EXPECT_EQ(view.texts[kCounterLabelItem], "Records read:");
  EXPECT_EQ(view.texts[kCounterValueItem], "40");
  EXPECT_EQ(view.texts[kCounterLabelItem + 1], "");
  view.FocusMovesTo(gui::kCancelButton);
  EXPECT_FALSE(cancelled);
  view.Send(gui::DialogEventKind::Command, gui::kCancelButton);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(dialog.IsOpen());
}

// The printer is told the sheet upright, in tenths of a millimetre, and which way it lies.
TEST(PrintDevice, TheReportsPaperBecomesThePrintersSettings) {
  struct Case {
    MeasureSystem system;
    bool landscape;
    int height;  // as the report stores the page, lying as it prints
    int width;
    int orientation;
    int length;  // upright
    int across;
  };
  const Case cases[] = {
      {MeasureSystem::Inch, false, 1100, 850, gui::kPortrait, 2794, 2159},
      {MeasureSystem::Inch, true, 850, 1100, gui::kLandscape, 2794, 2159},
      {MeasureSystem::Metric, false, 2970, 2100, gui::kPortrait, 2970, 2100},
      {MeasureSystem::Metric, true, 2100, 2970, gui::kLandscape, 2970, 2100},
  };
  for (const Case& each : cases) {
    test::ReportBuilder builder;
    Report& report = builder.report;
    report.measureSystem = each.system;
    report.print.landscape = each.landscape;
    report.print.pageHeight = each.height;
    report.print.pageWidth = each.width;
    report.print.setting50 = 3;
    const gui::DeviceMode mode = ReportDeviceMode(report);
    EXPECT_EQ(mode.orientation, each.orientation);
    EXPECT_EQ(mode.paperLength, each.length) << each.height;
    EXPECT_EQ(mode.paperWidth, each.across) << each.width;
    EXPECT_EQ(mode.paperSize, gui::kUserPaperSize);
    EXPECT_EQ(mode.defaultSource, 3);
    EXPECT_EQ(mode.copies, 1);
  }
}

// A paper kind is the printer's paper of that name, whatever page size the report also keeps;
// without one the report's own size is asked for, and without that letter.
TEST(PrintDevice, APaperKindIsThePrintersPaperOfThatName) {
  struct Case {
    int kind;
    int height;
    int width;
    int code;
    int length;
    int across;
  };
  const Case cases[] = {
      {3, 1100, 850, 1, 2794, 2159},                    // letter
      {4, 0, 0, 5, 3556, 2129},                         // legal, as narrow as it is stored
      {5, 1050, 725, 7, 2670, 1840},                    // executive
      {6, 1170, 830, 9, 2970, 2100},                    // A4
      {1, 1000, 500, gui::kUserPaperSize, 2540, 1270},  // the inch system's code: no kind
      {0, 0, 0, 1, 2794, 2159},                         // nothing: letter
  };
  for (const Case& c : cases) {
    test::ReportBuilder builder;
    Report& report = builder.report;
    report.measureSystem = MeasureSystem::Inch;
    report.paperSize = c.kind;
    report.print.pageHeight = c.height;
    report.print.pageWidth = c.width;
    const gui::DeviceMode mode = ReportDeviceMode(report);
    EXPECT_EQ(mode.paperSize, c.code) << c.kind;
    EXPECT_EQ(mode.paperLength, c.length) << c.kind;
    EXPECT_EQ(mode.paperWidth, c.across) << c.kind;
  }
}

TEST(PrintDevice, AFilePortOrAFileOutputPrintsToAFile) {
  test::ReportBuilder builder;
  Report& report = builder.report;
  report.printer = {"Office", "PS", "LPT1:"};
  EXPECT_FALSE(PrintsToFile(report));
  report.printer.port = "file:";
  EXPECT_TRUE(PrintsToFile(report));
  report.printer.port = "LPT1:";
  report.print.outputKind = OutputKind::File;
  EXPECT_TRUE(PrintsToFile(report));
}

}  // namespace
}  // namespace zdk
