// The look-ahead level file. When a report prints totals before the records they cover, a pre-pass
// over all records writes, for every group at every level, the finished values of the totals
// captured at that level; the output pass reads them back at the start of each group.
//
// The file holds entries in record order: the entries of the outer levels are reserved in front of
// the first entry of their groups' innermost level and filled in place once their group ends. An
// entry is the level's index, its key and group values, and each captured total with its attribute
// bits; an innermost entry of a run that sorts or selects on these totals ends with the index of
// the group's first record among the selected ones and the group's record count. Values have the
// fixed size of their field, except that an innermost entry stores a text with its length.

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/status.h"
#include "model/report.h"
#include "platform/os/buffered_file.h"

namespace zdk {

class RecordEngine;

// Index 0 stands for the whole report, 1 to 8 for the levels below it.
constexpr int kLevelRecordCount = 9;
constexpr int kNoLevelRecord = -1;

struct LevelCapture {
  FieldRecord* field = nullptr;  // a total whose scope is this level
  std::size_t valueSize = 0;
};

struct LevelRecord {
  FieldRecord* keyField = nullptr;  // sorts the level's groups in a look-ahead sort
  bool keyAscending = true;
  std::size_t keySize = 0;
  FieldRecord* groupField = nullptr;  // the group that the key's total belongs to
  bool groupAscending = true;
  std::size_t groupSize = 0;
  bool groupIsNoSortKey = false;  // the group field takes part in the sort only as a second key
  std::vector<LevelCapture> captured;
  std::uint32_t groupStart = 0;  // of the current group, among the selected records
  std::uint32_t entryLength = 0;
  std::int64_t entryOffset = -1;  // of the entry reserved for the current group
  std::int64_t sortedOffset = 0;  // of the entry read last by the look-ahead sort
};

class LookAheadLevels {
 public:
  explicit LookAheadLevels(RecordEngine& engine);
  LookAheadLevels(const LookAheadLevels&) = delete;
  ~LookAheadLevels();

  std::array<LevelRecord, kLevelRecordCount> records;
  // The level record of each group level, or kNoLevelRecord.
  std::array<int, kMaxGroups> levelMap;
  int deepest = 0;
  // Set by the run loop when the group of that level changes with the record.
  std::array<bool, kMaxGroups> groupBroke{};

  // Sizes the keys, groups and captures from the value buffers and works out the entry lengths,
  // and the deepest level.
  void MeasureEntries();

  // Starts the file afresh for a pre-pass: entries reserved for the outer levels.
  Status CreateLevelFile();
  bool HasLevelFile() const { return static_cast<bool>(file_); }
  const os::File& File() const { return file_; }

  int FirstChangedLevelRecord();
  Status ReserveLevelSpace(int level);
  Status WriteLevelEntry(int level, bool atEnd);
  // After every selected record of the pre-pass, and once more with `atEnd`.
  Status WriteLevelRecords(bool atEnd);
  // Everything written reaches the file.
  Status FinishWriting();

  // A level index, or kAnyLevel to read the index from the file. 0 read, 1 end of the file,
  // 2 a read failed, 3 an innermost entry whose record range follows, or CannotReadLevelFile.
  // With `withKeys` the key and group values are read into their fields too; `levelRead` learns
  // which level the entry belongs to.
  static constexpr int kAnyLevel = 255;
  int ReadLevelEntry(int level, bool withKeys = false, int* levelRead = nullptr);
  // Passes over the group start and count after an innermost entry.
  bool SkipRecordRange();
  // The next group of the output pass: in file order, or in the order of `groupOrder`.
  Status ReadNextLevelGroup(os::BufferedReader* groupOrder, std::uint32_t& first,
                            std::uint32_t& count);
  // At every new record of an output pass.
  Status FinishLookAheadLevels();

  void SwapLevelValues(int lowest);
  // Computes a level's values on the previous record: 0 to 7, kPageLevel or kReportLevel.
  Status UpdateLevelFields(Level level);
  void ClearGroupMarks() { groupBroke.fill(false); }

  // Where the next entry is read, or while nothing is read, written. Seeking and reading work
  // while the file is written, and see everything written so far.
  std::int64_t Position() const;
  bool Seek(std::int64_t position);
  bool Rewind() { return Seek(0); }

  // Ends reading and writing but keeps the file for a later pass; forgets the captures.
  void CloseLevelFile();
  void DeleteLevelFile();

  // The first level whose group broke, or kMaxGroups.
  int LowestBrokenGroup() const;

 private:
  bool IsDeepest(int level) const { return level == deepest; }
  bool WithRecordRange() const;
  void AppendValue(std::string& bytes, const FieldRecord& field, std::size_t size, bool counted);
  std::optional<std::string_view> Read(std::size_t count);
  int SkipValue(std::size_t size, bool counted);
  int ReadValueInto(FieldRecord& field, std::size_t size, bool counted);
  os::BufferedReader& Reader();
  // Lets the reader see what was written. False when that could not be written.
  bool SyncReader();

  RecordEngine& engine_;
  os::File file_;
  std::unique_ptr<os::BufferedWriter> writer_;
  std::unique_ptr<os::BufferedReader> reader_;
  std::uint32_t writeCounter_ = 0;
  bool writeFailed_ = false;
  bool unreadWrites_ = false;  // the reader may not see everything written
};

}  // namespace zdk
