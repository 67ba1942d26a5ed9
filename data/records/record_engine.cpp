/*
 * Each step of RecordStep copies the values of the record before, fetches and converts a row,
 * evaluates the fields and tests the selection, while NextRunRecord repeats steps until one is not
 * rejected. In a look-ahead pass the numbers of the accepted records go to a work file, and after
 * OpenRecordFiles the same loop reads them back instead of running through the query. The public
 * state ties the methods together: a recordsRead of zero marks the first step of a pass,
 * lastResult tells the next step whether its predecessor was rejected, and stepStatus gathers
 * formula failures. The counters must therefore be cleared between passes, and a writer flushed
 * before its file is read.
 */
#include "data/records/record_engine.h"

#include <limits>

#include "base/messages.h"
#include "base/text.h"
#include "data/records/level_file.h"
#include "data/records/value_buffers.h"
#include "expr/dependencies.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr char kRecordFilePrefix[] = "TMP";
// Must equal the size of currentRecordNumber, which AppendRecordNumber writes whole and ReplayNext
// reads back with U32. Group positions are also multiplied by it.
constexpr std::size_t kRecordNumberSize = 4;
// The closing zero only ends the string for find_last_not_of; it is not one of the characters
// searched for.
constexpr char kBlanksAndHardBlanks[] = {' ', kHardBlank, '\0'};

// The result type of a total's condition, kept with it in the report.
ValueType ConditionType(const TotalDefinition& total) {
  // The wider kinds first: a logical or a date also carries the number bit in some stored words.
  for (const ValueType type :
       {ValueType::Memo, ValueType::Date, ValueType::Logical, ValueType::Number}) {
    // The kind is tested as a set of bits, so with several bits present the first type in the list
    // wins.
    if ((total.conditionKind & static_cast<std::uint16_t>(type)) != 0) return type;
  }
  return ValueType::Text;
}

}  // namespace

// The engine borrows the report, evaluator, row source and SQL source without owning them, so they
// must outlive it.
RecordEngine::RecordEngine(Report& itsReport, FieldEvaluator& evaluator, RowSource* rows,
                           const SqlSource* source)
    : report(itsReport), evaluator_(evaluator), rows_(rows), source_(source) {}

RecordEngine::~RecordEngine() = default;

// When there is no row source or the query fails, rowsPending stays false and the counters keep
// their old values.
bool RecordEngine::StartQuery() {
  state.rowsPending = false;
  if (!rows_ || !rows_->Execute()) return false;
  state.fetchByNumber = rows_->CanFetchByNumber();
  state.rowsPending = true;
  ClearRecordCounters();
  return true;
}

// A failure does not end the step: the remaining fields are still evaluated and RecordStep hands
// out stepStatus at its end. The first error outlasts the step, since RecordStep resets only
// stepStatus, and FatalStatusMessage reads it later.
void RecordEngine::RecordEvaluationError(EvaluationResult result, const FieldRecord& field) {
  if (state.firstEvaluationError == EvaluationResult::Ok) state.firstEvaluationError = result;
  if (state.stepStatus == Status::Ok) state.stepStatus = Status::EvaluationFailed;
  state.failingField = &field;
}

// Evaluates straight into the current value buffer, so a caller that has swapped the buffers gets
// the result in the previous value instead. NoResult is cleared before the early returns, so a
// mark from an earlier record does not linger.
void RecordEngine::EvaluateCalcField(FieldRecord& field) {
  field.stateByte.Clear(StateBit::NoResult);
  if (!field.hasCurrentValue) return;
  FieldValue& value = field.current.value;
  value.attributeBits = {};
  if (field.optionWord.Has(OptionBit::FromDataSource)) return;
  // Its value came with the row.
  if (!field.sqlText.empty() && source_ && source_->ComputesField(field)) return;
  // Only text has a length limit, the declared width; the other types pass 0.
  const std::size_t maxLength =
      field.Type() == ValueType::Text ? static_cast<std::size_t>(field.declaredWidth) : 0;
  const EvaluationResult result = evaluator_.Evaluate(field.code, field.Type(), value, maxLength);
  if (result != EvaluationResult::Ok) RecordEvaluationError(result, field);
  // The bits were cleared above, so any found here were set by this evaluation.
  if (value.attributeBits.Any()) field.stateByte.Set(StateBit::NoResult);
}

// For a total, the code holds its condition and not its value. The result goes to a scratch value,
// which leaves the total's own buffers alone, and a condition that fails to evaluate is recorded
// and counts as false.
bool RecordEngine::ConditionHolds(FieldRecord& field) {
  // The condition's type was fixed when the report stored it; its truth depends on that type.
  const ValueType type = ConditionType(field.total);
  FieldValue scratch;
  const EvaluationResult result = evaluator_.Evaluate(field.code, type, scratch, 0);
  if (result != EvaluationResult::Ok) {
    RecordEvaluationError(result, field);
    return false;
  }
  switch (type) {
    case ValueType::Number:
      // Zero, a missing number and positive infinity are false; any other number, such as -0.5, is
      // true.
      return scratch.number != 0 && !IsMissingNumber(scratch.number) &&
             scratch.number != std::numeric_limits<double>::infinity();
    case ValueType::Logical:
      return scratch.logical;
    case ValueType::Date:
      return scratch.date != kEmptyDate && scratch.date != kInvalidDate;
    case ValueType::Memo:
      return scratch.memo != nullptr;
    case ValueType::Text:
      break;
  }
  // Text holds when at least one character is not a blank or hard blank: "  0" is true, while an
  // empty text finds nothing and is false.
  return scratch.text.find_last_not_of(kBlanksAndHardBlanks) != std::string::npos;
}

// Tells which fields cannot be evaluated in sub-pass 0. A look-ahead field that comes after totals
// need not wait in a look-ahead output pass, but in the other passes it does.
bool RecordEngine::IsDeferred(const FieldRecord& field) const {
  if (field.IsTotal() || field.stateByte.Has(StateBit::SelfReferencing)) return true;
  return field.IsAfterTotals() && !(field.IsLookAhead() && IsLookAheadOutput());
}

// Chooses between sub-pass 1 and 2 for a deferred field. A total goes by its own reset level and a
// field after totals by that of the total behind it; when no such total is found, the level stays
// kNoLevel.
bool RecordEngine::IsPageLevel(const FieldRecord& field) const {
  if (field.optionWord.Has(OptionBit::PageLevel)) return true;
  Level level = kNoLevel;
  if (field.IsTotal()) {
    level = field.total.resetLevel;
  } else if (field.IsAfterTotals()) {
    if (const FieldRecord* total = report.fields.TotalBehind(field))
      level = total->total.resetLevel;
  } else if (field.stateByte.Has(StateBit::SelfReferencing)) {
    level = 0;
  }
  return level == kPageLevel;
}

// A total is not computed here but offered to the callback, whose result can end the step. Without
// a callback its condition is not evaluated either. Fields that are neither totals nor calculated
// pass through untouched.
Status RecordEngine::TakeFieldInSubPass(FieldRecord& field) {
  if (field.IsTotal()) {
    if (state.recordCallback && TotalConditionHolds(field)) {
      return state.recordCallback(&field, RecordEvent::TotalReady);
    }
  } else if (field.IsCalculated()) {
    EvaluateCalcField(field);
  }
  return Status::Ok;
}

// The first sub-pass finds the fields that wait for the later ones, which then walk only those,
// in the order of the list. What decides a field's sub-pass stays as it is for the whole step.
Status RecordEngine::EvaluateSubPass(int subPass) {
  // The list is rebuilt for each record, because sub-passes 1 and 2 rely on it and must not see
  // fields left from the record before.
  if (subPass == 0) {
    deferred_.clear();
    for (FieldRecord* field : report.lists.record) {
      if (!field->IsNeeded() || field->IsDerived()) continue;
      if (IsDeferred(*field)) {
        deferred_.push_back({field, IsPageLevel(*field) ? 2 : 1});
        continue;
      }
      const Status result = TakeFieldInSubPass(*field);
      if (result != Status::Ok) return result;
    }
    return Status::Ok;
  }
  for (const DeferredField& each : deferred_) {
    if (each.subPass != subPass) continue;
    const Status result = TakeFieldInSubPass(*each.field);
    if (result != Status::Ok) return result;
  }
  return Status::Ok;
}

// Record numbers start at 1, so 0 is free to mean "the next row". The current number is changed
// before the outcome is known, so it has already moved when the fetch finds the end.
Status RecordEngine::FetchRow(std::uint32_t recordNumber) {
  FetchResult fetched;
  if (recordNumber != 0) {
    fetched = rows_->FetchAt(recordNumber);
    state.currentRecordNumber = recordNumber;
  } else {
    fetched = rows_->FetchNext();
    ++state.currentRecordNumber;
  }
  // The end of the data and a failed fetch both stop the stream but return different statuses,
  // which NextRunRecord needs to decide whether the recorded numbers may be replayed.
  if (fetched != FetchResult::Row) {
    const Status status = fetched == FetchResult::End ? Status::EndOfData : Status::FetchFailed;
    state.stepStatus = status;
    state.rowsPending = false;
    return status;
  }
  rows_->ConvertFetchedRow();
  return Status::Ok;
}

// A selection field takes precedence, and the stored criteria are asked only when there is none.
// The field's current value must be up to date, so this runs after sub-pass 0.
bool RecordEngine::SelectionRejects() {
  if (const FieldRecord* selection = report.selectionField) {
    // A selection that uses look-ahead values accepts every record until the output pass, the one
    // in which it is applied.
    if (report.selectionUsesLookAhead && state.passMode != PassMode::Output) return false;
    return !selection->CurrentValue().logical;
  }
  if (!state.criteriaEnabled || !criteria) return false;
  return !criteria->Accepts(state.passMode == PassMode::LookAhead || !state.recordCallback);
}

// previousResult must be the result of the step before. If record 1 is accepted and record 2
// rejected, the step for record 2 saves record 1 as previous, and the step for record 3 skips the
// save, so record 3 is still compared with record 1.
Status RecordEngine::RecordStep(const StopCallback& stop, Status previousResult,
                                std::uint32_t recordNumber) {
  state.previousRejected = previousResult == Status::NotSelected;
  state.stepStatus = Status::Ok;
  state.stopRequested = false;
  ResetValueCounters(report);

  // A rejected record is nobody's previous record.
  if (!state.previousRejected) {
    if (state.recordsRead > 0 && filler) {
      for (FieldRecord& field : report.fields) {
        if (!field.IsMemo() || !field.hasPreviousValue || !field.hasCurrentValue) continue;
        TextWindowState& window = field.current.window;
        // Only windows marked Refill are read again, and this must precede the save below so that
        // the previous value receives the text from its start.
        if (!window.state.Has(TextWindowState::StateBit::Refill)) continue;
        if (!filler->RefillFieldText(field)) {
          state.stepStatus = Status::OutOfMemory;
          return Status::OutOfMemory;
        }
        window.readPosition = window.textStart;
        window.state.Clear(TextWindowState::StateBit::Refill);
      }
    }
    SaveAllPreviousValues(
        report, IsLookAheadOutput() ? LookAheadTotals::Exclude : LookAheadTotals::Include);
  }

  // Taken once here, because recordsRead changes later in this same step.
  const bool firstOfPass = state.recordsRead == 0;
  if (firstOfPass && recordNumber == 0) {
    // FetchNext adds one, so starting from 0 makes the first row number 1. A source that fetches
    // by number is asked for row 1 outright, and the rows after it again follow by FetchNext.
    state.currentRecordNumber = 0;
    if (state.fetchByNumber) recordNumber = 1;
  }
  // These fields are calculated once per pass, before the first row is fetched. Clearing the
  // counters makes the next step calculate them again.
  if (firstOfPass) {
    for (FieldRecord* field : report.lists.passConstant) {
      if (field->IsNeeded() && !field->IsDerived() && field->IsCalculated()) {
        EvaluateCalcField(*field);
      }
    }
  }
  if (!state.previousRejected) SaveAllPreviousInBuffers(report, !firstOfPass);

  // Without a master table nothing is fetched, so the end of the data does not arise here; only a
  // stop or a callback's result ends such a stream.
  if (rows_ && report.HasMasterTable()) {
    const Status fetched = FetchRow(recordNumber);
    if (fetched != Status::Ok) return fetched;
  }

  for (int subPass = 0; subPass < 3; ++subPass) {
    const Status result = EvaluateSubPass(subPass);
    if (result != Status::Ok) return result;
    // Counted before the selection, so a rejected row is read but not selected: of five rows with
    // two rejected, recordsRead ends at 5 and recordsSelected at 3. Formulas in sub-pass 0 still
    // see the count without this row.
    if (subPass == 0) ++state.recordsRead;
    if (stop && stop()) state.stopRequested = true;
    // The flag is tested apart from the callback's answer, so one set in the state during a
    // sub-pass stops the step too.
    if (state.stopRequested) return Status::Stopped;
    if (subPass == 0) {
      // Placed between the sub-passes on purpose: the record's own fields are ready, and a
      // rejected record has not yet reached the totals.
      if (SelectionRejects()) return Status::NotSelected;
      if (state.recordCallback) {
        const Status event = state.recordCallback(nullptr, RecordEvent::NewRecord);
        if (event != Status::Ok) return event;
      }
    } else if (subPass == 1 && state.passMode == PassMode::Output && state.recordCallback) {
      // Comes after the ordinary totals and before the page-level fields, so the listener can act
      // on the page before sub-pass 2 evaluates them.
      const Status event = state.recordCallback(nullptr, RecordEvent::PageChecks);
      if (event != Status::Ok) return event;
    }
  }
  ++state.recordsSelected;
  // May be EvaluationFailed although every sub-pass ran and the record was counted.
  return state.stepStatus;
}

// Used when a replay ends: no further step will come to save the last record, so its values are
// made the previous ones here, look-ahead totals included.
void RecordEngine::CopyAllToPrevious() { SaveAllPreviousValues(report, LookAheadTotals::Include); }

// groupCountdown holds how many numbers of the current group are still to be read. Without a level
// file the numbers are simply read from first to last.
Status RecordEngine::ReplayNext(const StopCallback& stop) {
  if (stop && stop()) return Status::Stopped;
  // Groups are replayed from the level file only when a pass before wrote one; a sort alone
  // leaves just the record numbers.
  if (IsLookAheadOutput() && levels && levels->HasLevelFile()) {
    // A loop and not a single test, because a group with a count of 0 must be passed over.
    while (state.groupCountdown == 0) {
      std::uint32_t first = 0;
      std::uint32_t count = 0;
      const Status group = levels->ReadNextLevelGroup(groupReader_.get(), first, count);
      if (group == Status::EndOfData) {
        if (state.lastResult != Status::NotSelected) CopyAllToPrevious();
        return Status::EndOfData;
      }
      if (group != Status::Ok) return group;
      // The first position counts records, not bytes: a group with first 10 and count 3 starts at
      // byte 40 and covers the next 12 bytes.
      if (count != 0) recordReader_->Seek(static_cast<std::int64_t>(first) * kRecordNumberSize);
      state.groupCountdown = count;
    }
    --state.groupCountdown;
  }
  const std::optional<std::string_view> bytes = recordReader_->Read(kRecordNumberSize);
  // No value at all is a failure, while fewer bytes than one number is the normal end of the file.
  if (!bytes) return Status::CannotSeekRecordFile;
  if (bytes->size() < kRecordNumberSize) {
    if (state.lastResult != Status::NotSelected) CopyAllToPrevious();
    return Status::EndOfData;
  }
  // No stop callback is passed on, since it was already asked at the top of this method.
  state.lastResult = StepRecordByNumber(ByteReader(*bytes).U32(), state.lastResult);
  return state.lastResult;
}

// The file is created with the first selected record, so a pass that selects nothing creates none.
Status RecordEngine::AppendRecordNumber() {
  if (!recordWriter_) {
    recordReader_.reset();  // the new file takes the place of any other
    workFiles.recordNumbers = os::File::CreateWorkFile(kRecordFilePrefix);
    if (!workFiles.recordNumbers) return Status::CannotCreateRecordFile;
    recordWriter_ = std::make_unique<os::BufferedWriter>(workFiles.recordNumbers);
  }
  if (!recordWriter_->Write(BytesOf(state.currentRecordNumber))) {
    return Status::CannotWriteRecordFile;
  }
  return Status::Ok;
}

// The flush result must be taken before the writer goes, as numbers still in its buffer could be
// lost unnoticed. On success the file stays in workFiles for a reader.
bool RecordEngine::CloseRecordNumberWriter() {
  if (!recordWriter_) return true;
  const bool flushed = recordWriter_->Flush();
  recordWriter_.reset();
  // A file that lacks some of its numbers is not replayed.
  if (!flushed) workFiles.recordNumbers = {};
  return flushed;
}

// An open reader means replay; otherwise rows come from the query. If rows 2 and 4 of five are
// rejected in a look-ahead pass, the file receives 1, 3 and 5, and a later replay fetches just
// those.
Status RecordEngine::NextRunRecord(const StopCallback& stop) {
  Status result = Status::NotSelected;
  while (result == Status::NotSelected) {
    if (recordReader_) {
      result = ReplayNext(stop);
      // This leads to the loop test, so any result but NotSelected leaves the loop.
      continue;
    }
    result = state.lastResult = StepNextRecord(stop, state.lastResult);
    if (state.passMode != PassMode::LookAhead) continue;
    if (result == Status::Ok) {
      const Status written = AppendRecordNumber();
      if (written != Status::Ok) {
        // The numbers are incomplete now, so the writer goes first and then the file it was
        // writing to.
        recordWriter_.reset();
        workFiles.recordNumbers = {};
        return written;
      }
    } else if (result != Status::NotSelected && recordWriter_) {
      // Only a pass that read to the end leaves a file to replay.
      if (!CloseRecordNumberWriter()) return Status::CannotWriteRecordFile;
      if (result != Status::EndOfData) workFiles.recordNumbers = {};
    }
  }
  return result;
}

// Call it before the first step of a pass. Resetting lastResult keeps a rejection at the end of
// the last pass from suppressing the first save, and a countdown of 0 makes a grouped replay read
// its first group.
Status RecordEngine::OpenRecordFiles() {
  state.lastResult = Status::Ok;
  state.groupCountdown = 0;
  // Must come before the reader is created, or the last numbers might still be in the writer's
  // buffer.
  if (!CloseRecordNumberWriter()) return Status::CannotWriteRecordFile;
  if (workFiles.recordNumbers) {
    if (!recordReader_)
      recordReader_ = std::make_unique<os::BufferedReader>(workFiles.recordNumbers);
    // A replay counts its records from zero, which also makes its first step the first of the
    // pass.
    ClearRecordCounters();
  }
  if (workFiles.groupOrder) {
    if (groupReader_) {
      groupReader_->Seek(0);
    } else {
      groupReader_ = std::make_unique<os::BufferedReader>(workFiles.groupOrder);
    }
  }
  return Status::Ok;
}

// The work files themselves stay in workFiles, so a later OpenRecordFiles can replay them again.
void RecordEngine::CloseRecordFiles(bool closeLevelFile) {
  recordReader_.reset();
  groupReader_.reset();
  // A failure leaves no file of record numbers, which the next pass notices.
  static_cast<void>(CloseRecordNumberWriter());
  if (closeLevelFile && levels) levels->CloseLevelFile();
}

// Clearing the counters makes the next step the first of a pass. rowsPending changes only when the
// statement runs again.
bool RecordEngine::RewindRecordSource(bool requery) {
  ClearRecordCounters();
  bool ok = true;
  if (requery && rows_ && report.HasMasterTable()) {
    ok = rows_->Reexecute();
    state.rowsPending = ok;
  }
  if (recordReader_) recordReader_->Seek(0);
  // Rewind stands before ok so that it runs even when the query has already failed.
  if (levels) ok = levels->Rewind() && ok;
  return ok;
}

// Readers and writer are closed before the files they use are dropped.
void RecordEngine::DeleteRunWorkFiles() {
  CloseRecordFiles(true);
  if (levels) levels->DeleteLevelFile();
  workFiles = {};
}

// Totals are skipped because their code is a condition, not a value to show.
void RecordEngine::EvaluateNeededCalcFields(const EvaluationLists::List& list) {
  for (FieldRecord* field : list) {
    if (field->IsNeeded() && field->IsCalculated() && !field->IsTotal() &&
        !field->optionWord.Has(OptionBit::NoLookAheadEvaluation)) {
      EvaluateCalcField(*field);
    }
  }
}

// Goes from the master table's fields to the record list, then the groups from the highest index
// down to 0, and the report list last. A field found in more than one of these is evaluated again,
// and the last result stands.
void RecordEngine::EvaluateAllNeededCalcFields() {
  if (report.Table(kMasterSlot)) {
    std::vector<FieldRecord*> masterFields;
    for (FieldRecord& field : report.fields) {
      if (field.tableSlot == kMasterSlot && field.IsCalculated()) masterFields.push_back(&field);
    }
    EvaluateNeededCalcFields(masterFields);
  }
  EvaluateNeededCalcFields(report.lists.record);
  for (int level = kMaxGroups - 1; level >= 0; --level) {
    EvaluateNeededCalcFields(report.lists.group[level]);
  }
  EvaluateNeededCalcFields(report.lists.report);
}

// Fields that do not look ahead keep the values they have.
void RecordEngine::EvaluateLookAheadCalcFields(const EvaluationLists::List& list) {
  for (FieldRecord* field : list) {
    if (field->IsLookAhead() && field->IsNeeded() && field->IsCalculated() &&
        !field->optionWord.Has(OptionBit::NoLookAheadEvaluation)) {
      EvaluateCalcField(*field);
    }
  }
}

// Gives each marked field a result for both the current and the previous record. With an amount of
// 30 now and 20 before, a formula that doubles it gets 60; after the swap it reads 20 and stores
// 40, and the swap back leaves 60 as current and 40 as previous.
bool RecordEngine::EvaluateOnPreviousValues() {
  constexpr TypeBit kOnPrevious = TypeBit::UsesPageNumber;  // the mark reused for this pass
  std::vector<FieldRecord*> marked;
  auto collect = [&](const EvaluationLists::List& list, bool calculatedOnly) {
    for (FieldRecord* field : list) {
      if (!field->typeWord.Has(kOnPrevious) || field->IsDerived() || !field->IsNeeded()) continue;
      if (calculatedOnly && !field->IsCalculated()) continue;
      if (field->hasCurrentValue) marked.push_back(field);
    }
  };
  collect(report.lists.passConstant, true);
  collect(report.lists.record, false);
  if (marked.empty()) return true;
  for (FieldRecord* field : marked) {
    SavePreviousValue(report, *field);
    EvaluateCalcField(*field);
  }
  auto swapAll = [&] {
    // Every field with a previous value is swapped, not just the marked ones, because the formulas
    // read the others too.
    for (FieldRecord& field : report.fields) {
      if (field.hasPreviousValue) std::swap(field.current, field.previous);
    }
  };
  swapAll();
  for (FieldRecord* field : marked) EvaluateCalcField(*field);
  // Without this second swap the fields would go on showing the record before as the current one.
  swapAll();
  return false;
}

// Evaluates on the current values first, then once more with the buffers swapped if some field of
// the list has a previous value.
void RecordEngine::EvaluatePageFields() {
  bool anyPrevious = false;
  for (FieldRecord* field : report.lists.page) {
    if (!field->IsNeeded() || !field->IsCalculated()) continue;
    EvaluateCalcField(*field);
    anyPrevious = anyPrevious || field->hasPreviousValue;
  }
  if (!anyPrevious) return;
  auto swapAll = [&] {
    for (FieldRecord& field : report.fields) {
      if (field.hasPreviousValue) std::swap(field.current, field.previous);
    }
  };
  swapAll();
  for (FieldRecord* field : report.lists.page) {
    // A field without a previous value was not swapped, so evaluating it here would overwrite its
    // current result with one based on the record before.
    if (field->IsNeeded() && field->IsCalculated() && field->hasPreviousValue)
      EvaluateCalcField(*field);
  }
  swapAll();
}

// Works by setting aside the Needed marks, letting the propagation mark the new field and its
// dependencies, and evaluating only what was not needed before. The old marks must be restored at
// the end, or the rest of the run would skip those fields.
void RecordEngine::ActivateFieldDuringRun(const FormulaScope& scope, FieldRecord& field) {
  for (FieldRecord& each : report.fields) {
    each.typeWord.Set(kWasNeeded, each.IsNeeded());
    each.typeWord.Clear(TypeBit::Needed);
  }
  field.typeWord.Set(TypeBit::Needed);
  // Saved and put back so that the propagation cannot change the report's buffering in the middle
  // of a run.
  const bool doubleBuffers = report.doubleBuffers;
  PropagateFieldNeeds(scope, true);
  report.doubleBuffers = doubleBuffers;
  // The fields that were needed before stay unmarked until the end, so that only the newcomers
  // are evaluated: the others already hold this record's values.
  for (FieldRecord& each : report.fields) {
    const bool wasNeeded = each.typeWord.Has(kWasNeeded);
    if (wasNeeded) each.typeWord.Clear(TypeBit::Needed);
    // A newcomer needs a buffer before the row is converted into it. Memos get none here, and
    // derived fields are linked to their base field instead.
    if (each.IsNeeded() && !each.IsMemo() && !each.IsDerived() && !each.hasCurrentValue) {
      each.current = ValueBuffer{};
      if (each.Type() == ValueType::Text) {
        each.current.value.text.reserve(FieldValueSize(report, each));
      }
      each.hasCurrentValue = true;
      ResetFieldValue(each);
    }
    if (each.IsNeeded() && each.IsDerived() && !each.base) each.base = report.fields.BaseOf(each);
  }
  // The new fields take their values from the row that is current.
  if (rows_ && report.HasMasterTable() && state.recordsRead > 0) rows_->ConvertFetchedRow();
  // Formulas that count the selected records see the count before this record.
  const std::uint32_t selected = state.recordsSelected;
  // The test keeps the unsigned count from wrapping below zero. With 7 records selected, the pass
  // constants see 6 and the record list sees 7 again.
  if (state.recordsSelected > 0) --state.recordsSelected;
  EvaluateNeededCalcFields(report.lists.passConstant);
  state.recordsSelected = selected;
  EvaluateNeededCalcFields(report.lists.record);
  for (FieldRecord& each : report.fields) {
    if (each.typeWord.Has(kWasNeeded)) each.typeWord.Set(TypeBit::Needed);
    each.typeWord.Clear(kWasNeeded);
  }
}

// Resetting the state also returns the pass mode to Straight and turns the criteria back on. The
// work files, the filler and the levels are left as they are.
void RecordEngine::ClearEngineState() {
  recordReader_.reset();
  recordWriter_.reset();
  groupReader_.reset();
  state = RecordEngineState{};
  criteria = nullptr;
}

// The loop starts after the master slot. Empty slots and indexes that match no field are passed
// over.
void MarkLinkFields(Report& report) {
  for (int slot = kMasterSlot + 1; slot < kMaxTables; ++slot) {
    const RelationSlot* table = report.Table(slot);
    if (!table) continue;
    for (const RelationLink& link : table->links) {
      for (const int index : {link.parentField, link.ownField}) {
        if (FieldRecord* linked = report.fields.FieldByIndex(index)) {
          linked->typeWord.Set(TypeBit::Needed);
        }
      }
    }
  }
}

namespace {

// The internal error codes of formulas that failed while the records were read.
constexpr int kTextCutError = 9;
constexpr int kFormulaError = 2;

// The table whose records were being read when the field failed: its own, or the master.
std::string FailingTableName(const RecordEngine& records) {
  const Report& report = records.report;
  const FieldRecord* field = records.state.failingField;
  const RelationSlot* table =
      field && IsTableSlot(field->tableSlot) ? report.Table(field->tableSlot) : nullptr;
  // Also reached when the field's own slot holds no table. Without a master table the name is
  // empty.
  if (!table) table = report.Table(kMasterSlot);
  return table ? table->alias : std::string();
}

}  // namespace

// The cases have no break, as they count on each of these calls not to return.
void FatalStatusMessage(const RecordEngine& records, Status status) {
  if (status != Status::EvaluationFailed) RaiseStatusCode(status);
  switch (records.state.firstEvaluationError) {
    case EvaluationResult::StackOverflow:
      FatalErrorWithValue(Message::FormulaTooComplex, FailingTableName(records));
    case EvaluationResult::TextCut:
      InternalError(kTextCutError);
    default:
      InternalError(kFormulaError);
  }
}

}  // namespace zdk
