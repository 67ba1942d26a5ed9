// The report's statement over a run: built from the report's tables, fields, selection and sort
// order (or the report's own statement), run on the current connection, and stepped by the record
// engine, which sees it only as a source of rows.

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/records/record_engine.h"
#include "data/records/row_source.h"
#include "data/records/run_setup.h"
#include "data/sql/select_text.h"
#include "data/sql/statement.h"
#include "expr/compile_readiness.h"

namespace zdk {

enum class QueryResult { Done = 0, Failed = 1 };

// How the sort order of a run is to be made.
struct SortCheck {
  SortPlan plan = SortPlan::ToDataSource;
  std::vector<SortKey> keys;  // for the statement's ORDER BY; none when the engine sorts
};

// The sort keys that the statement can take. A key the source cannot compute leaves the sorting
// to a look-ahead pass of the engine, which `state` is told of. A refused sort ends the run with
// its reason.
SortCheck CheckSortForQuery(const Report& report, RecordEngineState* state);

class ReportQuery final : public RowSource {
 public:
  ReportQuery(Report& report, Statement& statement);
  ReportQuery(const ReportQuery&) = delete;
  ~ReportQuery();

  // The run's marking of needed fields; without one only the marks already set count.
  NeededFieldMarking markNeeded;
  // The selection's WHERE part; none sends the whole selection to the engine.
  CriteriaSqlWriter* criteria = nullptr;
  // The engine that steps the rows: told whether it must sort or select itself.
  RecordEngine* engine = nullptr;
  // Every field is needed, whatever the layout uses: for runs that copy whole records.
  bool allFields = false;
  // The report's own statement from where its text to run begins; empty to generate one.
  std::string userStatement;

  // Builds the statement, gives the needed fields their buffers and runs it.
  QueryResult BuildAndRunQuery();
  // Closes the statement and frees what the fields held for it.
  void EndQuery();
  // Marks what the next statement or the next execution of this one needs.
  void ResetFieldFetchFlags();

  bool Active() const { return active_; }
  bool LookAhead() const { return lookAhead_; }
  // The statement last built, for the run's log and for tests.
  const SelectText& LastSelect() const { return select_; }
  const std::string& LastText() const { return text_; }

  bool Execute() override { return BuildAndRunQuery() == QueryResult::Done; }
  bool Reexecute() override;
  bool CanFetchByNumber() const override { return statement_.PositionedFetch(); }
  FetchResult FetchNext() override;
  FetchResult FetchAt(std::uint32_t recordNumber) override;
  void ConvertFetchedRow() override { statement_.ConvertFetchedRow(); }

 private:
  bool AnyNeededLookAheadField() const;
  void SetLookAheadCopyMarks();

  Report& report_;
  Statement& statement_;
  SelectText select_;
  std::string text_;
  bool active_ = false;
  bool lookAhead_ = false;
};

}  // namespace zdk
