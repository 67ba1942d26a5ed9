// Loading the runtime's own modules, which must all be of one version.

#pragma once

#include <string>
#include <string_view>

#include "platform/os/module.h"

namespace zdk {

// The version that every module of the runtime must have, as ReadFileVersionText writes it.
std::string RequiredModuleVersion();

// "major.minor.build" of the module's descriptor, such as "6.0.18"; empty for a module that is not
// loaded or publishes no descriptor.
std::string ReadFileVersionText(const os::Module& module);

// A module that is missing or of another version is named in a plain message box (one line on
// standard error without a display), and the result is not loaded. Needs no message channel.
os::Module LoadCheckedDll(std::string_view name);

// The same against another required version.
os::Module LoadCheckedDll(std::string_view name, std::string_view requiredVersion);

}  // namespace zdk
