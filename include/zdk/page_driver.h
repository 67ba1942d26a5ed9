// The contract between the runtime and its page drivers, ZDKPD (printer and preview) and ZDKEXP
// (text file): one context, the records that travel with it, and 27 operations by ordinal.
//
// Vertical distances and font sizes are in 1/720 inch, x positions in layout pixels. Widths are in
// the driver's own unit: printer dots, or columns of the text file.

#pragma once

#include <cstdint>
#include <variant>

#include "zdk/flags.h"
#include "zdk/module.h"
#include "zdk/printer_font.h"

namespace zdk {

namespace os {
class File;
}
namespace gui {
class Image;
class Window;
struct DeviceMode;
struct Rect;
}  // namespace gui

// The context as ZDKPD uses it.
struct PrintLayout {
  bool abort = false;
  int layoutPpiX = kLayoutPpi;
  int layoutPpiY = kLayoutPpi;
  int pageHeight = 0;  // from the printable top to the bottom of the sheet
  int printerPpiX = 0;
  int printerPpiY = 0;
  int unprintableTop = 0;
};

class TextFileWriter;

// The context as ZDKEXP uses it.
struct TextFileLayout {
  char fileCharset = kHardBlank;  // the hard blank of the file's character set, ANSI or OEM
  bool bandPerLine = false;       // only the end of a band ends a line
  bool off = false;               // every operation succeeds and does nothing
  int layoutPpiX = kLayoutPpi;
  const char* spaceDotFace = kLineDrawingFace;
  int fontCount = 0;
  int pageLines = 0;    // driver
  int lineCounter = 0;  // driver
  os::File* outputFile = nullptr;
  const PrinterFontEntry* fontTable = nullptr;
  TextFileWriter* writer = nullptr;  // driver: its column and buffers, from PWINIT to PWRESET
};

// The runtime fills in the layout that the loaded driver expects before it calls PWINIT.
struct PageWriterContext {
  std::variant<PrintLayout, TextFileLayout> layout;

  PrintLayout& Print() { return std::get<PrintLayout>(layout); }
  TextFileLayout& TextFile() { return std::get<TextFileLayout>(layout); }
};

struct PageSetupRecord {
  int paperSource = 0;
  bool landscape = false;
  int pageHeight = 0;  // 1/100 inch
  int leftMargin = 0;  // 1/100 inch
  std::uint32_t driverFields = 0;
  gui::DeviceMode* deviceMode = nullptr;
};

// Red in the low byte, then green and blue.
using Colour = std::uint32_t;
constexpr Colour kNoFill = 0xFF000000;
constexpr Colour Rgb(Colour red, Colour green, Colour blue) {
  return red | green << 8 | blue << 16;
}

enum class BoxSide : std::uint16_t {
  Left = 1,
  Right = 2,
  Top = 4,
  Bottom = 8,
  Vertical = 0x40,
  SingleLine = 0x80,
};

constexpr int kSolidFill = 255;  // in place of a hatch style, 0 to 5
constexpr int kLineCentredOnX = 32;
constexpr int kLineLeftOfX = 48;

// A box or a line, in printer dots from the left margin and the printable top.
struct PageBoxRecord {
  int x1 = 0;
  int x2 = 0;
  int y1 = 0;
  int y2 = 0;
  int lineWidth = 0;
  int hatch = kSolidFill;
  Flags<BoxSide> flags;
  Colour printLineColour = 0;
  Colour printHatchColour = 0;
  Colour printFillColour = kNoFill;
  Colour screenLineColour = 0;
  Colour screenHatchColour = 0;
  Colour screenFillColour = kNoFill;
  int alignment = 0;
};

struct PageImageRecord {
  const gui::Image* image = nullptr;
  int x = 0;  // layout pixels, like the size
  int y = 0;  // the bottom edge, in printer dots
  int width = 0;
  int height = 0;
};

struct LineExtent {
  int ascent = 0;
  int descent = 0;
};

// Results of PWINIT. Apart from the first two, the magnitude is a message number.
constexpr int kDeviceOpen = 0;
constexpr int kDeviceAborted = -1;
constexpr int kDeviceCannotRotate = 700;  // open all the same
constexpr int kDeviceSetupFailed = -643;

// The operations. `record` is false on the pages before the first one wanted, which are laid out
// without output. A bool result says whether the operation succeeded.
namespace page_operation {

using Context = PageWriterContext*;

constexpr Ordinal<bool(Context, int font, FontAttributes* attributes)> PWFINDATT{1};
constexpr Ordinal<int(Context, int font, FontAttributes, int size, bool measure)> PWFONTHEIGHT{2};
constexpr Ordinal<bool(Context, gui::Window*, int state)> PWNEXTPREVPAGE{3};
constexpr Ordinal<bool(Context, gui::Window*, const gui::Rect* update)> PWPAINTPREV{4};
constexpr Ordinal<int(Context, char character, int font, FontAttributes, int size)> PWCHARWIDTH{5};
constexpr Ordinal<int(Context, int hundredths)> PWDOTWIDTH{6};
constexpr Ordinal<bool(Context, int ascent, bool record)> PWBOL{7};
constexpr Ordinal<void(Context, int descent, bool record)> PWEOL{8};
constexpr Ordinal<int(Context, bool endPage)> PWFF{9};  // negative when the page was not written
constexpr Ordinal<LineExtent(Context, const char* line, int length, bool measure)> PWLINEHEIGHT{10};
constexpr Ordinal<int(Context, const PageSetupRecord*, const char* device, const char* driver,
                      const char* output)>
    PWINIT{11};
constexpr Ordinal<int(Context, int bottomMargin)> PWPAGEROOM{12};
constexpr Ordinal<bool(Context, int state)> PWRESET{13};
constexpr Ordinal<bool(Context, int topMargin, bool record)> PWTOPMARGIN{14};
constexpr Ordinal<bool(Context, int distance, bool record)> PWVERTICAL{15};
constexpr Ordinal<bool(Context, const char* line, int length)> PWRECORDLINE{16};
constexpr Ordinal<void(Context, gui::Window*, int code, int thumb, bool vertical)> PWSCROLLPREV{17};
constexpr Ordinal<void(Context)> PWRESETDRIVER{18};
constexpr Ordinal<void(Context, gui::Window*, const char* text)> PWPREVPAGENO{19};
constexpr Ordinal<char(const PrinterFontEntry*, const char* face, int fontCount, int font)>
    PWSPACEDOT{20};
constexpr Ordinal<int(int picture)> PWSETPALETTE{21};
constexpr Ordinal<bool(Context, int band, bool record)> PWENDBAND{22};
constexpr Ordinal<bool(Context)> PWPRINTPAGE{23};
constexpr Ordinal<bool(Context, const PageBoxRecord*)> PWRECORDBOX{24};
constexpr Ordinal<bool(Context, const PageImageRecord*)> PWRECORDIMAGE{25};
constexpr Ordinal<void(Context)> PWCLEARFONTCACHE{26};
constexpr Ordinal<int(Context)> PWVERTLOC{27};

}  // namespace page_operation
}  // namespace zdk
