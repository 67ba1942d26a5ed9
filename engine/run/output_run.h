// One run of a report onto pages: every copy, record by record, deciding which group footers,
// group headers and details print and where pages end, and handing each finished page to the page
// driver. Band printing does the printing itself, through RunBands.

#pragma once

#include <cstdint>

#include "data/records/record_engine.h"
#include "engine/page_driver.h"
#include "engine/run/run_bands.h"
#include "engine/run/run_state.h"
#include "engine/session.h"
#include "engine/totals/totals.h"

namespace zdk {

// Where the pages go besides the driver: the preview waits at each page end.
class PageDevice {
 public:
  // The page is complete. `last` says that no page follows. False stops the run, which is no
  // failure.
  virtual bool EndPage(bool wanted, bool last) = 0;

  // A driver operation failed or a page could not be written: ends the run with the message
  // that fits the device.
  [[noreturn]] virtual void Fail() = 0;

  // Whether the pages are shown instead of ejected through the driver.
  virtual bool IsPreview() const { return false; }

  virtual void ShowCopy(int /*number*/) {}
  virtual void ShowPage(std::int32_t /*count*/) {}

 protected:
  ~PageDevice() = default;
};

struct OutputOptions {
  int copies = 1;
  bool isExport = false;              // a text export: no message when the page range is empty
  bool silentWithoutRecords = false;  // a copy without records prints nothing at all
  StopCallback stop;                  // asked at each record: whether the user cancelled
};

class OutputRun {
 public:
  OutputRun(Report& report, RecordEngine& records, PageDriver& driver, RunBands& bands,
            PageDevice& device, PageObserver& observer, const OutputOptions& options);
  OutputRun(const OutputRun&) = delete;

  RunState state;
  GroupBreaks breaks;

  // Every copy, with the records as the record engine delivers them; its query must be running.
  // Every failure is fatal.
  void RunReportOutput();

  // The test page: the detail band over and over without reading a record, its fields shown as
  // letters of their column, filling each column of one page. Every failure is fatal.
  void PrintTestPage();

  // The record-by-record run of an export: the bands print nothing but the exported band, which
  // RunBands hands to the export driver, for every record and group as the run would print it.
  // No page ends. Every failure is fatal.
  void RunExportOutput(Band exported);

  // The user stopped the run: its work files go, the driver lets go of its device, and the job
  // ends as cancelled.
  [[noreturn]] void CancelRun();

  // The record engine's callback for this run.
  Status HandleRecordEvent(FieldRecord* field, RecordEvent event);

  // Page control, also for band printing.
  void SetPageNumber(int number);
  bool PageEnd(bool groupHeaders);  // true while the run goes on
  bool EndPage(bool last);          // true when the run must stop
  void NextPage(bool restartNumbering);
  void StartPage(bool afterFooter);
  bool EndDetailRow();
  int PageRoom(int reserve);
  bool BandsDoNotFit(int height, int reserve);
  bool DetailDoesNotFit();
  // The report header or footer goes on on a new page. True asks the band to stop.
  bool ReportFooterBreak(Band band, bool withFooter) {
    return PrintReportFooterBreak(band, withFooter);
  }
  bool GroupBroke(int level) const { return level < breaks.levelCount && breaks.broke[level]; }

 private:
  void StartRunPages(OutputMode mode);
  void PrintTestColumns();
  // Every failure or cancel of the run ends the job now, so that it is never taken as done.
  void FinishRun();
  bool PrintDetailRows();
  bool FlushLabels();
  bool BandHasLines(Band band) const;
  void ToLastColumn() { state.currentColumn = state.columnCount; }
  void RunReportLoop(bool restart);
  // One copy; false when no further copy is to run.
  bool RunCopy(int copyIndex, bool restart);
  bool PrintRecordLoop(Status first);
  void RunExportPass(Band exported);
  bool ExportBreakBands(Band exported, bool atEnd);
  bool PrintEndOfData();
  Status PageChecks();
  bool PrintReportHeader();
  bool PrintReportFooter();
  bool PrintReportFooterBreak(Band band, bool withFooter);
  bool PrintGroupFooters();
  bool PrintGroupHeaders(int mode);
  bool PrintGroupBreakBands();
  bool GroupHeaderRepeats(int level) const;
  bool CheckGroupBandRoom();
  Status UpdateAllLevels();
  void ResetGroupState();
  Status NextRecord();
  void ReportStatus(Status status);
  void DriverFailed() { state.runStatus = RunStatusCode::DriverFailed; }
  bool Record() const { return state.Records(); }
  // Asked for every total of every record.
  TotalPass Pass() const {
    return records_.state.passMode == PassMode::Output && records_.levels
               ? TotalPass::AfterLookAhead
               : TotalPass::Straight;
  }
  int BottomMargin() const { return report_.geometry.bottomMargin; }
  int TopMargin() const { return report_.geometry.topMargin; }
  Flags<GroupFlag> FlagsOf(int level) const { return report_.groups[level].flags; }
  int LevelCount() const { return breaks.levelCount; }

  Report& report_;
  RecordEngine& records_;
  PageDriver& driver_;
  RunBands& bands_;
  PageDevice& device_;
  PageObserver& observer_;
  OutputOptions options_;
  bool driverFailed_ = false;
  int pagesEnded_ = 0;  // pages handed to the device or ejected by the driver
};

}  // namespace zdk
