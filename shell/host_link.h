// The runtime's side of the host link: loading it, sending it the run's news, and taking each
// job's parameters from it.

#pragma once

#include <string>
#include <string_view>

#include "base/parameter_list.h"
#include "platform/os/module.h"
#include "shell/command_line.h"
#include "zdk/host_link.h"

namespace zdk {

class HostLink {
 public:
  // Loads the link and tells the host that the run has started, with `windowText` for code 1. A
  // link that is missing, of another version or without its two functions ends the run unrecorded;
  // one that loads but fails the version check still hears codes 1 and 7.
  static HostLink Start(const HostMode& mode, std::string_view windowText);

  void Send(ZdHostCode code, const char* text) const;
  void Send(ZdHostCode code, const std::string& text) const { Send(code, text.c_str()); }

  // The job's parameters, then code 8.
  ParameterRead ReadHostParams() const;

 private:
  HostLink(os::Module module, const HostMode& mode);

  os::Module module_;
  ZdSendMessage* send_ = nullptr;
  ZdGetParam* getParam_ = nullptr;
  int hostId_ = 0;
  std::int32_t hostArgument_ = 0;
};

}  // namespace zdk
