// The connections to data sources. They stay open from job to job, and one of them is current.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"

namespace zdk {

// What the command line gives for logging in. Empty stands for not given.
struct Login {
  std::string user;
  std::string password;
  std::string database;
};

enum class ConnectResult { Connected, Failed, Cancelled };

class Connections {
 public:
  explicit Connections(const Settings& settings);

  Login login;

  // With `report`, a failure ends the run with the driver's text.
  ConnectResult ConnectDataSource(std::string_view name, bool prompt, bool report);

  // Connects if need be, asking for a login when that fails, and makes the source current.
  bool OpenDataSourceByName(std::string_view name);

  bool IsConnected(std::string_view name) const;
  void SetCurrentConnection(std::string_view name);
  bool DisconnectDataSource(std::string_view name);
  void CloseAllConnections();

  std::optional<std::string> CurrentSourceName() const;
  std::vector<std::string> ConnectedSourceNames() const;

  // Every source that the driver manager knows.
  std::vector<std::string> DataSourceNames();
};

}  // namespace zdk
