#include "platform/os/module.h"

#include <dlfcn.h>

#include <utility>

#include "platform/os/code_page.h"
#include "platform/os/path.h"

namespace zdk::os {
namespace {

constexpr std::string_view kDescriptorName = "ZDK_MODULE";

// "ZDKPD.DLL" and "zdkpd" both become "zdkpd.so".
std::string ModuleFileName(std::string_view name) {
  const std::string_view extension = FindExtension(name);
  if (EqualNoCase(extension, ".dll") || extension.empty()) {
    name.remove_suffix(extension.size());
  } else {
    return AnsiLower(name);
  }
  return AnsiLower(name) + ".so";
}

}  // namespace

Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      descriptor_(std::exchange(other.descriptor_, nullptr)) {}

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    if (handle_) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    descriptor_ = std::exchange(other.descriptor_, nullptr);
  }
  return *this;
}

Module::~Module() {
  if (handle_) dlclose(handle_);
}

Module Module::Load(std::string_view name) {
  const std::string path =
      HasDirectory(name) ? FullPath(name) : NativePath(ProgramDirectory() + ModuleFileName(name));
  Module module;
  // A path with a '/' keeps the loader from searching anywhere else.
  module.handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module.handle_) {
    module.descriptor_ = static_cast<const ZdkModuleDescriptor*>(
        dlsym(module.handle_, std::string(kDescriptorName).c_str()));
  }
  return module;
}

void* Module::Symbol(const std::string& name) const {
  return handle_ ? dlsym(handle_, name.c_str()) : nullptr;
}

}  // namespace zdk::os
