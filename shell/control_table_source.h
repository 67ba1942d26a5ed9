// The control table as a data source holds it: the connection to /CS with the table's own login,
// one statement over the named table, and each row's columns bound by their own places in the
// result.

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "data/source/connections.h"
#include "shell/command_line.h"
#include "shell/control_table.h"

namespace zdk {

// The table name as an SQL identifier: each part of a dotted name in the driver's quote, folded
// to the case the driver keeps unquoted names in (`identifierCase` as GetIdentifierCase gives
// it). Nothing for a name that no quoting can make safe: an empty part, a control character, or
// the quote itself inside the name; without a quote only letters, digits and '_' pass.
std::optional<std::string> QuotedTableName(std::string_view name, std::string_view quote,
                                           NameFolding identifierCase);

// Connects to the command line's control-table source and describes its table. The connection
// is closed again with the reader, so that nothing of the table's login or database reaches the
// reports. Failures are fatal.
std::unique_ptr<ControlTableReader> OpenControlTable(Connections& connections,
                                                     const Settings& settings,
                                                     const CommandLine& commandLine);

}  // namespace zdk
