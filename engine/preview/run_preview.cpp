// A report in the preview window: the window made as the job's RI_W settings say, the device
// opened for the preview, and the run, which waits at every page end.

#include <optional>

#include "base/messages.h"
#include "engine/export/export_run.h"
#include "engine/preview/preview_window.h"
#include "engine/print/print_device.h"
#include "engine/print/printing.h"
#include "platform/gui/application.h"
#include "platform/gui/cursor.h"

namespace zdk {
namespace {

constexpr int kThickFrame = 2;
// The window may not be made lower than an inch of the screen and the strip.
constexpr int kStripAndFrame = 42;

std::string PreviewTitle(const Report& report) {
  if (!report.job.windowTitle.empty()) return report.job.windowTitle;
  const std::string_view caption = LoadMessageText(Message::ProgramCaption);
  if (report.dataSource.empty()) return FormatText("%s - %s", {caption, JobTitle(report)});
  return FormatText("%s - %s - %s", {caption, report.dataSource, JobTitle(report)});
}

gui::WindowStyle PreviewStyle(const WindowSettings& settings) {
  return {.thickFrame = settings.border < 0 || settings.border == kThickFrame,
          .systemMenu = settings.controlMenu,
          .maximizeBox = settings.maximizeBox,
          .minimizeBox = settings.minimizeBox,
          .scrollBars = true};
}

void ShowPreview(gui::Window& window, const WindowSettings& settings) {
  if (settings.width > 0 && settings.height > 0) {
    const int left = std::max(0, settings.left);
    const int top = std::max(0, settings.top);
    window.ShowAt({left, top, left + settings.width, top + settings.height});
  } else {
    window.ShowMaximized();
  }
  window.Focus();
}

}  // namespace

bool RunPreview(const PrintTarget& target, OutputMode mode, PagedRun& run) {
  Report& report = target.report;
  PageDriver& driver = target.driver;
  if (report.printer.device.empty()) FatalError(Message::NoPrinter);
  if (target.fonts.Entries().empty()) FatalError(Message::NoPrinterFonts);
  // Nobody could look at the pages, or leave them.
  if (!gui::Application::HasDisplay()) FatalError(Message::PreviewNeedsDisplay);
  CheckBreakLineObjects(report);

  const WindowSettings& settings = report.job.window;
  gui::Window window(PreviewTitle(report), PreviewStyle(settings),
                     const_cast<gui::Window*>(MessageOwnerWindow()));
  PrintSetup setup;
  if (!OpenPrintDevice(target, true, &window, setup)) CancelRun();
  PrintLayout& context = driver.context.Print();
  // The page is white on the screen, or the colour of windows when the settings ask for that.
  context.pageBrush = report.settings.previewWindowColour ? window.WindowColour() : kWhite;
  window.SetMinimumHeight(window.DotsPerInchY() + kStripAndFrame);

  PreviewOptions options{.toFile = PrintsToFile(report),
                         .normalMode = mode == OutputMode::Normal,
                         .firstPage = report.firstPage,
                         .lastPage = report.lastPage,
                         .dialogs = target.dialogs,
                         .pageDialogCaption = FormatMessage(
                             Message::DeviceOnPort, {report.printer.device, report.printer.port})};
  PreviewWindow preview(driver, window, options);
  const MessageOwner owner(window);
  ShowPreview(window, settings);
  preview.Start();

  OutputOptions outputOptions{
      .copies = 1, .silentWithoutRecords = target.silentWithoutRecords, .stop = [&target] {
        gui::ProcessEvents(false);
        target.counters.IdleCheckAbort();
        return false;
      }};
  OutputRun output(report, run.records, driver, run.bands, preview, target.observer, outputOptions);
  preview.SetRunState(&output.state);
  gui::SetBusyCursor(true);
  if (mode == OutputMode::TestPage) {
    output.PrintTestPage();
  } else {
    output.RunReportOutput();
  }
  gui::SetBusyCursor(false);
  driver.Reset(0);
  window.Hide();
  if (preview.PaintFailed()) FatalError(Message::NoMemoryForOutput);
  // Leaving the preview before its last page is no failure, but the report did not complete. A
  // test page is all there is to see of its run, so leaving it leaves nothing undone.
  if (mode == OutputMode::Normal && preview.StoppedEarly() && !preview.PrintRequested()) {
    CancelRun();
  }
  return preview.PrintRequested();
}

}  // namespace zdk
