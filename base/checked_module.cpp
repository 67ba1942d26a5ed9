#include "base/checked_module.h"

#include "base/messages.h"
#include "platform/gui/message_box.h"

namespace zdk {
namespace {

// Given before the resource library is known to be usable, so these texts are not loaded from it.
constexpr std::string_view kVersionCaption = "Error Loading DLL";

constexpr ZdkModuleDescriptor kThisVersion = {ZDK_MODULE_VERSION, 0, nullptr};

// The parts that must agree; the third is free to change.
std::string VersionText(const std::uint16_t (&version)[4]) {
  return std::to_string(version[0]) + '.' + std::to_string(version[1]) + '.' +
         std::to_string(version[3]);
}

}  // namespace

std::string RequiredModuleVersion() { return VersionText(kThisVersion.version); }

std::string ReadFileVersionText(const os::Module& module) {
  const ZdkModuleDescriptor* descriptor = module.Descriptor();
  return descriptor ? VersionText(descriptor->version) : std::string();
}

os::Module LoadCheckedDll(std::string_view name) {
  return LoadCheckedDll(name, RequiredModuleVersion());
}

os::Module LoadCheckedDll(std::string_view name, std::string_view requiredVersion) {
  os::Module module = os::Module::Load(name);
  const std::string installed = ReadFileVersionText(module);
  if (module && installed == requiredVersion) return module;

  // The name and the versions are only copied in: none of them is read as a format.
  std::string text = "Error Loading ";
  text += name;
  text += ". Installed Version: ";
  text += installed;
  text += " Required Version: ";
  text += requiredVersion;
  gui::ShowPlainMessageBox(MessageOwnerWindow(), text, kVersionCaption);
  return {};
}

}  // namespace zdk
