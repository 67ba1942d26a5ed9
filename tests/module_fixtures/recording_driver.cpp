// A page driver that appends one line for each thing that happens to it to the file named by
// ZDK_DRIVER_LOG: "open", "reset <state>", and "unloaded" when the module leaves the process.

#include <array>
#include <cstdio>
#include <cstdlib>

#include "zdk/module.h"
#include "zdk/page_driver.h"

namespace {

// Plain C only: a template's static data would make the module one that cannot be unloaded.
void Log(const char* line, int number = -1) {
  const char* path = std::getenv("ZDK_DRIVER_LOG");
  if (!path) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    if (number < 0) {
      std::fprintf(file, "%s\n", line);
    } else {
      std::fprintf(file, "%s %d\n", line, number);
    }
    std::fclose(file);
  }
}

int Open(zdk::PageWriterContext*, const zdk::PageSetupRecord*, const char*, const char*,
         const char*) {
  Log("open");
  return zdk::kDeviceOpen;
}

bool Reset(zdk::PageWriterContext*, int state) {
  Log("reset", state);
  return true;
}

struct UnloadWitness {
  ~UnloadWitness() { Log("unloaded"); }
} witness;

constexpr std::size_t kOperationCount = zdk::page_operation::PWVERTLOC.number;

const std::array<ZdkEntry, kOperationCount> kEntries = [] {
  std::array<ZdkEntry, kOperationCount> entries{};
  entries[zdk::page_operation::PWINIT.number - 1] = zdk::AsEntry(Open);
  entries[zdk::page_operation::PWRESET.number - 1] = zdk::AsEntry(Reset);
  return entries;
}();

}  // namespace

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};
