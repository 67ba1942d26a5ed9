// The job driver: runs every job of the command line's source, records each result, and ends the
// run. It returns only by the unwinding of a fatal message or at the end of the last job.

#pragma once

#include "shell/runtime.h"

namespace zdk {

void RunJobs(Runtime& runtime);

}  // namespace zdk
