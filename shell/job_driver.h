// The job driver: runs every job of the command line's source, records each result, and ends the
// run. It returns only by the unwinding of a fatal message or at the end of the last job.
//
// Every fatal message from the moment the status file exists is recorded there, or sent to the
// host; RunEnded says whether that could be done.
//
// Reports run through `runtime.reportRunner`, and a control table's jobs come from
// `runtime.controlTable`. A run that needs one of them where the build has none ends with a
// recorded message that says so.

#pragma once

#include "shell/runtime.h"

namespace zdk {

// What the host hears for the runtime's window, which nobody can see or send to.
constexpr std::string_view kNoWindowText = "0";

// ParseCommandLine, with a refused switch recorded in the status file that the switches read so
// far name (or the usual one), as a failure of the job to come would be. A run for a host records
// nothing yet: the host is not reached before the command line is accepted.
bool ParseAndRecordCommandLine(std::span<const std::string_view> arguments, Runtime& runtime);

void RunJobs(Runtime& runtime);

}  // namespace zdk
