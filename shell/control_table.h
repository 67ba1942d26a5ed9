// The jobs of a control table. The data layer reads the table's rows into a work file of jobs
// before any report runs, so that the reports' own reading never competes with the table's, and
// then hands the jobs out one at a time.

#pragma once

#include "base/job.h"
#include "shell/command_line.h"

namespace zdk {

class ControlTableJobs {
 public:
  // Reads the rows that the command line selects (every row when it names none) of the table it
  // names. Failures are fatal.
  virtual void ConvertControlTable(const CommandLine& commandLine) = 0;

  // Fills a fresh `job` with job `number`, counted from 1, every parameter applied and checked as
  // a control file's would be. The same number again gives the same job. False after the last.
  virtual bool ReadJob(int number, Job& job) = 0;

 protected:
  ~ControlTableJobs() = default;
};

}  // namespace zdk
