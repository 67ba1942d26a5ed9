// The runtime's side of the page-driver interface: the loaded driver, its context, and a call for
// each operation. An operation that the driver lacks does nothing and succeeds. While an export
// driver holds the page driver's place, every page operation counts as absent, because its
// ordinals mean something else there.

#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/os/module.h"
#include "zdk/page_driver.h"
#include "zdk/units.h"

namespace zdk {

constexpr char kPrintDriverName[] = "ZDKPD.DLL";

class PageDriver {
 public:
  explicit PageDriver(os::Module module) : module_(std::move(module)) {}

  PageWriterContext context;

  // Whether PWINIT opened a device that PWRESET has not closed yet, and the print job's last
  // status. A run that ends with the device open hands that status to PWRESET.
  bool deviceOpen = false;
  int jobStatus = 0;

  // Puts another driver in this one's place and gives back the one that was there. The context
  // stays; its layout must fit the driver that comes in.
  os::Module SwapModule(os::Module other) {
    std::swap(module_, other);
    return other;
  }

  // Set while the module is an export driver.
  bool holdsExportDriver = false;

  // Whether the loaded driver has the operation at all.
  template <typename Signature>
  bool Offers(Ordinal<Signature> operation) const {
    return Find(operation) != nullptr;
  }

  // An operation of the export driver in the page driver's place; null without one.
  template <typename Function>
  Function* ExportEntry(Ordinal<Function> operation) const {
    return holdsExportDriver ? module_.Find(operation) : nullptr;
  }

  // Measuring.
  FontAttributes FindAttributes(int font, FontAttributes wanted) {
    Call(page_operation::PWFINDATT, font, &wanted);
    return wanted;
  }
  int FontHeight(int font, FontAttributes attributes, int size, bool measure) {
    return Call(page_operation::PWFONTHEIGHT, font, attributes, size, measure);
  }
  int CharWidth(char character, int font, FontAttributes attributes, int size) {
    return Call(page_operation::PWCHARWIDTH, character, font, attributes, size);
  }
  int DotWidth(int hundredths) { return Call(page_operation::PWDOTWIDTH, hundredths); }
  LineExtent LineHeight(std::string_view line, bool measure) {
    return Call(page_operation::PWLINEHEIGHT, line.data(), static_cast<int>(line.size()), measure);
  }
  int PageRoom(int bottomMargin) { return Call(page_operation::PWPAGEROOM, bottomMargin); }
  int VerticalLocation() { return Call(page_operation::PWVERTLOC); }
  // Where the page stands in 1/720 inch, as the driver counts it: the text-file driver counts
  // lines of a sixth of an inch.
  int PositionOnPage() {
    const int location = VerticalLocation();
    return std::holds_alternative<TextFileLayout>(context.layout) ? location * kStandardLineHeight
                                                                  : location;
  }
  // The hard blank of a font: the line-drawing face has its own. Needs no context.
  char SpaceDot(const PrinterFontEntry* fonts, const char* face, int fontCount, int font) {
    const auto entry = Find(page_operation::PWSPACEDOT);
    return entry ? entry(fonts, face, fontCount, font) : kHardBlank;
  }

  // The preview window's side.
  bool NextPreviewPage(gui::Window* window, int state) {
    return Call(page_operation::PWNEXTPREVPAGE, window, state);
  }
  bool PaintPreview(gui::Window* window, const gui::Rect* update) {
    return Call(page_operation::PWPAINTPREV, window, update);
  }
  void ScrollPreview(gui::Window* window, int code, int thumb, bool vertical) {
    Call(page_operation::PWSCROLLPREV, window, code, thumb, vertical);
  }
  void ShowPreviewPageNumber(gui::Window* window, const char* text) {
    Call(page_operation::PWPREVPAGENO, window, text, 0);
  }
  bool PrintPreviewPage() { return Call(page_operation::PWPRINTPAGE, 0, 0); }
  void ResetForPage() { Call(page_operation::PWRESETDRIVER); }
  void ClearFontCache() { Call(page_operation::PWCLEARFONTCACHE); }

  // Recording a page.
  bool TopMargin(int margin, bool record) {
    return Call(page_operation::PWTOPMARGIN, margin, record);
  }
  bool BeginLine(int ascent, bool record) { return Call(page_operation::PWBOL, ascent, record); }
  bool RecordLine(std::string_view line) {
    return Call(page_operation::PWRECORDLINE, line.data(), static_cast<int>(line.size()));
  }
  void EndLine(int descent, bool record) { Call(page_operation::PWEOL, descent, record); }
  bool Vertical(int distance, bool record) {
    return Call(page_operation::PWVERTICAL, distance, record);
  }
  bool RecordBox(const PageBoxRecord& box) { return Call(page_operation::PWRECORDBOX, &box); }
  bool RecordImage(const PageImageRecord& image) {
    return Call(page_operation::PWRECORDIMAGE, &image);
  }
  bool EndBand(int band, bool record) { return Call(page_operation::PWENDBAND, band, record); }
  int FormFeed(bool endPage) { return Call(page_operation::PWFF, endPage); }

  // The device.
  int Open(const PageSetupRecord& setup, const std::string& device, const std::string& driver,
           const std::string& output) {
    const int result =
        Call(page_operation::PWINIT, &setup, device.c_str(), driver.c_str(), output.c_str());
    deviceOpen = result >= kDeviceOpen;
    return result;
  }
  bool Reset(int state) {
    deviceOpen = false;
    return Call(page_operation::PWRESET, state);
  }

  // Any operation that takes the context.
  template <typename Result, typename... Parameters>
  Result Call(Ordinal<Result(PageWriterContext*, Parameters...)> operation,
              std::type_identity_t<Parameters>... arguments) {
    if (const auto entry = Find(operation)) return entry(&context, arguments...);
    if constexpr (std::is_same_v<Result, bool>) {
      return true;
    } else {
      return Result();
    }
  }

 private:
  template <typename Function>
  Function* Find(Ordinal<Function> operation) const {
    return holdsExportDriver ? nullptr : module_.Find(operation);
  }

  os::Module module_;
};

}  // namespace zdk
