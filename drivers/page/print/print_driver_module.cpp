// ZDKPD, the page driver for printers and the preview: its descriptor and its table of operations
// by ordinal. An operation missing from the table is one that the runtime does without.

#include <array>

#include "zdk/module.h"
#include "zdk/page_driver.h"

namespace {

constexpr std::size_t kOperationCount = zdk::page_operation::PWVERTLOC.number;

constinit const std::array<ZdkEntry, kOperationCount> kOperations{};

}  // namespace

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kOperations.size(),
                                                   kOperations.data()};
