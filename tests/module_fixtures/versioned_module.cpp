// A module whose descriptor carries the version that the build gives it, and no entries.

#include "zdk/module.h"

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {{MODULE_VERSION}, 0, nullptr};
