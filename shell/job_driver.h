// The job driver: runs every job of the command line's source, records each result, and ends the
// run. It returns only by the unwinding of a fatal message or at the end of the last job.
//
// A fatal message after the status file exists has been recorded when it unwinds out of here as
// RunEnded. UnrecordedFailure means that nothing could be recorded.

#pragma once

#include "shell/runtime.h"

namespace zdk {

// What the host hears for the runtime's window, which nobody can see or send to.
constexpr std::string_view kNoWindowText = "0";

void RunJobs(Runtime& runtime);

}  // namespace zdk
