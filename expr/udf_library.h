// The user-defined functions, which are read once and serve every report of the run.

#pragma once

#include "base/settings.h"

namespace zdk {

enum class UdfFileResult { Ok = 0, WrongType = 1, Unreadable = 3, CannotOpen = 5, InUse = 8 };

class UdfLibrary {
 public:
  // Reads zdk.udf from the link directory. A missing file is no error.
  UdfFileResult LoadUdfLibrary(const Settings& settings);
};

}  // namespace zdk
