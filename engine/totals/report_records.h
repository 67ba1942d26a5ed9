// The records of one output run, in their final order, with every field evaluated, the totals
// accumulated and the group breaks found. Every failure is fatal.

#pragma once

#include <cstdint>

#include "engine/session.h"
#include "expr/run_context.h"

namespace zdk {

// Pagination has to follow a record while it is evaluated, because page totals and PAGENO depend on
// whether the record will start a new page.
class RecordListener {
 public:
  // A record passed the selection and the group breaks are known; its totals have not been taken.
  virtual void OnNewRecord() = 0;

  // All but the page-level fields are evaluated. True when the page will end before this record,
  // after which the page's own values are completed and its totals start again.
  virtual bool EndsPageBeforeRecord() = 0;

 protected:
  ~RecordListener() = default;
};

class ReportRecords {
 public:
  // Marks the needed fields, runs the query, and sorts and looks ahead as far as the report asks.
  // `copies` is how many times the records will be read.
  ReportRecords(ReportSession& session, int copies);

  // Goes before the first record, with every value empty and every total reset.
  void StartCopy(int copyNumber, RecordListener* listener);

  // False at the end. The record before becomes the previous one and the old breaks are forgotten.
  // A report without a master table has one record.
  bool NextRunRecord();

  // For a copy without records: empties every column.
  void ResetToNoRecord();

  // At the end of the records: breaks every group and completes the values of every level.
  void UpdateAllLevels();

  void SaveAllPreviousValues();
  void ResetPageTotals();

  // Evaluates again what depends on it.
  void SetPageNumber(int number);

  // Whether the current record starts a group of that level. The first record starts them all.
  bool GroupBroke(int level) const;
  void ClearGroupBreaks();

  RunContext& Context();
};

}  // namespace zdk
