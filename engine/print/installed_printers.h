// The printers that the machine offers: those that the devices section of WIN.INI names, each with
// its driver and ports, or without such a section the queues of the system's print service; and
// last the PDF device, which is always there and prints to a file.

#pragma once

#include <string>
#include <vector>

#include "engine/fonts/printer_fonts.h"
#include "model/print_settings.h"

namespace zdk {

inline constexpr char kPdfDriver[] = "PDF";
inline constexpr char kFilePort[] = "FILE:";

struct InstalledPrinter {
  std::string device;
  std::string driver;
  std::vector<std::string> ports;  // never "None"
};

// In the order of the devices section, the PDF device last unless the section names it.
std::vector<InstalledPrinter> InstalledPrinters();

}  // namespace zdk
