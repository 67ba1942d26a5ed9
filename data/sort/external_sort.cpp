/*
 * Sorts records through a limited pool of memory: they are read into the pool, written out as a
 * sorted run whenever it is full, and the runs are merged into one ordered output. Run drives
 * this: FormRuns reads and sorts, and MergeAllRuns follows only when a run was written; otherwise
 * the pool goes straight to the output. The runs of one generation share a single work file,
 * runFile_, and runs_ holds their positions in it, so the two must change together. A sequence
 * number that rises across all runs keeps records with equal keys in the order they were read.
 */
#include "data/sort/external_sort.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/messages.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

// Below this a pool that could not be had is not tried smaller.
constexpr std::size_t kSmallestPool = 13336;
constexpr std::size_t kPointerSize = 4;
constexpr std::size_t kPointerShare = 10;  // one record pointer for every ten bytes of the pool
constexpr std::size_t kRunBufferSize = 4096;
constexpr int kRecordsBetweenChecks = 101;

[[noreturn]] void CannotWriteWorkFiles() { FatalError(Message::CannotWriteSortFile); }

// Reads a run's records one at a time.
class RunReader {
 public:
  RunReader(const os::File& file, std::int64_t begin, std::int64_t end)
      : reader_(file, kRunBufferSize), end_(end) {
    reader_.Seek(begin);
  }

  // False at the end of the run. A run cut short is fatal.
  bool Next(std::string& record) {
    // Several runs share the file, so the run's end position, not the end of the file, stops the
    // reading.
    if (reader_.Position() >= end_) return false;
    const auto length = reader_.Read(kSortLengthSize);
    if (!length || length->empty()) CannotReadRun();
    if (length->size() < kSortLengthSize) CannotReadRun();
    const std::size_t size = ByteReader(*length).U16();
    // The stored size counts the length field and the sequence too. A size below kSortLengthSize
    // would make the subtraction below wrap around.
    if (size < kSortLengthSize + kSortSequenceSize) CannotReadRun();
    record.assign(*length);
    const auto rest = reader_.Read(size - kSortLengthSize);
    if (!rest || rest->size() < size - kSortLengthSize) CannotReadRun();
    record.append(*rest);
    return true;
  }

 private:
  [[noreturn]] static void CannotReadRun() {
    FatalError(Message::CannotReadSortRun, {LoadMessageText(Message::SortFilePrefix)});
  }

  os::BufferedReader reader_;
  std::int64_t end_;
};

}  // namespace

std::size_t SortPoolBytes(int setting) {
  if (setting <= 0) return kDefaultSortPool;
  return std::min(static_cast<std::size_t>(setting), kLargestSortPool);
}

std::string RunFilePrefix(int index) {
  constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int kBase = 36;
  std::string prefix(3, '0');
  // Fills from the right: 37 gives 1 and again 1, hence 011. Three places reach 46655, which is
  // ZZZ; the higher digits of a larger index are dropped.
  for (int place = 2; place >= 0 && index > 0; --place) {
    prefix[place] = kDigits[index % kBase];
    index /= kBase;
  }
  return prefix;
}

// The records in memory: their bytes one after another, and where each starts.
struct ExternalSort::Pool {
  std::string data;
  std::vector<std::uint32_t> starts;
  std::size_t dataCapacity = 0;
  std::size_t recordCapacity = 0;

  std::string_view Record(std::uint32_t start) const {
    // The view points into data, so it holds only until the pool changes.
    const std::size_t length = ByteReader(std::string_view(data).substr(start)).U16();
    return std::string_view(data).substr(start, length);
  }
  void Clear() {
    data.clear();
    starts.clear();
  }
};

// order_ is built from setup_, not from the parameter, which has been moved from; setup_ must
// therefore be initialised first.
ExternalSort::ExternalSort(const Collation& collation, SortSetup setup)
    : setup_(std::move(setup)), order_(collation, setup_.keys, setup_.slotCount) {}

void ExternalSort::CreateOutput() {
  // An empty prefix means that no output is wanted; output_ stays unset and the callers test it.
  if (setup_.outputPrefix.empty()) return;
  output_ = os::File::CreateWorkFile(setup_.outputPrefix);
  if (!output_) CannotWriteWorkFiles();
}

Status ExternalSort::Run(SortPass& pass) {
  sequence_ = 0;
  longestRecord_ = 0;
  runs_.clear();
  runsFormed_ = 0;
  generation_ = 0;
  output_ = {};
  if (!pass.Start()) return Status::SortFailed;
  // Whatever way the sort ends, its run files go with it; so does the output of a failed sort.
  struct Cleanup {
    ExternalSort& sort;
    bool keepOutput = false;
    ~Cleanup() {
      sort.runWriter_.reset();
      sort.runFile_ = {};
      sort.runs_.clear();
      if (!keepOutput) sort.output_ = {};
    }
  } cleanup{*this};
  Status status;
  try {
    status = FormRuns(pass);
  } catch (...) {
    pass.Finish();
    throw;
  }
  // Finish ends the reading, not the use of the pass: a merge still sends its records through
  // pass.Write afterwards, while records that fitted into the pool were written before it.
  pass.Finish();
  if (status == Status::Ok && !runs_.empty()) status = MergeAllRuns(pass);
  cleanup.keepOutput = status == Status::Ok;
  return status;
}

void ExternalSort::SortPoolRecords(Pool& pool, std::vector<std::uint32_t>& order) const {
  order = pool.starts;
  // The sequence breaks every tie, so the order is total and the same as a stable sort's.
  std::sort(order.begin(), order.end(), [&](std::uint32_t first, std::uint32_t second) {
    return order_.Precedes(pool.Record(first), pool.Record(second));
  });
}

void ExternalSort::WriteRun(Pool& pool) {
  std::vector<std::uint32_t> order;
  SortPoolRecords(pool, order);
  // The file is made with the first run, so a sort that fits into the pool creates none.
  if (!runFile_) {
    runFile_ = os::File::CreateWorkFile(RunFilePrefix(generation_));
    if (!runFile_) CannotWriteWorkFiles();
    runWriter_ = std::make_unique<os::BufferedWriter>(runFile_);
  }
  RunSpan run{runWriter_->Position(), 0};
  for (const std::uint32_t start : order) {
    if (!runWriter_->Write(pool.Record(start))) CannotWriteWorkFiles();
  }
  run.end = runWriter_->Position();
  runs_.push_back(run);
  ++runsFormed_;
  pool.Clear();
}

Status ExternalSort::WriteOutputFromPool(SortPass& pass, Pool& pool) {
  std::vector<std::uint32_t> order;
  SortPoolRecords(pool, order);
  CreateOutput();
  if (!output_) return Status::Ok;
  os::BufferedWriter writer(output_);
  for (const std::uint32_t start : order) {
    if (!pass.Write(writer, pool.Record(start))) CannotWriteWorkFiles();
  }
  if (!writer.Flush()) CannotWriteWorkFiles();
  return Status::Ok;
}

Status ExternalSort::FormRuns(SortPass& pass) {
  Pool pool;
  std::size_t poolSize = std::max<std::size_t>(setup_.poolSize, 1);
  for (;;) {
    // A pool of 100000 bytes gets room for 10000 starts, counted as 40000 bytes, and 60000 bytes
    // of data. Under 10 bytes there is no room for even one start, and the first record ends the
    // sort as SortPoolTooSmall.
    pool.recordCapacity = poolSize / kPointerShare;
    pool.dataCapacity = poolSize - kPointerSize * pool.recordCapacity;
    try {
      pool.data.reserve(pool.dataCapacity);
      pool.starts.reserve(pool.recordCapacity);
      break;
    } catch (const std::bad_alloc&) {  // the pool is tried smaller
      // From 20000 bytes the next tries are 15000 and 11250; when that fails too, the sort gives
      // up.
      if (poolSize < kSmallestPool) return Status::OutOfMemory;
      poolSize = poolSize / 4 * 3;
    }
  }

  std::vector<std::uint32_t> slots(setup_.slotCount);
  std::string record;
  bool stopped = false;
  for (;;) {
    const Status read = pass.Read();
    if (read == Status::Stopped) {
      stopped = true;
      break;
    }
    if (read == Status::EndOfData) break;
    if (read != Status::Ok) RaiseStatusCode(read);
    // A slot that the pass does not fill must read as 0, not as the record before left it.
    std::fill(slots.begin(), slots.end(), 0);
    pass.FillSlots(slots);
    record.clear();
    // A record too large for an empty pool is fatal, since writing a run could not make room for
    // it.
    if (!BuildSortRecord(record, slots, setup_.keys) || record.size() > pool.dataCapacity ||
        pool.recordCapacity == 0) {
      FatalError(Message::SortPoolTooSmall, {record.size(), setup_.poolSize});
    }
    // The pool is emptied before the record goes in, so neither capacity is passed. With 60000
    // bytes of room, 59950 used and a record of 80, a run is written and the record starts at 0.
    if (pool.starts.size() == pool.recordCapacity ||
        pool.data.size() + record.size() > pool.dataCapacity) {
      WriteRun(pool);
    }
    SetSortRecordSequence(record, 0, sequence_++);
    pool.starts.push_back(static_cast<std::uint32_t>(pool.data.size()));
    pool.data += record;
    longestRecord_ = std::max(longestRecord_, record.size());
  }
  if (stopped) return Status::Stopped;
  // Once a run exists, what is left in the pool must become a run too, because the merge reads
  // only from the file. The flush comes first so that the last records are there to read.
  if (!runs_.empty()) {
    if (!pool.starts.empty()) WriteRun(pool);
    if (!runWriter_->Flush()) CannotWriteWorkFiles();
    runWriter_.reset();
    return Status::Ok;
  }
  return WriteOutputFromPool(pass, pool);
}

Status ExternalSort::MergeAllRuns(SortPass& pass) {
  // At least two runs at a time, or the merge would never end.
  const std::size_t byMemory = setup_.poolSize / std::max<std::size_t>(longestRecord_, 1);
  // A pool of 100000 and a longest record of 3000 allow 33 runs at once, subject to the limits.
  // With 10 runs and a fan-in of 4, one round leaves 3, which the last merge takes together.
  const std::size_t fanIn = std::clamp<std::size_t>(byMemory, 2, kMaxMergeRuns);
  while (runs_.size() > fanIn) {
    if (setup_.progress) setup_.progress->ShowRunsLeft(static_cast<int>(runs_.size()));
    os::File merged = os::File::CreateWorkFile(RunFilePrefix(++generation_));
    if (!merged) CannotWriteWorkFiles();
    os::BufferedWriter writer(merged);
    std::vector<RunSpan> mergedRuns;
    for (std::size_t first = 0; first < runs_.size(); first += fanIn) {
      const std::size_t count = std::min(fanIn, runs_.size() - first);
      RunSpan run{writer.Position(), 0};
      // Rounds before the last copy the records unchanged, without the pass.
      const Status status = MergeRuns({runs_.data() + first, count}, nullptr, writer);
      if (status != Status::Ok) return status;
      run.end = writer.Position();
      mergedRuns.push_back(run);
    }
    if (!writer.Flush()) CannotWriteWorkFiles();
    // The runs just merged go at once.
    runFile_ = std::move(merged);
    runs_ = std::move(mergedRuns);
  }
  if (setup_.progress) setup_.progress->ShowRunsLeft(static_cast<int>(runs_.size()));
  CreateOutput();
  os::File none;
  os::BufferedWriter writer(output_ ? output_ : none);
  const Status status = MergeRuns(runs_, output_ ? &pass : nullptr, writer);
  if (status == Status::Ok && output_ && !writer.Flush()) CannotWriteWorkFiles();
  return status;
}

Status ExternalSort::MergeRuns(std::span<const RunSpan> runs, SortPass* pass,
                               os::BufferedWriter& out) {
  struct Head {
    std::unique_ptr<RunReader> reader;
    std::string record;
  };
  std::vector<Head> heads;
  heads.reserve(runs.size());
  for (const RunSpan& run : runs) {
    Head head{std::make_unique<RunReader>(runFile_, run.begin, run.end), {}};
    if (head.reader->Next(head.record)) heads.push_back(std::move(head));
  }
  // A heap whose top precedes every other record.
  auto after = [&](const Head* first, const Head* second) {
    // The standard heap keeps its greatest element on top, so the arguments are swapped to bring
    // the earliest record there.
    return order_.Precedes(second->record, first->record);
  };
  std::vector<Head*> heap;
  heap.reserve(heads.size());
  // The heap points into heads, so heads must not grow or be reordered from here on.
  for (Head& head : heads) heap.push_back(&head);
  std::make_heap(heap.begin(), heap.end(), after);
  int untilCheck = kRecordsBetweenChecks;
  while (!heap.empty()) {
    // This moves the head with the earliest record to the back. It then takes the next record of
    // its run and is pushed in again, or leaves the heap when its run has ended.
    std::pop_heap(heap.begin(), heap.end(), after);
    Head* top = heap.back();
    const bool written = pass ? pass->Write(out, top->record) : out.Write(top->record);
    if (!written) CannotWriteWorkFiles();
    if (top->reader->Next(top->record)) {
      std::push_heap(heap.begin(), heap.end(), after);
    } else {
      heap.pop_back();
    }
    // A cancel request is looked for after every 101 records. Stopping here can leave the output
    // half written; Run then drops it.
    if (--untilCheck == 0) {
      untilCheck = kRecordsBetweenChecks;
      if (setup_.progress && setup_.progress->CancelRequested()) return Status::Stopped;
    }
  }
  return Status::Ok;
}

}  // namespace zdk
