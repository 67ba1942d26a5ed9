// Where the launcher finds its report library and writes its control file, as the installation
// settings file says.

#pragma once

#include <string>

namespace zdk::launcher {

struct InstallationPaths {
  std::string custom;  // the launcher's directory: current while it runs, and the control file's
  std::string exportDirectory;  // the library's and the master tables'; the runtime's too
  std::string library;          // the report library in exportDirectory
};

// From section [Install] of KVLINST.INI in the settings directory (else the program's).
InstallationPaths ReadInstallationPaths();

}  // namespace zdk::launcher
