/*
 * Lists the printers of the machine and settles which one a report prints on. The list is built
 * anew at each call, from the settings file or the print queues, and both selection and validation
 * walk it in order, so earlier entries win. Device and port names compare without regard to case.
 * The PDF device is the last resort, as a list entry and as the default printer.
 */
#include "engine/print/installed_printers.h"

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "engine/print/printer_choice.h"
#include "engine/print/printing.h"
#include "platform/gui/printer.h"
#include "platform/os/profile.h"

namespace zdk {
namespace {

constexpr char kSettingsFile[] = "WIN.INI";
constexpr char kNoPort[] = "none";

std::string Trimmed(std::string_view text) { return std::string(TrimWhiteSpace(text)); }

bool SameName(std::string_view first, std::string_view second) {
  return CompareNoCaseAt(first, second) == 0;
}

// "driver,port,port": the ports that can be printed to.
InstalledPrinter ReadDevice(std::string_view device, std::string_view entry) {
  InstalledPrinter printer{.device = std::string(device)};
  const std::vector<std::string_view> parts = Split(entry, ',');
  // An entry "DRV, LPT1:, None" gives the driver DRV and the single port LPT1:. Empty parts are
  // dropped too, so a printer can end up with no ports.
  if (!parts.empty()) printer.driver = Trimmed(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string port = Trimmed(parts[i]);
    if (!port.empty() && !SameName(port, kNoPort)) printer.ports.push_back(std::move(port));
  }
  return printer;
}

PrinterChoice PdfPrinter() {
  return {.device = kPdfDevice, .driver = kPdfDriver, .port = kFilePort};
}

}  // namespace

std::vector<InstalledPrinter> InstalledPrinters() {
  const os::Profile win = os::Profile::ReadSettings(kSettingsFile);
  std::vector<InstalledPrinter> printers;
  for (const os::Profile::Entry& entry : win.Section("devices")) {
    if (entry.key.empty()) continue;
    printers.push_back(ReadDevice(entry.key, entry.value));
  }
  // Without a devices section the system's print queues are the printers, each on its own port.
  if (printers.empty()) {
    for (gui::PrintQueue& queue : gui::SystemPrintQueues()) {
      // The PDF device is added below with its file port, so a queue of that name is left out
      // here.
      if (SameName(queue.device, kPdfDevice)) continue;
      InstalledPrinter printer{.device = std::move(queue.device),
                               .driver = std::move(queue.driver)};
      if (!queue.port.empty()) printer.ports.push_back(std::move(queue.port));
      printers.push_back(std::move(printer));
    }
  }
  const bool hasPdf = std::ranges::any_of(printers, [](const InstalledPrinter& printer) {
    return SameName(printer.device, kPdfDevice);
  });
  if (!hasPdf)
    printers.push_back({.device = kPdfDevice, .driver = kPdfDriver, .ports = {kFilePort}});
  return printers;
}

PrinterChoice GetDefaultPrinter() {
  const os::Profile win = os::Profile::ReadSettings(kSettingsFile);
  std::vector<std::string> parts;
  for (std::string_view part : Split(win.Text("windows", "device"), ',')) {
    std::string text = Trimmed(part);
    if (!text.empty()) parts.push_back(std::move(text));
  }
  // Empty parts were dropped before this count, so "Name,DRV," has only two and falls back to the
  // PDF printer; parts after the third are ignored.
  if (parts.size() >= 3) return {.device = parts[0], .driver = parts[1], .port = parts[2]};
  return PdfPrinter();
}

std::optional<PrinterChoice> SelectNamedPrinter(const PrinterChoice& current, std::string_view name,
                                                std::string_view port, bool toFile) {
  for (const InstalledPrinter& printer : InstalledPrinters()) {
    PrinterChoice choice{.device = printer.device, .driver = printer.driver, .port = current.port};
    if (!name.empty() && SameName(printer.device, name)) {
      // For output to a file the port is not looked up, and the choice keeps the current one.
      if (toFile) return choice;
      if (port.empty()) {
        if (!printer.ports.empty()) choice.port = printer.ports.front();
        return choice;
      }
    } else if (!name.empty()) {
      continue;
    }
    // Reached with a matching name and a port, or with no name, when the first printer offering
    // the port is taken. A named printer that lacks the port does not end the search, and with
    // neither name nor port nothing is found.
    const auto found = std::ranges::find_if(
        printer.ports, [port](const std::string& each) { return SameName(each, port); });
    if (!port.empty() && found != printer.ports.end()) {
      choice.port = *found;
      return choice;
    }
  }
  return std::nullopt;
}

void ValidateCurrentPrinter(Report& report) {
  PrinterChoice& current = report.printer;
  for (const InstalledPrinter& printer : InstalledPrinters()) {
    if (current.device.empty() || !SameName(printer.device, current.device)) continue;
    // A known printer without ports is treated like an unknown one: the default printer replaces
    // it.
    if (printer.ports.empty()) break;
    const bool listed = std::ranges::any_of(printer.ports, [&current](const std::string& port) {
      return SameName(port, current.port);
    });
    if (!listed) current.port = printer.ports.front();
    return;
  }
  current = GetDefaultPrinter();
  // This value is passed to the driver as the paper source, so the one set for the former printer
  // does not carry over.
  report.print.setting50 = 1;
}

}  // namespace zdk
