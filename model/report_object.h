// What a report places on its pages: fields, texts, boxes and lines, and pictures.
//
// Positions are in design units: layout pixels on the report's character and line grid.

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zdk/flags.h"
#include "zdk/page_driver.h"
#include "zdk/printer_font.h"

namespace zdk {

namespace gui {
class Font;
}

enum class ObjectKind : std::uint8_t { Field, Text, LineBox, Picture };

enum class ObjectFlag : std::uint16_t {
  StartsRun = 0x02,  // is positioned itself instead of following the object before it
  Unplaced = 0x04,
  Picture = 0x10,
  Hidden = 0x20,
  Line = 0x40,
  Field = 0x80,
  Box = 0x100,
};

enum class Alignment { Start, Centre, End };

struct ReportObject {
  explicit ReportObject(ObjectKind objectKind) : kind(objectKind) {}

  ObjectKind kind;  // decides what the object is, whatever the stored flags say
  Flags<ObjectFlag> objectFlags;

  int line = 0;
  int column = 0;     // character cells in old reports; a distance above the line's bottom in new
  int charWidth = 0;  // characters
  int width = 0;      // of a field, in the report's measure
  int x = 0;
  int endX = 0;
  int linePosition = 0;    // top
  int extentPosition = 0;  // bottom
  int height = 0;
  int verticalOffset = 0;  // the font's descent

  std::string faceName;  // the face asked for; empty for the default
  int fontIndex = 0;     // into the printer's font table
  int fontSize = 0;      // 1/720 inch
  FontAttributes attributes;
  std::uint8_t colourIndex = 0;  // into the report's colours
  std::shared_ptr<const gui::Font> screenFont;

  // What composition has done with the object on the current band.
  int compositionState = 0;

  bool IsField() const { return kind == ObjectKind::Field; }
  bool IsDrawn() const { return kind == ObjectKind::LineBox || kind == ObjectKind::Picture; }
  int Baseline() const { return extentPosition - verticalOffset; }
};

// The objects that are not fields keep their alignment in the high half of a format byte.
struct AlignedObject : ReportObject {
  using ReportObject::ReportObject;

  std::uint8_t format = 0x10;
};

struct TextObjectRecord : AlignedObject {
  TextObjectRecord() : AlignedObject(ObjectKind::Text) {}

  std::string text;
};

constexpr std::uint8_t kNoFillColour = 255;

struct LineBoxRecord : AlignedObject {
  LineBoxRecord() : AlignedObject(ObjectKind::LineBox) {}

  Flags<BoxSide> borders;
  int lineWidth = 0;
  int hatch = kSolidFill;
  std::uint8_t lineColour = 0;
  std::uint8_t hatchColour = 0;
  std::uint8_t fillColour = kNoFillColour;
  int lastLine = 0;    // the line that a box spanning several lines ends on
  int pendingTop = 0;  // 1/720 inch: where a box spanning several lines began; 0 for none

  bool IsHorizontalLine() const {
    return objectFlags.Has(ObjectFlag::Line) && !borders.Has(BoxSide::Vertical);
  }
};

enum class PictureScaling : std::uint8_t { Fit, Crop, Stretch };

struct PictureRecord : AlignedObject {
  PictureRecord() : AlignedObject(ObjectKind::Picture) {}

  // In image pixels.
  struct Part {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Part&) const = default;
  };

  std::string fileName;
  int measuredWidth = 0;  // in the report's measure
  int measuredHeight = 0;
  Part shownPart;
  PictureScaling scaling = PictureScaling::Fit;
  std::shared_ptr<const gui::Image> image;         // null when the file could not be opened
  std::shared_ptr<const gui::Image> deviceBitmap;  // the image made ready for the device
};

Alignment ObjectAlignment(const ReportObject& object);

}  // namespace zdk
