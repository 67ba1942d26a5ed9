/*
 * Drives the output of a report: fetches records, works out group breaks and page ends, and has
 * RunBands print the bands. The record engine reports to HandleRecordEvent, which settles the
 * flags, reserves and heights in `state` and `breaks` that the loops then read; they are cleared
 * once the record's details are done. Normal output goes through RunReportLoop, RunCopy and
 * PrintRecordLoop, an export through RunExportPass, and a test page reads no records. The methods
 * that print group bands return true to stop the copy, whereas PageEnd, FlushLabels and
 * PrintDetailRows return false for that.
 */
#include "engine/run/output_run.h"

#include <algorithm>

#include "base/messages.h"
#include "data/records/level_file.h"
#include "data/records/value_buffers.h"
#include "engine/bands/group_values.h"
#include "engine/format/value_buffers.h"

namespace zdk {
namespace {

// A group that breaks with one of these flags sets state.groupPage, which makes PrintGroupFooters
// end the page after the group's footers.
constexpr Flags<GroupFlag> kEndsPage{GroupFlag::RestartPageNumber, GroupFlag::FooterAtBottom,
                                     GroupFlag::HeaderOnNewPage};

}  // namespace

OutputRun::OutputRun(Report& report, RecordEngine& records, PageDriver& driver, RunBands& bands,
                     PageDevice& device, PageObserver& observer, const OutputOptions& options)
    : report_(report),
      records_(records),
      driver_(driver),
      bands_(bands),
      device_(device),
      observer_(observer),
      options_(options) {}

// The callback and pass mode are set before the first record is fetched, since breaks and page
// checks reach this class only through the callback.
void OutputRun::RunReportOutput() {
  records_.state.recordCallback = [this](FieldRecord* field, RecordEvent event) {
    return HandleRecordEvent(field, event);
  };
  // Every output pass hears of each record's page checks, whether or not a pass looked ahead.
  records_.state.passMode = PassMode::Output;
  bands_.BeginRun(*this);
  if (!bands_.PrepareBandOutput()) return;
  state.runStatus = RunStatusCode::Running;
  StartRunPages(OutputMode::Normal);
  do {
    // The argument is true from the second round on. It makes RunCopy rewind the source and reset
    // values that the abandoned round left behind.
    RunReportLoop(state.runStatus == RunStatusCode::Restart);
  } while (state.runStatus == RunStatusCode::Restart);
  records_.CloseAllRecordFiles();
  bands_.FreeLabelRows();
  FinishRun();
  // Records were there, but the page range began after the last page: with firstPage 5 and a
  // report that ends at pageCounter 3, nothing was printed. A report without details does not
  // count as such a case.
  if (state.IsRunning() && !state.somethingPrinted && state.outputMode == OutputMode::Normal &&
      state.pageCounter < state.firstPage && !options_.isExport && state.detailsPrinted > 0)
    FatalError(Message::NothingInPageRange);
}

void OutputRun::RunExportOutput(Band exported) {
  records_.state.recordCallback = [this](FieldRecord* field, RecordEvent event) {
    return HandleRecordEvent(field, event);
  };
  records_.state.passMode = PassMode::Output;
  bands_.BeginRun(*this);
  state.runStatus = RunStatusCode::Running;
  StartRunPages(OutputMode::Normal);
  // Must follow StartRunPages, which sets the copies from the options.
  state.copies = 1;
  do {
    RunExportPass(exported);
  } while (state.runStatus == RunStatusCode::Restart);
  records_.CloseAllRecordFiles();
  if (driverFailed_ || state.runStatus == RunStatusCode::DriverFailed) device_.Fail();
}

// Goes through the data once and hands only the bands of kind `exported` to PrintBand. There are
// no page ends here; a true from PrintBand ends the pass at once.
void OutputRun::RunExportPass(Band exported) {
  const bool restart = state.runStatus == RunStatusCode::Restart;
  state.runStatus = RunStatusCode::Running;
  state.copyNumber = 1;
  state.pageCounter = 1;
  state.ClearRecordFlags();
  state.pageBreakDue = false;
  state.topOfPage = true;
  const Status opened = records_.OpenRecordFiles();
  if (opened != Status::Ok) ReportStatus(opened);
  if (restart) {
    ResetNeededValues(report_);
    if (!records_.RewindRecordSource(!records_.state.fetchByNumber))
      ReportStatus(Status::CannotReadWorkFile);
  }
  ResetGroupState();

  Status first = Status::Ok;
  if (report_.HasMasterTable()) {
    first = records_.NextRunRecord(options_.stop);
  } else {
    // Without a master table `first` stays Ok, so the loop below runs for one record, and
    // NextRecord then answers EndOfData.
    records_.StepNextRecord(options_.stop, Status::Ok);
  }
  state.lastStepStatus = first;
  if (first != Status::Ok) {
    if (first != Status::EndOfData && first != Status::NoRecords) ReportStatus(first);
    return;
  }
  SaveAllPreviousValues(report_, LookAheadTotals::Include);
  if (exported == Band::ReportHeader && report_.lines[0].bandCode == Band::ReportHeader &&
      bands_.PrintBand(Band::ReportHeader, state))
    return;
  for (int level = 0; level < LevelCount(); ++level) {
    if (GroupHeader(level) == exported && bands_.PrintBand(exported, state)) return;
  }

  // The first record was already fetched above, for the headers, so the loop fetches only from its
  // second round on.
  for (bool firstRecord = true;; firstRecord = false) {
    if (!firstRecord) {
      const Status step = NextRecord();
      state.lastStepStatus = step;
      if (step == Status::EndOfData) break;
      if (step != Status::Ok) ReportStatus(step);
    }
    if (!state.IsRunning()) return;
    // HandleRecordEvent sets recordBreaks only after a detail has been counted, so the first
    // record brings no footers here.
    if (state.recordBreaks && ExportBreakBands(exported, false)) return;
    state.printedHeight = 0;
    if (exported == Band::Detail && report_.print.printDetails &&
        bands_.PrintBand(Band::Detail, state))
      return;
    ++state.detailsPrinted;
    breaks.ClearBreaks();
    state.recordBreaks = false;
  }

  if (!state.IsRunning()) return;
  state.ClearRecordFlags();
  // Marks every level as broken, which makes ExportBreakBands below go through the footers of all
  // groups.
  const Status updated = UpdateAllLevels();
  if (updated != Status::Ok) ReportStatus(updated);
  if (ExportBreakBands(exported, true)) return;
  if (exported == Band::ReportFooter) bands_.PrintBand(Band::ReportFooter, state);
}

// The footers of the groups that ended, from the innermost out, then the headers of those that
// begin; at the end of the data only the footers. True stops the run.
bool OutputRun::ExportBreakBands(Band exported, bool atEnd) {
  for (int level = LevelCount() - 1; level >= 0; --level) {
    if (!GroupBroke(level) || GroupFooter(level) != exported) continue;
    state.bandPrinting = exported;
    const bool stop = bands_.PrintBand(exported, state);
    state.bandPrinting = Band::None;
    if (stop) return true;
  }
  if (atEnd) return false;
  for (int level = 0; level < LevelCount(); ++level) {
    if (!GroupBroke(level) || GroupHeader(level) != exported) continue;
    if (bands_.PrintBand(exported, state)) return true;
  }
  return false;
}

void OutputRun::CancelRun() {
  state.runStatus = RunStatusCode::Cancelled;
  records_.DeleteRunWorkFiles();
  driver_.Reset(state.pageResult);
  // The qualified name reaches the free function; a plain CancelRun() would call this member again
  // without end.
  zdk::CancelRun();
}

void OutputRun::FinishRun() {
  if (state.runStatus == RunStatusCode::Cancelled) CancelRun();
  // Band printing reports its own failed driver calls through the run status.
  if (driverFailed_ || state.runStatus == RunStatusCode::DriverFailed) device_.Fail();
}

void OutputRun::PrintTestPage() {
  bands_.BeginRun(*this);
  if (!bands_.PrepareBandOutput()) return;
  state.runStatus = RunStatusCode::Running;
  StartRunPages(OutputMode::TestPage);
  // One page, every one of whose calls records.
  state.firstPage = 1;
  state.lastPage = 1;
  do {
    PrintTestColumns();
  } while (state.runStatus == RunStatusCode::Restart);
  bands_.FreeLabelRows();
  FinishRun();
}

// Fills each column with sample rows until the next one does not fit, a band stops, or the row
// limit is reached. With three columns PageEnd is called after each of the three.
void OutputRun::PrintTestColumns() {
  // A sample row that takes no room could fill a column for ever.
  constexpr int kMostSampleRows = 500;
  state.runStatus = RunStatusCode::Running;
  state.copyNumber = 1;
  SetPageNumber(1);
  state.pageCounter = 1;
  state.currentColumn = 1;
  state.bandPrinting = Band::None;
  ResetGroupState();
  bands_.ClearLabelCells();
  state.ClearRecordFlags();
  state.pageBreakDue = false;
  state.topOfPage = true;
  state.printedHeight = 0;
  state.detailHeight = bands_.BandHeight(Band::Detail, BandMeasure::AllLines);
  // Compared again at the end: if no PageEnd ended a page in between, the page is still open and
  // is finished there.
  const int pagesBefore = pagesEnded_;
  StartPage(false);
  for (int column = 1; column <= state.columnCount && state.IsRunning(); ++column) {
    state.pageBreakDue = false;
    for (state.testRowsLeft = kMostSampleRows; state.IsRunning() && state.testRowsLeft > 0;
         --state.testRowsLeft) {
      state.bandPrinting = Band::Detail;
      const bool stop = bands_.PrintBand(Band::Detail, state);
      state.bandPrinting = Band::None;
      if (stop || !EndDetailRow()) break;
      ++state.detailsPrinted;
      if (state.pageBreakDue || state.detailHeight <= 0 || DetailDoesNotFit()) break;
    }
    if (!state.IsRunning() || !FlushLabels()) break;
    // The last page wanted is the first: the page end after the last column ejects it.
    if (!PageEnd(false)) break;
  }
  if (state.IsRunning() && pagesEnded_ == pagesBefore) {
    StartPage(true);
    EndPage(true);
  }
}

// Sets what holds for the whole run, before any copy starts. Callers that want another page range
// or number of copies change `state` afterwards.
void OutputRun::StartRunPages(OutputMode mode) {
  state.outputMode = mode;
  state.pageNumber = kNoPageNumber;
  state.pageFooterReserve = bands_.BandHeight(Band::PageFooter, BandMeasure::AllLines);
  state.copies = options_.copies < 1 ? 1 : options_.copies;
  state.firstPage = report_.firstPage;
  state.lastPage = report_.lastPage;
  // A text file cannot go back up the page, so an export runs its columns one under the other.
  state.snaking = report_.print.setting52 >= 2 && !options_.isExport &&
                  mode != OutputMode::PreparedByExport && report_.print.labelsAcross == 0;
  // One column when not snaking, whatever the setting says, so loops over the columns need no
  // special case.
  state.columnCount = state.snaking ? report_.print.setting52 : 1;
  state.currentColumn = 1;
  state.columnTop = 0;
  breaks.CountLevels(report_);
  // A box ends on the line that holds its bottom edge, a rule on its own line.
  for (LineBoxRecord& box : report_.boxes) {
    box.pendingTop = 0;
    const int bottomLine = LineAtPosition(report_.lines, box.extentPosition);
    box.lastLine = box.IsHorizontalLine() || bottomLine == kNoLine
                       ? box.line
                       : std::clamp(bottomLine, box.line, std::max(report_.lastLine, box.line));
  }
}

// Looks at the band codes alone, so a line counts even if it would print nothing for the current
// record.
bool OutputRun::BandHasLines(Band band) const {
  const int last = std::min(report_.lastLine, kMaxLines);
  for (int line = 0; line <= last; ++line)
    if (report_.lines[line].bandCode == band) return true;
  return false;
}

// Prints a row of labels that is still incomplete and ends it like a detail row. True means go on,
// which is also the answer when the report has no labels.
bool OutputRun::FlushLabels() {
  if (!bands_.LabelsInUse()) return true;
  if (!bands_.FlushLabelRow(state)) return false;
  return EndDetailRow();
}

// A false from RunCopy also drops the copies still to come.
void OutputRun::RunReportLoop(bool restart) {
  for (int copy = 0; copy < state.copies; ++copy) {
    if (!RunCopy(copy, restart)) return;
  }
}

void OutputRun::ResetGroupState() {
  breaks.CountLevels(report_);
  breaks.SetAll(false);
  ResetAllTotals(report_);
  // With the count at zero the next NewRecord event sees no record before it, so it does not ask
  // for footers of groups that never printed.
  state.detailsPrinted = 0;
}

Status OutputRun::NextRecord() {
  if (report_.HasMasterTable()) return records_.NextRunRecord(options_.stop);
  return Status::EndOfData;  // a report without a master table has its one record only
}

void OutputRun::ReportStatus(Status status) {
  // Set before the message, so that whatever reads the status from here on no longer finds
  // Running.
  state.runStatus = RunStatusCode::Stopped;
  FatalStatusMessage(records_, status);
}

// Prints one copy from the first record to the report footer. True lets the next copy start; false
// ends the run's copies, whether through a stop, a failure or a lack of records.
bool OutputRun::RunCopy(int copyIndex, bool restart) {
  state.copyNumber = copyIndex + 1;
  if (!state.IsRunning() && state.runStatus != RunStatusCode::Restart) return false;
  // A copy that printed nothing would print nothing the second time either.
  if (copyIndex > 0 && !state.somethingPrinted) return false;
  state.runStatus = RunStatusCode::Running;

  const Status opened = records_.OpenRecordFiles();
  if (opened != Status::Ok) ReportStatus(opened);
  // Records, totals and label cells are where the previous copy or the abandoned round left them;
  // the first copy of a fresh run has nothing to undo.
  if (copyIndex > 0 || restart) {
    ResetNeededValues(report_);
    bands_.ClearLabelCells();
    if (!records_.RewindRecordSource(!records_.state.fetchByNumber))
      ReportStatus(Status::CannotReadWorkFile);
  }

  SetPageNumber(1);
  state.bandPrinting = Band::None;
  state.pageCounter = 1;
  state.currentColumn = 1;
  ClearGroupValueMarks(report_, kAllGroupLevels);
  ResetGroupState();
  device_.ShowCopy(copyIndex);
  device_.ShowPage(0);
  state.ClearRecordFlags();
  state.pageBreakDue = false;
  state.topOfPage = true;
  state.printedHeight = 0;

  Status first = Status::Ok;
  if (report_.HasMasterTable()) {
    first = records_.NextRunRecord(options_.stop);
  } else {
    records_.StepNextRecord(options_.stop, Status::Ok);  // the one record always comes
  }
  state.lastStepStatus = first;

  if (first == Status::Ok) {
    SaveAllPreviousValues(report_, LookAheadTotals::Include);
    // A stop because the last page wanted is done is no failure: with lastPage 2 and two copies,
    // the first ends here or in the loop and the second still prints.
    if (PrintReportHeader()) return state.IsRunning() && state.AtLastPage();
    StartPage(false);
    // Mode 0 prints the headers of all levels, as every group starts with the first record. They
    // are not printed here when a group's header is to go on a new page.
    if (!state.headerOnNewPage && PrintGroupHeaders(0)) return false;
    return PrintRecordLoop(Status::Ok);
  }
  // PrintRecordLoop then returns without printing for EndOfData and reports any other status,
  // NoRecords included.
  if (options_.silentWithoutRecords) return PrintRecordLoop(first);

  if (first != Status::EndOfData && first != Status::NoRecords) ReportStatus(first);
  // Empties the table fields that still hold a value, so the report header and footer printed
  // below show no stale record data.
  for (FieldRecord& field : report_.fields)
    if (IsTableSlot(field.tableSlot) && field.hasCurrentValue) ClearFieldValue(field.current.value);
  if (!PrintReportHeader()) {
    SaveAllPreviousValues(report_, LookAheadTotals::Include);
    if (!PrintReportFooter() && state.somethingPrinted) EndPage(true);
  }
  return false;
}

// Takes each record in a fixed order: footers of the groups that ended, headers of those that
// begin, then the detail rows. The first record is already fetched, so `first` is its status.
bool OutputRun::PrintRecordLoop(Status first) {
  if (first == Status::EndOfData) return false;  // nothing at all for a copy without records
  if (first != Status::Ok) ReportStatus(first);
  for (bool firstRecord = true;; firstRecord = false) {
    if (!firstRecord) {
      const Status step = NextRecord();
      state.lastStepStatus = step;
      if (step == Status::EndOfData) break;
      if (step != Status::Ok) ReportStatus(step);
    }
    if (!state.IsRunning()) return false;
    if (PrintGroupBreakBands()) return state.IsRunning() && state.AtLastPage();

    if (!PrintDetailRows()) return state.IsRunning() && state.AtLastPage();
    ++state.detailsPrinted;
    state.detailActive = false;
    // Not before the rows are printed: a page end among them may repeat group headers, and
    // GroupHeaderRepeats still asks which groups broke at this record.
    breaks.ClearBreaks();
    state.recordBreaks = false;
  }
  return PrintEndOfData();
}

// The record's detail rows: one, or one label for each the record asks for. False ends the copy,
// the record counted when the last page wanted is done.
bool OutputRun::PrintDetailRows() {
  const std::int32_t rows = bands_.DetailRowCount();
  state.printedHeight = 0;
  for (std::int32_t row = 0; row < rows && state.IsRunning(); ++row) {
    // The first row of the first record stays on the page just started even if it does not fit;
    // ending the page there would leave it without details. Reports without a master table are
    // exempt from this.
    const bool mayEndPage = state.detailsPrinted > 0 || row > 0 || !report_.HasMasterTable();
    if (mayEndPage && (state.forcedPageBreak || (state.detailHeight > 0 && DetailDoesNotFit())) &&
        !PageEnd(false))
      return false;
    state.inPageEnd = false;
    if (report_.print.printDetails) {
      state.bandPrinting = Band::Detail;
      const bool stop = bands_.PrintBand(Band::Detail, state);
      state.bandPrinting = Band::None;
      if (stop) {
        if (state.IsRunning() && state.AtLastPage()) ++state.detailsPrinted;
        return false;
      }
    }
    state.detailActive = true;
    if (!EndDetailRow()) break;
  }
  return true;
}

// Finishes the last groups and the report. The page settings left by the last record are cleared
// first and worked out anew, because now every group ends.
bool OutputRun::PrintEndOfData() {
  if (!state.IsRunning() || state.detailsPrinted == 0) return false;
  if (!FlushLabels()) return false;
  state.headerOnNewPage = false;
  state.groupPage = false;
  state.footerReserve = 0;
  const Status updated = UpdateAllLevels();
  if (updated != Status::Ok) ReportStatus(updated);
  if (state.pageBreakDue) ResetPageTotals(report_);
  for (int level = 0; level < LevelCount(); ++level) {
    // The reserve adds up over the levels: footers of 300 and 200 that both go to the bottom give
    // 500.
    if (FlagsOf(level).Has(GroupFlag::FooterAtBottom))
      state.footerReserve += bands_.BandHeightToPageBreak(GroupFooter(level));
    if (FlagsOf(level).Has(GroupFlag::RestartPageNumber)) state.newPageAfterFooter = true;
  }
  state.recordBreaks = true;
  if (PrintGroupFooters() || PrintReportFooter()) return state.IsRunning() && state.AtLastPage();
  EndPage(true);
  return true;
}

// The levels are marked even when there is no look-ahead to update. The updates run from the
// innermost group outwards, then the page, then the report, and the first failure ends them.
Status OutputRun::UpdateAllLevels() {
  breaks.SetAll(true);
  LookAheadLevels* levels = records_.levels;
  if (!levels) return Status::Ok;
  levels->groupBroke = breaks.broke;
  for (int level = LevelCount() - 1; level >= 0; --level) {
    const Status status = levels->UpdateLevelFields(static_cast<Level>(level));
    if (status != Status::Ok) return status;
  }
  const Status page = levels->UpdateLevelFields(kPageLevel);
  if (page != Status::Ok) return page;
  return levels->UpdateLevelFields(kReportLevel);
}

// True only for a stop. False covers both a header that was printed and a report without one,
// which is recognized by its first line not belonging to the band.
bool OutputRun::PrintReportHeader() {
  if (report_.lines[0].bandCode != Band::ReportHeader ||
      !driver_.Offers(page_operation::PWTOPMARGIN))
    return false;
  if (!driver_.TopMargin(TopMargin(), Record())) {
    DriverFailed();
    return true;
  }
  const bool stop = bands_.PrintBand(Band::ReportHeader, state);
  // When the first record already asks for new page numbering, the header's pages are not counted
  // and the pages after it start from 1.
  if (state.newPageAfterFooter) SetPageNumber(1);
  return stop;
}

bool OutputRun::PrintReportFooter() {
  const int height = bands_.BandHeight(Band::ReportFooter, BandMeasure::PrintingLines);
  const bool ownPages = report_.print.summaryOwnPages;
  state.inPageEnd = true;
  if (height != 0) {
    // Only a positive height is tested for room; a negative one goes straight to PrintBand. A
    // summary on pages of its own may also use the room kept for the page footer.
    if (height > 0 && BandsDoNotFit(height, ownPages ? 0 : state.pageFooterReserve) &&
        PrintReportFooterBreak(Band::ReportFooter, true))
      return true;
    if (bands_.PrintBand(Band::ReportFooter, state)) return true;
  }
  // Skipped only when a summary was printed on its own pages. With height 0 it still runs, so the
  // last page is completed although there is no summary.
  if (!(height != 0 && ownPages)) StartPage(true);
  return false;
}

// Ends the page in front of a report footer that does not fit and opens the next one. True stops
// the caller: on a failure, or when the page just ended was the last one wanted.
bool OutputRun::PrintReportFooterBreak(Band band, bool withFooter) {
  const bool ownPages = report_.print.summaryOwnPages;
  if (state.snaking) ToLastColumn();
  if (band == Band::ReportFooter && (withFooter || !ownPages)) StartPage(true);
  if (EndPage(false)) return true;
  if (state.AtLastPage()) return true;
  NextPage(false);
  // A summary with its own pages gets just the top margin; otherwise the new page is started like
  // any other.
  if (band == Band::ReportFooter && !ownPages) {
    StartPage(false);
  } else if (!driver_.TopMargin(TopMargin(), Record())) {
    DriverFailed();
  }
  return !state.IsRunning();
}

bool OutputRun::PrintGroupBreakBands() {
  if (!state.recordBreaks) return false;
  if (bands_.LabelsInUse()) {
    // A group band between labels starts a row of its own.
    bool groupLines = false;
    for (int level = 0; level < LevelCount() && !groupLines; ++level) {
      groupLines = GroupBroke(level) &&
                   (BandHasLines(GroupFooter(level)) || BandHasLines(GroupHeader(level)));
    }
    if (groupLines && !FlushLabels()) return true;
  }
  if (PrintGroupFooters()) return true;
  // Keeps the new headers together with their first detail: 600 for the headers and 300 for the
  // detail need 900 above the page footer, so with 800 left the page ends first. If groupPage is
  // set, PrintGroupFooters has already ended the page.
  if (state.detailsPrinted > 0 && !state.groupPage && state.groupHeaderHeight > 0 &&
      BandsDoNotFit(state.groupHeaderHeight + state.detailHeight, state.pageFooterReserve) &&
      !PageEnd(false))
    return true;
  return !state.headerOnNewPage && PrintGroupHeaders(1);
}

// Prints from the innermost group out. Once a level wants its footer at the bottom,
// footerLinesPending stays set for the outer levels too, so their footers follow it there.
bool OutputRun::PrintGroupFooters() {
  for (int level = LevelCount() - 1; level >= 0; --level) {
    if (!GroupBroke(level)) continue;
    const Band footer = GroupFooter(level);
    const bool atBottom = FlagsOf(level).Has(GroupFlag::FooterAtBottom);
    if (atBottom) state.footerLinesPending = true;
    const int height = bands_.BandHeight(footer, BandMeasure::PrintingLines);
    if (height > 0 &&
        (state.footerLinesPending || bands_.BandHeight(footer, BandMeasure::AllLines) != 0) &&
        BandsDoNotFit(height, state.footerLinesPending ? 0 : state.pageFooterReserve)) {
      state.inPageEnd = true;
      // From the last column PageEnd ends the page itself instead of moving on to the next column.
      if (state.snaking && state.footerLinesPending) ToLastColumn();
      if (!PageEnd(false)) return true;
      state.inPageEnd = false;
      state.footerLinesPending = atBottom;
    }
    if (state.footerLinesPending && state.footerReserve > 0) {
      // The footer goes to the bottom of the page, above the page footer.
      if (!driver_.Vertical(PageRoom(state.footerReserve + state.pageFooterReserve), Record())) {
        DriverFailed();
        return true;
      }
      // The move is made once. With a reserve of 500 for footers of 300 and 200, the first starts
      // 500 above the page footer and the second follows directly beneath it.
      state.footerReserve = 0;
    }
    // A footer kept at the bottom of the page spans the columns: it prints from the first.
    const int column = state.currentColumn;
    const bool acrossColumns = state.snaking && state.footerLinesPending;
    if (acrossColumns) state.currentColumn = 1;
    state.bandPrinting = footer;
    const bool stop = bands_.PrintBand(footer, state);
    state.bandPrinting = Band::None;
    // All columns are used up by now, so the next end must be that of the page. After a stop the
    // old column is put back.
    if (acrossColumns) state.currentColumn = stop ? column : state.columnCount;
    if (stop) return true;
    ClearGroupValueMarks(report_, level);
  }
  if (state.lastStepStatus == Status::Ok && state.groupPage && state.snaking) ToLastColumn();
  // Ends the page only while records keep coming; after the last one PrintEndOfData does this
  // itself, once the report footer is printed.
  return state.lastStepStatus == Status::Ok && state.groupPage &&
         !PageEnd(state.newPageAfterFooter);
}

// A group that broke at this record gets its header from PrintGroupHeaders(1), so a repeat would
// print it twice. It still repeats when the break falls inside a page end or comes from a page
// break line.
bool OutputRun::GroupHeaderRepeats(int level) const {
  const Flags<GroupFlag> flags = FlagsOf(level);
  return flags.Has(GroupFlag::RepeatHeader) && !flags.Has(GroupFlag::HeaderOnNewPage) &&
         !breaks.repeating[level] &&
         (!GroupBroke(level) || state.inPageEnd || state.breakLineOnPage);
}

// Prints from the outermost level in: mode 0 takes all levels, mode 1 those that broke, mode 2
// those whose header repeats on a new page. Mode 2 makes no room test, since it must not end the
// page it is heading.
bool OutputRun::PrintGroupHeaders(int mode) {
  for (int level = 0; level < LevelCount(); ++level) {
    const bool passes = mode == 0   ? true
                        : mode == 1 ? GroupBroke(level)
                                    : GroupHeaderRepeats(level);
    if (!passes) continue;
    const Band header = GroupHeader(level);
    if (mode == 2) {
      // While this is set GroupHeaderRepeats refuses the level, so a header that itself runs over
      // a page does not start repeating within itself.
      breaks.repeating[level] = true;
      if (state.inPageEnd) state.repeatedHeader = header;
    } else {
      const int height = bands_.BandHeight(header, BandMeasure::PrintingLines);
      if ((level == 0 || state.detailsPrinted > 0) && height > 0 && !state.headerOnNewPage &&
          BandsDoNotFit(height, state.pageFooterReserve) && !PageEnd(false))
        return true;
    }
    // Headers can be repeated in the middle of another band, whose mark has to be back when that
    // band goes on.
    const Band before = state.bandPrinting;
    state.bandPrinting = header;
    const bool stop = bands_.PrintBand(header, state);
    state.bandPrinting = before;
    if (mode == 2) {
      state.repeatedHeader = Band::None;
      breaks.repeating[level] = false;
    } else {
      state.headerReprint = state.headerOnNewPage;
    }
    if (stop) return true;
  }
  return false;
}

// Tells whether the footers and headers due at this record, plus one detail, run past the page:
// 200, 300 and 150 need 650 above the page footer. Nothing is printed, but groupHeaderHeight is
// left for PrintGroupBreakBands. A page break line in one of the bands gives true at once.
bool OutputRun::CheckGroupBandRoom() {
  int footers = 0;
  state.groupHeaderHeight = 0;
  for (int level = 0; level < LevelCount(); ++level) {
    if (!GroupBroke(level)) continue;
    if (!FlagsOf(level).Has(GroupFlag::HeaderOnNewPage)) {
      if (bands_.BandHasPageBreakLine(GroupHeader(level))) {
        state.breakLineOnPage = true;
        return true;
      }
      state.groupHeaderHeight += bands_.BandHeight(GroupHeader(level), BandMeasure::HeaderAtBreak);
    }
    // Before the first detail there is no ended group, so no footer needs room.
    if (state.detailsPrinted > 0 && !state.footerLinesPending) {
      if (bands_.BandHasPageBreakLine(GroupFooter(level))) {
        state.breakLineOnPage = true;
        return true;
      }
      footers += bands_.BandHeight(GroupFooter(level), BandMeasure::PrintingLines);
    }
  }
  return BandsDoNotFit(footers + state.groupHeaderHeight + state.detailHeight,
                       state.pageFooterReserve);
}

Status OutputRun::HandleRecordEvent(FieldRecord* field, RecordEvent event) {
  switch (event) {
    case RecordEvent::TotalReady:
      if (field) AccumulateTotal(report_, *field, breaks, Pass());
      return Status::Ok;
    case RecordEvent::NewRecord: {
      state.ClearRecordFlags();
      state.breakLineOnPage = false;
      const bool broke = breaks.Detect(report_, nullptr);
      // The first record starts its groups but ends none. The page flags below are still set for
      // it, and RunCopy reads headerOnNewPage before it prints the first headers.
      state.recordBreaks = broke && state.detailsPrinted > 0;
      for (int level = 0; broke && level < LevelCount(); ++level) {
        const Flags<GroupFlag> flags = FlagsOf(level);
        if (!breaks.broke[level] || !flags.HasAny(kEndsPage)) continue;
        state.groupPage = true;
        if (flags.Has(GroupFlag::FooterAtBottom))
          state.footerReserve += bands_.BandHeightToPageBreak(GroupFooter(level));
        if (flags.Has(GroupFlag::HeaderOnNewPage)) state.headerOnNewPage = true;
        if (flags.Has(GroupFlag::RestartPageNumber)) state.newPageAfterFooter = true;
      }
      LookAheadLevels* levels = records_.levels;
      if (levels) {
        // The level file hears which groups this record starts.
        levels->groupBroke = breaks.broke;
        for (int level = LevelCount() - 1; state.recordBreaks && level >= 0; --level) {
          if (!breaks.broke[level]) continue;
          const Status status = levels->UpdateLevelFields(static_cast<Level>(level));
          if (status != Status::Ok) return status;
        }
      }
      // Comes after the level updates, which thus run while the totals of the ended groups are
      // still in place.
      ResetGroupTotals(report_, breaks, Pass());
      return levels ? levels->FinishLookAheadLevels() : Status::Ok;
    }
    case RecordEvent::PageChecks:
      return PageChecks();
  }
  return Status::Ok;
}

// Decides before a record is printed whether the page will end in front of it, so that the page's
// totals can be stored and restarted in time.
Status OutputRun::PageChecks() {
  state.detailHeight =
      report_.print.printDetails ? bands_.BandHeight(Band::Detail, BandMeasure::AllLines) : 0;
  const bool noRoom = CheckGroupBandRoom();
  // Nothing speaks for a page end: the detail has an ordinary height, everything fits, and neither
  // a break nor a group page is due.
  const bool quiet = state.detailHeight >= 0 && !noRoom && !state.pageBreakDue &&
                     !state.groupPage && state.footerReserve == 0;
  // In columns most ends are only a move to the next column: the page ends after the last one,
  // and a page end that came unprepared is met again at the first column of the next page.
  const bool pageEnds = !state.snaking || state.breakLineOnPage || state.groupPage ||
                        (state.pageBreakDue ? state.currentColumn == 1 : state.AtLastColumn());
  if (!quiet && pageEnds) {
    if (!state.pageBreakDue && (state.detailsPrinted > 0 || state.detailHeight < 0))
      state.pageEndRecord = state.detailsPrinted + 1;
    if (state.detailsPrinted > 0) {
      if (records_.levels) {
        const Status status = records_.levels->UpdateLevelFields(kPageLevel);
        if (status != Status::Ok) return status;
      }
      // The page's totals start again before this record is taken; the page footer shows the
      // value they had after the record before.
      ResetPageTotals(report_, PreviousValues::Keep);
    }
  }
  // The break has been dealt with by now; left set, it would count again at the next record.
  state.pageBreakDue = false;
  return Status::Ok;
}

}  // namespace zdk
