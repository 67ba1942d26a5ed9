// The record engine: turns the report's query into a stream of evaluated, selected records. One
// step fetches a row, converts its columns, evaluates the calculated fields in three ordered
// sub-passes, hands the totals to the run loop and applies the record selection. Above the step,
// NextRunRecord decides where the next record comes from: the query itself, or the work file of
// record numbers that an earlier pass wrote, in the order of the level file or of a sort.

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/status.h"
#include "data/records/field_evaluator.h"
#include "data/records/row_source.h"
#include "expr/formula_scope.h"
#include "platform/os/buffered_file.h"

namespace zdk {

class LookAheadLevels;

// What the run loop hears of a record.
enum class RecordEvent : std::uint16_t {
  TotalReady = 0,  // with a total: its value for this record may be accumulated
  NewRecord = 1,   // a record passed the selection; group breaks are found here
  PageChecks = 2,  // the record's fields are evaluated, but not the page-level ones
};

// A result other than Ok ends the step at once with that result.
using RecordCallback = std::function<Status(FieldRecord* field, RecordEvent event)>;

// True asks the step to stop.
using StopCallback = std::function<bool()>;

enum class PassMode : std::uint16_t {
  Straight = 0,   // no pre-pass: the records come from the query
  LookAhead = 1,  // the pre-pass that computes totals ahead
  Output = 2,     // a pass that follows a pre-pass or a sort
};

// The stored record selection, when the data source could not apply all of it.
class SelectionCriteria {
 public:
  // `lookAhead` is set in a pre-pass and where nobody listens to the records.
  virtual bool Accepts(bool lookAhead) = 0;

 protected:
  ~SelectionCriteria() = default;
};

// The layers above the engine that it asks for text windows. Without them memos are not refilled.
class TextWindowFiller {
 public:
  // Reads the field's window of text afresh. False when there is no memory.
  virtual bool RefillFieldText(FieldRecord& field) = 0;

 protected:
  ~TextWindowFiller() = default;
};

// The work files of a run. Each is nameless and private, and disappears when it is closed or the
// process ends. An empty file object means that the run has none of that kind.
struct RunWorkFiles {
  os::File recordNumbers;  // of the selected records, in the order in which to replay them
  os::File groupOrder;     // level-file offsets of the groups, in sorted order
};

struct RecordEngineState {
  RecordCallback recordCallback;
  bool criteriaEnabled = true;
  PassMode passMode = PassMode::Straight;
  bool lookAheadSort = false;
  bool lookAheadSelection = false;
  std::uint32_t recordsRead = 0;
  std::uint32_t recordsSelected = 0;
  std::uint32_t currentRecordNumber = 0;
  bool fetchByNumber = false;
  bool rowsPending = false;  // the query has rows left to fetch
  bool previousRejected = false;
  bool stopRequested = false;
  Status stepStatus = Status::Ok;
  EvaluationResult firstEvaluationError = EvaluationResult::Ok;
  const FieldRecord* failingField = nullptr;
  Status lastResult = Status::Ok;
  std::int64_t groupCountdown = 0;
};

class RecordEngine {
 public:
  // `rows` may be null for a report without a master table; `criteria`, `source` and `filler` may
  // be null where there are none.
  RecordEngine(Report& report, FieldEvaluator& evaluator, RowSource* rows,
               const SqlSource* source = nullptr);
  RecordEngine(const RecordEngine&) = delete;
  ~RecordEngine();

  Report& report;
  RecordEngineState state;
  RunWorkFiles workFiles;
  SelectionCriteria* criteria = nullptr;
  TextWindowFiller* filler = nullptr;

  // The look-ahead levels of the run, while it has them.
  LookAheadLevels* levels = nullptr;

  bool IsLookAheadOutput() const {
    return state.passMode == PassMode::Output && (state.lookAheadSort || state.lookAheadSelection);
  }

  // Runs the query for a new pass.
  bool StartQuery();

  Status RecordStep(const StopCallback& stop, Status previousResult, std::uint32_t recordNumber);
  Status StepNextRecord(const StopCallback& stop, Status previousResult) {
    return RecordStep(stop, previousResult, 0);
  }
  Status StepRecordByNumber(std::uint32_t recordNumber, Status previousResult) {
    return RecordStep({}, previousResult, recordNumber);
  }
  Status StepRecordWithCallback(const StopCallback& stop, std::uint32_t recordNumber,
                                Status previousResult) {
    return RecordStep(stop, previousResult, recordNumber);
  }
  std::uint32_t CurrentRecordNumber() const { return state.currentRecordNumber; }

  // The next selected record of the pass; rejected records are skipped.
  Status NextRunRecord(const StopCallback& stop);

  // Before a pass: replays the record numbers and the sorted groups that the run has. Ok, or
  // CannotWriteRecordFile when the numbers of the pass before did not all reach their file.
  Status OpenRecordFiles();
  // Ends the replay; with the flag the level file closes too.
  void CloseRecordFiles(bool closeLevelFile);
  void CloseAllRecordFiles() { CloseRecordFiles(true); }

  // Back to the first record. With `requery` the statement runs again. False when a work file
  // cannot be positioned.
  bool RewindRecordSource(bool requery);
  void ClearRecordCounters() {
    state.recordsRead = 0;
    state.recordsSelected = 0;
  }

  // Drops every work file of the run.
  void DeleteRunWorkFiles();

  void EvaluateCalcField(FieldRecord& field);
  // Most totals have no condition.
  bool TotalConditionHolds(FieldRecord& field) {
    return field.code.empty() || ConditionHolds(field);
  }
  void EvaluateNeededCalcFields(const EvaluationLists::List& list);
  void EvaluateAllNeededCalcFields();
  void EvaluateLookAheadCalcFields(const EvaluationLists::List& list);
  // True when no field is evaluated on previous values.
  bool EvaluateOnPreviousValues();
  // The calculated fields of the page list, such as those that show the page number, for the page
  // that starts: in their current values and, for the bands that print after the record before,
  // in their previous ones too.
  void EvaluatePageFields();

  // Brings a field, and what it depends on, into use in the middle of a run, with its values for
  // the current record.
  void ActivateFieldDuringRun(const FormulaScope& scope, FieldRecord& field);

  // Forgets the run: callbacks, counters, flags and the first evaluation error.
  void ClearEngineState();

 private:
  Status FetchRow(std::uint32_t recordNumber);
  // Sub-pass 0 evaluates the fields of the record; 1 takes the totals and what follows them; 2
  // those of the page level.
  Status EvaluateSubPass(int subPass);
  Status TakeFieldInSubPass(FieldRecord& field);
  bool ConditionHolds(FieldRecord& total);
  bool IsDeferred(const FieldRecord& field) const;
  bool IsPageLevel(const FieldRecord& field) const;
  bool SelectionRejects();
  Status ReplayNext(const StopCallback& stop);
  Status AppendRecordNumber();
  bool CloseRecordNumberWriter();
  void CopyAllToPrevious();
  void RecordEvaluationError(EvaluationResult result, const FieldRecord& field);

  FieldEvaluator& evaluator_;
  RowSource* rows_;
  const SqlSource* source_;
  std::unique_ptr<os::BufferedReader> recordReader_;
  std::unique_ptr<os::BufferedWriter> recordWriter_;
  std::unique_ptr<os::BufferedReader> groupReader_;

  struct DeferredField {
    FieldRecord* field;
    int subPass;
  };
  std::vector<DeferredField> deferred_;  // of the record being stepped
};

// Ends the run with the message for a status that a pass over the records gave. A formula that
// failed gives the message for its first failure: a value stack that overflowed names the table
// being read, and any other failure is an internal error.
[[noreturn]] void FatalStatusMessage(const RecordEngine& records, Status status);

// Marks as needed both fields of every link between the tables.
void MarkLinkFields(Report& report);

}  // namespace zdk
