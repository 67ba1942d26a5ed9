#include "shell/host_link.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/checked_module.h"
#include "base/messages.h"
#include "base/text.h"

namespace zdk {
namespace {

// The text of a buffer that the host filled, which may lack its terminating zero.
std::string_view FilledText(const char* buffer, std::size_t size) {
  return {buffer, strnlen(buffer, size)};
}

class HostParameterSource final : public ParameterSource {
 public:
  HostParameterSource(ZdGetParam* getParam, int hostId, std::int32_t hostArgument)
      : getParam_(getParam), hostId_(hostId), hostArgument_(hostArgument) {}

  Next NextPair(std::string& name, std::string& value, bool first) override {
    std::array<char, ZD_HOST_NAME_SIZE> nameBuffer{};
    std::array<char, ZD_HOST_VALUE_SIZE> valueBuffer{};
    if (getParam_(hostId_, nameBuffer.data(), ZD_HOST_NAME_SIZE, valueBuffer.data(),
                  ZD_HOST_VALUE_SIZE, first ? 1 : 0, hostArgument_) == 0) {
      return Next::End;
    }
    name = TrimWhiteSpace(FilledText(nameBuffer.data(), nameBuffer.size()));
    value = TrimWhiteSpace(FilledText(valueBuffer.data(), valueBuffer.size()));
    return Next::Pair;
  }

 private:
  ZdGetParam* getParam_;
  int hostId_;
  std::int32_t hostArgument_;
};

}  // namespace

HostLink::HostLink(os::Module module, const HostMode& mode)
    : module_(std::move(module)),
      send_(module_.Find<ZdSendMessage>(ZD_SEND_MESSAGE_NAME)),
      getParam_(module_.Find<ZdGetParam>(ZD_GET_PARAM_NAME)),
      hostId_(mode.hostId),
      hostArgument_(mode.hostArgument) {}

HostLink HostLink::Start(const HostMode& mode, std::string_view windowText) {
  os::Module module = os::Module::Load(mode.linkModule);
  if (!module) FatalErrorUnrecorded(Message::HostLinkMissing, {mode.linkModule});

  // Checked as every module of the runtime is, but a link of another version is still told that
  // the run will not start.
  const std::string installed = ReadFileVersionText(module);
  const std::string required = RequiredModuleVersion();
  HostLink link(std::move(module), mode);
  const std::string window(windowText);
  if (installed != required) {
    // The host waits for news of the run, so it hears that the run ended before it began.
    if (link.send_) {
      link.Send(ZD_HOST_STARTED, window);
      link.Send(ZD_HOST_DONE, nullptr);
    }
    FatalErrorUnrecorded(Message::HostLinkWrongVersion, {mode.linkModule, installed, required});
  }
  for (const char* name : {ZD_SEND_MESSAGE_NAME, ZD_GET_PARAM_NAME}) {
    if (!link.module_.Find<void()>(name)) {
      FatalErrorUnrecorded(Message::HostLinkIncomplete, {mode.linkModule, name});
    }
  }
  link.Send(ZD_HOST_STARTED, window);
  return link;
}

void HostLink::Send(ZdHostCode code, const char* text) const {
  send_(hostId_, code, text, hostArgument_);
}

ParameterRead HostLink::ReadHostParams() const {
  HostParameterSource source(getParam_, hostId_, hostArgument_);
  ParameterRead read = ReadControlParams(source);
  Send(ZD_HOST_PARAMETERS_READ, nullptr);
  return read;
}

}  // namespace zdk
