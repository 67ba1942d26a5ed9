// The printer dialog "DPrSetup": every installed printer on each of its ports, the current one
// chosen, and the printer's own settings behind the Setup button.

#include "base/messages.h"
#include "engine/print/installed_printers.h"
#include "engine/print/print_device.h"
#include "engine/print/printing.h"
#include "platform/gui/printer.h"

namespace zdk {
namespace {

constexpr int kPrinterList = 200;
constexpr int kSetupButton = 201;

struct Listed {
  PrinterChoice printer;
};

class PrinterDialog {
 public:
  explicit PrinterDialog(const PrinterChoice& current) : current_(current) {
    for (const InstalledPrinter& printer : InstalledPrinters())
      for (const std::string& port : printer.ports)
        listed_.push_back({printer.device, printer.driver, port});
  }

  PrinterChoice chosen;
  // The printer's own settings were changed, so its fonts may be others.
  bool setupDone = false;

  bool Handle(DialogView& view, const gui::DialogEvent& event) {
    if (event.kind == gui::DialogEventKind::Init) {
      view.ClearList(kPrinterList);
      for (std::size_t i = 0; i < listed_.size(); ++i) {
        const PrinterChoice& printer = listed_[i];
        view.AddLine(kPrinterList,
                     FormatMessage(Message::DeviceOnPort, {printer.device, printer.port}));
        if (printer == current_) view.Select(kPrinterList, static_cast<int>(i));
      }
      view.Focus(kPrinterList);
      return true;
    }
    if (event.kind != gui::DialogEventKind::Command) return false;
    // A button counts when it is pressed, not when the focus comes to it.
    const bool pressed = event.notification == gui::Notification::None;
    const bool chose =
        (event.control == gui::kOkButton && pressed) ||
        (event.control == kPrinterList && event.notification == gui::Notification::DoubleClicked);
    if (chose) {
      const int index = view.Selection(kPrinterList);
      if (index < 0 || index >= std::ssize(listed_)) return true;
      chosen = listed_[index];
      view.End(1);
      return true;
    }
    if (event.control == gui::kCancelButton && pressed) {
      view.End(0);
      return true;
    }
    if (event.control == kSetupButton && pressed) {
      const int index = view.Selection(kPrinterList);
      if (index < 0 || index >= std::ssize(listed_)) FatalError(Message::PrinterSetupFailed);
      // The settings are kept for the printer until the program ends; the report keeps its
      // paper and orientation, which each run sets again.
      gui::DeviceMode mode = DeviceSetup(listed_[index].device);
      if (mode.device.empty()) FatalError(Message::CannotLoadDriver);
      if (gui::EditDeviceMode(const_cast<gui::Window*>(MessageOwnerWindow()), mode)) {
        KeepDeviceSetup(mode);
        setupDone = true;
      }
      view.Focus(kPrinterList);
      return true;
    }
    return false;
  }

 private:
  PrinterChoice current_;
  std::vector<PrinterChoice> listed_;
};

}  // namespace

bool RunPrinterSetupDialog(DialogHost* host, Report& report, PrinterFontTable& fonts) {
  if (host == nullptr) return false;
  PrinterDialog dialog(report.printer);
  const int result = host->RunModal(
      "DPrSetup",
      [&dialog](DialogView& view, const gui::DialogEvent& event) {
        return dialog.Handle(view, event);
      },
      0);
  bool rebuild = dialog.setupDone;
  if (result == 1 && dialog.chosen != report.printer) {
    report.printer = dialog.chosen;
    report.print.setting50 = 1;
    rebuild = true;
  }
  if (rebuild) {
    fonts = PrinterFontTable::BuildPrinterFontList(report.printer);
    fonts.AssignAllFonts(report);
  }
  return result == 1;
}

}  // namespace zdk
