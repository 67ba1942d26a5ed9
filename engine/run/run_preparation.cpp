#include "engine/run/run_preparation.h"

#include <array>

namespace zdk {
namespace {

constexpr int kOldStyleMask = 0x07;
constexpr int kStyleMask = 0x0F;
// Old code -> style bits (1 bold, 2 italic, 4 underline), and back.
constexpr std::array<int, 8> kFromOld = {0, 1, 4, 2, 5, 3, 6, 7};
constexpr std::array<int, 8> kToOld = {0, 1, 3, 5, 2, 4, 6, 7};

Band BandOfLine(const Report& report, int line) {
  return line >= 0 && line <= kMaxLines ? report.lines[line].bandCode : Band::End;
}

}  // namespace

void MarkFieldsNeedingPreviousValue(Report& report) {
  for (ReportObject* object : report.pageObjects) {
    if (!object->IsField()) continue;
    auto& field = static_cast<FieldRecord&>(*object);
    const Band band = BandOfLine(report, field.line);
    if (!field.IsNeeded() || band == Band::Detail || band == Band::ReportHeader) continue;
    field.previousWanted = 1;
  }
  for (int line = 0; line < kMaxLines; ++line) {
    const ReportLine& entry = report.lines[line];
    if (entry.bandCode == Band::End) break;
    if (entry.bandCode == Band::Detail) continue;
    if (FieldRecord* condition = report.fields.FieldByIndex(entry.conditionField))
      condition->previousWanted = 1;
  }
  // A text block that shows the record before inserts that record's values.
  for (const FieldRecord& block : report.fields) {
    if (block.previousWanted == 0) continue;
    for (FieldRecord* named : block.blockReferences) named->previousWanted = 1;
  }
}

void ApplyOldSummaryOption(Report& report) {
  for (const ReportLine& line : report.lines) {
    if (line.bandCode == Band::End) return;
    if (line.bandCode != Band::ReportFooter) continue;
    if (line.lineFlags.Has(LineFlag::PageBreak)) report.print.summaryOwnPages = true;
    return;
  }
}

int ConvertOldFontStyle(int code) { return kFromOld[code & kOldStyleMask]; }

int FontStyleToOld(int style) {
  const int low = style & kStyleMask;
  return low >= 1 && low <= 7 ? kToOld[low] : low;
}

}  // namespace zdk
