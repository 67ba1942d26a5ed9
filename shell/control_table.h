// The jobs of a control table. Its rows are read into a work file of jobs before any report runs,
// so that the reports' own reading never competes with the table's, and the jobs are then handed
// out one at a time.

#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/job.h"
#include "shell/command_line.h"
#include "shell/job_file.h"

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

// The control table as the data source gives it. Destruction closes the table.
class ControlTableReader {
 public:
  virtual ~ControlTableReader() = default;

  // Each column with its place in the rows that FetchRow gives.
  virtual std::vector<ControlColumn> Columns() const = 0;

  // Runs the table's statement for the rows whose RI_ID is `rowId`, or for every row. Failures are
  // fatal.
  virtual void SelectRows(std::optional<int> rowId) = 0;

  // False after the last row of the statement.
  virtual bool FetchRow(ControlRow& row) = 0;
};

// Connects to the command line's data source for control tables and opens its table. Failures
// are fatal.
using ControlTableOpener =
    std::function<std::unique_ptr<ControlTableReader>(const CommandLine& commandLine)>;

class ControlTableJobFile final : public ControlTableJobs {
 public:
  ControlTableJobFile(const Settings& settings, ControlTableOpener opener)
      : settings_(settings), opener_(std::move(opener)) {}

  void ConvertControlTable(const CommandLine& commandLine) override;
  bool ReadJob(int number, Job& job) override;

 private:
  const Settings& settings_;
  ControlTableOpener opener_;
  os::File file_;
  std::optional<JobFileReader> reader_;
};

}  // namespace zdk
