// A stand-in until the settings are merged.
#include "base/settings.h"

namespace zdk {

std::string Settings::GetLibraryDirectory() const {
  return libraryDirectory.empty() ? startDirectory : libraryDirectory;
}

}  // namespace zdk
