/*
 * Writes finished look-ahead totals to a work file in a pre-pass and reads them back into their
 * fields in the output pass. MeasureEntries must run before CreateLevelFile, because its sizes
 * settle the shape of the entries. WriteLevelRecords then appends innermost entries and fills in
 * the outer ones. On output, FinishLookAheadLevels reads entries as groups change, or
 * ReadNextLevelGroup goes from group to group in runs with record ranges. Both passes need the
 * same level records, since an entry does not describe its own layout.
 */
#include "data/records/level_file.h"

#include <algorithm>

#include "data/records/record_engine.h"
#include "data/records/value_buffers.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr char kLevelFilePrefix[] = "TOT";
constexpr std::size_t kRecordRangeSize = 8;
constexpr std::uint8_t kAttributeMask = 0x07;

// Texts are the values whose length an innermost entry stores.
bool IsTextual(const FieldRecord& field) {
  return field.Type() == ValueType::Text || field.Type() == ValueType::Memo;
}

enum ReadAnswer { kRead = 0, kEndOfFile = 1, kReadFailed = 2, kRangeFollows = 3 };

}  // namespace

LookAheadLevels::LookAheadLevels(RecordEngine& engine) : engine_(engine) {
  // Zero cannot serve as the empty mark, since it is the level record of the whole report.
  levelMap.fill(kNoLevelRecord);
}

LookAheadLevels::~LookAheadLevels() = default;

// Writing and reading both ask this, so the flags must give the same answer in both passes.
// Otherwise the eight bytes of a range would be taken for the next entry, or the reverse.
bool LookAheadLevels::WithRecordRange() const {
  return engine_.state.lookAheadSort || engine_.state.lookAheadSelection;
}

void LookAheadLevels::MeasureEntries() {
  const Report& report = engine_.report;
  deepest = 0;
  for (int level = 0; level < kLevelRecordCount; ++level) {
    LevelRecord& record = records[level];
    record.keySize = FieldValueSizeIfAllocated(report, record.keyField);
    record.groupSize = FieldValueSizeIfAllocated(report, record.groupField);
    for (LevelCapture& capture : record.captured) {
      capture.valueSize = FieldValueSize(report, *capture.field);
    }
    if (record.groupField || !record.captured.empty()) deepest = level;
  }
  for (int level = 0; level < kLevelRecordCount; ++level) {
    LevelRecord& record = records[level];
    const bool used = record.keyField || record.groupField || !record.captured.empty();
    // The deepest level has an entry even when it holds no values, because the record range
    // belongs to it. A length of 0 marks a level that the file leaves out.
    if (!used && level != deepest) {
      record.entryLength = 0;
      continue;
    }
    // One byte is for the level, and one attribute byte follows each value. A group value and one
    // captured total of 8 bytes each make 1 + 9 + 9 = 19, or 27 at the deepest level. There the
    // length only shows that the level is in use, as no space is reserved for it.
    std::uint32_t length = 1;
    if (record.keySize != 0) length += record.keySize + 1;
    if (record.groupSize != 0) length += record.groupSize + 1;
    for (const LevelCapture& capture : record.captured) length += capture.valueSize + 1;
    if (level == deepest) length += kRecordRangeSize;
    record.entryLength = length;
  }
}

Status LookAheadLevels::CreateLevelFile() {
  reader_.reset();
  writer_.reset();
  file_ = os::File::CreateWorkFile(kLevelFilePrefix);
  writeFailed_ = false;
  unreadWrites_ = false;
  if (!file_) return Status::CannotCreateLevelFile;
  writer_ = std::make_unique<os::BufferedWriter>(file_);
  writeCounter_ = 0;
  for (LevelRecord& record : records) record.entryOffset = -1;
  for (int level = 0; level < deepest; ++level) {
    if (ReserveLevelSpace(level) != Status::Ok) return Status::CannotWriteLevelFile;
  }
  return Status::Ok;
}

int LookAheadLevels::LowestBrokenGroup() const {
  const std::span<const GroupLevel> groups = engine_.report.GroupsInUse();
  for (std::size_t level = 0; level < groups.size(); ++level) {
    if (groupBroke[level]) return static_cast<int>(level);
  }
  return kMaxGroups;
}

// Counts its calls, so it must be called just once for a record. The first call after
// CreateLevelFile reports no change, because no group has ended yet. The output pass carries on
// with the count that the pre-pass left.
int LookAheadLevels::FirstChangedLevelRecord() {
  if (++writeCounter_ == 1) return kNoLevelRecord;
  const std::span<const GroupLevel> groups = engine_.report.GroupsInUse();
  // An outer group that breaks takes its inner groups with it, so the first one that a level
  // record captures is the outermost level that ends.
  for (std::size_t level = 0; level < groups.size(); ++level) {
    if (groupBroke[level] && levelMap[level] != kNoLevelRecord) return levelMap[level];
  }
  return kNoLevelRecord;
}

Status LookAheadLevels::ReserveLevelSpace(int level) {
  LevelRecord& record = records[level];
  if (record.entryLength == 0) return Status::Ok;
  record.entryOffset = writer_->Position();
  unreadWrites_ = true;
  const std::string zeros(record.entryLength, '\0');
  return writer_->Write(zeros) ? Status::Ok : Status::CannotWriteLevelFile;
}

// Stores the previous value, since the end of a group shows only when the next record has come in.
// A value takes size bytes and its attribute bits one more; a number is not padded, so its size
// has to be 8.
void LookAheadLevels::AppendValue(std::string& bytes, const FieldRecord& field, std::size_t size,
                                  bool counted) {
  const FieldValue& value = field.PreviousValue();
  ByteWriter out(bytes);
  switch (field.Type()) {
    case ValueType::Number:
      out.F64(value.number);
      break;
    case ValueType::Date:
      out.U32(static_cast<std::uint32_t>(value.date)).Zeros(size - 4);
      break;
    case ValueType::Logical:
      out.U8(value.logical ? 1 : 0).Zeros(size - 1);
      break;
    case ValueType::Text:
    case ValueType::Memo: {
      // One byte is kept back for the end of the text. With size 10 and the text abc, a fixed
      // value is padded with 10 - 1 - 3 = 6 zeros, while a counted one begins with the length 4.
      const std::string_view text = std::string_view(value.text).substr(0, size - 1);
      if (counted) {
        out.U16(std::ssize(text) + 1).Text(text);
      } else {
        out.Text(text).Zeros(size - 1 - text.size());
      }
      break;
    }
  }
  out.U8(value.attributeBits.Stored() & kAttributeMask);
}

Status LookAheadLevels::WriteLevelEntry(int level, bool atEnd) {
  LevelRecord& record = records[level];
  const bool counted = IsDeepest(level);
  std::string bytes;
  ByteWriter(bytes).U8(level);
  if (record.keySize != 0) AppendValue(bytes, *record.keyField, record.keySize, counted);
  if (record.groupSize != 0) AppendValue(bytes, *record.groupField, record.groupSize, counted);
  for (const LevelCapture& capture : record.captured) {
    AppendValue(bytes, *capture.field, capture.valueSize, counted);
  }
  const std::uint32_t selected = engine_.state.recordsSelected;
  if (counted && WithRecordRange()) {
    // The record just selected opens the next group, unless the data have ended.
    const std::uint32_t end = atEnd ? selected : selected - 1;
    // When the first group has three records, the fourth ends it: selected is 4, end is 3, and the
    // range is 0 and 3. The next group starts at 3, and if the data end there, its range is 3 and
    // 1.
    ByteWriter(bytes).U32(record.groupStart).U32(end - record.groupStart);
  }
  if (!atEnd && selected > 0) record.groupStart = selected - 1;
  unreadWrites_ = true;
  // Outer entries are filled in where their space was reserved. The innermost level has none, so
  // its offset stays -1 and its entries are appended.
  const bool written = record.entryOffset < 0 ? writer_->Write(bytes)
                                              : writer_->Overwrite(record.entryOffset, bytes);
  return written ? Status::Ok : Status::CannotWriteLevelFile;
}

Status LookAheadLevels::WriteLevelRecords(bool atEnd) {
  if (!writer_) return Status::CannotWriteLevelFile;
  const int changed = atEnd ? 0 : FirstChangedLevelRecord();
  if (changed == kNoLevelRecord || changed > deepest) return Status::Ok;
  // Ended groups are written before space is reserved for new ones, so that an innermost entry
  // stays behind the outer entries of its own group. With deepest 2 and a change at level 1, the
  // innermost entry is appended, level 1 is filled in and then reserved anew, and level 0 stays
  // open.
  for (int level = deepest; level >= changed; --level) {
    if (records[level].entryLength == 0) continue;
    const Status status = WriteLevelEntry(level, atEnd);
    if (status != Status::Ok) return status;
  }
  if (atEnd) return Status::Ok;
  for (int level = changed; level < deepest; ++level) {
    const Status status = ReserveLevelSpace(level);
    if (status != Status::Ok) return status;
  }
  return Status::Ok;
}

// Drops the writer, so writing again takes a new CreateLevelFile. A failed flush is remembered in
// writeFailed_, which makes later reads fail too.
Status LookAheadLevels::FinishWriting() {
  if (!writer_) return Status::Ok;
  const bool flushed = writer_->Flush();
  writer_.reset();
  writeFailed_ = writeFailed_ || !flushed;
  return !writeFailed_ ? Status::Ok : Status::CannotWriteLevelFile;
}

os::BufferedReader& LookAheadLevels::Reader() {
  if (!reader_) reader_ = std::make_unique<os::BufferedReader>(file_);
  return *reader_;
}

std::int64_t LookAheadLevels::Position() const {
  if (reader_) return reader_->Position();
  return writer_ ? writer_->Position() : 0;
}

bool LookAheadLevels::SyncReader() {
  if (!unreadWrites_) return !writeFailed_;
  unreadWrites_ = false;
  if (writer_ && !writer_->Flush()) writeFailed_ = true;
  // What the reader holds may be older than what was written since.
  const std::int64_t position = reader_ ? reader_->Position() : 0;
  reader_ = std::make_unique<os::BufferedReader>(file_);
  reader_->Seek(position);
  return !writeFailed_;
}

bool LookAheadLevels::Seek(std::int64_t position) {
  // Without a level file seeking does nothing and succeeds, so Rewind needs no test before it,
  // whereas Read gives null.
  if (!file_) return true;
  if (!SyncReader()) return false;
  if (position < 0 || position > file_.Size()) return false;
  Reader().Seek(position);
  return true;
}

std::optional<std::string_view> LookAheadLevels::Read(std::size_t count) {
  if (!file_ || !SyncReader()) return std::nullopt;
  return Reader().Read(count);
}

// Passes over a value and its attribute byte. The caller must clear counted for a field that is
// not a text, because only texts have the two length bytes.
int LookAheadLevels::SkipValue(std::size_t size, bool counted) {
  std::size_t length = size;
  if (counted) {
    const auto prefix = Read(2);
    if (!prefix || prefix->size() < 2) return kReadFailed;
    length = ByteReader(*prefix).U16();
  }
  const auto bytes = Read(length + 1);
  return bytes && bytes->size() == length + 1 ? kRead : kReadFailed;
}

int LookAheadLevels::ReadValueInto(FieldRecord& field, std::size_t size, bool counted) {
  counted = counted && IsTextual(field);
  // A field without a current value has nowhere to put the bytes, but they are still read so that
  // the next value starts in the right place.
  if (!field.hasCurrentValue) return SkipValue(size, counted);
  std::size_t length = size;
  if (counted) {
    const auto prefix = Read(2);
    if (!prefix || prefix->size() < 2) return kReadFailed;
    length = ByteReader(*prefix).U16();
  }
  const auto bytes = Read(length);
  if (!bytes || bytes->size() < length) return kReadFailed;
  // A total computed ahead keeps the value it replaces for PREVIOUS.
  if (field.IsTotal() && field.IsLookAhead()) SavePreviousValue(engine_.report, field);
  ByteReader in(*bytes);
  FieldValue& value = field.current.value;
  switch (field.Type()) {
    case ValueType::Number:
      value.number = in.F64();
      break;
    case ValueType::Date:
      value.date = in.I32();
      break;
    case ValueType::Logical:
      value.logical = in.U8() != 0;
      break;
    case ValueType::Text:
    case ValueType::Memo:
      value.text.assign(in.Text());
      break;
  }
  const auto attributes = Read(1);
  if (!attributes || attributes->empty()) return static_cast<int>(Status::CannotReadLevelFile);
  value.attributeBits = NoValueBits::FromStored(ByteReader(*attributes).U8() & kAttributeMask);
  return kRead;
}

// Captured totals go into their fields in any case, key and group values only with withKeys. The
// end of the file is a normal answer only for kAnyLevel and before an entry; elsewhere missing
// bytes are a failure. After kRangeFollows the caller must read or skip the range before the next
// entry.
int LookAheadLevels::ReadLevelEntry(int level, bool withKeys, int* levelRead) {
  const auto levelByte = Read(1);
  if (!levelByte) return kReadFailed;
  if (levelByte->empty()) return level == kAnyLevel ? kEndOfFile : kReadFailed;
  if (level == kAnyLevel) {
    level = ByteReader(*levelByte).U8();
    if (level >= kLevelRecordCount) return kReadFailed;
  }
  if (levelRead) *levelRead = level;
  const LevelRecord& record = records[level];
  const bool counted = IsDeepest(level);
  auto takeKey = [&](FieldRecord* field, std::size_t size) {
    // A size of 0 means that the value was not written, so nothing may be read for it.
    if (size == 0) return static_cast<int>(kRead);
    if (withKeys) return ReadValueInto(*field, size, counted);
    return SkipValue(size, counted && IsTextual(*field));
  };
  int answer = takeKey(record.keyField, record.keySize);
  if (answer == kRead) answer = takeKey(record.groupField, record.groupSize);
  if (answer != kRead) return answer;
  for (const LevelCapture& capture : record.captured) {
    answer = ReadValueInto(*capture.field, capture.valueSize, counted);
    if (answer != kRead) return answer;
  }
  return counted && WithRecordRange() ? kRangeFollows : kRead;
}

bool LookAheadLevels::SkipRecordRange() {
  const auto range = Read(kRecordRangeSize);
  return range && range->size() == kRecordRangeSize;
}

// Reads on until an innermost entry gives a range; outer entries met on the way leave their totals
// in the fields. With groupOrder each entry is found through a 4-byte offset, so an outer entry is
// read only if the list names it. It needs a run with record ranges, as nothing else ends the loop
// with Ok.
Status LookAheadLevels::ReadNextLevelGroup(os::BufferedReader* groupOrder, std::uint32_t& first,
                                           std::uint32_t& count) {
  if (engine_.state.lastResult != Status::NotSelected) {
    SaveAllPreviousValues(engine_.report, LookAheadTotals::Only);
  }
  for (;;) {
    if (groupOrder) {
      const auto offset = groupOrder->Read(4);
      if (!offset) return Status::CannotReadLevelFile;
      if (offset->empty()) return Status::EndOfData;
      if (offset->size() < 4) return Status::SortFileCutShort;
      if (!Seek(ByteReader(*offset).U32())) return Status::CannotReadLevelFile;
    }
    const int answer = ReadLevelEntry(kAnyLevel);
    if (answer == kRangeFollows) {
      const auto range = Read(kRecordRangeSize);
      if (!range || range->size() < kRecordRangeSize) return Status::CannotReadLevelFile;
      ByteReader in(*range);
      first = in.U32();
      count = in.U32();
      return Status::Ok;
    }
    if (answer == kEndOfFile) return groupOrder ? Status::CannotReadLevelFile : Status::EndOfData;
    if (answer != kRead) return Status::CannotReadLevelFile;
  }
}

Status LookAheadLevels::FinishLookAheadLevels() {
  if (engine_.state.passMode == PassMode::Output && !WithRecordRange() && file_) {
    // At position 0 nothing has been read, so the entries of all levels in use are taken; later
    // they start at the changed level. With deepest 2 a file may hold levels 0, 1, 2, 2, 1, 2,
    // which are read as 0 1 2, then 2, then 1 2.
    const int changed = Position() == 0 ? 0 : FirstChangedLevelRecord();
    if (changed != kNoLevelRecord) {
      for (int level = changed; level <= deepest; ++level) {
        if (records[level].entryLength == 0) continue;
        if (ReadLevelEntry(level) != kRead) return Status::CannotReadLevelFile;
      }
    }
  }
  // Most of the group lists of a report are empty.
  EvaluationLists& lists = engine_.report.lists;
  const auto evaluate = [this](const EvaluationLists::List& list) {
    if (!list.empty()) engine_.EvaluateLookAheadCalcFields(list);
  };
  evaluate(lists.record);
  for (int level = kMaxGroups - 1; level >= 0; --level) evaluate(lists.group[level]);
  evaluate(lists.report);
  return Status::Ok;
}

// A second call with the same lowest puts the values back, provided that the field flags it tests
// have not changed in between.
void LookAheadLevels::SwapLevelValues(int lowest) {
  Report& report = engine_.report;
  const bool lookAheadOutput = engine_.IsLookAheadOutput();
  // With lowest 1, a total reset at level 2 qualifies and one reset at level 0 does not, as its
  // group goes on. With kMaxGroups none qualifies.
  auto inRange = [&](const FieldRecord* total) {
    return total && total->IsLookAhead() && total->total.resetLevel >= lowest &&
           total->total.resetLevel < kMaxGroups;
  };
  // Keeps a field that is also in the record list from being exchanged twice, which would undo the
  // exchange.
  std::vector<bool> swapped(report.fields.Count(), false);
  for (FieldRecord& field : report.fields) {
    if (!field.IsNeeded() || field.IsDerived() || !field.hasPreviousValue) continue;
    bool swap = !field.IsFromRecord();
    if (!swap && lookAheadOutput && field.IsLookAhead()) {
      swap = field.IsTotal() ? inRange(&field)
                             : field.IsCalculated() && inRange(report.fields.TotalBehind(field));
    }
    if (!swap) continue;
    std::swap(field.current, field.previous);
    swapped[field.index] = true;
  }
  for (FieldRecord* field : report.lists.record) {
    if (!field->IsNeeded() || field->IsDerived() || !field->IsCalculated() ||
        !field->hasPreviousValue || field->IsAfterTotals() || swapped[field->index]) {
      continue;
    }
    std::swap(field->current, field->previous);
  }
}

Status LookAheadLevels::UpdateLevelFields(Level level) {
  Report& report = engine_.report;
  const int lowest = LowestBrokenGroup();
  // The fields are evaluated while previous values stand in as the current ones. Both exchanges
  // must take the same fields, so lowest is worked out once, and a return between them would leave
  // the values exchanged.
  SwapLevelValues(lowest);
  const EvaluationLists::List& list = level == kPageLevel     ? report.lists.page
                                      : level == kReportLevel ? report.lists.report
                                                              : report.lists.group[level];
  const bool keepsPrevious = level != kPageLevel;
  for (FieldRecord* field : list) {
    if (!field->IsNeeded() || field->IsDerived()) continue;
    if (field->IsTotal()) {
      if (!engine_.state.recordCallback) continue;
      if (engine_.TotalConditionHolds(*field)) {
        engine_.state.recordCallback(field, RecordEvent::TotalReady);
      }
      // The copy makes both sides equal, so the result survives the second exchange. A look-ahead
      // total in look-ahead output is left out, because its other side can hold the new group's
      // value from the file, which the copy would overwrite.
      if (keepsPrevious && !(field->IsLookAhead() && engine_.IsLookAheadOutput())) {
        CopyCurrentToPrevious(*field);
      }
    } else if (field->IsCalculated()) {
      engine_.EvaluateCalcField(*field);
      if (keepsPrevious) CopyCurrentToPrevious(*field);
    }
  }
  SwapLevelValues(lowest);
  return Status::Ok;
}

void LookAheadLevels::CloseLevelFile() {
  // A failure to write shows when the file is read.
  if (writer_) static_cast<void>(FinishWriting());
  reader_.reset();
  // The captures tell how an entry is laid out, so they must be filled in again, in the same
  // order, before a later pass reads this file.
  for (LevelRecord& record : records) record.captured.clear();
}

void LookAheadLevels::DeleteLevelFile() {
  reader_.reset();
  writer_.reset();
  file_ = {};
  writeFailed_ = false;
}

}  // namespace zdk
