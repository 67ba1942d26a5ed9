#include "platform/os/module.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include <utility>

#include "platform/os/code_page.h"
#include "platform/os/path.h"

namespace zdk::os {
namespace {

constexpr char kDescriptorName[] = "ZDK_MODULE";

// "ZDKPD.DLL" and "zdkpd" both become "zdkpd.so".
std::string ModuleFileName(std::string_view name) {
  const std::string_view extension = FindExtension(name);
  if (!extension.empty() && !EqualNoCase(extension, ".dll")) return AnsiLower(name);
  return AnsiLower(name.substr(0, name.size() - extension.size())) + ".so";
}

// Looking up a name in a module also searches the libraries that it uses; only what the module
// itself defines is its own.
void* OwnSymbol(void* handle, const char* name) {
  void* symbol = dlsym(handle, name);
  const link_map* module = nullptr;
  Dl_info owner{};
  if (!symbol || dlinfo(handle, RTLD_DI_LINKMAP, &module) != 0 || !dladdr(symbol, &owner) ||
      !owner.dli_fname || std::strcmp(owner.dli_fname, module->l_name) != 0) {
    return nullptr;
  }
  return symbol;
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
    module.descriptor_ =
        static_cast<const ZdkModuleDescriptor*>(OwnSymbol(module.handle_, kDescriptorName));
  }
  return module;
}

void* Module::Symbol(const std::string& name) const {
  return handle_ ? OwnSymbol(handle_, name.c_str()) : nullptr;
}

}  // namespace zdk::os
