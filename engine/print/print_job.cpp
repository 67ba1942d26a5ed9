// A print job: the device opened on the current printer, the abort dialog, the copies, the report
// or its test page, and the end of the document, whose every failure is the run's error.

#include <algorithm>
#include <functional>

#include "base/messages.h"
#include "base/text.h"
#include "engine/export/export_run.h"
#include "engine/print/abort_dialog.h"
#include "engine/print/print_device.h"
#include "engine/print/printing.h"
#include "platform/gui/cursor.h"
#include "platform/gui/printer.h"
#include "platform/os/file.h"

namespace zdk {
namespace {

// What a page end of the driver can say besides success.
constexpr int kSpoolOutOfDisk = -4;
constexpr int kSpoolOutOfMemory = -5;
constexpr char kShellPrinterDriver[] = "SHELLPRT";

bool IsShellPrinter(std::string_view driver) {
  return CompareNoCaseAt(driver, kShellPrinterDriver) == 0 ||
         CompareNoCaseAt(driver, "SHELLPRT.DRV") == 0;
}

// Fails the job for a page or a document that did not reach the printer or the file.
[[noreturn]] void PrintingFailed(const Report& report, const PrintSetup& setup, int pageResult) {
  if (pageResult == kSpoolOutOfDisk) FatalError(Message::PrintDiskFull);
  if (pageResult == kSpoolOutOfMemory) FatalError(Message::PrintOutOfMemory);
  if (PrintsToFile(report)) FatalErrorWithValue(Message::CannotWritePrintFile, setup.output);
  FatalError(Message::PrintFailed);
}

class PrintPageDevice final : public PageDevice {
 public:
  PrintPageDevice(const Report& report, const PrintSetup& setup, AbortDialog& dialog)
      : report_(report), setup_(setup), dialog_(dialog) {}

  const RunState* state = nullptr;

  bool EndPage(bool, bool) override { return true; }
  [[noreturn]] void Fail() override {
    if (state && state->runStatus == RunStatusCode::Cancelled) CancelRun();
    PrintingFailed(report_, setup_, state ? state->pageResult : 0);
  }
  void ShowCopy(int index) override { dialog_.ShowCopy(index + 1); }
  // Each copy starts with the count at 0, for its first page.
  void ShowPage(std::int32_t count) override {
    dialog_.ShowPage(std::max(count, 1));
    if (state) dialog_.ShowPrinted(state->detailsPrinted);
  }

 private:
  const Report& report_;
  const PrintSetup& setup_;
  AbortDialog& dialog_;
};

// Keeps the abort dialog alive during the run without showing counters of its own.
class PumpOnly final : public CounterDisplay {
 public:
  explicit PumpOnly(DialogHost* host) : host_(host) {}
  void ShowCounters(const CounterTexts&) override {}
  void HideCounters() override {}
  void PumpOneEvent() override {
    if (host_) host_->PumpEvents();
  }

 private:
  DialogHost* host_;
};

AbortDialogText PrintingText(const Report& report, OutputMode mode) {
  AbortDialogText text;
  text.caption = report.job.windowTitle;
  text.allowCancel = report.job.allowCancel;
  switch (mode) {
    case OutputMode::Normal:
      text.title = "\"" + JobTitle(report) + "\"";
      text.readLabel = LoadMessageText(Message::RecordsRead);
      text.printedLabel = LoadMessageText(Message::RecordsPrinted);
      break;
    case OutputMode::TestPage:
      text.title = LoadMessageText(Message::TestPage);
      break;
    case OutputMode::PreparedByExport:
      text.title = LoadMessageText(Message::PreparedOutput);
      break;
  }
  const std::string port =
      PrintsToFile(report) ? std::string(LoadMessageText(Message::File)) : report.printer.port;
  text.destination = FormatMessage(Message::DeviceOnPort, {report.printer.device, port});
  return text;
}

// A print file that cannot be made is found out before anything is printed.
void CheckPrintFile(const std::string& path) {
  if (os::FileExists(path)) return;
  {
    os::File file = os::File::Create(path);
    if (!file) FatalErrorWithValue(Message::CannotOpenFile, path);
  }
  os::DeleteFile(path);
}

}  // namespace

void RunPrintJob(const PrintTarget& target, OutputMode mode, PagedRun& run) {
  Report& report = target.report;
  PageDriver& driver = target.driver;
  if (report.printer.device.empty()) FatalError(Message::NoPrinter);
  if (target.fonts.Entries().empty()) FatalError(Message::NoPrinterFonts);
  CheckBreakLineObjects(report);

  if (PrintsToFile(report)) {
    if (IsShellPrinter(report.printer.driver)) FatalError(Message::CannotPrintToFile);
    const std::string& file =
        !report.job.paths.output.empty() ? report.job.paths.output : report.printFile;
    if (!file.empty()) CheckPrintFile(file);
  }

  gui::SetBusyCursor(true);
  PrintSetup setup;
  if (!OpenPrintDevice(target, false, nullptr, setup)) {
    // The printer's own dialog was cancelled: nothing was printed, and the job says so.
    gui::SetBusyCursor(false);
    CancelRun();
  }

  // The driver opened the printer; the document, named after the report, is the runtime's to
  // start, and the driver's reset ends it.
  auto* document = dynamic_cast<gui::PrintDocument*>(driver.context.Print().printerDc);
  if (document != nullptr && !document->InDocument() &&
      !document->StartDocument(JobTitle(report))) {
    gui::SetBusyCursor(false);
    driver.Reset(-1);
    PrintingFailed(report, setup, 0);
  }

  RunCounters& counters = target.counters;
  const bool showProgress = report.job.showProgress;
  AbortDialog dialog(showProgress ? target.dialogs : nullptr, PrintingText(report, mode),
                     [&driver, &counters] {
                       driver.context.Print().abort = true;
                       counters.RequestCancel();
                     });
  PrintPageDevice device(report, setup, dialog);
  // While the pages print, the abort dialog shows the progress; the counters dialog goes.
  PumpOnly pumpOnly(target.dialogs);
  CounterDisplay* countersShown = counters.display;
  if (countersShown) countersShown->HideCounters();
  counters.display = &pumpOnly;
  struct Restore {
    RunCounters& counters;
    CounterDisplay* display;
    ~Restore() { counters.display = display; }
  } restore{counters, countersShown};

  // The engine asks after every step of a record; it keeps the count of the records read.
  const RecordEngine& records = run.records;
  OutputOptions options{.copies = report.print.copies,
                        .silentWithoutRecords = target.silentWithoutRecords,
                        .stop = [&] {
                          const std::int64_t read = records.state.recordsRead;
                          dialog.UpdateAbortCounter(read, false);
                          counters.ReadProgressCallback(read);
                          return false;
                        }};
  OutputRun output(report, run.records, driver, run.bands, device, target.observer, options);
  device.state = &output.state;
  if (mode == OutputMode::TestPage) {
    output.PrintTestPage();
  } else {
    output.RunReportOutput();
  }
  gui::SetBusyCursor(false);
  dialog.Close();

  const int pageResult = output.state.pageResult;
  const bool cancelled =
      counters.CancelRequested() || output.state.runStatus == RunStatusCode::Cancelled;
  const bool written = driver.Reset(cancelled ? -1 : pageResult);
  if (cancelled) CancelRun();
  if (pageResult < 0 || !written) PrintingFailed(report, setup, pageResult);
}

}  // namespace zdk
