// A sort with bounded memory: records are collected in a pool of SortPoolSize bytes, sorted there,
// spilled as sorted runs to a work file when the pool is full, and merged, up to 20 runs at a
// time, into the output. Input that fits into the pool never touches a run file. However many runs
// there are, the sort holds at most three files open: the runs being merged lie one after another
// in one file, and the runs merged from them in the next.

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "data/sort/sort_record.h"
#include "platform/os/buffered_file.h"

namespace zdk {

constexpr int kMaxMergeRuns = 20;

// What one use of the sort supplies.
class SortPass {
 public:
  // False ends the sort before it reads anything.
  virtual bool Start() = 0;
  // After the runs are formed, also after a failure.
  virtual void Finish() = 0;
  // Ok with a current record, EndOfData, Stopped, or a failure that ends the run.
  virtual Status Read() = 0;
  // The header slots that travel with the current record.
  virtual void FillSlots(std::span<std::uint32_t> slots) = 0;
  // Writes the output of one record in sorted order. False on a failure.
  virtual bool Write(os::BufferedWriter& output, std::string_view record) = 0;

 protected:
  ~SortPass() = default;
};

// Where the sort shows its progress. Every member may do nothing.
class SortProgress {
 public:
  virtual void ShowRunsLeft(int count) = 0;
  // Between records of the merge; true when the user cancelled.
  virtual bool CancelRequested() = 0;

 protected:
  ~SortProgress() = default;
};

struct SortSetup {
  std::vector<SortKeyField> keys;
  int slotCount = 0;
  std::size_t poolSize = 60000;
  // The first three characters of the output file's name; empty for a sort without output.
  std::string outputPrefix;
  SortProgress* progress = nullptr;
};

class ExternalSort {
 public:
  ExternalSort(const Collation& collation, SortSetup setup);

  // Ok, Stopped after a cancel, OutOfMemory when not even the smallest pool can be had. A record
  // that does not fit the pool, a work file that cannot be written or read back, and a failure
  // of the read are fatal.
  Status Run(SortPass& pass);

  // The sorted output, positioned nowhere in particular; empty without an output prefix.
  os::File TakeOutput() { return std::move(output_); }

  // How many sorted runs the last Run formed from its input: 0 when it fitted into the pool.
  int RunsFormed() const { return runsFormed_; }

 private:
  struct Pool;
  // Where a run lies in its file.
  struct RunSpan {
    std::int64_t begin = 0;
    std::int64_t end = 0;
  };

  Status FormRuns(SortPass& pass);
  void SortPoolRecords(Pool& pool, std::vector<std::uint32_t>& order) const;
  void WriteRun(Pool& pool);
  Status WriteOutputFromPool(SortPass& pass, Pool& pool);
  Status MergeAllRuns(SortPass& pass);
  Status MergeRuns(std::span<const RunSpan> runs, SortPass* pass, os::BufferedWriter& out);
  void CreateOutput();

  SortSetup setup_;
  SortOrder order_;
  std::uint32_t sequence_ = 0;
  std::size_t longestRecord_ = 0;
  os::File runFile_;
  std::unique_ptr<os::BufferedWriter> runWriter_;
  std::vector<RunSpan> runs_;
  int runsFormed_ = 0;
  int generation_ = 0;
  os::File output_;
};

// The pool for the SortPoolSize setting: the default for a setting that is not positive, and at
// most kLargestSortPool, which no sort of sort keys needs.
constexpr std::size_t kDefaultSortPool = 60000;
constexpr std::size_t kLargestSortPool = std::size_t{1} << 30;
std::size_t SortPoolBytes(int setting);

// The prefix of the run file of merge generation `index`: three base-36 digits.
std::string RunFilePrefix(int index);

}  // namespace zdk
