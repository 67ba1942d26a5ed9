/*
 * Sends a report's output run to a text file by putting the text-file driver in the page driver's
 * place for the length of one call. The report is checked first, then the driver is swapped, the
 * file created, the driver opened on it, and the run writes through it. At the end the driver is
 * reset before the file is closed, because the reset can still write.
 */
#include "engine/export/export_run.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/messages.h"
#include "model/measures.h"
#include "platform/gui/cursor.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace zdk {
namespace {

// A failed write or a failed driver call ends the export with the file it was writing.
class TextFileDevice final : public PageDevice {
 public:
  explicit TextFileDevice(const std::string& path) : path_(path) {}
  bool EndPage(bool, bool) override { return true; }
  [[noreturn]] void Fail() override { FatalErrorWithValue(Message::CannotWriteFile, path_); }

 private:
  // A reference, so the path must outlive the device.
  const std::string& path_;
};

// Fills the driver's text layout before opening it. The layout keeps pointers to the fonts and the
// file, so both must last until the driver is closed.
void OpenTextDriver(const TextExportRun& run, const std::string& path, os::File& file) {
  const Report& report = run.report;
  TextFileLayout& out = run.driver.context.TextFile();
  out.fileCharset = report.exports.ansiText ? kHardBlank : kLineDrawingHardBlank;
  out.bandPerLine = report.exports.bandPerLine;
  out.off = false;
  out.layoutPpiX = kLayoutPpi;
  out.fontTable = run.fonts.data();
  out.fontCount = static_cast<int>(run.fonts.size());
  out.spaceDotFace = kLineDrawingFace;
  out.curFont = 0;
  out.pitch = report.pitch;
  out.tabColumn = 0;
  out.insertCount = 0;
  out.insertState = InsertState::Append;
  out.outputFile = &file;

  const PrintSettingsBlock& print = report.print;
  PageSetupRecord setup;
  setup.landscape = print.landscape;
  // In landscape the sheet lies on its side, so its width becomes the page height.
  setup.pageHeight =
      HeightInHundredths(report, print.landscape ? print.pageWidth : print.pageHeight);
  setup.leftMargin = WidthInHundredths(report, print.leftMargin);
  const int result = run.driver.Open(setup, "", "", path);
  // The size of a failed result is the message number, so -120 shows message 120.
  if (result != kDeviceOpen) FatalErrorWithValue(static_cast<Message>(std::abs(result)), path);
}

}  // namespace

TextDriverSwap::TextDriverSwap(PageDriver& driver, std::string_view driverModule)
    : driver_(driver), printLayout_(driver.context.layout) {
  // Loaded before anything is replaced, so a failure leaves the print driver in place.
  os::Module textDriver = os::Module::Load(driverModule);
  if (!textDriver) FatalError(Message::CannotLoadDriver);
  printDriver_ = driver.SwapModule(std::move(textDriver));
  driver_.context.layout = TextFileLayout{};
}

TextDriverSwap::~TextDriverSwap() {
  // An open device is reset while the text driver and its layout are still there; after the swap
  // the call would reach the print driver.
  if (driver_.deviceOpen) driver_.Reset(0);
  driver_.SwapModule(std::move(printDriver_));
  driver_.context.layout = printLayout_;
}

void CheckBreakLineObjects(const Report& report) {
  for (const ReportObject* object : report.pageObjects) {
    // Passed over before the number is used as an index.
    if (object->line < 0 || object->line > kMaxLines) continue;
    if (report.lines[object->line].lineFlags.Has(LineFlag::PageBreak))
      FatalError(Message::ObjectOnBreakLine);
  }
}

void RunTextExport(const TextExportRun& run, std::string_view driverModule) {
  Report& report = run.report;
  // Comes before the file is created, so a refused report leaves the disk untouched.
  CheckBreakLineObjects(report);
  const std::string path =
      os::ApplyDefaultExtension(report.exports.text.file, kTextExportExtension);

  const gui::BusyCursor busy;
  os::File file;  // outlives the swap, whose end may still write to it
  const TextDriverSwap swap(run.driver, driverModule);

  file = os::File::Create(path);
  if (!file) FatalErrorWithValue(Message::CannotOpenFile, path);
  OpenTextDriver(run, path, file);

  TextFileDevice device(path);
  OutputRun output(report, run.records, run.driver, run.bands, device, run.observer,
                   {.isExport = true, .stop = run.stop});
  output.RunReportOutput();

  // The driver fails its reset when any write since it opened failed; so does closing the file
  // when the last bytes do not reach it.
  const bool written = run.driver.Reset(0);
  // Closed even when the reset failed, and both results are judged together.
  const bool closed = file.Close();
  if (!written || !closed) FatalErrorWithValue(Message::CannotWriteFile, path);
}

}  // namespace zdk
