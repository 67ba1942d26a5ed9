// Ending and starting pages, and measuring the room left on them.

#include <algorithm>

#include "engine/bands/group_values.h"
#include "engine/run/output_run.h"

namespace zdk {

void OutputRun::SetPageNumber(int number) {
  state.pageNumber = number;
  records_.EvaluateOnPreviousValues();
  records_.EvaluatePageFields();
}

// Closes the current column or page and opens the next one: footer, page end, step, header, then
// the group headers again. On a page where nothing has printed yet it ends nothing, so two
// requests in a row give no empty page.
bool OutputRun::PageEnd(bool groupHeaders) {
  if (state.detailsPrinted != state.pageEndRecord - 1) state.pageBreakDue = true;
  if (!state.topOfPage) {
    bands_.CutSpanningBoxes(state);
    StartPage(true);
    if (EndPage(false)) return false;
    if (state.AtLastPage() && state.AtLastColumn()) return false;
    if (state.IsRunning()) {
      // The flag also restarts the numbering: when a new page follows, true makes it page 1, but a
      // step to the next column leaves the number alone.
      NextPage(groupHeaders);
      StartPage(false);
      // Once reading has ended there is no record to repeat group headers for, so they are left
      // out, except within a page end already under way.
      const bool stepFailed = state.lastStepStatus != Status::Ok && !state.inPageEnd;
      if (!stepFailed && PrintGroupHeaders(2)) return false;
      bands_.ResumeSpanningBoxes(state);
    }
  }
  return state.IsRunning();
}

// With `afterFooter` it finishes the old page, moving down so that just the footer's reserve is
// left: room 5000 and reserve 700 give a move of 4300. Without it, it opens the next column or
// page.
void OutputRun::StartPage(bool afterFooter) {
  if (state.IsRunning() && (!afterFooter || !state.footerLinesPending)) {
    if (!afterFooter) {
      if (!driver_.TopMargin(TopMargin(), Record())) DriverFailed();
      // The page's own fields take their values before its header prints.
      records_.EvaluatePageFields();
    } else if (state.pageFooterReserve > 0 &&
               !driver_.Vertical(PageRoom(state.pageFooterReserve), Record())) {
      DriverFailed();
    }
    if (state.IsRunning()) {
      if (afterFooter) {
        // After the last record no further column fills, so the run jumps to the last one;
        // otherwise the page footer, printed there only, would be missed.
        if (state.snaking && state.lastStepStatus != Status::Ok) ToLastColumn();
        if (state.AtLastColumn()) bands_.PrintBand(Band::PageFooter, state);
      } else if (state.currentColumn > 1) {
        // The next column starts where the first did, under the page header.
        if (!driver_.Vertical(state.columnTop - driver_.VerticalLocation(), Record()))
          DriverFailed();
      } else {
        if (state.headerOnNewPage && !state.headerReprint && !state.inPageEnd &&
            !IsGroupHeader(state.bandPrinting)) {
          PrintGroupHeaders(1);
        } else {
          bands_.PrintBand(Band::PageHeader, state);
        }
        // Taken below the header, as later columns start here: a top of 1440 seen from location
        // 360 is a move of 1080.
        state.columnTop = driver_.VerticalLocation();
      }
    }
  }
  state.footerLinesPending = false;
}

bool OutputRun::EndPage(bool last) {
  if (!state.IsRunning()) return true;
  const bool stepFailed = state.lastStepStatus != Status::Ok;
  if (state.snaking && !(stepFailed && last) && !state.AtLastColumn()) {
    // More columns to fill: back up to the top of the page.
    if (!driver_.Vertical(-driver_.VerticalLocation(), Record())) DriverFailed();
    return !state.IsRunning();
  }
  ++pagesEnded_;
  // Pages before the range still pass through the device or driver, marked unwanted: with
  // `firstPage` 3, page 2 gives false.
  const bool wanted =
      state.outputMode != OutputMode::Normal || state.pageCounter >= state.firstPage;
  if (device_.IsPreview()) {
    // Leaving the preview is no failure: the run just ends.
    if (!device_.EndPage(wanted,
                         last || (state.outputMode == OutputMode::Normal && state.AtLastPage())))
      state.runStatus = RunStatusCode::Stopped;
  } else if (state.pageResult >= 0) {
    state.pageResult = driver_.FormFeed(wanted);
    if (state.pageResult < 0) {
      driverFailed_ = true;
      if (state.runStatus != RunStatusCode::Cancelled) state.runStatus = RunStatusCode::Stopped;
    }
  }
  observer_.OnPageEnd(state.detailsPrinted > 0);
  return !state.IsRunning();
}

void OutputRun::NextPage(bool restartNumbering) {
  if (state.snaking && state.currentColumn < state.columnCount) {
    ++state.currentColumn;
  } else {
    state.currentColumn = 1;
    SetPageNumber(restartNumbering ? 1 : state.pageNumber + 1);
    // The counter runs on where the number restarts, and the page range goes by the counter:
    // number 7 may become 1 while counter 12 becomes 13.
    ++state.pageCounter;
    device_.ShowPage(state.pageCounter);
  }
  state.topOfPage = true;
  if (state.lastStepStatus != Status::Ok) ResetPageTotals(report_);
  ClearGroupValueMarks(report_, kAllGroupLevels);
}

bool OutputRun::EndDetailRow() {
  const int fixed = report_.geometry.fixedDetailHeight;
  const int printed = state.printedHeight;
  if (fixed != 0 && printed != 0 && fixed != printed &&
      driver_.Offers(page_operation::PWVERTICAL)) {
    const int rest = printed > fixed ? fixed - printed % fixed : fixed - printed;
    // The padding stops at the page footer's reserve: a rest of 300 with room for 120 moves 120.
    if (!driver_.Vertical(std::min(rest, PageRoom(state.pageFooterReserve)), Record())) {
      DriverFailed();
      return false;
    }
  }
  state.printedHeight = 0;
  return true;
}

int OutputRun::PageRoom(int reserve) {
  return std::max(0, driver_.PageRoom(BottomMargin()) - reserve);
}

bool OutputRun::BandsDoNotFit(int height, int reserve) {
  // At the top of a page the answer is no even for a band taller than the page, since PageEnd
  // could give it no more room there.
  if (!driver_.Offers(page_operation::PWPAGEROOM) || state.topOfPage) return false;
  return driver_.PageRoom(BottomMargin()) < height + reserve;
}

bool OutputRun::DetailDoesNotFit() {
  // A row of labels is only full once its last label is placed.
  if (bands_.LabelsInUse()) return false;
  return BandsDoNotFit(state.detailHeight, state.pageFooterReserve);
}

}  // namespace zdk
