#include "drivers/page/print/page_render.h"

#include "drivers/page/print/line_painter.h"
#include "drivers/page/print/page_objects.h"
#include "drivers/page/print/page_store.h"
#include "platform/gui/window.h"

namespace zdk::print_driver {
namespace {

// While a page is drawn the moves in its stream move the position, but are not recorded again.
class NotRecording {
 public:
  explicit NotRecording(PrintLayout& out) : out_(out) { out_.recording = false; }
  NotRecording(const NotRecording&) = delete;
  ~NotRecording() { out_.recording = true; }

 private:
  PrintLayout& out_;
};

// While a print job prints a page, one waiting event is handled before each box and picture, so
// that the Cancel of the printing dialog reaches the run during a long page. Not for the preview:
// its page is drawn while its window paints, and the page that it prints from there must not be
// interrupted by a paint of the window, which would draw on the printer's open page.
void TakeWaitingEvent(const PrintLayout& out) {
  if (!out.preview && out.previewWindow == nullptr) gui::PumpOneEvent();
}

}  // namespace

void ResetPageState(PrintLayout& out) {
  if (PageStore* store = out.pageStore;
      store && store->guard.mode == GuardMode::Pause && !out.previewPaused) {
    store->guard.mode = GuardMode::Armed;
  }
  out.curFont = -1;
  out.curFontDc = nullptr;
  out.curSize = 0;
  out.curAttributes = {};
  out.position = 0;
}

bool RenderPage(PrintLayout& out, const gui::Rect* update) {
  if (out.skipOutput) return true;
  ResetPageState(out);
  PageStore* store = out.pageStore;
  if (!store) return false;
  if (!out.preview && (!store->printer || !store->printer->StartPage())) return false;
  const PageEntry* page = CurrentPage(out);
  if (!page) return true;
  const NotRecording notRecording(out);

  if (out.preview) {
    for (const PageBoxRecord& box : page->boxes) {
      if (out.abort) break;
      DrawBox(out, box, BoxPass::Fill);
    }
    for (const PageBoxRecord& box : page->boxes) {
      if (out.abort) break;
      DrawBox(out, box, BoxPass::Borders);
    }
  } else {
    for (const PageBoxRecord& box : page->boxes) {
      TakeWaitingEvent(out);
      if (out.abort) break;
      DrawBox(out, box, BoxPass::Both);
    }
  }
  for (const PageImageRecord& picture : page->pictures) {
    TakeWaitingEvent(out);
    if (out.abort) break;
    DrawPicture(out, picture, update);
  }
  if (out.abort) return true;
  return PaintLineStream(out, page->stream);
}

}  // namespace zdk::print_driver
