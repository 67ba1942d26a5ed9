/*
 * Shows the pages of a running report and holds the run at page ends until the user decides. The
 * run calls EndPage, which processes window events in a loop; the handlers called from that loop
 * steer it through the print layout shared with the driver, chiefly pageWait, skipOutput and
 * curPage. Clearing pageWait lets the run make another page, while Stop also makes EndPage return
 * false. Start must come before the first page, since it sets these flags and sizes the three
 * views. Button states matter beyond their looks: commands and mouse clicks are ignored while the
 * matching buttons are disabled.
 */
#include "engine/preview/preview_window.h"

#include <algorithm>

#include "base/messages.h"
#include "platform/gui/cursor.h"
#include "platform/os/module.h"
#include "platform/os/process.h"
#include "zdk/resource_library.h"

namespace zdk {
namespace {

// Upper limit for the scroll positions worked out from a mouse click.
constexpr int kMaxScroll = 32767;
constexpr int kBorderDivisor = 6;  // the grey border around a zoomed page: a sixth of an inch

struct ButtonDefinition {
  int command;
  const char* normal;
  const char* pressed;
  const char* disabled;  // null: the normal picture, greyed
  int extraX;
};

// The order must match PreviewButton: the index here is also the button's number in the window,
// and ButtonOfCommand returns it for Enabled and SetButton.
constexpr std::array<ButtonDefinition, kPreviewButtons> kButtons{{
    {kPreviewPrintReport, "pvprint", "pvprintd", nullptr, 0},
    {kPreviewPrintPage, "pvppage", "pvppaged", "pvppagex", 0},
    {kPreviewZoomIn, "pvzoomi", "pvzoomid", "pvzoomix", 0},
    {kPreviewZoomOut, "pvzoomo", "pvzoomod", "pvzoomox", 0},
    {kPreviewFirstPage, "pvfirst", "pvfirstd", "pvfirstx", 4},
    {kPreviewPreviousPage, "pvback", "pvbackd", "pvbackx", 4},
    {kPreviewNextPage, "pvforw", "pvforwd", "pvforwx", 4},
    {kPreviewLastPage, "pvlast", "pvlastd", "pvlastx", 4},
    {kPreviewPause, "pvpause", "pvpaused", "pvpausex", 8},
    {kPreviewStop, "pvstop", "pvstopd", nullptr, 8},
}};

// Gives an empty span when there is no name, no current message channel, no lookup function or no
// such icon. The span points at the resource's own bytes and copies nothing.
std::span<const unsigned char> Icon(const char* name) {
  if (name == nullptr || !MessageChannel::HasCurrent()) return {};
  const auto find = MessageChannel::Current().resources.Find(kFindIcon);
  const IconResource* icon = find ? find(name) : nullptr;
  if (icon == nullptr) return {};
  return {icon->png, icon->size};
}

// Gives -1 for a command without a button; OnCommand then skips the enabled test.
int ButtonOfCommand(int command) {
  for (int i = 0; i < kPreviewButtons; ++i)
    if (kButtons[i].command == command) return i;
  return -1;
}

// Right and bottom edges lie outside: a rectangle from 0 to 10 holds 0 and 9 but not 10.
bool Inside(const PageRect& rect, gui::Point point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

}  // namespace

// The driver's context must already hold a print layout, because SetZoom writes to it. The handler
// is set last, so that no event reaches the object before its toolbar and zoom are in place.
PreviewWindow::PreviewWindow(PageDriver& driver, gui::Window& window, PreviewOptions options)
    : driver_(driver), window_(window), options_(std::move(options)) {
  std::array<gui::ToolButton, kPreviewButtons> buttons;
  for (int i = 0; i < kPreviewButtons; ++i) {
    const ButtonDefinition& definition = kButtons[i];
    buttons[i] = {.command = definition.command,
                  .extraX = definition.extraX,
                  .normal = Icon(definition.normal),
                  .pressed = Icon(definition.pressed),
                  .disabled = Icon(definition.disabled)};
  }
  window_.SetToolbar(buttons);
  SetZoom(kPageWidth);
  window_.SetHandler(this);
}

// The window is only referenced and may live on, so it must not keep a handler that is gone.
PreviewWindow::~PreviewWindow() { window_.SetHandler(nullptr); }

void PreviewWindow::Start() {
  PrintLayout& context = Context();
  context.pageWait = true;
  context.skipOutput = false;
  context.previewPaintOff = false;
  SetZoom(kPageWidth);
  DisableToolbar();
  SetButton(kButtonPrintPage, !options_.toFile);
  SetButton(kButtonStop, true);
  // While this is set, OnPaint leaves the buttons alone, so a repaint cannot enable zooming while
  // a page is being made.
  running_ = true;
  SizeViews();
  window_.Update();
}

bool PreviewWindow::Enabled(int button) const {
  return window_.GetButtonState(button) != gui::ButtonState::Disabled;
}

void PreviewWindow::SetButton(int button, bool enabled) {
  window_.SetButtonState(button, enabled ? gui::ButtonState::Enabled : gui::ButtonState::Disabled);
}

// Pause and Stop are left out on purpose of this list; callers set those two themselves where they
// need to.
void PreviewWindow::DisableToolbar() {
  for (int button : {kButtonFirst, kButtonPrevious, kButtonNext, kButtonLast, kButtonZoomIn,
                     kButtonZoomOut, kButtonPrintPage, kButtonPrint})
    SetButton(button, false);
}

// False until SetRunState has supplied a state, and false outside normal mode; then only the
// report's real last page ends the paging.
bool PreviewWindow::AtRangeEnd() const {
  return options_.normalMode && state_ != nullptr && state_->pageCounter >= options_.lastPage;
}

void PreviewWindow::UpdatePagingButtons() {
  const PrintLayout& context = Context();
  const bool notFirst = context.curPage != 0;
  SetButton(kButtonFirst, notFirst);
  SetButton(kButtonPrevious, notFirst);
  // With 3 pages held, curPage 2 is the last one (2 + 1 >= 3). Next and Last still stay enabled
  // there unless the report or the range has ended, because they can make the run produce more
  // pages.
  const bool onLastHeld = context.curPage + 1 >= context.pageCount;
  const bool noMore = onLastHeld && (lastPage_ || AtRangeEnd());
  SetButton(kButtonNext, !noMore);
  SetButton(kButtonLast, !noMore);
}

void PreviewWindow::UpdateZoomButtons() {
  // While the run skips ahead to the end, no zooming is offered.
  const bool runningOn = Context().skipOutput;
  SetButton(kButtonZoomIn, zoom_ != kDoubleWidth && !runningOn);
  SetButton(kButtonZoomOut, zoom_ != kWholePage && !runningOn);
}

// Returns false once the user has stopped, which tells the run to make no more pages. Otherwise it
// returns true, either at once for a page that is passed over or after the wait for a page that is
// shown.
bool PreviewWindow::EndPage(bool wanted, bool last) {
  PrintLayout& context = Context();
  // Pages before the range, and those passed while running on to the end, are not shown.
  if (!last && context.skipOutput) {
    // Events are handled without blocking here, so that Pause and Stop work while pages rush by.
    if (!driver_.NextPreviewPage(&window_, 0)) Fail();
    gui::ProcessEvents(false);
    return !stopped_;
  }
  if (!wanted) {
    driver_.ResetForPage();
    return !stopped_;
  }
  running_ = false;
  gui::SetBusyCursor(false);
  lastPage_ = last;
  if (last) {
    // Remembered so that a later Last command can jump straight to this page.
    savedLastPage_ = context.curPage;
    // The Last command cleared pageWait to run through. It has to be set again here, or the loop
    // below would end at once and the last page would not stay on view.
    if (context.skipOutput) {
      context.skipOutput = false;
      context.pageWait = true;
    }
  }
  driver_.ResetForPage();
  UpdatePagingButtons();
  UpdateZoomButtons();
  SetButton(kButtonPause, false);
  SetButton(kButtonPrint, true);
  SetButton(kButtonPrintPage, !options_.toFile);
  SetButton(kButtonStop, true);
  ShowCurrentPage();
  window_.Update();

  // The handlers run inside this call, so curPage, the zoom and the flags can change on each turn.
  // The loop ends when one of them clears pageWait or sets stopped_.
  while (Waiting()) {
    gui::ProcessEvents(true);
    // A signal cancels the job as the Cancel of a dialog would.
    if (os::CancelRequested()) {
      // Stopping first clears the wait, so the loop would end even if the next call came back.
      Stop();
      CancelRun();
    }
  }
  // Tested before the driver is asked for a new page, so that none is begun after a stop.
  if (stopped_) return false;
  running_ = true;
  if (!driver_.NextPreviewPage(&window_, 0)) Fail();
  // OnMouseDown looks at these two buttons, so disabling them also blocks zooming by click until
  // the next page is shown.
  SetButton(kButtonZoomIn, false);
  SetButton(kButtonZoomOut, false);
  return true;
}

// OnPaint records a failed paint in paintFailed_, which decides between the two messages. Does not
// return.
void PreviewWindow::Fail() {
  if (paintFailed_) FatalError(Message::NoMemoryForOutput);
  FatalError(Message::PreviewOutOfMemory);
}

void PreviewWindow::ShowCurrentPage() {
  PaintStatus();
  // Only marks the area as outdated; the drawing happens when OnPaint is called.
  window_.Invalidate(PageArea());
}

void PreviewWindow::PaintStatus() {
  const int first = options_.normalMode ? options_.firstPage : 1;
  // curPage counts from 0, so with a range starting at page 5 the third page held shows as 2 + 5 =
  // 7.
  const int page = Context().curPage + first;
  window_.SetStatusText(FormatText("%s  %d", {LoadMessageText(Message::Page), page}));
}

gui::Rect PreviewWindow::PageArea() const {
  gui::Rect area = window_.ClientRect();
  // The toolbar strip lies above the page. The result stays in client coordinates, so its top is
  // not 0, which the click arithmetic has to allow for.
  area.top = gui::Window::kStripHeight + 1;
  return area;
}

void PreviewWindow::OnPaint(const gui::Rect& update) {
  PrintLayout& context = Context();
  if (context.previewPaintOff || stopped_ || update.IsEmpty()) return;
  if (!driver_.PaintPreview(&window_, &update)) {
    // The run is not ended from within a paint: the failure is noted and the stop makes EndPage
    // return false.
    paintFailed_ = true;
    Stop();
    return;
  }
  if (!running_) {
    UpdateZoomButtons();
    SetButton(kButtonPrintPage, !context.skipOutput && !options_.toFile);
  }
}

// Works out all three views at once, so that a change of zoom only has to pick another record.
// Needed again whenever the window's size changes.
void PreviewWindow::SizeViews() {
  PrintLayout& context = Context();
  const gui::Rect area = PageArea();
  // Without a page size from the context, 850 by 1100 gives the proportions. A window area 850
  // wide and 550 high then yields 850 by 1100 for page width, 1700 by 2200 for double width and
  // 425 by 550 for the whole page.
  int pageWidth = context.physWidth > 0 ? context.physWidth : 850;
  const int pageHeight = context.physHeight > 0 ? context.physHeight : 1100;
  // Brings the width to the vertical resolution when the two differ: 5100 dots at 600 by 300 per
  // inch become 2550, so that the page keeps its true shape.
  if (context.printerPpiX > 0 && context.printerPpiY > 0)
    pageWidth = MulDiv(pageWidth, context.printerPpiY, context.printerPpiX);
  const int width = std::max(1, area.Width());
  ZoomRecord& fit = context.zoomRecords[kPageWidth - 1];
  fit.pageWidth = width;
  fit.pageHeight = MulDiv(width, pageHeight, pageWidth);
  ZoomRecord& twice = context.zoomRecords[kDoubleWidth - 1];
  twice.pageWidth = 2 * fit.pageWidth;
  twice.pageHeight = 2 * fit.pageHeight;
  ZoomRecord& whole = context.zoomRecords[2];
  whole.pageHeight = std::max(1, area.Height());
  whole.pageWidth = MulDiv(whole.pageHeight, pageWidth, pageHeight);
  WidenForWholePage(whole.pageWidth);
  SetScrollBars();
  driver_.ClearFontCache();
}

// The whole page is shown at the window's height; a window too narrow for it grows to the page's
// width, moving left as far as it must but never off the screen.
void PreviewWindow::WidenForWholePage(int pageWidth) {
  // A maximized or hidden window keeps its size, and the other two views fit themselves to the
  // width or scroll.
  if (zoom_ != kWholePage || window_.IsMaximized() || !window_.IsVisible()) return;
  const int missing = pageWidth - PageArea().Width();
  if (missing <= 0) return;
  const gui::Rect screen = window_.AvailableScreen();
  const gui::Rect before = window_.Geometry();
  const int width = std::min(before.Width() + missing, screen.Width());
  gui::Rect frame = before;
  // The right edge is held on the screen first, then the left edge gives way. On a screen from 0
  // to 1100, a window at 300 that must be 920 wide gets right = 1100 and left = 180.
  frame.right = std::min(before.left + width, screen.right);
  frame.left = std::max(screen.left, frame.right - width);
  if (frame.Width() > before.Width()) window_.SetGeometry(frame);
}

void PreviewWindow::SetScrollBars() {
  const PrintLayout& context = Context();
  const gui::Rect area = PageArea();
  const int borderX = window_.DotsPerInchX() / kBorderDivisor;
  const int borderY = window_.DotsPerInchY() / kBorderDivisor;
  // Equal ends of the range leave nothing to scroll, as the whole page is in view.
  if (zoom_ == kWholePage || context.currentZoom == nullptr) {
    window_.SetScrollRange(false, -borderX, -borderX);
    window_.SetScrollRange(true, -borderY, -borderY);
  } else {
    const ZoomRecord& view = *context.currentZoom;
    // The border is added at both ends. At 96 dots per inch it is 16, so a page 1600 wide in an
    // area of 800 scrolls from -16 to 816.
    window_.SetScrollRange(false, -borderX, borderX + std::max(0, view.pageWidth - area.Width()));
    window_.SetScrollRange(true, -borderY, borderY + std::max(0, view.pageHeight - area.Height()));
    window_.SetScrollPosition(false, view.scrollX);
    window_.SetScrollPosition(true, view.scrollY);
  }
  window_.Invalidate(area);
}

// Clamping makes a step beyond either end harmless. This only selects the record; callers must
// refresh the scroll bars themselves.
void PreviewWindow::SetZoom(int zoom) {
  PrintLayout& context = Context();
  zoom_ = std::clamp(zoom, static_cast<int>(kWholePage), static_cast<int>(kDoubleWidth));
  context.zoom = zoom_;
  // Records are stored as page width, double width, whole page, so zoom 1 and 2 use index 0 and 1,
  // and zoom 0 uses index 2.
  context.currentZoom = &context.zoomRecords[zoom_ == kWholePage ? 2 : zoom_ - 1];
}

void PreviewWindow::OnResize() { SizeViews(); }

void PreviewWindow::OnScroll(bool vertical, gui::ScrollCode code, int thumb) {
  if (zoom_ == kWholePage) return;
  driver_.ScrollPreview(&window_, static_cast<int>(code), thumb, vertical);
}

void PreviewWindow::OnKey(gui::Key key) {
  using gui::Key;
  using gui::ScrollCode;
  struct Scroll {
    Key key;
    ScrollCode code;
    bool vertical;
  };
  static constexpr Scroll kScrolls[] = {
      {Key::Left, ScrollCode::LineUp, false},      {Key::Right, ScrollCode::LineDown, false},
      {Key::Up, ScrollCode::LineUp, true},         {Key::Down, ScrollCode::LineDown, true},
      {Key::PageDown, ScrollCode::PageDown, true}, {Key::PageUp, ScrollCode::PageUp, true},
      {Key::Home, ScrollCode::Top, true},          {Key::End, ScrollCode::Bottom, true},
  };
  if (key == Key::Escape) {
    Stop();
    return;
  }
  for (const Scroll& scroll : kScrolls) {
    if (scroll.key == key) OnScroll(scroll.vertical, scroll.code, 0);
  }
}

// A click on the page enlarges to double width from either smaller view, and from double width
// goes back to the whole page.
void PreviewWindow::OnMouseDown(gui::Point point) {
  PrintLayout& context = Context();
  const bool canZoom = Enabled(kButtonZoomIn) || Enabled(kButtonZoomOut);
  if (!canZoom || !Inside(context.previewPageRect, point)) return;
  SetButton(kButtonZoomIn, false);
  SetButton(kButtonZoomOut, false);
  if (zoom_ == kDoubleWidth) {
    SetZoom(kWholePage);
  } else {
    const ZoomRecord before = *context.currentZoom;
    const PageRect page = context.previewPageRect;
    const gui::Rect area = PageArea();
    SetZoom(kDoubleWidth);
    ZoomRecord& after = *context.currentZoom;
    // The point clicked stays where it is on the screen.
    const int oldWidth = std::max(1, page.right - page.left);
    const int oldHeight = std::max(1, page.bottom - page.top);
    // Scales the click's distance from the page edge to the new width, then subtracts its place in
    // the area. With the page from 100 to 500, a click at 300, a new width of 1600 and the area
    // starting at 0, 200 becomes 800 and the scroll position 800 - 300 = 500.
    const int newX = MulDiv(point.x - page.left, after.pageWidth, oldWidth) + area.left - point.x;
    const int newY = MulDiv(point.y - page.top, after.pageHeight, oldHeight) + area.top - point.y;
    (void)before;
    after.scrollX = std::min(newX, kMaxScroll);
    after.scrollY = std::min(newY, kMaxScroll);
  }
  SetScrollBars();
  window_.Update();
  UpdateZoomButtons();
}

void PreviewWindow::OnMouseMove(gui::Point point) {
  const PrintLayout& context = Context();
  // At double width a click makes the page smaller, so the zoom cursor is not shown there.
  window_.SetZoomCursor(zoom_ != kDoubleWidth && Inside(context.previewClipRect, point));
}

void PreviewWindow::OnClose() { Stop(); }

// Only sets flags, so it can be called from any handler; the run learns of it when EndPage returns
// false. Nothing in the class clears stopped_ again.
void PreviewWindow::Stop() {
  stopped_ = true;
  Context().pageWait = false;
}

void PreviewWindow::PrintShownPage() {
  // Asked first because a call to an operation the driver lacks counts as success and would print
  // nothing.
  if (!driver_.Offers(page_operation::PWPRINTPAGE)) return;
  const gui::BusyCursor busy;
  std::array<gui::ButtonState, kPreviewButtons> saved;
  // The states depend on the page shown and on the run, so they are saved and put back rather than
  // worked out anew.
  for (int i = 0; i < kPreviewButtons; ++i) saved[i] = window_.GetButtonState(i);
  DisableToolbar();
  SetButton(kButtonStop, false);
  std::unique_ptr<DialogView> dialog;
  if (options_.dialogs) {
    dialog = options_.dialogs->CreateModeless(
        "DPVPAGE",
        [this](DialogView& view, const gui::DialogEvent& event) {
          if (event.kind == gui::DialogEventKind::Init) {
            view.SetTitle(options_.pageDialogCaption);
            return true;
          }
          if (event.kind == gui::DialogEventKind::Close ||
              (event.kind == gui::DialogEventKind::Command && event.control == gui::kCancelButton &&
               event.notification == gui::Notification::None)) {
            // Cancelling only raises this flag in the layout shared with the driver. It is lowered
            // again after the print, so that it does not carry over to later work.
            Context().abort = true;
            return true;
          }
          return false;
        },
        0);
  }
  driver_.PrintPreviewPage();
  if (dialog) dialog->End(0);
  for (int i = 0; i < kPreviewButtons; ++i) window_.SetButtonState(i, saved[i]);
  Context().abort = false;
}

void PreviewWindow::OnCommand(int command) {
  PrintLayout& context = Context();
  context.previewPaused = false;
  const int button = ButtonOfCommand(command);
  // Commands need not be trusted to match the toolbar: one whose button is disabled is dropped,
  // which keeps paging out while a page is being made.
  if (button >= 0 && !Enabled(button)) return;
  switch (command) {
    case kPreviewFirstPage:
      context.curPage = context.firstHeldPage;
      break;
    case kPreviewPreviousPage:
      if (context.curPage > 0) --context.curPage;
      break;
    case kPreviewNextPage:
      // Past the last page held there is nothing to show yet: with curPage 2 of 3 pages, the run
      // has to make the next one, and EndPage displays it.
      if (context.curPage + 1 >= context.pageCount) {
        SetButton(kButtonNext, false);
        if (!lastPage_ && !AtRangeEnd()) {
          gui::SetBusyCursor(true);
          DisableToolbar();
          context.pageWait = false;  // the run goes on to the next page
        }
        return;
      }
      ++context.curPage;
      break;
    case kPreviewLastPage:
      // Three cases: the last page has been made and is shown directly, the range has ended and
      // nothing happens, or the run goes on without waiting until its last page.
      if (savedLastPage_ >= 0) {
        context.curPage = savedLastPage_;
        break;
      }
      if (lastPage_ || AtRangeEnd()) return;
      gui::SetBusyCursor(true);
      context.curPage = std::max(0, context.pageCount - 1);
      context.skipOutput = true;
      context.pageWait = false;
      DisableToolbar();
      // Pause is the way out of running ahead, so it is enabled only now; EndPage disables it when
      // a page is shown.
      SetButton(kButtonPause, true);
      return;
    case kPreviewZoomIn:
    case kPreviewZoomOut:
      SetZoom(zoom_ + (command == kPreviewZoomIn ? 1 : -1));
      SetScrollBars();
      window_.Update();
      UpdateZoomButtons();
      return;
    case kPreviewPrintReport:
      // Set before the stop, so that whoever sees the preview end can tell a wish to print from a
      // plain stop.
      printRequested_ = true;
      Stop();
      return;
    case kPreviewStop:
      Stop();
      return;
    case kPreviewPause:
      context.previewPaused = true;
      if (context.skipOutput) {
        // With the skipping off and the wait restored, the run halts at the next wanted page
        // instead of going on to the end.
        context.skipOutput = false;
        context.pageWait = true;
      }
      return;
    case kPreviewPrintPage:
      PrintShownPage();
      return;
    default:
      return;
  }
  // A page change: the buttons follow the page shown.
  UpdatePagingButtons();
  ShowCurrentPage();
}

}  // namespace zdk
