#include "engine/fonts/printer_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/page_objects.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

constexpr int kBoldWeight = 700;
constexpr int kTenthsPerPoint = 10;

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
  for (;; ++first, ++second) {
    const auto a = static_cast<unsigned char>(*first);
    const auto b = static_cast<unsigned char>(*second);
    const int foldedA = a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a;
    const int foldedB = b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b;
    if (foldedA != foldedB || a == 0) return foldedA - foldedB;
  }
}

}  // namespace

PrinterFontTable PrinterFontTable::ForTextFile() {
  PrinterFontTable table;
  table.ppiX_ = kPdfDotsPerInch;
  table.ppiY_ = kPdfDotsPerInch;
  for (const StandardFace& face : kStandardFaces)
    table.AddFace(face.name, face.kind, face.fixedPitch);
  table.SortByFace();
  return table;
}

PrinterFontTable PrinterFontTable::BuildPrinterFontList(const PrinterChoice& printer) {
  if (printer.device.empty()) return {};
  return ForTextFile();
}

void PrinterFontTable::AddFace(std::string_view name, FontKind kind, bool fixedPitch) {
  PrinterFontEntry& entry = entries_.emplace_back();
  const std::size_t length = std::min(name.size(), sizeof entry.logFont.faceName - 1);
  std::memcpy(entry.logFont.faceName, name.data(), length);
  entry.logFont.fixedPitch = fixedPitch;
  entry.kind = kind;
  entry.regularWeight = kRegularWeight;
  entry.boldWeight = kBoldWeight;
  entry.italicWeight = kRegularWeight;
}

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
  int nearest = entry.sizes[0] * kTenthsPerPoint;
  for (int i = 1; i < entry.sizeCount; ++i) {
    const int listed = entry.sizes[i] * kTenthsPerPoint;
    if (std::abs(listed - wanted) < std::abs(nearest - wanted)) nearest = listed;
  }
  return nearest;
}

char PrinterFontTable::SpaceDot(int font) const {
  return zdk::SpaceDot(entries_, kLineDrawingFace, font);
}

void PrinterFontTable::AssignAllFonts(Report& report) const {
  const int defaultFace = DefaultFace();
  ForEachReportObject(report, [&](ReportObject& object) {
    if (object.IsDrawn()) return;
    object.fontIndex =
        object.faceName.empty() ? defaultFace : FindFontFace(object.faceName).value_or(defaultFace);
    object.fontSize = NearestFontSize(object.fontIndex, object.fontSize);
  });
}

}  // namespace zdk
