// Choosing among the installed printers.

#pragma once

#include <optional>
#include <string_view>

#include "model/print_settings.h"

namespace zdk {

// Without a device when none is installed.
PrinterChoice GetDefaultPrinter();

// The first printer that fits; either name may be empty. `current` supplies the port when the
// output goes to a file.
std::optional<PrinterChoice> SelectNamedPrinter(const PrinterChoice& current, std::string_view name,
                                                std::string_view port, bool toFile);

}  // namespace zdk
