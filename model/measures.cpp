/*
 * Converts measures between inches, metric, characters, lines, papers and layout units, and does
 * the pixel arithmetic of the design grid. ConvertMeasure and ConvertMeasurePitch make the unit
 * steps, and the helpers for fields, lines, pictures and pages build on them. Heights in design
 * units are scaled by the grid that DesignGrid derives from the report. The arithmetic is in
 * integers, and some steps round while others cut off, so a value sent there and back can change.
 */
#include "model/measures.h"

#include <iterator>

#include "zdk/units.h"

namespace zdk {
namespace {

constexpr int kDefaultPitch = 10;
constexpr int kDefaultGridLines = 10;

struct PaperSize {
  int longSide;
  int shortSide;
};

// Letter, legal, executive and A4, in hundredths of an inch and in tenths of a millimetre.
constexpr PaperSize kPaperInches[] = {{1100, 850}, {1400, 850}, {1050, 725}, {1170, 830}};
constexpr PaperSize kPaperMetric[] = {{2794, 2159}, {3556, 2129}, {2670, 1840}, {2970, 2100}};

// Both unit enums give the papers the codes 3 to 6, so this test serves heights and widths.
// PaperSide indexes its tables without a check, so this must hold before it is called.
constexpr bool IsPaper(int unit) {
  return unit >= static_cast<int>(HeightUnit::Letter) && unit <= static_cast<int>(HeightUnit::A4);
}

int PaperSide(int unit, bool metric, bool longSide) {
  const int paper = unit - static_cast<int>(HeightUnit::Letter);
  const PaperSize size = metric ? kPaperMetric[paper] : kPaperInches[paper];
  return longSide ? size.longSide : size.shortSide;
}

// Tenths of a millimetre to hundredths of an inch.
constexpr int MetricToHundredths(int value) { return (value * 3937 + 5000) / 10000; }
// Adding 1968, just under half of 3937, rounds to the nearest: 100 hundredths give 1001968 / 3937
// = 254.
constexpr int HundredthsToMetric(int value) { return (value * 10000 + 1968) / 3937; }
constexpr int LinesToHundredths(int value) { return (value * 100 + 3) / 6; }
constexpr int HundredthsToLines(int value) { return (value * 6 + 50) / 100; }
constexpr int LayoutToHundredths(int value) { return (value * 10 + 36) / 72; }
// Cuts off instead of rounding: 67 hundredths give 4824 / 10 = 482.
constexpr int HundredthsToLayout(int value) { return value * 72 / 10; }

}  // namespace

int ConvertMeasure(int value, HeightUnit toUnit, HeightUnit fromUnit, bool landscape) {
  using enum HeightUnit;
  const int to = static_cast<int>(toUnit);
  const int from = static_cast<int>(fromUnit);
  if (to == from) return value;
  const bool longSide = !landscape;
  // A paper as the target gives its own side in hundredths, whatever `value` is.
  if (IsPaper(to)) return PaperSide(to, false, longSide);
  // Every other conversion goes through hundredths of an inch, except where lines and 1/720 inch
  // meet: these two keep the value.
  if ((toUnit == Lines && fromUnit == Layout) || (toUnit == Layout && fromUnit == Lines)) {
    return value;
  }
  if (toUnit == Layout && IsPaper(from)) return value;
  // Read from the metric table, because going through hundredths would be off: A4 is 2970 there,
  // but its 1170 hundredths would convert to 2972.
  if (toUnit == Metric && IsPaper(from)) return PaperSide(from, true, longSide);
  int hundredths = 0;
  switch (fromUnit) {
    case Hundredths:
      hundredths = value;
      break;
    case Lines:
      // Lines go to tenths of a millimetre without rounding the step from hundredths.
      if (toUnit == Metric) return LinesToHundredths(value) * 10000 / 3937;
      hundredths = LinesToHundredths(value);
      break;
    case Metric:
      hundredths = MetricToHundredths(value);
      break;
    case Layout:
      hundredths = LayoutToHundredths(value);
      break;
    default:
      // Stored unit codes are cast without a check, so a code outside the enum can get here; the
      // value then comes back unchanged.
      if (!IsPaper(from)) return value;
      hundredths = PaperSide(from, false, longSide);
      break;
  }
  switch (toUnit) {
    case Hundredths:
      return hundredths;
    case Lines:
      return HundredthsToLines(hundredths);
    case Metric:
      return HundredthsToMetric(hundredths);
    case Layout:
      return HundredthsToLayout(hundredths);
    default:
      return value;
  }
}

int ConvertMeasurePitch(int value, WidthUnit toUnit, WidthUnit fromUnit, int pitch,
                        bool landscape) {
  using enum WidthUnit;
  // The pitch is a divisor below, so a zero has to be replaced first.
  if (pitch == 0) pitch = kDefaultPitch;
  const int to = static_cast<int>(toUnit);
  const int from = static_cast<int>(fromUnit);
  if (to == from) return value;
  // Rounds to the nearest: 5 characters at pitch 12 give 50600 / 1200 = 42.
  const auto charactersToHundredths = [&] { return (value * 10000 + pitch * 50) / (pitch * 100); };
  switch (toUnit) {
    case Characters:
      if (fromUnit == Hundredths) return (value * pitch * 100 + 5000) / 10000;
      // This rounds to hundredths and then cuts off, while the line above rounds. At pitch 10, 95
      // hundredths give 10 characters, but 241 tenths of a millimetre, also 95 hundredths, give 9.
      if (fromUnit == Metric) return pitch * 100 * MetricToHundredths(value) / 10000;
      return value;
    case Hundredths:
      if (fromUnit == Characters) return charactersToHundredths();
      if (fromUnit == Metric) return MetricToHundredths(value);
      if (IsPaper(from)) return PaperSide(from, false, landscape);
      return value;
    case Metric:
      if (fromUnit == Characters) return charactersToHundredths() * 10000 / 3937;
      if (fromUnit == Hundredths) return HundredthsToMetric(value);
      if (IsPaper(from)) return PaperSide(from, true, landscape);
      return value;
    default:
      return value;
  }
}

std::optional<DevicePaper> PaperOfKind(int kind) {
  // The printer's codes of letter, legal, executive and A4.
  constexpr int kDeviceCodes[] = {1, 5, 7, 9};
  if (!IsPaper(kind)) return std::nullopt;
  const int paper = kind - static_cast<int>(HeightUnit::Letter);
  return DevicePaper{.code = kDeviceCodes[paper],
                     .length = kPaperMetric[paper].longSide,
                     .width = kPaperMetric[paper].shortSide};
}

int PaperKindOfHeight(MeasureSystem system, int height, bool landscape) {
  // A landscape metric page is compared with these widths: legal's is letter's 2159 here, not
  // the 2129 of its sheet.
  constexpr int kLandscapeMetric[] = {2159, 2159, 1840, 2100};
  const bool metric = system == MeasureSystem::Metric;
  for (int paper = 0; paper < static_cast<int>(std::size(kPaperInches)); ++paper) {
    const PaperSize& size = metric ? kPaperMetric[paper] : kPaperInches[paper];
    const int side =
        !landscape ? size.longSide : (metric ? kLandscapeMetric[paper] : size.shortSide);
    // Only an exact match counts, and the first one wins. Letter and legal share their landscape
    // side (850, or 2159 in metric), so a landscape legal page is reported as letter.
    if (side == height) return static_cast<int>(HeightUnit::Letter) + paper;
  }
  return static_cast<int>(HeightUnit::Letter);
}

int HeightInHundredths(const Report& report, int value) {
  return ConvertMeasure(value, HeightUnit::Hundredths, HeightUnitOf(report.measureSystem));
}

int WidthInHundredths(const Report& report, int value) {
  return ConvertMeasurePitch(value, WidthUnit::Hundredths, WidthUnitOf(report.measureSystem),
                             report.pitch);
}

int MeasuredFieldWidth(const FieldRecord& field) {
  if (field.optionWord.Has(OptionBit::WidthInInches)) return field.width;
  const WidthUnit from =
      field.optionWord.Has(OptionBit::WidthInMetric) ? WidthUnit::Metric : WidthUnit::Characters;
  return ConvertMeasurePitch(field.width, WidthUnit::Hundredths, from, kDefaultPitch);
}

namespace {

constexpr int kSetInLayoutUnits = 1;
constexpr int kSetInReportMeasure = 2;
constexpr int kFirstUnitKind = 3;  // kind k is the height unit k - 2

// Kind 3 gives code 1, lines, and kind 4 gives code 2, metric. Kind 0 has no unit and must be
// handled by the caller.
HeightUnit UnitOfKind(MeasureSystem system, int kind) {
  if (kind == kSetInLayoutUnits) return HeightUnit::Layout;
  if (kind == kSetInReportMeasure) return HeightUnitOf(system);
  return static_cast<HeightUnit>(kind - 2);
}

// Whole grid lines, rounded up.
int SnapUp(const Report& report, int y) {
  const DesignGrid grid(report);
  const int cell = grid.GridCell();
  // With a cell of 10 dots, 21 goes up to 30 and 20 stays.
  return (y + cell - 1) / cell * cell;
}

// The system is a parameter because ConvertLineUnits passes the new one, which the report need not
// hold yet.
int MeasureToDotsYIn(const Report& report, MeasureSystem system, int value, int kind) {
  const int ppi = DesignGrid(report).DesignPerInchY();
  if (kind == kSetInReportMeasure) {
    if (system == MeasureSystem::Metric) {
      value = ConvertMeasure(value, HeightUnit::Hundredths, HeightUnit::Metric);
    }
    return (ppi * value + 50) / 100;
  }
  if (kind >= kFirstUnitKind) {
    value = ConvertMeasure(value, HeightUnit::Layout, UnitOfKind(system, kind));
  } else if (kind != kSetInLayoutUnits) {
    // Kind 0 has no set height to convert.
    return 0;
  }
  return (ppi * value + kUnitsPerInch / 2) / kUnitsPerInch;
}

}  // namespace

int LineSpacing(const Report& report, const ReportLine& line, int otherwise) {
  if (line.spacingKind == 0) return otherwise;
  // A kind 3 height keeps its number, since ConvertMeasure passes lines to Layout unchanged.
  const int spacing = ConvertMeasure(line.spacing, HeightUnit::Layout,
                                     UnitOfKind(report.measureSystem, line.spacingKind));
  return spacing > 0 ? spacing : 1;
}

int MeasureToDotsY(const Report& report, int value, int kind) {
  return MeasureToDotsYIn(report, report.measureSystem, value, kind);
}

int DotsToLineUnit(const Report& report, int kind, int y) {
  const bool metric = report.measureSystem == MeasureSystem::Metric;
  const int ppi = DesignGrid(report).DesignPerInchY();
  // Snapping comes before any conversion and works in dots. From there each kind goes through
  // hundredths, even those that take the 1/720 inch path without the flag.
  if (report.snapToGrid) {
    const int hundredths = MulDiv(SnapUp(report, y), 100, ppi);
    if (kind == kSetInReportMeasure) {
      return metric ? ConvertMeasure(hundredths, HeightUnit::Metric, HeightUnit::Hundredths)
                    : hundredths;
    }
    return ConvertMeasure(hundredths, UnitOfKind(report.measureSystem, kind),
                          HeightUnit::Hundredths);
  }
  if (kind == kSetInReportMeasure) {
    // Cuts off, so this need not undo MeasureToDotsY: at 96 design units to the inch, 20
    // hundredths become 1970 / 100 = 19 dots, which come back as 1900 / 96 = 19.
    const int hundredths = y * 100 / ppi;
    return metric ? ConvertMeasure(hundredths, HeightUnit::Metric, HeightUnit::Hundredths)
                  : hundredths;
  }
  const int layoutUnits = y * kUnitsPerInch / ppi;
  return kind >= kFirstUnitKind
             ? ConvertMeasure(layoutUnits, UnitOfKind(report.measureSystem, kind),
                              HeightUnit::Layout)
             : layoutUnits;
}

void ConvertPictureUnits(Report& report, MeasureSystem from, MeasureSystem to) {
  if (from == to) return;
  for (PictureRecord& picture : report.pictures) {
    picture.measuredWidth =
        ConvertMeasure(picture.measuredWidth, HeightUnitOf(to), HeightUnitOf(from));
    picture.measuredHeight =
        ConvertMeasure(picture.measuredHeight, HeightUnitOf(to), HeightUnitOf(from));
  }
}

void ConvertLineUnits(Report& report, MeasureSystem from, MeasureSystem to) {
  if (from == to) return;
  // An empty table gives 0 as well, so entry 0 is visited even then; the test for kind 0 skips it
  // unless it has a set height.
  const int last = LastUsedLine(report.lines);
  for (int index = 0; index <= last; ++index) {
    ReportLine& line = report.lines[index];
    if (line.spacingKind == 0) continue;
    // Only a height kept in the report's own measure changes its number.
    if (line.spacingKind == kSetInReportMeasure) {
      line.spacing = ConvertMeasure(line.spacing, HeightUnitOf(to), HeightUnitOf(from));
    }
    // Must follow the conversion of `spacing`, and reads it in the new system. The baseline and
    // position of the line are not updated here.
    line.height = MeasureToDotsYIn(report, to, line.spacing, line.spacingKind);
  }
}

DesignGrid::DesignGrid(const Report& report)
    : pitch_(report.pitch > 0 ? report.pitch : kDefaultPitch),
      gridLines_(report.gridLinesPerInch > 0 ? report.gridLinesPerInch : kDefaultGridLines),
      cellWidth_((kLayoutPpi + pitch_ - 1) / pitch_),
      gridCell_((gridLines_ / 2 + kLayoutPpi) / gridLines_) {}

// Divides by the cell rounded to the nearest, not by cellWidth_, so the result can differ from the
// count given to CellsToDots.
int DesignGrid::DotsToCells(int x) const { return x / ((pitch_ / 2 + kLayoutPpi) / pitch_); }

int DesignGrid::RoundToCell(int x) const {
  // With cells of 10 dots, 25 leaves a rest of 5 and goes to 20, while 26 goes to 30.
  const int cells = x / cellWidth_;
  const int rest = x % cellWidth_;
  return CellsToDots(rest * 2 > cellWidth_ ? cells + 1 : cells);
}

// Scales by the design inch across, so font heights depend on the pitch and not on the grid lines.
int DesignGrid::LayoutToDeviceY(int size) const {
  return (MulDiv(cellWidth_ * pitch_, size, kLayoutPpi) * kLayoutPpi + kUnitsPerInch / 2) /
         kUnitsPerInch;
}

}  // namespace zdk
