// Opening the print/preview driver on the current printer: the context that it reads, the page
// set-up and the printer settings made from the report's paper, and where the pages go.

#pragma once

#include <string>
#include <string_view>

#include "engine/print/printing.h"
#include "platform/gui/printer.h"

namespace zdk {

// The printer settings that the driver opens with, kept until the output is over.
struct PrintSetup {
  gui::DeviceMode mode;
  PageSetupRecord page;
  std::string output;  // the print file, or the port
};

// Whether the pages go to a file: the report says so, or the port is a file.
bool PrintsToFile(const Report& report);

// The printer settings of the report's paper: its size, orientation and source, and the print
// quality that the printer's set-up chose.
gui::DeviceMode ReportDeviceMode(const Report& report);

// The settings of a printer as its own set-up dialog left them in this run of the program, else
// the device's defaults; the device name is empty for a device that is not known.
gui::DeviceMode DeviceSetup(std::string_view device);
void KeepDeviceSetup(const gui::DeviceMode& mode);

// Fills the context for the printer or the preview and opens the device. False for a failure that
// the driver has reported itself; any other failure is fatal.
bool OpenPrintDevice(const PrintTarget& target, bool preview, gui::Window* previewWindow,
                     PrintSetup& setup);

// The job's title: the report's name, or "(untitled)".
std::string JobTitle(const Report& report);

}  // namespace zdk
