// The preview window's behaviour: its ten buttons, paging through the pages that the driver holds,
// the three views (whole page, page width, double width), scrolling, and the wait at every page
// end, where the run stands still until the user moves on, prints or stops.

#pragma once

#include <array>
#include <cstdint>

#include "engine/print/dialog_host.h"
#include "engine/run/output_run.h"
#include "platform/gui/window.h"
#include "zdk/page_driver.h"

namespace zdk {

// The commands of the buttons and the keys.
enum PreviewCommand : int {
  kPreviewFirstPage = 900,
  kPreviewPreviousPage = 901,
  kPreviewStop = kPreviewStopCommand,
  kPreviewNextPage = 903,
  kPreviewLastPage = 904,
  kPreviewZoomIn = 905,
  kPreviewZoomOut = 906,
  kPreviewPrintReport = 907,
  kPreviewPause = kPreviewPauseCommand,
  kPreviewPrintPage = 909,
};

// The buttons, left to right.
enum PreviewButton : int {
  kButtonPrint,
  kButtonPrintPage,
  kButtonZoomIn,
  kButtonZoomOut,
  kButtonFirst,
  kButtonPrevious,
  kButtonNext,
  kButtonLast,
  kButtonPause,
  kButtonStop,
  kPreviewButtons
};

// The views of the context's zoom records.
enum PreviewZoom : int { kWholePage = 0, kPageWidth = 1, kDoubleWidth = 2 };

struct PreviewOptions {
  bool toFile = false;  // the report prints to a file, which cannot take a single page
  bool normalMode = true;
  std::int32_t firstPage = 1;  // of the range the job asks for
  std::int32_t lastPage = INT32_MAX;
  DialogHost* dialogs = nullptr;
  std::string pageDialogCaption;  // of the dialog shown while one page prints
};

class PreviewWindow final : public gui::WindowEvents, public PageDevice {
 public:
  PreviewWindow(PageDriver& driver, gui::Window& window, PreviewOptions options);
  PreviewWindow(const PreviewWindow&) = delete;
  ~PreviewWindow();

  // The buttons before the first page; the run follows.
  void Start();
  void SetRunState(const RunState* state) { state_ = state; }

  bool PrintRequested() const { return printRequested_; }
  // The user left the preview before the report's last page.
  bool StoppedEarly() const { return stopped_ && !lastPage_; }
  bool PaintFailed() const { return paintFailed_; }
  int Zoom() const { return zoom_; }

  // PageDevice.
  bool EndPage(bool wanted, bool last) override;
  [[noreturn]] void Fail() override;
  bool IsPreview() const override { return true; }

  // WindowEvents.
  void OnPaint(const gui::Rect& update) override;
  void OnResize() override;
  void OnScroll(bool vertical, gui::ScrollCode code, int thumb) override;
  void OnKey(gui::Key key) override;
  void OnMouseDown(gui::Point point) override;
  void OnMouseMove(gui::Point point) override;
  void OnCommand(int command) override;
  void OnClose() override;

 private:
  PrintLayout& Context() const { return driver_.context.Print(); }
  bool Enabled(int button) const;
  void SetButton(int button, bool enabled);
  void DisableToolbar();
  void UpdatePagingButtons();
  void UpdateZoomButtons();
  void ShowCurrentPage();
  void PaintStatus();
  void SizeViews();
  void WidenForWholePage(int pageWidth);
  void SetScrollBars();
  void SetZoom(int zoom);
  void Stop();
  void PrintShownPage();
  bool AtRangeEnd() const;
  bool Waiting() const { return !stopped_ && Context().pageWait; }
  gui::Rect PageArea() const;

  PageDriver& driver_;
  gui::Window& window_;
  PreviewOptions options_;
  const RunState* state_ = nullptr;
  int zoom_ = kPageWidth;
  int savedLastPage_ = -1;
  bool lastPage_ = false;
  bool printRequested_ = false;
  bool stopped_ = false;
  bool paintFailed_ = false;
  bool running_ = false;  // between page ends, while the run makes the next page
};

}  // namespace zdk
