// The dialogs that choose a data source: the list of sources that are not connected yet, and the
// list of open connections, one of which becomes the current one.

#pragma once

#include <string>

#include "data/source/connections.h"
#include "platform/gui/window.h"

namespace zdk {

enum class SourceListResult { Connected = 0, Failed = 1, Cancelled = 2 };

struct SourceListOutcome {
  SourceListResult result = SourceListResult::Cancelled;
  std::string chosen;   // the source chosen and connected; empty otherwise
  int sourceCount = 0;  // of the driver manager's list
};

// The sources that are not connected yet. `makeCurrent` makes the chosen one current, and takes
// the only source of the list at once.
SourceListOutcome RunDataSourceListDialog(Connections& connections, const Login& login,
                                          bool makeCurrent, const gui::Window* owner);

// The open connections: in make-current mode the one chosen becomes current. True on OK.
bool RunCurrentConnectionsDialog(Connections& connections, const Login& login, bool makeCurrent,
                                 const gui::Window* owner);

// The list of sources while nothing is connected, else the connections; true when the user chose.
bool ChooseDataSource(Connections& connections, const Login& login, const gui::Window* owner);

}  // namespace zdk
