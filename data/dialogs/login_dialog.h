// The login of a data source that refused to connect without one: the user name and a password
// whose characters are masked. The password is handed to the database library and kept nowhere.

#pragma once

#include "platform/database/vqlib.h"

namespace zdk {

class DialogLoginPrompt final : public db::LoginPrompt {
 public:
  std::optional<Login> Ask(std::string_view sourceName, std::string_view user,
                           std::string_view driverText) override;
};

}  // namespace zdk
