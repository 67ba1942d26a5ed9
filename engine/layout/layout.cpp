/*
 * Works out where things stand on the report's design and writes the result into the report
 * itself. Texts and fields are measured in their fonts, converted to the design grid and placed by
 * their alignment; lines then take their heights from the texts and fields on them, and the
 * objects are moved along with their lines. LayoutBandLines ties this together: it notes in
 * distances_ how far each object stands from the bottom of its line before it moves the lines,
 * since that distance cannot be recovered afterwards. Positions grow downwards.
 */
#include "engine/layout/layout.h"

#include <algorithm>

#include "engine/format/field_format.h"
#include "model/page_objects.h"
#include "zdk/units.h"

namespace zdk {
namespace {

constexpr int kMaxFieldColumns = 254;
constexpr int kLastFieldColumn = 253;  // a field ends before this column
constexpr int kMaxLogicalWidth = 15;
constexpr int kFirstLineTop = -1;

constexpr int kDefaultLinesPerInch = 6;  // a line without a set height and without objects

// Hundredths of an inch, whichever system a print setting is in.
int SettingInHundredths(const Report& report, int value) {
  return HeightInHundredths(report, value);
}

// Multiplies before dividing, so that parts of an inch survive the integer division.
constexpr std::int32_t HundredthsToLayoutUnits(std::int32_t hundredths) {
  return hundredths * kUnitsPerInch / 100;
}

bool IsTextOrField(const ReportObject& object) {
  return object.kind == ObjectKind::Field || object.kind == ObjectKind::Text;
}

// The part above the baseline, as verticalOffset holds the descent of the font.
int Ascent(const ReportObject& object) { return object.height - object.verticalOffset; }

}  // namespace

int FieldDisplayWidth(const FieldRecord& field) {
  // A field on the layout is as wide as its stored object, in characters; one that is not on it
  // keeps the width that its kind of value gave it.
  const int characters = field.charWidth > 0 ? field.charWidth : field.displayWidth;
  const int widest = field.Type() == ValueType::Logical ? kMaxLogicalWidth : kMaxFieldColumns;
  // A width of 0 still gives one character, and a logical field of 20 characters is cut to 15.
  return std::clamp(characters, 1, widest);
}

// Appends to `out` without clearing it, so a caller that reuses the string empties it first.
std::size_t FieldSampleText(const Report& report, const FieldRecord& field, char character,
                            std::string& out) {
  if (field.IsMemo() || field.Type() == ValueType::Date) return FormatPicture(report, field, out);
  const auto count = static_cast<std::size_t>(FieldDisplayWidth(field));
  out.append(count, character);
  return count;
}

LayoutPass::LayoutPass(Report& report, TextMeasurer& measurer)
    : report_(report), measurer_(measurer), grid_(report) {}

void LayoutPass::ComputePageGeometry() {
  const PrintSettingsBlock& print = report_.print;
  PageGeometry& geometry = report_.geometry;
  geometry.topMargin = HundredthsToLayoutUnits(SettingInHundredths(report_, print.topMargin));
  geometry.bottomMargin = HundredthsToLayoutUnits(SettingInHundredths(report_, print.bottomMargin));
  geometry.fixedDetailHeight =
      HundredthsToLayoutUnits(SettingInHundredths(report_, print.pageMeasure12));
  geometry.columnPitch = MulDiv(
      ConvertMeasurePitch(print.labelPitch, WidthUnit::Hundredths,
                          WidthUnitOf(report_.measureSystem), report_.pitch, print.landscape),
      kLayoutPpi, 100);

  for (FieldRecord& field : report_.fields) {
    if (!field.HasMeasuredWidth()) continue;
    const WidthUnit unit =
        field.optionWord.Has(OptionBit::WidthInInches) ? WidthUnit::Hundredths : WidthUnit::Metric;
    // A field with no measured width yet gets one from its width in characters; from then on the
    // characters are worked out from the measure.
    if (field.width == 0) {
      field.width = ConvertMeasurePitch(field.displayWidth, unit, WidthUnit::Characters);
    }
    int characters = std::max(ConvertMeasurePitch(field.width, WidthUnit::Characters, unit), 1);
    if (field.Type() == ValueType::Logical && characters > kMaxLogicalWidth) {
      characters = kMaxLogicalWidth;
      // The measure is rewritten to match the cut, or the next pass would start again from the
      // wider value.
      field.width = ConvertMeasurePitch(characters, unit, WidthUnit::Characters);
    }
    const int column = grid_.DotsToCells(field.x);
    if (column + characters > kLastFieldColumn) characters = std::max(kMaxFieldColumns - column, 1);
    field.displayWidth = characters;
    field.charWidth = characters;
    // Comes after the widths are set, because the sample text that is measured takes its length
    // from charWidth.
    FitObjectToText(field);
  }
}

// Has to be current before lines are laid out: lines past lastLine get the default height, and its
// bottom is the limit that objects are held to.
void LayoutPass::CountBandLines() { report_.lastLine = LastUsedLine(report_.lines); }

// An empty `text` means the object's own text, or a sample for a field. An object that is neither
// drawn nor a field is read as a TextObjectRecord.
TextExtent LayoutPass::MeasureObjectText(const ReportObject& object, std::string_view text) {
  // Both edges belong to a drawn object: from x 10 to endX 19 it is 10 wide.
  if (object.IsDrawn()) {
    return {.width = object.endX - object.x + 1,
            .height = object.extentPosition - object.linePosition + 1};
  }
  const LineExtent font =
      measurer_.FontExtent(object.fontIndex, object.attributes, object.fontSize);
  // Heights in design units down, as band printing reads them back.
  const int perInch = grid_.DesignPerInchY();
  TextExtent extent{.height = MulDiv(font.ascent + font.descent, perInch, kUnitsPerInch),
                    .descent = MulDiv(font.descent, perInch, kUnitsPerInch)};
  if (text.empty()) {
    sample_.clear();
    if (object.IsField()) {
      FieldSampleText(report_, static_cast<const FieldRecord&>(object), ' ', sample_);
    } else {
      sample_ = static_cast<const TextObjectRecord&>(object).text;
    }
    text = sample_;
  }
  extent.length = static_cast<int>(text.size());
  if (object.IsField()) {
    const auto& field = static_cast<const FieldRecord&>(object);
    // The measured width counts in hundredths of an inch, so 250 gives two and a half inches
    // whatever the font. Memos and dates are measured by their sample text instead.
    if (field.HasMeasuredWidth() && !field.IsMemo() && field.Type() != ValueType::Date) {
      // A measured width keeps to the design grid, like the report's columns.
      extent.width = grid_.CellsToDots(1) * grid_.Pitch() * MeasuredFieldWidth(field) / 100;
      return extent;
    }
  }
  const FontAttributes attributes = measurer_.FindAttributes(object.fontIndex, object.attributes);
  // Device widths are added up and converted once, so that rounding does not build up with each
  // character. For example, 450 units at 300 to the inch make 180 dots where an inch is 120 dots
  // across.
  int deviceWidth = 0;
  for (const char character : text) {
    deviceWidth += measurer_.CharWidth(character == kHardBlank ? ' ' : character, object.fontIndex,
                                       attributes, object.fontSize);
  }
  // Objects stand on the design grid across, whose inch is a whole number of cells: a text as
  // wide as N characters of the report's pitch covers N cells.
  extent.width =
      MulDiv(deviceWidth, grid_.CellsToDots(1) * grid_.Pitch(), measurer_.DeviceUnitsPerInch());
  return extent;
}

// The alignment decides what stays put across: the left edge, the middle or the right edge. Down
// the page the bottom stays and the top moves.
void LayoutPass::FitObjectToText(ReportObject& object) {
  const TextExtent extent = MeasureObjectText(object);
  switch (ObjectAlignment(object)) {
    case Alignment::Start:
      object.endX = object.x + extent.width;
      break;
    case Alignment::Centre:
      // An object from 100 to 200 whose text is 60 wide moves to 100 + 50 - 30 = 120 and ends at
      // 180, with its middle still at 150.
      object.x += (object.endX - object.x) / 2 - extent.width / 2;
      object.endX = object.x + extent.width;
      break;
    case Alignment::End:
      object.x = object.endX - extent.width;
      break;
  }
  ClampObjectX(object, extent.width);
  object.height = extent.height;
  object.verticalOffset = extent.descent;
  object.linePosition = object.extentPosition - object.height;
}

// Moves an object that overruns the right edge to the left by the excess, but not past 0. One
// wider than the layout therefore starts at 0 and still overruns on the right.
void LayoutPass::ClampObjectX(ReportObject& object, int width) const {
  const int right = grid_.MaxLayoutWidth();
  if (object.endX > right) {
    object.x = std::max(object.x - (object.endX - right), 0);
    object.endX = object.x + width;
  }
  if (object.x < 0) {
    object.x = 0;
    object.endX = width;
  }
}

// Moves the object without changing its height. The top is tested last, so an object taller than
// the layout starts at the top and runs past the bottom.
void LayoutPass::ClampObjectToLayout(ReportObject& object) const {
  const int height = object.extentPosition - object.linePosition;
  const int bottom = report_.lines[std::max(report_.lastLine, 0)].position;
  if (object.extentPosition > bottom) {
    object.extentPosition = bottom;
    object.linePosition = bottom - height;
  }
  if (object.linePosition < kFirstLineTop) {
    object.linePosition = kFirstLineTop;
    object.extentPosition = kFirstLineTop + height;
  }
}

// Places texts and fields across the page, then lays out the lines. With cellMode the place comes
// from the stored column; otherwise the edge or middle that the alignment holds is kept.
void LayoutPass::PositionLineObjects(bool centreMode, bool cellMode) {
  for (ReportObject* object : report_.pageObjects) {
    if (!IsTextOrField(*object)) continue;
    const TextExtent extent = MeasureObjectText(*object);
    const int width = extent.width;
    switch (ObjectAlignment(*object)) {
      case Alignment::Start:
        if (cellMode) object->x = grid_.CellsToDots(object->column);
        object->endX = object->x + width;
        break;
      case Alignment::Centre: {
        int middle = (object->x + object->endX) / 2;
        if (centreMode) {
          // Here the column is the left cell of the field: column 10 with 8 characters has its
          // middle 4 cells further on. In plain cell mode the column is itself the middle.
          middle = grid_.CellsToDots(object->column) + grid_.CellsToDots(object->charWidth) / 2;
        } else if (cellMode) {
          middle = grid_.CellsToDots(object->column);
        } else if (middle - width / 2 < 0) {
          middle = grid_.RoundToCell(middle);
        }
        object->x = middle - width / 2;
        object->endX = object->x + width;
        break;
      }
      case Alignment::End:
        if (cellMode) {
          // The right edge is at least the text's width, so that the left edge does not fall below
          // 0.
          object->endX = std::max(grid_.CellsToDots(object->column + object->charWidth), width);
        }
        object->x = object->endX - width;
        break;
    }
    if (object->x < 0) {
      object->x = 0;
      object->endX = width;
    }
    object->height = extent.height;
    object->verticalOffset = extent.descent;
    object->linePosition = object->extentPosition - object->height;
  }
  // Settles the line positions that PlaceDrawnObjectsInCells reads. The second call notes the
  // distances again, now from where the boxes and pictures were put.
  LayoutBandLines(false);
  if (cellMode) PlaceDrawnObjectsInCells();
  LayoutBandLines(false);
  for (ReportObject* object : report_.pageObjects) object->compositionState = 0;
}

void LayoutPass::PlaceDrawnObjectsInCells() {
  const int last = std::max(report_.lastLine, 0);
  for (LineBoxRecord& box : report_.boxes) {
    // LineTop is the last row of the line above, so the box starts one row below it.
    const int top = LineTop(box.line) + 1;
    box.linePosition = top;
    // A box of no height is a rule along the top of its line.
    const int endLine = std::min(box.line + box.height - 1, last);
    box.extentPosition = box.height > 0 ? std::max(report_.lines[endLine].position, top) : top;
  }
  for (PictureRecord& picture : report_.pictures) {
    picture.linePosition = LineTop(picture.line) + 1;
    // A picture's height counts rows, unlike a box's: 10 rows from row 5 end at row 14.
    picture.extentPosition = picture.linePosition + std::max(picture.height - 1, 0);
  }
}

// Boxes and pictures are left out, so they do not make a line higher.
bool LayoutPass::IsLaidOut(const ReportObject& object, int line) const {
  return object.line == line && IsTextOrField(object);
}

int LayoutPass::DefaultLineHeight() const { return grid_.DesignPerInchY() / kDefaultLinesPerInch; }

int LayoutPass::LineTop(int line) const {
  return line == 0 ? kFirstLineTop : report_.lines[line - 1].position;
}

// The largest font on the line in the unit of the line's own spacing, so that the two can be
// compared. Kind 1 needs no conversion. Kind 0 has no unit here, and LineDesignHeight asks only
// for lines with a set height.
int LayoutPass::LineFontSize(int line) const {
  int largest = 0;
  for (const ReportObject* object : report_.pageObjects) {
    if (IsLaidOut(*object, line)) largest = std::max(largest, object->fontSize);
  }
  const ReportLine& entry = report_.lines[line];
  if (entry.spacingKind == 1) return largest;
  const HeightUnit unit = entry.spacingKind == 2 ? HeightUnitOf(report_.measureSystem)
                                                 : static_cast<HeightUnit>(entry.spacingKind - 2);
  return ConvertMeasure(largest, unit, HeightUnit::Layout);
}

// A set height is a minimum that grows for the objects: 16 with a text rising 20 above its
// baseline becomes 20. Its descent stays 0, which puts the baseline at the bottom of the line.
// Otherwise the tallest object gives the height and the deepest descent the baseline.
int LayoutPass::LineDesignHeight(int line, int& descent, bool measureMode) {
  ReportLine& entry = report_.lines[line];
  const bool setHeight = entry.spacingKind != 0;
  descent = 0;
  int height = 0;
  if (setHeight) {
    height =
        entry.height > 0 ? entry.height : MeasureToDotsY(report_, entry.spacing, entry.spacingKind);
  }
  const int designed = height;
  bool hasContent = false;
  for (const ReportObject* object : report_.pageObjects) {
    if (!IsLaidOut(*object, line)) continue;
    hasContent = true;
    if (setHeight) {
      height = std::max(height, Ascent(*object));
      if (!measureMode) {
        const auto noted = distances_.find(object);
        // The line must also reach up to the baseline of an object that stands well above its
        // bottom, or the object would leave the line when it is put back.
        if (noted != distances_.end()) height = std::max(height, noted->second);
      }
    } else {
      height = std::max(height, object->height);
      descent = std::max(descent, object->verticalOffset);
    }
  }
  if (setHeight) {
    // The stored spacing follows only when the height grew, so an unchanged line keeps its spacing
    // free of rounding. It never falls below the largest font.
    if (height != designed) {
      entry.spacing =
          std::max(DotsToLineUnit(report_, entry.spacingKind, height), LineFontSize(line));
    }
    return height;
  }
  return hasContent ? height : DefaultLineHeight();
}

// Returns whether a line's height or baseline changed. In measure mode an object's distance from
// the bottom does not raise a line.
bool LayoutPass::LayoutBandLines(bool measureMode, Band band) {
  LineTable& lines = report_.lines;
  distances_.clear();
  for (const ReportObject* object : report_.pageObjects) {
    const int bottom = lines[object->line].position;
    // Texts and fields are measured from the baseline, drawn objects from the top. A baseline at
    // 44 over a bottom at 50 notes 6; one at or below the bottom notes 0.
    const int reference = object->IsDrawn() ? object->linePosition : object->Baseline();
    distances_[object] = reference < bottom ? bottom - reference : 0;
  }

  bool changed = false;
  int position = kFirstLineTop;
  // Runs through the whole table, since the position of each line is the top of the next.
  for (int line = 0; line <= kMaxLines; ++line) {
    ReportLine& entry = lines[line];
    int descent = 0;
    const int height = line <= report_.lastLine ? LineDesignHeight(line, descent, measureMode)
                                                : DefaultLineHeight();
    position += height;
    const int baseline = position - descent;
    changed = changed || entry.height != height || entry.baseline != baseline;
    entry.height = height;
    entry.position = position;
    entry.baseline = baseline;
  }

  for (ReportObject* object : report_.pageObjects) {
    const ReportLine& entry = lines[object->line];
    const int distance = distances_[object];
    // Lines of `band` count as if they had no set height: their texts go onto the line's baseline
    // instead of keeping their distance.
    const bool setHeight = entry.spacingKind != 0 && entry.bandCode != band;
    if (IsTextOrField(*object)) {
      // If the bottom moves from 50 to 70, a distance of 6 moves the baseline from 44 to 64.
      int baseline = setHeight ? entry.position - distance : entry.baseline;
      if (setHeight && measureMode && entry.position - entry.height < object->linePosition) {
        // The height did not allow for the distance in this mode, so the distance is cut to keep
        // the baseline from rising above the line.
        baseline = entry.position - std::min(distance, entry.height);
      }
      object->extentPosition = baseline + object->verticalOffset;
      object->linePosition = object->extentPosition - object->height;
    } else {
      const int height = object->extentPosition - object->linePosition;
      object->linePosition = std::max(entry.position - distance, LineTop(object->line));
      const bool flat = object->kind == ObjectKind::LineBox &&
                        static_cast<const LineBoxRecord&>(*object).IsHorizontalLine() &&
                        height == 0;
      object->extentPosition = flat ? object->linePosition : object->linePosition + height;
    }
    // Needs the final position of the last used line, which the loop above has set.
    ClampObjectToLayout(*object);
  }
  distances_.clear();
  BuildPageObjectList(report_);
  return changed;
}

}  // namespace zdk
