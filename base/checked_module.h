// Loading the runtime's own modules, which must all be of one version.

#pragma once

#include <string>
#include <string_view>

#include "platform/os/module.h"

namespace zdk {

// "6.0.18", or empty for a module without a descriptor.
std::string ReadFileVersionText(const os::Module& module);

// A module that is missing or of another version is named in a plain message box, and the result is
// not loaded. Needs no message channel.
os::Module LoadCheckedDll(std::string_view name);

}  // namespace zdk
