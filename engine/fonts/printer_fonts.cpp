/*
 * Builds a table of the faces that a printer can use and fits the fields and texts of a report to
 * it. Enumerated styles are read in two passes: the first makes one entry for each distinct face,
 * the second folds the styles of that face into its entry, and then the entries are sorted. A
 * position in the sorted table is the font number that the lookups return and that AssignAllFonts
 * stores in the objects, so it has meaning only together with the table it came from.
 */
#include "engine/fonts/printer_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/page_objects.h"
#include "platform/gui/font.h"
#include "platform/gui/printer.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

constexpr int kBoldWeight = 700;
constexpr int kMediumWeight = 500;
constexpr int kTenthsPerPoint = 10;
constexpr int kPointsPerInch = 72;

// Every device offers these, drawn with faces of the same metrics. "Courier" is the device's own.
struct StandardFace {
  const char* name;
  FontKind kind;
  bool fixedPitch;
};
constexpr StandardFace kStandardFaces[] = {
    {"Arial", FontKind::TrueType, false},
    {"Times New Roman", FontKind::TrueType, false},
    {"Courier New", FontKind::TrueType, true},
    {"Courier", FontKind::Device, true},
};

// ASCII letters folded, as face names are compared.
int CompareFaces(const char* first, const char* second) {
  // A shorter name ends with a zero that differs from the other's letter, so it sorts first; equal
  // bytes that are both zero mean equal names. Unsigned bytes keep characters above 127 behind the
  // ASCII ones.
  for (;; ++first, ++second) {
    const auto a = static_cast<unsigned char>(*first);
    const auto b = static_cast<unsigned char>(*second);
    const int foldedA = a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a;
    const int foldedB = b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b;
    if (foldedA != foldedB || a == 0) return foldedA - foldedB;
  }
}

}  // namespace

bool PrinterFontTable::EnumAllFaces(const EnumeratedFont& face) {
  // A raster face prints only when it is the printer's own.
  if (face.raster && !face.kind.Has(FontKind::Device)) return true;
  for (const PrinterFontEntry& entry : entries_)
    if (CompareFaces(entry.logFont.faceName, face.face.c_str()) == 0) return true;
  PrinterFontEntry& entry = entries_.emplace_back();
  // Leaves the last byte of the array alone: the copy writes no terminator and relies on the new
  // entry starting out zeroed.
  const std::size_t length = std::min(face.face.size(), sizeof entry.logFont.faceName - 1);
  std::memcpy(entry.logFont.faceName, face.face.data(), length);
  return true;
}

bool PrinterFontTable::EnumAllFonts(PrinterFontEntry& entry, const EnumeratedFont& style,
                                    bool first) const {
  // What the styles of a face share is taken from its first style; the later ones only add sizes
  // and weights.
  if (first) {
    entry.logFont.weight = kRegularWeight;
    entry.logFont.characterSet = style.characterSet;
    entry.logFont.fixedPitch = style.fixedPitch;
    entry.kind = style.kind;
    entry.sizeCount = 0;
  }
  if (style.raster && ppiY_ > 0) {
    // The cell height without its internal leading is the nominal size: 84 dots at 600 per inch
    // give 84 * 72 / 600 = 10 points.
    const int points = (style.height - style.internalLeading) * 72 / ppiY_;
    const bool listed = std::find(entry.sizes, entry.sizes + entry.sizeCount, points) !=
                        entry.sizes + entry.sizeCount;
    if (!listed) {
      // A full list ends the face here, before the weights below are looked at for this style.
      if (entry.sizeCount == kMaxListedSizes) return false;
      entry.sizes[entry.sizeCount++] = static_cast<std::uint8_t>(points);
    }
  }
  // A medium weight counts as regular; anything heavier is bold and keeps its own weight.
  if (style.weight == kRegularWeight || style.weight == kMediumWeight)
    entry.regularWeight = kRegularWeight;
  if (style.weight > kMediumWeight) entry.boldWeight = style.weight;
  // The last italic style seen decides this weight, so the order of the styles matters to the
  // callers.
  if (style.italic) entry.italicWeight = style.weight;
  return true;
}

PrinterFontTable PrinterFontTable::FromEnumeration(std::span<const EnumeratedFont> styles, int ppiX,
                                                   int ppiY) {
  PrinterFontTable table;
  // Set before the second pass, since EnumAllFonts turns heights into points with the vertical
  // resolution.
  table.ppiX_ = ppiX;
  table.ppiY_ = ppiY;
  for (const EnumeratedFont& style : styles) table.EnumAllFaces(style);
  for (PrinterFontEntry& entry : table.entries_) {
    bool first = true;
    for (const EnumeratedFont& style : styles) {
      if (CompareFaces(entry.logFont.faceName, style.face.c_str()) != 0) continue;
      if (!table.EnumAllFonts(entry, style, first)) break;
      first = false;
    }
  }
  table.SortByFace();
  return table;
}

PrinterFontTable PrinterFontTable::ForTextFile() {
  // Each standard face in its four styles, the plain italic last.
  std::vector<EnumeratedFont> styles;
  for (const StandardFace& face : kStandardFaces) {
    // With the plain italic after the bold one, the italic weight of the entry ends up regular
    // instead of 700.
    for (const auto& [weight, italic] : {std::pair{kRegularWeight, false},
                                         {kBoldWeight, false},
                                         {kBoldWeight, true},
                                         {kRegularWeight, true}}) {
      styles.push_back({.face = face.name,
                        .kind = face.kind,
                        .fixedPitch = face.fixedPitch,
                        .weight = weight,
                        .italic = italic});
    }
  }
  return FromEnumeration(styles, kPdfDotsPerInch, kPdfDotsPerInch);
}

std::vector<EnumeratedFont> EnumerateFaces(std::span<const gui::FaceInfo> faces, int ppiY) {
  std::vector<EnumeratedFont> styles;
  for (const gui::FaceInfo& face : faces) {
    EnumeratedFont style{.face = face.name,
                         .raster = !face.scalable,
                         .fixedPitch = face.fixedPitch,
                         .characterSet = face.characterSet};
    // A raster face that is not the device's own gets neither kind, and EnumAllFaces then leaves
    // it out of the table.
    if (face.deviceFace) {
      style.kind = FontKind::Device;
    } else if (face.scalable) {
      style.kind = FontKind::TrueType;
    }
    // The same order as in ForTextFile, for the same reason: plain italic has to come after bold
    // italic.
    std::vector<std::pair<int, bool>> weights{{kRegularWeight, false}};
    if (face.hasBold) weights.emplace_back(kBoldWeight, false);
    if (face.hasBold && face.hasItalic) weights.emplace_back(kBoldWeight, true);
    if (face.hasItalic) weights.emplace_back(kRegularWeight, true);
    for (const auto& [weight, italic] : weights) {
      style.weight = weight;
      style.italic = italic;
      if (face.scalable) {
        styles.push_back(style);
        continue;
      }
      // A face of listed sizes comes once for each size, as tall as the size on the device,
      // rounded up so that the size read back from the height is the listed one.
      for (const int points : face.sizes) {
        // For 10 points at 96 dots per inch this gives 14, which reads back as 14 * 72 / 96 = 10;
        // rounded down, 13 would read back as 9. This holds from 72 dots per inch upwards.
        style.height = (points * ppiY + kPointsPerInch - 1) / kPointsPerInch;
        styles.push_back(style);
      }
    }
  }
  return styles;
}

PrinterFontTable PrinterFontTable::BuildPrinterFontList(const PrinterChoice& printer) {
  // This table has no entries and a resolution of 0, which its users have to allow for.
  if (printer.device.empty()) return {};
  // A device that cannot be asked prints with the faces, and at the resolution, of the PDF device.
  int ppi = kPdfDotsPerInch;
  if (!os::EqualNoCase(printer.device, kPdfDevice)) {
    const gui::DeviceMode mode = gui::DefaultDeviceMode(printer.device);
    if (!mode.device.empty() && mode.printQuality > 0) ppi = mode.printQuality;
  }
  // The chosen device affects only the resolution; the faces are the installed ones whatever it
  // is.
  const std::vector<EnumeratedFont> styles = EnumerateFaces(gui::InstalledFaces(), ppi);
  return FromEnumeration(styles, ppi, ppi);
}

// Moves entries, so it has to run before any index into the table is handed out.
void PrinterFontTable::SortByFace() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& first, const auto& second) {
    return CompareFaces(first.logFont.faceName, second.logFont.faceName) < 0;
  });
}

std::optional<int> PrinterFontTable::FindFontFace(std::string_view face) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (os::EqualNoCase(entries_[i].logFont.faceName, face)) return static_cast<int>(i);
  }
  return std::nullopt;
}

// The standard faces sort as Arial, Courier, Courier New, Times New Roman, so for a text file this
// is 1, the device's Courier.
int PrinterFontTable::DefaultFace() const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].kind.Has(FontKind::Device)) return static_cast<int>(i);
  }
  return 0;
}

int PrinterFontTable::NearestFontSize(int font, int size) const {
  const int wanted = size > 0 ? size : kDefaultFontSize;
  if (font < 0 || font >= std::ssize(entries_)) return wanted;
  const PrinterFontEntry& entry = entries_[font];
  if (entry.sizeCount == 0) return wanted;
  // Listed sizes are whole points, while the wanted size is in tenths of a point.
  int nearest = entry.sizes[0] * kTenthsPerPoint;
  for (int i = 1; i < entry.sizeCount; ++i) {
    const int listed = entry.sizes[i] * kTenthsPerPoint;
    // The strict comparison leaves a tie with the size listed first: with 8 and 10 points listed,
    // a wanted 90 gives 80.
    if (std::abs(listed - wanted) < std::abs(nearest - wanted)) nearest = listed;
  }
  return nearest;
}

char PrinterFontTable::SpaceDot(int font) const {
  // The qualifier is needed because the member of the same name hides the free function.
  return zdk::SpaceDot(entries_, kLineDrawingFace, font);
}

void PrinterFontTable::AssignAllFonts(Report& report) const {
  const int defaultFace = DefaultFace();
  ForEachReportObject(report, [&](ReportObject& object) {
    if (object.IsDrawn()) return;
    const std::optional<int> found =
        object.faceName.empty() ? std::nullopt : FindFontFace(object.faceName);
    // Set before the size is chosen, because the sizes on offer are those of the face the object
    // gets. In an empty table the index is 0 and matches no entry, which is why the steps after
    // this check its range.
    object.fontIndex = found.value_or(defaultFace);
    object.fontSize = NearestFontSize(object.fontIndex, object.fontSize);
    if (object.kind == ObjectKind::Text) {
      FitLineDrawingText(static_cast<TextObjectRecord&>(object), found.has_value());
    }
  });
}

// The line-drawing face draws a hard blank as its dot, and keeps the OEM characters of its lines;
// a text that wanted it on a printer without it shows those characters as their ANSI likenesses.
void PrinterFontTable::FitLineDrawingText(TextObjectRecord& text, bool faceFound) const {
  // Looks at the name the text asked for, which AssignAllFonts leaves as it was even when the
  // default face was given instead.
  const bool wantsLineDrawing = os::EqualNoCase(text.faceName, kLineDrawingFace);
  if (wantsLineDrawing && !faceFound) {
    // Converted once: from now on the text wants the face it got.
    text.text = os::OemToAnsi(text.text);
    if (text.fontIndex >= 0 && text.fontIndex < std::ssize(entries_))
      text.faceName = entries_[text.fontIndex].logFont.faceName;
    return;
  }
  // A text that did not ask for the line-drawing face gets it only when it is the default face
  // standing in for a missing one.
  const bool printsLineDrawing =
      text.fontIndex >= 0 && text.fontIndex < std::ssize(entries_) &&
      os::EqualNoCase(entries_[text.fontIndex].logFont.faceName, kLineDrawingFace);
  if (!wantsLineDrawing && printsLineDrawing)
    std::ranges::replace(text.text, kHardBlank, kLineDrawingHardBlank);
}

}  // namespace zdk
