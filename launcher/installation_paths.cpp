/*
 * Reads the custom and export directories from the settings file, each with a default that stands
 * in when the entry is missing.
 */
#include "launcher/installation_paths.h"

#include "platform/os/path.h"
#include "platform/os/profile.h"

namespace zdk::launcher {
namespace {

constexpr char kSettingsFile[] = "KVLINST.INI";
constexpr char kSection[] = "Install";
constexpr char kCustomKey[] = "Custom";
constexpr char kExportKey[] = "Export";
constexpr char kDefaultCustom[] = "c:\\korvel\\custom";
constexpr char kDefaultExport[] = "c:\\korvel\\export";
constexpr char kLibraryName[] = "brenvale.zl6";

}  // namespace

InstallationPaths ReadInstallationPaths() {
  const os::Profile settings = os::Profile::ReadSettings(kSettingsFile);
  InstallationPaths paths;
  paths.custom = settings.Text(kSection, kCustomKey, kDefaultCustom);
  paths.exportDirectory = settings.Text(kSection, kExportKey, kDefaultExport);
  // Derived from the export directory, so a changed Export entry moves the library too; the
  // library has no entry of its own.
  paths.library = os::JoinPath(paths.exportDirectory, kLibraryName);
  return paths;
}

}  // namespace zdk::launcher
