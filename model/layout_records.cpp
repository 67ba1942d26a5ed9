/*
 * Turns decoded layout records into the report's print, export and paper settings. The output
 * settings decide between an export and plain printing and pick the file for it. The page setting
 * units rescale measures that are already in the report, in place, through ConvertMeasure and
 * ConvertMeasurePitch. The report must therefore hold its measures, pitch, measure system and
 * landscape flag before the units are applied, and applying them twice would convert twice.
 */
#include "model/layout_records.h"

#include "model/measures.h"

namespace zdk {
namespace {

// The first version whose output settings say whether copies are collated.
constexpr int kCollateVersion = 8;

// The smallest page settings that give a unit for each measure.
constexpr std::size_t kUnitCodesPerMeasure = 3;
constexpr std::size_t kFixedDetailUnit = 6;

// A stored system code: 1 is inches, anything else metric.
constexpr int kInchSystemCode = 1;
constexpr int kMetricSystemCode = 2;
constexpr int kFirstPaperCode = 3;

// The layout flag stores measures ten times finer.
constexpr int kFineFactor = 10;

ExportKind ExportKindOf(int format) {
  if (format == kWorksheetFormat) return ExportKind::Worksheet;
  return format == kXbaseFormat ? ExportKind::Xbase : ExportKind::Text;
}

int SystemCode(MeasureSystem system) {
  return system == MeasureSystem::Inch ? kInchSystemCode : kMetricSystemCode;
}

// Code 1 is lines here but hundredths in ConvertWidth, so the two need separate tests. A paper
// code replaces the stored number: code 6 in a metric report gives 2970, or 2100 in landscape.
int ConvertLength(const Report& report, int value, int unit, bool layoutFlag) {
  if (layoutFlag && unit != static_cast<int>(HeightUnit::Lines)) value *= kFineFactor;
  return ConvertMeasure(value, HeightUnitOf(report.measureSystem), static_cast<HeightUnit>(unit),
                        report.print.landscape);
}

int ConvertWidth(const Report& report, int value, int unit, bool layoutFlag) {
  if (layoutFlag && unit != static_cast<int>(WidthUnit::Characters)) value *= kFineFactor;
  return ConvertMeasurePitch(value, WidthUnitOf(report.measureSystem), static_cast<WidthUnit>(unit),
                             report.pitch, report.print.landscape);
}

}  // namespace

void ApplyOutputSettings(Report& report, const OutputSettingsRecord& record) {
  PrintSettingsBlock& print = report.print;
  print.copies = record.copies;
  // Version 8 with subversion 0 still ignores the bit; subversion 1 reads it.
  const bool collates = report.version > kCollateVersion ||
                        (report.version == kCollateVersion && report.subVersion > 0);
  print.setting26 = collates && (record.options & OutputSettingsRecord::kCollateBit) != 0;
  print.countBandLines = (record.options & OutputSettingsRecord::kCountBandLinesBit) != 0;
  print.outputKind = static_cast<OutputKind>(record.outputKind);
  print.exportFormat = record.exportFormat;

  const ExportKind kind = ExportKindOf(record.exportFormat);
  report.exports.kind = kind;
  const bool dataExport = kind != ExportKind::Text;
  // Takes the band that lines[0] has at this moment, so the lines must be loaded first.
  if (dataExport) report.exports.Target(kind).band = report.lines[0].bandCode;

  // An output path of the job wins over the file in the record.
  if (report.job.paths.output.empty() && record.outputFile) {
    // ExportKindOf also gives Text for formats that print, so the format itself has to tell a text
    // export from printing.
    const bool exports = dataExport || record.exportFormat == kTextFormat;
    if (exports) {
      report.exports.Target(kind).file = *record.outputFile;
      if (print.outputKind == OutputKind::File) print.outputKind = OutputKind::Printer;
    } else {
      report.printFile = *record.outputFile;
    }
  }

  print.setting48 = true;
  print.printDetails = true;
  print.setting38 = false;
  print.setting36 = false;
  print.landscape = false;
  print.pageMeasure12 = 0;
  print.setting50 = 1;
  report.verticalFlag = false;
}

void ApplyPageSettingUnits(Report& report, std::span<const std::uint8_t> units, bool layoutFlag) {
  if (units.empty()) return;
  if (units.size() < kUnitCodesPerMeasure) {
    const MeasureSystem stored =
        units[0] == kInchSystemCode ? MeasureSystem::Inch : MeasureSystem::Metric;
    // In a metric report with stored code 1, a top margin of 100 hundredths becomes 1001968 / 3937
    // = 254.
    ConvertPageSettingUnits(report, stored, report.measureSystem);
    if (units.size() > 1) report.paperSize = units[1];
    return;
  }
  PrintSettingsBlock& print = report.print;
  print.pageHeight = ConvertLength(report, print.pageHeight, units[0], layoutFlag);
  print.topMargin = ConvertLength(report, print.topMargin, units[1], layoutFlag);
  print.bottomMargin = ConvertLength(report, print.bottomMargin, units[2], layoutFlag);
  // A shorter record has no codes for the later measures, which then keep their stored numbers.
  if (units.size() > 3)
    print.leftMargin = ConvertWidth(report, print.leftMargin, units[3], layoutFlag);
  if (units.size() > 4) {
    print.pageMeasure6 = ConvertWidth(report, print.pageMeasure6, units[4], layoutFlag);
  }
  if (units.size() > 5)
    print.labelPitch = ConvertWidth(report, print.labelPitch, units[5], layoutFlag);
  if (units.size() > kFixedDetailUnit) {
    print.pageMeasure12 =
        ConvertLength(report, print.pageMeasure12, units[kFixedDetailUnit], layoutFlag);
  }
  // A page height code below 3 names a unit, not a paper; then 1 or 2 stands for the report's
  // system.
  report.paperSize = units[0] >= kFirstPaperCode ? units[0] : SystemCode(report.measureSystem);
}

// `from` must be the system the numbers are in now. Small metric values can be lost: 1 becomes
// 8937 / 10000 = 0.
void ConvertPageSettingUnits(Report& report, MeasureSystem from, MeasureSystem to) {
  if (from == to) return;
  PrintSettingsBlock& print = report.print;
  for (int* length : {&print.pageHeight, &print.topMargin, &print.bottomMargin}) {
    *length = ConvertMeasure(*length, HeightUnitOf(to), HeightUnitOf(from), print.landscape);
  }
  for (int* width : {&print.leftMargin, &print.pageMeasure6, &print.labelPitch}) {
    *width = ConvertMeasurePitch(*width, WidthUnitOf(to), WidthUnitOf(from), report.pitch,
                                 print.landscape);
  }
}

}  // namespace zdk
