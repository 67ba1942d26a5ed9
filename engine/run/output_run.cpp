#include "engine/run/output_run.h"

#include "base/messages.h"
#include "data/records/level_file.h"
#include "data/records/value_buffers.h"
#include "engine/bands/group_values.h"
#include "engine/format/value_buffers.h"

namespace zdk {
namespace {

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

TotalPass OutputRun::Pass() const {
  return records_.state.passMode == PassMode::Output && records_.levels ? TotalPass::AfterLookAhead
                                                                        : TotalPass::Straight;
}

void OutputRun::RunReportOutput() {
  records_.state.recordCallback = [this](FieldRecord* field, RecordEvent event) {
    return HandleRecordEvent(field, event);
  };
  // Every output pass hears of each record's page checks, whether or not a pass looked ahead.
  records_.state.passMode = PassMode::Output;
  bands_.BeginRun(*this);
  if (!bands_.PrepareBandOutput()) return;
  state.runStatus = RunStatusCode::Running;
  StartRunPages();
  do {
    RunReportLoop(state.runStatus == RunStatusCode::Restart);
  } while (state.runStatus == RunStatusCode::Restart);
  records_.CloseAllRecordFiles();
  bands_.FreeLabelRows();

  // Band printing reports its own failed driver calls through the run status.
  if (driverFailed_ || state.runStatus == RunStatusCode::DriverFailed) device_.Fail();
  if (state.IsRunning() && !state.somethingPrinted && state.outputMode == OutputMode::Normal &&
      state.pageCounter < state.firstPage && !options_.isExport && state.detailsPrinted > 0)
    FatalError(Message::NothingInPageRange);
}

void OutputRun::CancelRun() {
  state.runStatus = RunStatusCode::Cancelled;
  records_.DeleteRunWorkFiles();
  driver_.Reset(state.pageResult);
  zdk::CancelRun();
}

void OutputRun::StartRunPages() {
  state.outputMode = OutputMode::Normal;
  state.pageNumber = kNoPageNumber;
  state.pageFooterReserve = bands_.BandHeight(Band::PageFooter, BandMeasure::AllLines);
  state.copies = options_.copies < 1 ? 1 : options_.copies;
  state.firstPage = report_.firstPage;
  state.lastPage = report_.lastPage;
  breaks.CountLevels(report_);
}

void OutputRun::RunReportLoop(bool restart) {
  for (int copy = 0; copy < state.copies; ++copy) {
    if (!RunCopy(copy, restart)) return;
  }
}

void OutputRun::ResetGroupState() {
  breaks.CountLevels(report_);
  breaks.SetAll(false);
  ResetAllTotals(report_);
  state.detailsPrinted = 0;
}

Status OutputRun::NextRecord() {
  if (report_.HasMasterTable()) return records_.NextRunRecord(options_.stop);
  return Status::EndOfData;  // a report without a master table has its one record only
}

void OutputRun::ReportStatus(Status status) {
  state.runStatus = RunStatusCode::Stopped;
  RaiseStatusCode(status);
}

bool OutputRun::RunCopy(int copyIndex, bool restart) {
  state.copyNumber = copyIndex + 1;
  if (!state.IsRunning() && state.runStatus != RunStatusCode::Restart) return false;
  if (copyIndex > 0 && !state.somethingPrinted) return false;
  state.runStatus = RunStatusCode::Running;

  const Status opened = records_.OpenRecordFiles();
  if (opened != Status::Ok) ReportStatus(opened);
  if (copyIndex > 0 || restart) {
    ResetNeededValues(report_);
    if (!records_.RewindRecordSource(!records_.state.fetchByNumber))
      ReportStatus(Status::CannotReadWorkFile);
  }

  SetPageNumber(1);
  state.bandPrinting = Band::None;
  state.pageCounter = 1;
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
    if (PrintReportHeader()) return state.IsRunning() && state.AtLastPage();
    StartPage(false);
    if (!state.headerOnNewPage && PrintGroupHeaders(0)) return false;
    return PrintRecordLoop(Status::Ok);
  }
  if (options_.silentWithoutRecords) return PrintRecordLoop(first);

  if (first != Status::EndOfData && first != Status::NoRecords) ReportStatus(first);
  for (FieldRecord& field : report_.fields)
    if (IsTableSlot(field.tableSlot) && field.hasCurrentValue) ClearFieldValue(field.current.value);
  if (!PrintReportHeader()) {
    SaveAllPreviousValues(report_, LookAheadTotals::Include);
    if (!PrintReportFooter() && state.somethingPrinted) EndPage(true);
  }
  return false;
}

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

    state.printedHeight = 0;
    const bool mayEndPage = state.detailsPrinted > 0 || !report_.HasMasterTable();
    if (mayEndPage && (state.forcedPageBreak || (state.detailHeight > 0 && DetailDoesNotFit())) &&
        !PageEnd(false))
      return state.IsRunning() && state.AtLastPage();
    state.inPageEnd = false;
    if (report_.print.printDetails) {
      state.bandPrinting = Band::Detail;
      const bool stop = bands_.PrintBand(Band::Detail, state);
      state.bandPrinting = Band::None;
      if (stop) {
        if (!state.IsRunning() || !state.AtLastPage()) return false;
        ++state.detailsPrinted;
        return true;
      }
    }
    state.detailActive = true;
    EndDetailRow();
    ++state.detailsPrinted;
    state.detailActive = false;
    breaks.ClearBreaks();
    state.recordBreaks = false;
  }
  return PrintEndOfData();
}

bool OutputRun::PrintEndOfData() {
  if (!state.IsRunning() || state.detailsPrinted == 0) return false;
  state.headerOnNewPage = false;
  state.groupPage = false;
  state.footerReserve = 0;
  const Status updated = UpdateAllLevels();
  if (updated != Status::Ok) ReportStatus(updated);
  if (state.pageBreakDue) ResetPageTotals(report_);
  for (int level = 0; level < LevelCount(); ++level) {
    if (FlagsOf(level).Has(GroupFlag::FooterAtBottom))
      state.footerReserve += bands_.BandHeightToPageBreak(GroupFooter(level));
    if (FlagsOf(level).Has(GroupFlag::RestartPageNumber)) state.newPageAfterFooter = true;
  }
  state.recordBreaks = true;
  if (PrintGroupFooters() || PrintReportFooter()) return state.IsRunning() && state.AtLastPage();
  EndPage(true);
  return true;
}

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

bool OutputRun::PrintReportHeader() {
  if (report_.lines[0].bandCode != Band::ReportHeader ||
      !driver_.Offers(page_operation::PWTOPMARGIN))
    return false;
  if (!driver_.TopMargin(TopMargin(), Record())) {
    DriverFailed();
    return true;
  }
  const bool stop = bands_.PrintBand(Band::ReportHeader, state);
  if (state.newPageAfterFooter) SetPageNumber(1);
  return stop;
}

bool OutputRun::PrintReportFooter() {
  const int height = bands_.BandHeight(Band::ReportFooter, BandMeasure::PrintingLines);
  const bool ownPages = report_.print.summaryOwnPages;
  state.inPageEnd = true;
  if (height != 0) {
    if (height > 0 && BandsDoNotFit(height, ownPages ? 0 : state.pageFooterReserve) &&
        PrintReportFooterBreak(Band::ReportFooter, true))
      return true;
    if (bands_.PrintBand(Band::ReportFooter, state)) return true;
  }
  if (!(height != 0 && ownPages)) StartPage(true);
  return false;
}

bool OutputRun::PrintReportFooterBreak(Band band, bool withFooter) {
  const bool ownPages = report_.print.summaryOwnPages;
  if (band == Band::ReportFooter && (withFooter || !ownPages)) StartPage(true);
  if (EndPage(false)) return true;
  if (state.AtLastPage()) return true;
  NextPage(false);
  if (band == Band::ReportFooter && !ownPages) {
    StartPage(false);
  } else if (!driver_.TopMargin(TopMargin(), Record())) {
    DriverFailed();
  }
  return !state.IsRunning();
}

bool OutputRun::PrintGroupBreakBands() {
  if (!state.recordBreaks) return false;
  if (PrintGroupFooters()) return true;
  if (state.detailsPrinted > 0 && !state.groupPage && state.groupHeaderHeight > 0 &&
      BandsDoNotFit(state.groupHeaderHeight + state.detailHeight, state.pageFooterReserve) &&
      !PageEnd(false))
    return true;
  return !state.headerOnNewPage && PrintGroupHeaders(1);
}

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
      state.footerReserve = 0;
    }
    state.bandPrinting = footer;
    const bool stop = bands_.PrintBand(footer, state);
    state.bandPrinting = Band::None;
    if (stop) return true;
    ClearGroupValueMarks(report_, level);
  }
  return state.lastStepStatus == Status::Ok && state.groupPage &&
         !PageEnd(state.newPageAfterFooter);
}

bool OutputRun::GroupHeaderRepeats(int level) const {
  const Flags<GroupFlag> flags = FlagsOf(level);
  return flags.Has(GroupFlag::RepeatHeader) && !flags.Has(GroupFlag::HeaderOnNewPage) &&
         !breaks.repeating[level] &&
         (!GroupBroke(level) || state.inPageEnd || state.breakLineOnPage);
}

bool OutputRun::PrintGroupHeaders(int mode) {
  for (int level = 0; level < LevelCount(); ++level) {
    const bool passes = mode == 0   ? true
                        : mode == 1 ? GroupBroke(level)
                                    : GroupHeaderRepeats(level);
    if (!passes) continue;
    const Band header = GroupHeader(level);
    if (mode == 2) {
      breaks.repeating[level] = true;
      if (state.inPageEnd) state.repeatedHeader = header;
    } else {
      const int height = bands_.BandHeight(header, BandMeasure::PrintingLines);
      if ((level == 0 || state.detailsPrinted > 0) && height > 0 && !state.headerOnNewPage &&
          BandsDoNotFit(height, state.pageFooterReserve) && !PageEnd(false))
        return true;
    }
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
      ResetGroupTotals(report_, breaks, Pass());
      return levels ? levels->FinishLookAheadLevels() : Status::Ok;
    }
    case RecordEvent::PageChecks:
      return PageChecks();
  }
  return Status::Ok;
}

Status OutputRun::PageChecks() {
  state.detailHeight =
      report_.print.printDetails ? bands_.BandHeight(Band::Detail, BandMeasure::AllLines) : 0;
  const bool noRoom = CheckGroupBandRoom();
  const bool quiet = state.detailHeight >= 0 && !noRoom && !state.pageBreakDue &&
                     !state.groupPage && state.footerReserve == 0;
  if (!quiet) {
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
  state.pageBreakDue = false;
  return Status::Ok;
}

}  // namespace zdk
