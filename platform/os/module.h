// Loadable modules. A bare name such as "ZDKPD.DLL" means zdkpd.so in the program directory, never
// in the current one; a name with a directory is used as given.

#pragma once

#include <string>
#include <string_view>

#include "zdk/module.h"

namespace zdk::os {

class Module {
 public:
  Module() = default;
  Module(Module&& other) noexcept;
  Module& operator=(Module&& other) noexcept;
  ~Module();

  static Module Load(std::string_view name);

  explicit operator bool() const { return handle_ != nullptr; }

  // Null when the module is not loaded or publishes none.
  const ZdkModuleDescriptor* Descriptor() const { return descriptor_; }

  // These give null for an entry that the module lacks.
  template <typename Function>
  Function* Find(Ordinal<Function> ordinal) const {
    if (!descriptor_ || ordinal.number > descriptor_->entryCount) return nullptr;
    return reinterpret_cast<Function*>(descriptor_->entries[ordinal.number - 1]);
  }
  template <typename Function>
  Function* Find(const std::string& name) const {
    return reinterpret_cast<Function*>(Symbol(name));
  }

 private:
  void* Symbol(const std::string& name) const;

  void* handle_ = nullptr;
  const ZdkModuleDescriptor* descriptor_ = nullptr;
};

}  // namespace zdk::os
