// One job's report from its library entry up to its output: loaded, changed as the job says, and
// laid out for the chosen printer. What comes out and where is the output's business.

#pragma once

#include "base/library_file.h"
#include "data/tables/table_loader.h"
#include "engine/job_overrides.h"
#include "engine/session.h"

namespace zdk {

// Where a prepared report goes next.
class ReportOutput {
 public:
  // The questions that the report asks before it runs; false when the job is not to run.
  virtual bool PromptBeforeRun(ReportSession& session) = 0;
  // The test prints that the job offers, then the output itself, as the job's destination says.
  // False when the user stopped the job before its output.
  virtual bool SendOutput(ReportSession& session) = 0;

 protected:
  ~ReportOutput() = default;
};

struct ReportRunServices {
  DataSourceLookup& sources;
  ReportOutput& output;
  ScreenMetrics screen;
  bool (*isWindow)(int handle);
};

// `entry` is the report's entry in the open `library`. True when the job was handled, false when
// it could not run; every failure with a message ends the run.
bool RunOneReport(ReportSession& session, LibraryFile& library, const LibraryDirectoryNode& entry,
                  ReportRunServices& services);

// The steps before the output, for those who run a report some other way: the job's output file,
// pages and copies, its printer, and its sort, group and window overrides.
void ApplyJobOverrides(Report& report, const ScreenMetrics& screen, bool (*isWindow)(int));

}  // namespace zdk
