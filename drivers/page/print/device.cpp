/*
 * Opens the printer for a job, ends its pages and its document, and prints a single preview page
 * as a document of its own. OpenDevice builds a PageStore that owns the printer, copies the
 * sheet's measures into the PrintLayout, and hands the store over only after the printer has
 * opened and its measures have passed the checks. CloseDevice ends or aborts the document and then
 * deletes the store. In between, EndPrintedPage draws and empties the current page, while
 * PrintPreviewPage lifts the preview flag so that the same rendering goes to the printer.
 */
#include "drivers/page/print/device.h"

#include <algorithm>
#include <memory>

#include "drivers/page/print/conversions.h"
#include "drivers/page/print/font_cache.h"
#include "drivers/page/print/page_render.h"
#include "drivers/page/print/page_store.h"
#include "platform/os/profile.h"

namespace zdk::print_driver {
namespace {

constexpr char kSettingsFile[] = "ZDK.INI";
constexpr char kPreferences[] = "Preferences";
constexpr char kFastPrintKey[] = "FastPrint";
constexpr char kPreviewPageTitle[] = "Tovalin Preview Page";
constexpr std::uint32_t kDriverCanRotate = 0x1;
constexpr int kPageNotWritten = -1;

constexpr std::uint32_t Bit(gui::DeviceField field) { return static_cast<std::uint32_t>(field); }

// The setup's sheet and paper bin, one copy: the device prints each copy as a page of its own.
void EditDeviceMode(gui::DeviceMode& mode, const PageSetupRecord& setup) {
  using enum gui::DeviceField;
  mode.fields &= ~(Bit(Orientation) | Bit(PaperSize) | Bit(PaperLength) | Bit(PaperWidth) |
                   Bit(Copies) | Bit(DefaultSource));
  mode.fields |= Bit(Copies);
  mode.copies = 1;
  // A user-defined paper is described by its length and width, any other by its size code. The
  // bits of both ways were cleared above, so only one of them is flagged.
  mode.fields |=
      mode.paperSize == gui::kUserPaperSize ? Bit(PaperLength) | Bit(PaperWidth) : Bit(PaperSize);
  mode.orientation = setup.landscape ? gui::kLandscape : gui::kPortrait;
  mode.defaultSource = setup.paperSource;
  mode.fields |= Bit(Orientation) | Bit(DefaultSource);
}

// The fonts go first: ClearFontCache deselects them through out.printerDc, which points at the
// printer that the store owns. Deleting the store destroys that printer, so the pointer is nulled
// with it.
void FreeStore(PrintLayout& out) {
  ClearFontCache(out);
  delete out.pageStore;
  out.pageStore = nullptr;
  out.printerDc = nullptr;
  out.pageCount = 0;
}

}  // namespace

int OpenDevice(PrintLayout& out, const PageSetupRecord* setup, const char* device, const char*,
               const char* output) {
  if (out.pageStore) FreeStore(out);
  // The store stays local until the measures are taken, so an early return destroys it together
  // with its printer and leaves out.pageStore null.
  auto store = std::make_unique<PageStore>();
  SetUpGuard(out, store->guard);
  // A missing key counts as 1, so fast printing is on unless the setting is 0.
  store->fastPrint =
      os::Profile::ReadSettings(kSettingsFile).Integer(kPreferences, kFastPrintKey, 1) != 0;

  const std::string_view deviceName = device ? device : "";
  const PageSetupRecord noSetup;
  const PageSetupRecord& pageSetup = setup ? *setup : noSetup;
  // Without the runtime's block the device's own settings are edited, so that the setup's
  // orientation holds all the same.
  gui::DeviceMode ownMode;
  gui::DeviceMode* mode = pageSetup.deviceMode;
  if (!mode) {
    ownMode = gui::DefaultDeviceMode(deviceName);
    mode = &ownMode;
  }
  // When the setup brings a device mode, it is edited in place and the caller's block keeps the
  // changes.
  EditDeviceMode(*mode, pageSetup);
  int result = kDeviceOpen;
  if (pageSetup.landscape && (pageSetup.driverFields & kDriverCanRotate) == 0) {
    result = kDeviceCannotRotate;
  }

  gui::PrintError error = gui::PrintError::None;
  store->printer = gui::PrintDocument::Open(deviceName, output ? output : "", mode, error);
  if (!store->printer)
    return error == gui::PrintError::Aborted ? kDeviceAborted : kDeviceSetupFailed;
  gui::PrintDocument& printer = *store->printer;
  const gui::Size sheet = printer.PhysicalSize();
  const gui::Point offset = printer.PrintableOffset();
  // The vertical resolution is a divisor further down, so a zero has to be refused before the
  // layout is touched.
  if (sheet.width <= 0 || sheet.height <= 0 || printer.DotsPerInchX() <= 0 ||
      printer.DotsPerInchY() <= 0) {
    return kDeviceSetupFailed;
  }

  // The device's resolution is what the driver draws in, whatever the runtime found before.
  out.printerPpiX = printer.DotsPerInchX();
  out.printerPpiY = printer.DotsPerInchY();
  out.printQuality = UsableResolution(out.printQuality, out.printerPpiX);
  if (out.printResolutionY != 0) {
    out.printResolutionY = UsableResolution(out.printResolutionY, out.printerPpiY);
  }
  out.physWidth = sheet.width;
  out.physHeight = sheet.height;
  out.printOffsetX = offset.x;
  out.printOffsetY = offset.y;
  out.fontCacheCount = 0;
  out.recording = true;
  // Counted from the top of the printable area to the bottom edge of the sheet. A sheet of 6600
  // dots at 600 per inch with an offset of 120 leaves 6480 dots, or 10.8 inches, which is then
  // expressed in units.
  out.pageHeight = MulDiv(sheet.height - offset.y, kUnitsPerInch, out.printerPpiY);
  // The margin is measured from the sheet's edge but drawing starts at the printable area, so the
  // offset is taken off: 300 dots of margin less an offset of 100 gives 200. A margin narrower
  // than the offset gives 0.
  out.leftOffsetDots = std::max(HundredthsToDotsX(out, pageSetup.leftMargin) - offset.x, 0);
  out.unprintableTop = MulDiv(offset.y, kUnitsPerInch, out.printerPpiY);
  // Borrowed from the store, which goes on owning the printer after the release below; FreeStore
  // nulls it.
  out.printerDc = store->printer.get();

  store->pages.resize(1);
  out.pageStore = store.release();
  ResetPageState(out);
  out.pageCount = 1;
  out.curPage = 0;
  out.firstHeldPage = 0;
  return result;
}

// The document is ended normally only for a print job that was not aborted and has a state of 0 or
// more; otherwise it is dropped. A dropped document still answers true, since only a failed
// EndDocument counts as not written.
bool CloseDevice(PrintLayout& out, int state) {
  bool written = true;
  PageStore* store = out.pageStore;
  if (store && store->printer) {
    gui::PrintDocument& printer = *store->printer;
    if (!out.preview && !out.abort && state >= 0) {
      written = printer.EndDocument() == gui::PrintError::None;
    } else {
      printer.Abort();
    }
  }
  if (out.previewDc) out.previewDc->ClearFont();
  FreeStore(out);
  // Nulled only after FreeStore, because ClearFontCache still has to take the font off this
  // surface.
  out.previewDc = nullptr;
  return written;
}

// The page is drawn before its content is freed and the page state reset, and the device page is
// ended last. With endPage false the content is dropped without drawing.
int EndPrintedPage(PrintLayout& out, bool endPage) {
  if (out.preview) return 0;
  // A page before the first one wanted is laid out but not printed. Its device page is never
  // started: left open, it would take the drawing of the next page.
  if (endPage) RenderPage(out, nullptr);
  if (PageEntry* page = CurrentPage(out)) page->Free();
  ResetPageState(out);
  if (!endPage) return 0;
  PageStore* store = out.pageStore;
  return store && store->printer && store->printer->EndPage() ? 1 : kPageNotWritten;
}

bool PrintPreviewPage(PrintLayout& out) {
  PageStore* store = out.pageStore;
  if (!store || !store->printer) return false;
  gui::PrintDocument& printer = *store->printer;
  // RenderPage draws for the printer only while this flag is off, as PaintLineStream picks its
  // surface by it. The early return above comes before the change, so it leaves the flag alone.
  out.preview = false;
  bool printed = false;
  if (printer.StartDocument(kPreviewPageTitle)) {
    const bool drawn = RenderPage(out, nullptr);
    if (!out.abort && printer.EndPage()) {
      // EndDocument stands first in the condition so that the document is closed even when the
      // drawing fell short; drawn then only decides the answer.
      printed = printer.EndDocument() == gui::PrintError::None && drawn;
    } else {
      printer.Abort();
    }
  }
  out.preview = true;
  return printed;
}

}  // namespace zdk::print_driver
