// Where a job's report runs. The job driver has checked every parameter of the job and opened its
// library; the engine loads the report, asks what the report asks, and sends the output.

#pragma once

#include "base/job.h"
#include "base/library_file.h"
#include "engine/session.h"

namespace zdk {

class ReportRunner {
 public:
  // `report` is the directory entry of RI_REPORT, or null when the job asks for the report picker
  // (RI_REPPICK); a picker that the user cancels clears `job.reportPick` and counts as handled.
  // True when the job was handled, false when it could not run (after a message where one
  // applies). Each page end goes to `pages`.
  virtual bool RunOneReport(Job& job, LibraryFile& library, const LibraryDirectoryNode* report,
                            PageObserver& pages) = 0;

 protected:
  ~ReportRunner() = default;
};

}  // namespace zdk
