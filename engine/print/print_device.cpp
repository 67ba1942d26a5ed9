/*
 * Turns a report's settings into what the page driver needs and opens the driver for printing or
 * preview. OpenPrintDevice first fills a fresh layout context, then builds the device mode and
 * page record in the caller's PrintSetup, chooses the output and calls the driver. Printer set-ups
 * are shared through one list, keyed by device name, from which ReportDeviceMode takes the print
 * quality. Lengths are converted on the way, to tenths of a millimetre for the device mode and to
 * hundredths for the page record.
 */
#include "engine/print/print_device.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "model/measures.h"
#include "platform/os/profile.h"

namespace zdk {
namespace {

constexpr char kFilePortPrefix[] = "file";

// Only the first four characters count, in either case: "FILE:" and "file.prn" are files, "LPT1:"
// is not.
bool PortIsFile(std::string_view port) {
  return port.size() >= 4 && CompareNoCaseAt(port.substr(0, 4), kFilePortPrefix) == 0;
}

// Widths can depend on the report's pitch and heights do not, hence the two conversions.
int ToTenthsOfMillimetre(const Report& report, int value, bool across) {
  if (across)
    return ConvertMeasurePitch(value, WidthUnit::Metric, WidthUnitOf(report.measureSystem),
                               report.pitch);
  return ConvertMeasure(value, HeightUnit::Metric, HeightUnitOf(report.measureSystem));
}

// The settings that printers' set-up dialogs made, one for each device.
std::vector<gui::DeviceMode>& KeptSetups() {
  // Lives until the program ends, so a set-up outlasts the report it was made for.
  static std::vector<gui::DeviceMode> setups;
  return setups;
}

// The pointer leads into the vector and holds only until KeepDeviceSetup adds another device.
gui::DeviceMode* FindKeptSetup(std::string_view device) {
  for (gui::DeviceMode& mode : KeptSetups())
    if (CompareNoCaseAt(mode.device, device) == 0) return &mode;
  return nullptr;
}

void FillContext(const PrintTarget& target, bool preview, gui::Window* previewWindow) {
  const Report& report = target.report;
  // Emplacing discards the former layout with any abort flag or brush set in it. Callers must
  // therefore change the context only after the device is opened.
  PrintLayout& context = target.driver.context.layout.emplace<PrintLayout>();
  const PrinterFontTable& fonts = target.fonts;
  context.pitch = report.pitch;
  context.layoutPpiX = kLayoutPpi;
  context.layoutPpiY = kLayoutPpi;
  context.printerPpiX = fonts.PrinterPpiX();
  context.printerPpiY = fonts.PrinterPpiY();
  // The context points at the table's own entries, so the font table must stay alive and unchanged
  // while the driver uses them.
  context.fontTable = fonts.Entries().data();
  context.fontCount = static_cast<int>(fonts.Entries().size());
  // An index of -1 means that the printer has no such font.
  context.courierFont = fonts.FindFontFace("Courier").value_or(-1);
  context.courierNewFont = fonts.FindFontFace("Courier New").value_or(-1);
  context.preview = preview;
  context.previewWindow = preview ? previewWindow : nullptr;
  context.abort = false;
  context.skipOutput = false;
  context.previewPaused = false;
  context.firstHeldPage = 0;
  // Overprinting is on unless the settings file sets the value to 0.
  context.overPrint = os::Profile::ReadSettings("ZDK.INI").Integer("Special", "OverPrint", 1) != 0;
  context.spaceDotFace = kLineDrawingFace;
}

}  // namespace

bool PrintsToFile(const Report& report) {
  return report.print.outputKind == OutputKind::File || PortIsFile(report.printer.port);
}

std::string JobTitle(const Report& report) {
  if (!report.job.reportName.empty()) return report.job.reportName;
  return std::string(LoadMessageText(Message::Untitled));
}

gui::DeviceMode DeviceSetup(std::string_view device) {
  if (const gui::DeviceMode* kept = FindKeptSetup(device)) return *kept;
  return gui::DefaultDeviceMode(device);
}

void KeepDeviceSetup(const gui::DeviceMode& mode) {
  // Set-ups are found by device name, so one without a name could not be looked up again.
  if (mode.device.empty()) return;
  if (gui::DeviceMode* kept = FindKeptSetup(mode.device)) {
    *kept = mode;
  } else {
    KeptSetups().push_back(mode);
  }
}

gui::DeviceMode ReportDeviceMode(const Report& report) {
  const PrintSettingsBlock& print = report.print;
  gui::DeviceMode mode;
  mode.device = report.printer.device;
  const gui::DeviceMode* kept = FindKeptSetup(mode.device);
  if (kept && (kept->fields & static_cast<std::uint32_t>(gui::DeviceField::PrintQuality)) != 0) {
    mode.printQuality = kept->printQuality;
    mode.fields |= static_cast<std::uint32_t>(gui::DeviceField::PrintQuality);
  }
  mode.fields = static_cast<std::uint32_t>(gui::DeviceField::Orientation) |
                static_cast<std::uint32_t>(gui::DeviceField::PaperSize) |
                static_cast<std::uint32_t>(gui::DeviceField::Copies) |
                static_cast<std::uint32_t>(gui::DeviceField::DefaultSource);
  mode.orientation = print.landscape ? gui::kLandscape : gui::kPortrait;
  mode.copies = 1;  // the runtime makes the copies itself
  mode.defaultSource = print.setting50;
  // The stored height and width are those of the page as it lies; the driver wants the sheet
  // upright.
  // A paper kind is the printer's paper of that name; otherwise the report's own page size, or
  // letter without one.
  const int height =
      print.pageHeight > 0 ? ToTenthsOfMillimetre(report, print.pageHeight, false) : 0;
  const int width = print.pageWidth > 0 ? ToTenthsOfMillimetre(report, print.pageWidth, true) : 0;
  if (const std::optional<DevicePaper> paper = PaperOfKind(report.paperSize)) {
    mode.paperSize = paper->code;
    mode.paperLength = paper->length;
    mode.paperWidth = paper->width;
  } else if (height > 0 && width > 0) {
    // The size is given in full only for the report's own page, since a named paper is identified
    // by its code. A landscape page 2970 wide and 2100 high becomes a sheet of length 2970 and
    // width 2100; in portrait, height and width pass straight through.
    mode.paperSize = gui::kUserPaperSize;
    mode.paperLength = print.landscape ? width : height;
    mode.paperWidth = print.landscape ? height : width;
    mode.fields |= static_cast<std::uint32_t>(gui::DeviceField::PaperLength) |
                   static_cast<std::uint32_t>(gui::DeviceField::PaperWidth);
  } else {
    // Also taken when just one of the two page dimensions is set. The result is used without a
    // test, so PaperOfKind must keep an entry for letter.
    const DevicePaper letter = *PaperOfKind(static_cast<int>(HeightUnit::Letter));
    mode.paperSize = letter.code;
    mode.paperLength = letter.length;
    mode.paperWidth = letter.width;
  }
  return mode;
}

PrintTarget PrintTargetOf(ReportSession& session) {
  // The target refers to the session's report, driver and counters and does not copy them, so the
  // session must outlive it.
  return {.report = session.report,
          .fonts = session.fonts,
          .driver = session.engine.printDriver,
          .observer = session.engine.pageObserver,
          .counters = session.counters,
          .dialogs = session.engine.dialogs,
          .silentWithoutRecords = session.engine.silentWithoutRecords};
}

bool OpenPrintDevice(const PrintTarget& target, bool preview, gui::Window* previewWindow,
                     PrintSetup& setup) {
  Report& report = target.report;
  PageDriver& driver = target.driver;
  if (!driver.Offers(page_operation::PWINIT))
    FatalErrorWithValue(Message::PageDriverMissing, kPrintDriverName);

  // Must come before the driver is opened, because the driver reads this context.
  FillContext(target, preview, previewWindow);
  setup.mode = ReportDeviceMode(report);
  const PrintSettingsBlock& print = report.print;
  setup.page.paperSource = print.setting50;
  setup.page.landscape = print.landscape;
  setup.page.pageHeight = HeightInHundredths(report, print.pageHeight);
  setup.page.leftMargin = WidthInHundredths(report, print.leftMargin);
  setup.page.driverFields = setup.mode.fields;
  // Points into the same setup, so the caller's object must neither move nor go away while the
  // driver uses the page record.
  setup.page.deviceMode = &setup.mode;

  setup.output = report.printer.port;
  // A preview keeps the port as its output even for a report that prints to a file, and so needs
  // no file name. For a print job the job's own path wins over the report's print file.
  if (!preview && PrintsToFile(report)) {
    setup.output = !report.job.paths.output.empty() ? report.job.paths.output : report.printFile;
    if (setup.output.empty()) FatalErrorWithValue(Message::PrintFileNeeded, report.printer.device);
  }
  const int result =
      driver.Open(setup.page, report.printer.device, report.printer.driver, setup.output);
  if (result >= kDeviceOpen) {
    PrintLayout& context = driver.context.Print();
    context.spaceDotFace = kLineDrawingFace;
    context.printQuality = setup.mode.printQuality;
    return true;
  }
  // The user's own cancel is no error, so the caller decides how the run ends.
  if (result == kDeviceAborted) return false;
  // The driver's code is the message that says what went wrong, with the file when there is one.
  const auto message = static_cast<Message>(std::abs(result));
  // From here on the call must not return, since no result is left to give. A driver result of -n
  // is reported as message n, naming the print file or, for a preview or a real port, the device
  // and port.
  if (!preview && PrintsToFile(report)) FatalErrorWithValue(message, setup.output);
  FatalErrorWithValue(
      message, FormatMessage(Message::DeviceOnPort, {report.printer.device, report.printer.port}));
}

}  // namespace zdk
