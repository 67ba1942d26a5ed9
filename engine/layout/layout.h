// The layout pass: places every object and line with the fonts that will be used, so that lines
// grow and shrink with them. Also the page geometry that composition works with.
//
// Objects and lines are in design units (see DesignGrid), counted down from the top of the
// report's layout; an object's top is the unit above it, like a line's: the first line's top is
// -1.

#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/format/text_measurer.h"
#include "model/measures.h"

namespace zdk {

// What an object's text takes, in design units.
struct TextExtent {
  int width = 0;
  int height = 0;
  int descent = 0;
  int length = 0;  // of the text measured
};

// A field's width in characters: that of its object on the layout, or without one the width its
// value's kind gives; at least 1, and at most 15 for a logical field.
int FieldDisplayWidth(const FieldRecord& field);

// The text that stands for a field while it is measured: the picture of a memo or a date, else as
// many of `character` as the field is wide. Appends and returns how many.
std::size_t FieldSampleText(const Report& report, const FieldRecord& field, char character,
                            std::string& out);

class LayoutPass {
 public:
  LayoutPass(Report& report, TextMeasurer& measurer);

  // Margins, label pitch and fixed detail height from the print settings, and the widths of the
  // fields sized in a measure in characters.
  void ComputePageGeometry();
  // The last line in use.
  void CountBandLines();

  // The object's own text, or `text` when one is given.
  TextExtent MeasureObjectText(const ReportObject& object, std::string_view text = {});
  // Measures the object and sizes it about its alignment, keeping its bottom.
  void FitObjectToText(ReportObject& object);
  // Keeps the width and moves the object inside the layout's columns.
  void ClampObjectX(ReportObject& object, int width) const;
  // Keeps the height and moves the object inside the lines laid out.
  void ClampObjectToLayout(ReportObject& object) const;

  // Measures every text and field (their fonts must be assigned) and places them across by their
  // alignment. `centreMode` centres on the object's column span and `cellMode` puts the object
  // on its column's cell. Then lays out the lines.
  void PositionLineObjects(bool centreMode, bool cellMode);

  // In a character-cell layout boxes and pictures stand at the top of their line: a box as many
  // lines high as it says, a picture as high as its size. The lines must be laid out.
  void PlaceDrawnObjectsInCells();

  // Recomputes every line's height, position and baseline and moves the objects with their
  // lines. Objects on lines of `band` with a set height sit on the baseline like any other.
  // Returns whether a line's height or baseline changed.
  bool LayoutBandLines(bool measureMode, Band band = Band::None);

  // The height a line needs, and the tallest descent of a line without a set height.
  int LineDesignHeight(int line, int& descent, bool measureMode);
  // The largest font size of the line's objects, in the unit of its set height.
  int LineFontSize(int line) const;

 private:
  bool IsLaidOut(const ReportObject& object, int line) const;
  int LineTop(int line) const;
  int DefaultLineHeight() const;

  Report& report_;
  TextMeasurer& measurer_;
  DesignGrid grid_;
  std::string sample_;
  // While lines are laid out: how far above its line's bottom each object's baseline (a drawn
  // object's top) was.
  std::unordered_map<const ReportObject*, int> distances_;
};

}  // namespace zdk
