#include "engine/fonts/cell_fonts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/layout/layout.h"
#include "model/measures.h"
#include "model/page_objects.h"
#include "platform/os/path.h"
#include "platform/os/profile.h"

namespace zdk {
namespace {

constexpr int kFontNumbers = 32;
constexpr int kFaceListLength = 80;
constexpr char kNoFontFile[] = "None";
constexpr int kDefaultCompressedPitch = 10;
constexpr int kMinPitch = 4;
constexpr int kMaxPitch = 30;
// The first and last line-drawing characters of the OEM character set.
constexpr unsigned char kFirstLineCharacter = 176;
constexpr unsigned char kLastLineCharacter = 223;

using FaceLists = std::array<std::string, kFontNumbers>;

// The first face of the comma-separated list that the printer has.
std::optional<std::string> FirstInstalled(std::string_view list, const PrinterFontTable& fonts) {
  for (std::string_view face : Split(list, ',')) {
    const std::string name(TrimWhiteSpace(face));
    if (!name.empty() && fonts.FindFontFace(name)) return name;
  }
  return std::nullopt;
}

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

bool StartsWithLineDrawing(std::string_view text) {
  if (text.empty()) return false;
  const auto first = static_cast<unsigned char>(text.front());
  return first >= kFirstLineCharacter && first <= kLastLineCharacter;
}

// An object of such a report follows the one before it on its line, without a place of its own,
// when that one ends where it begins and was not stored as standing at its own column; every other
// object stands at its own column. The objects are taken from the last, so the one before still
// shows its flag as stored. Nothing is laid out yet, so line and column give the order.
void JoinAbuttingObjects(Report& report) {
  std::vector<ReportObject*> objects;
  ForEachReportObject(report, [&](ReportObject& object) {
    if (object.IsDrawn()) return;
    if (object.IsField()) object.charWidth = FieldDisplayWidth(static_cast<FieldRecord&>(object));
    objects.push_back(&object);
  });
  std::ranges::stable_sort(objects, [](const ReportObject* a, const ReportObject* b) {
    return a->line != b->line ? a->line < b->line : a->column < b->column;
  });
  for (std::size_t i = objects.size(); i-- > 0;) {
    ReportObject& object = *objects[i];
    const ReportObject* before = i > 0 ? objects[i - 1] : nullptr;
    const bool joins = before != nullptr && before->line == object.line &&
                       !before->objectFlags.Has(ObjectFlag::StartsRun) &&
                       before->column + before->charWidth == object.column;
    object.objectFlags.Set(ObjectFlag::StartsRun, !joins);
  }
}

// What a character-cell report keeps besides its fonts: the line-drawing dot is no currency
// character; the page is as wide as its paper, or the stored width, and the stored right margin
// becomes the room between the left margin and it; a report for the screen prints; its lines are
// as high as their font sizes; paper comes from the usual source.
void FinishCellSettings(Report& report) {
  std::ranges::replace(report.formats.currencyText, kLineDrawingHardBlank, ' ');
  PrintSettingsBlock& print = report.print;
  print.pageWidth =
      PaperOfKind(report.paperSize)
          ? ConvertMeasurePitch(0, WidthUnitOf(report.measureSystem),
                                static_cast<WidthUnit>(report.paperSize), 0, print.landscape)
          : print.pageMeasure6;
  print.pageMeasure6 = std::max(0, print.pageWidth - print.pageMeasure6 - print.leftMargin);
  if (print.outputKind == OutputKind::Display) print.outputKind = OutputKind::Printer;
  print.setting38 = true;
  print.setting50 = 1;
}

}  // namespace

void MapReportFonts(Report& report, const PrinterFontTable& fonts, std::string_view fontFile) {
  const os::Profile file = os::Profile::ReadSettings(kPrinterFontFile);
  FaceLists lists;
  bool perNumber = false;
  if (!fontFile.empty()) {
    const std::string section = BaseName(fontFile);
    if (!file.Text(section, "1").empty()) {
      perNumber = true;
      for (int number = 0; number < kFontNumbers; ++number)
        lists[number] = file.Text(section, std::to_string(number + 1)).substr(0, kFaceListLength);
    }
  }
  if (!perNumber) {
    // One list for every object, by the report's pitch; the size follows from the pitch.
    std::string key = "Compressed";
    int pitch = 0;
    if (report.pitch == 10 || report.pitch == 12) {
      key = std::to_string(report.pitch);
      pitch = report.pitch;
    } else {
      pitch = file.Integer(kNoFontFile, "CompPitch", kDefaultCompressedPitch);
      if (pitch < kMinPitch || pitch > kMaxPitch) pitch = kDefaultCompressedPitch;
    }
    lists[0] = file.Text(kNoFontFile, key).substr(0, kFaceListLength);
    report.pitch = pitch;
    ForEachReportObject(report, [&](ReportObject& object) {
      if (object.IsDrawn()) return;
      object.fontIndex = 0;
      object.fontSize = kDefaultFontSize * 10 / pitch;
    });
  }

  const bool lineDrawing = perNumber && fonts.FindFontFace(kLineDrawingFace).has_value();
  ForEachReportObject(report, [&](ReportObject& object) {
    if (object.IsDrawn()) return;
    const int number =
        object.fontIndex >= 0 && object.fontIndex < kFontNumbers ? object.fontIndex : 0;
    if (lineDrawing && object.kind == ObjectKind::Text) {
      const auto& text = static_cast<const TextObjectRecord&>(object);
      if (StartsWithLineDrawing(text.text)) {
        object.faceName = kLineDrawingFace;
        return;
      }
    }
    if (std::optional<std::string> face = FirstInstalled(lists[number], fonts)) {
      object.faceName = *face;
    }
  });
  JoinAbuttingObjects(report);
  FinishCellSettings(report);
}

void PickPaperSize(Report& report) {
  if (PaperOfKind(report.paperSize)) return;
  report.paperSize =
      PaperKindOfHeight(report.measureSystem, report.print.pageHeight, report.print.landscape);
}

}  // namespace zdk
