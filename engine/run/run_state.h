// The state of one output run: how far it is, which page and copy it is on, and what the current
// record asks of the page. Made fresh for each run.

#pragma once

#include <cstdint>

#include "base/status.h"
#include "model/layout_tables.h"

namespace zdk {

enum class RunStatusCode : int {
  Running = 0,
  Stopped = -1,       // after a message, or a page the driver could not write
  DriverFailed = -2,  // a page-driver call failed
  Cancelled = -3,
  PreviewFailed = -6,
  Restart = 2,  // the records are read once more, after a pass that looked ahead
};

enum class OutputMode { Normal = 0, TestPage = 1, PreparedByExport = 2 };

// The page number before a copy starts, which no page shows.
constexpr int kNoPageNumber = 9999;

struct RunState {
  RunStatusCode runStatus = RunStatusCode::Running;
  OutputMode outputMode = OutputMode::Normal;
  int copies = 1;
  int copyNumber = 0;
  std::int32_t pageCounter = 1;  // pages started in this copy
  std::int32_t firstPage = 1;
  std::int32_t lastPage = INT32_MAX;
  int pageNumber = kNoPageNumber;
  std::int32_t detailsPrinted = 0;
  bool topOfPage = true;
  Status lastStepStatus = Status::Ok;
  int printedHeight = 0;
  bool inPageEnd = false;
  bool detailActive = false;
  int pageResult = 0;
  // Something reached a page of the range asked for in this run.
  bool somethingPrinted = false;
  int pageFooterReserve = 0;  // the height of the page footer, kept free on every page

  // Snaking columns: the detail runs down each column of the page in turn.
  bool snaking = false;
  int currentColumn = 1;  // from 1
  int columnCount = 1;
  int columnTop = 0;  // where the columns start, under the page header, as the driver counts
  // Sample rows the test page still prints in the current column.
  int testRowsLeft = 0;

  // What the current record decided; cleared at each new record.
  bool recordBreaks = false;
  bool pageBreakDue = false;
  std::int32_t pageEndRecord = 0;
  bool forcedPageBreak = false;
  int detailHeight = 0;
  int footerReserve = 0;
  int groupHeaderHeight = 0;
  bool groupPage = false;
  bool headerOnNewPage = false;
  bool headerReprint = false;
  bool newPageAfterFooter = false;
  bool footerLinesPending = false;
  bool breakLineOnPage = false;  // a page-break line of a group band decided the page
  Band bandPrinting = Band::None;
  Band repeatedHeader = Band::None;

  void ClearRecordFlags() {
    newPageAfterFooter = false;
    groupPage = false;
    footerLinesPending = false;
    headerReprint = false;
    headerOnNewPage = false;
    forcedPageBreak = false;
    groupHeaderHeight = 0;
    footerReserve = 0;
    pageEndRecord = 0;
  }
  bool IsRunning() const { return runStatus == RunStatusCode::Running; }
  // Every page-driver call records only on the pages of the range.
  bool Records() const { return pageCounter >= firstPage || outputMode == OutputMode::TestPage; }
  bool AtLastPage() const { return pageCounter >= lastPage; }
  bool AtLastColumn() const { return !snaking || currentColumn >= columnCount; }
};

}  // namespace zdk
