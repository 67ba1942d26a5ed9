// Pages as the print/preview driver records and draws them: recorded lines, boxes and pictures,
// printed into a PDF file or painted into a preview window at one of its three views, here a
// picture in memory. The first byte chooses the view and the settings; each part after it is one
// line, box, picture or page end, which in the preview may scroll the view.

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/gui/application.h"
#include "platform/gui/geometry.h"
#include "platform/gui/image.h"
#include "platform/gui/printer.h"
#include "platform/gui/surface.h"
#include "platform/os/module.h"
#include "zdk/bytes.h"
#include "zdk/page_driver.h"

namespace {

using namespace zdk;
namespace op = page_operation;

constexpr int kMaxParts = 48;
constexpr gui::Size kWindowSize{320, 240};
constexpr int kCoarseResolution = 300;  // what the setup asks of the printer, for the pictures
constexpr std::size_t kBoxBytes = 40;   // the box's fields as a record stores them
constexpr std::size_t kPictureBytes = 8;
constexpr std::size_t kScrollBytes = 7;
constexpr int kBoldWeight = 700;

enum class PartKind : std::uint8_t { Line, Box, Picture, PageEnd };
constexpr int kPartKinds = 4;

PrinterFontEntry Face(const char* name, bool fixedPitch, bool styles,
                      CharacterSet characterSet = CharacterSet::Ansi) {
  PrinterFontEntry entry;
  std::strncpy(entry.logFont.faceName, name, sizeof entry.logFont.faceName - 1);
  entry.logFont.fixedPitch = fixedPitch;
  entry.logFont.characterSet = characterSet;
  entry.regularWeight = kRegularWeight;
  entry.boldWeight = styles ? kBoldWeight : 0;
  entry.italicWeight = styles ? kRegularWeight : 0;
  return entry;
}

constexpr int kCourierNew = 2;
constexpr int kCourier = 3;

// The standard faces, the line-drawing face and one that is not installed.
const std::vector<PrinterFontEntry> kFonts = {
    Face("Arial", false, true),
    Face("Times New Roman", false, true),
    Face("Courier New", true, true),
    Face("Courier", true, false),
    Face(kLineDrawingFace, true, false, CharacterSet::Symbol),
    Face("No Such Face", false, false),
};

// Fonts and pictures need the window system, offscreen here; settings go to a folder of the
// process's own.
void EnsureWindowSystem() {
  static const bool ready = [] {
    setenv("XDG_CONFIG_HOME", fuzz::ScratchFolder().c_str(), 1);
    static int argc = 1;
    static char name[] = "fuzz_print_page";
    static char* argv[] = {name, nullptr};
    static const gui::Application application(argc, argv);
    return true;
  }();
  (void)ready;
}

const gui::Image& Picture() {
  static const std::shared_ptr<const gui::Image> picture = [] {
    const std::string path = fuzz::WriteScratchFile("TILE.XPM",
                                                    "/* XPM */\n"
                                                    "static char *tile[] = {\n"
                                                    "\"4 3 2 1\",\n"
                                                    "\"  c #F4EFD8\",\n"
                                                    "\"x c #20603A\",\n"
                                                    "\"x  x\",\n"
                                                    "\" xx \",\n"
                                                    "\"x  x\"};\n");
    gui::ImageError error = gui::ImageError::None;
    auto image = gui::Image::Read(path, error);
    if (!image) std::abort();
    return image;
  }();
  return *picture;
}

const os::Module& PrintDriver() {
  static const os::Module driver = os::Module::Load(std::string(ZDK_BIN_DIR) + "/zdkpd.so");
  return driver;
}

template <typename Result, typename... Parameters, typename... Arguments>
Result Call(Ordinal<Result(op::Context, Parameters...)> ordinal, PageWriterContext& context,
            Arguments... arguments) {
  return PrintDriver().Find(ordinal)(&context, arguments...);
}

// The part's bytes, padded with zeros to the size of what they stand for.
ByteReader Padded(std::string& bytes, std::string_view part, std::size_t size) {
  bytes.assign(part.substr(0, size));
  bytes.resize(size, '\0');
  return ByteReader(bytes);
}

PageBoxRecord BoxOf(std::string_view part) {
  std::string bytes;
  ByteReader reader = Padded(bytes, part, kBoxBytes);
  PageBoxRecord box;
  box.x1 = reader.I16();
  box.x2 = reader.I16();
  box.y1 = reader.I16();
  box.y2 = reader.I16();
  box.lineWidth = reader.I16();
  box.hatch = reader.I16();
  box.flags = Flags<BoxSide>::FromStored(reader.U16());
  box.printLineColour = reader.U32();
  box.printHatchColour = reader.U32();
  box.printFillColour = reader.U32();
  box.screenLineColour = reader.U32();
  box.screenHatchColour = reader.U32();
  box.screenFillColour = reader.U32();
  box.alignment = reader.I16();
  return box;
}

PageImageRecord PictureOf(std::string_view part) {
  std::string bytes;
  ByteReader reader = Padded(bytes, part, kPictureBytes);
  PageImageRecord picture;
  picture.image = &Picture();
  picture.x = reader.I16();
  picture.y = reader.I16();
  picture.width = reader.I16();
  picture.height = reader.I16();
  return picture;
}

void Line(PageWriterContext& context, std::string_view bytes) {
  const int length = static_cast<int>(bytes.size());
  const LineExtent extent = Call(op::PWLINEHEIGHT, context, bytes.data(), length, true);
  Call(op::PWBOL, context, extent.ascent, true);
  Call(op::PWRECORDLINE, context, bytes.data(), length);
  Call(op::PWEOL, context, extent.descent, true);
}

// The preview paints the page whole and then only the part the update rectangle names.
void ShowPage(PageWriterContext& context) {
  const gui::Rect part{kWindowSize.width / 4, kWindowSize.height / 4, kWindowSize.width / 2,
                       kWindowSize.height / 2};
  Call(op::PWPAINTPREV, context, static_cast<gui::Window*>(nullptr),
       static_cast<const gui::Rect*>(nullptr));
  Call(op::PWPAINTPREV, context, static_cast<gui::Window*>(nullptr), &part);
}

// A page end in the preview may first scroll the view: to the offsets that the part gives, then
// by one scroll-bar action.
void Scroll(PageWriterContext& context, std::string_view part) {
  std::string bytes;
  ByteReader reader = Padded(bytes, part, kScrollBytes);
  ZoomRecord& zoom = *context.Print().currentZoom;
  zoom.scrollX = reader.I16();
  zoom.scrollY = reader.I16();
  const std::uint8_t action = reader.U8();
  const int thumb = reader.I16();
  Call(op::PWSCROLLPREV, context, static_cast<gui::Window*>(nullptr), action & 7, thumb,
       (action & 8) != 0);
}

void EndPage(PageWriterContext& context, std::string_view part = {}) {
  if (context.Print().preview) {
    if (!part.empty()) Scroll(context, part);
    ShowPage(context);
    Call(op::PWNEXTPREVPAGE, context, static_cast<gui::Window*>(nullptr), 0);
  } else {
    Call(op::PWFF, context, true);
  }
}

}  // namespace

// The font library keeps a few blocks for the life of the process, which the leak checker would
// otherwise report. Only it is let off.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  EnsureWindowSystem();
  const std::uint8_t choice = data[0];
  const int view = choice & 3;  // 0 the printer; else the preview's whole page or a zoomed view

  gui::ImageSurface window(kWindowSize, kLayoutPpi);  // outlives the job, which lets go of it
  PageWriterContext context{PrintLayout{}};
  PrintLayout& out = context.Print();
  out.fontTable = kFonts.data();
  out.fontCount = static_cast<int>(kFonts.size());
  out.courierFont = kCourier;
  out.courierNewFont = kCourierNew;
  out.overPrint = (choice & 4) != 0;
  out.printQuality = kCoarseResolution;
  out.printResolutionY = choice & 8 ? kCoarseResolution : 0;
  out.preview = view != 0;
  if (out.preview) {
    out.previewDc = &window;
    out.zoom = view - 1;
    // Letter at 600 dots per inch: half a dot, and a dot, to the preview pixel.
    out.zoomRecords[1] = {.pageHeight = 3300, .pageWidth = 2550};
    out.zoomRecords[2] = {.pageHeight = 6600, .pageWidth = 5100};
  }
  out.currentZoom = &out.zoomRecords[static_cast<std::size_t>(out.zoom)];

  const std::string path = (fuzz::ScratchFolder() / "PAGE.PDF").string();
  const PageSetupRecord setup{.leftMargin = (choice >> 4) * 10, .driverFields = 1};
  if (Call(op::PWINIT, context, &setup, gui::kPdfDevice, "PDF", path.c_str()) != kDeviceOpen) {
    return 0;
  }
  if (!out.preview) static_cast<gui::PrintDocument*>(out.printerDc)->StartDocument("Fuzz");

  fuzz::InputParts parts(data + 1, size - 1);
  for (int count = 0; count < kMaxParts; ++count) {
    const std::string_view part = parts.Next();
    if (part.empty()) break;
    const std::string_view body = part.substr(1);
    switch (static_cast<PartKind>(static_cast<std::uint8_t>(part[0]) % kPartKinds)) {
      case PartKind::Line:
        Line(context, body);
        break;
      case PartKind::Box: {
        const PageBoxRecord box = BoxOf(body);
        Call(op::PWRECORDBOX, context, &box);
        break;
      }
      case PartKind::Picture: {
        const PageImageRecord picture = PictureOf(body);
        Call(op::PWRECORDIMAGE, context, &picture);
        break;
      }
      case PartKind::PageEnd:
        EndPage(context, body);
        break;
    }
  }
  EndPage(context);
  Call(op::PWRESET, context, 0);
  return 0;
}
