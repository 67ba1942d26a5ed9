/*
 * Checks the list that keeps a page's fields, texts, pictures, lines and boxes in reading order,
 * and the steps that move or scale those objects. Objects live in their own containers of the
 * report, and the list holds pointers to them. Its order comes from a vertical position and then
 * x, so whoever moves an object has to reposition it in the list. The tests use the face name as a
 * one-letter label, which lets a whole order be compared as a string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/field_editing.h"
#include "model/measures.h"
#include "model/page_objects.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

using test::ReportBuilder;

// The names that the tests give objects, in page order.
std::string Order(const Report& report) {
  std::string order;
  for (const ReportObject* object : report.pageObjects) order += object->faceName;
  return order;
}

// Top, bottom and descent are separate because the kinds of object are ordered by different ones
// of them.
void Place(ReportObject& object, std::string name, int top, int bottom, int x, int descent = 0) {
  object.faceName = std::move(name);
  object.linePosition = top;
  object.extentPosition = bottom;
  object.x = x;
  object.verticalOffset = descent;
}

// All four objects come out at position 20 and x 5: the box and picture by their top, the text by
// its bottom, and the field by 23 - 3. Only the kind is left to decide the order.
TEST(PageObjects, AtTheSamePlaceFieldsComeBeforeTextsPicturesAndBoxes) {
  ReportBuilder builder;
  Report& report = builder.report;
  // Made in the opposite order to the one the page keeps.
  LineBoxRecord& box = report.boxes.emplace_back();
  box.objectFlags = ObjectFlag::Box;
  Place(box, "b", 20, 40, 5);
  PictureRecord& picture = report.pictures.emplace_back();
  picture.objectFlags = ObjectFlag::Picture;
  Place(picture, "p", 20, 40, 5);
  Place(CreateTextObject(report), "t", 0, 20, 5);
  // A field counts from its baseline: its bottom less its descent.
  Place(builder.Column("F"), "f", 0, 23, 5, 3);

  BuildPageObjectList(report);
  EXPECT_EQ(Order(report), "ftpb");
}

// The positions are 30 for c, 35 for l, and 40 for both a and b, where b comes first because its x
// is 10 against 100.
TEST(PageObjects, RunTopToBottomThenLeftToRightAndLeaveOutWhatIsNotPlaced) {
  ReportBuilder builder;
  Report& report = builder.report;
  Place(builder.Column("A"), "a", 0, 40, 100);
  Place(builder.Column("B"), "b", 0, 40, 10);
  Place(builder.Column("C"), "c", 30, 0, 500);  // no bottom: counts from its top
  FieldRecord& columnOnly = builder.Column("D");
  Place(columnOnly, "d", 0, 1, 0);
  columnOnly.stateByte.Set(StateBit::ColumnOnly);
  TextObjectRecord& hidden = CreateTextObject(report);
  Place(hidden, "h", 0, 1, 0);
  hidden.objectFlags.Set(ObjectFlag::Hidden);
  TextObjectRecord& unplaced = CreateTextObject(report);
  Place(unplaced, "u", 0, 1, 0);
  unplaced.objectFlags.Set(ObjectFlag::Unplaced);
  LineBoxRecord& line = report.boxes.emplace_back();
  line.objectFlags = ObjectFlag::Line;
  Place(line, "l", 35, 90, 0);  // drawn objects count from their top

  BuildPageObjectList(report);
  EXPECT_EQ(Order(report), "clba");
  // D is missing from the page list but remains a field of the report.
  EXPECT_EQ(report.fields.Count(), 4);
}

TEST(PageObjects, KeepTheirOrderAsObjectsComeGoAndMove) {
  ReportBuilder builder;
  Report& report = builder.report;
  Place(builder.Column("A"), "a", 0, 10, 0);
  Place(builder.Column("B"), "b", 0, 20, 0);
  BuildPageObjectList(report);

  TextObjectRecord& text = CreateTextObject(report);
  Place(text, "t", 0, 10, 0);
  InsertPageObject(report, text);
  EXPECT_EQ(Order(report), "atb");  // after every object with the same key

  // The position is changed first, then the object is put back in order: at 30 it belongs behind b
  // at 20.
  text.extentPosition = 30;
  RepositionPageObject(report, text);
  EXPECT_EQ(Order(report), "abt");

  // Takes the object off the page list only; the field itself is not deleted here.
  RemovePageObject(report, report.fields[0]);
  EXPECT_EQ(Order(report), "bt");
  // With x at 0 the key is the position times the greatest layout width, 30 x 2540 = 76200 at the
  // default pitch.
  EXPECT_EQ(PageObjectKey(report, text), 30 * DesignGrid(report).MaxLayoutWidth());
}

// The box moves up by its 10 in both versions, from 50 and 60 to 40 and 50. In version 8 a picture
// does the same, but in version 7 it is placed from the line's bottom: 100 - 10 = 90, with its top
// at 90 - 21 + 1 = 70. The field goes to 80 - 5 = 75, and version 8 adds its descent of 3.
TEST(PageObjects, PositionsComeFromTheDistanceAboveTheLine) {
  struct Case {
    int version;
    int boxTop, boxBottom, pictureTop, pictureBottom, fieldBottom;
  };
  // Each object stands 10 (the field 5) above line 0, whose bottom is at 100.
  const Case cases[] = {
      {7, 40, 50, 70, 90, 75},
      {8, 40, 50, 40, 50, 78},
  };
  for (const Case& c : cases) {
    ReportBuilder builder;
    Report& report = builder.report;
    report.version = c.version;
    report.lines[0] = {.bandCode = Band::Detail, .position = 100};
    LineBoxRecord& box = report.boxes.emplace_back();
    box.objectFlags = ObjectFlag::Box;
    Place(box, "b", 50, 60, 0);
    box.column = 10;
    PictureRecord& picture = report.pictures.emplace_back();
    picture.objectFlags = ObjectFlag::Picture;
    Place(picture, "p", 50, 60, 0);
    picture.column = 10;
    picture.height = 21;
    FieldRecord& field = builder.Column("F");
    Place(field, "f", 0, 80, 0, 3);
    field.column = 5;
    BuildPageObjectList(report);

    AdjustObjectPositions(report);
    EXPECT_EQ(box.linePosition, c.boxTop) << c.version;
    EXPECT_EQ(box.extentPosition, c.boxBottom) << c.version;
    EXPECT_EQ(picture.linePosition, c.pictureTop) << c.version;
    EXPECT_EQ(picture.extentPosition, c.pictureBottom) << c.version;
    EXPECT_EQ(field.extentPosition, c.fieldBottom) << c.version;
  }
}

TEST(PageObjects, PicturesStandTheirLinesHeightAboveIt) {
  ReportBuilder builder;
  Report& report = builder.report;
  report.lines[2].height = 16;
  PictureRecord& picture = report.pictures.emplace_back();
  picture.objectFlags = ObjectFlag::Picture;
  picture.line = 2;
  Place(picture, "p", 100, 120, 7);
  ShiftLineSizedObjects(report);
  EXPECT_EQ(picture.column, 16);
  EXPECT_EQ(picture.linePosition, 84);
  EXPECT_EQ(picture.extentPosition, 104);
  EXPECT_EQ(picture.x, 7);
}

// Positions and distances are multiplied by 100 / 120, so 120 becomes 100 and 60 becomes 50. The
// height of the box is scaled from 24 to 20.
TEST(PageObjects, ScaleFromAnotherScreensResolution) {
  ReportBuilder builder;
  Report& report = builder.report;
  report.oemText = true;
  FieldRecord& field = builder.Column("F");
  Place(field, "f", 0, 10, 120);
  field.endX = 239;
  field.column = 60;
  field.height = 24;
  LineBoxRecord& box = report.boxes.emplace_back();
  box.objectFlags = ObjectFlag::Box;
  box.height = 24;
  box.column = 60;

  // At pitch 10 and ten grid lines to the inch, 120 dots to the inch become 100 both ways.
  ScaleObjectsToScreen(report, 120, 120);
  EXPECT_EQ(field.x, 100);
  EXPECT_EQ(field.endX, 199);
  EXPECT_EQ(field.column, 50);
  EXPECT_EQ(field.height, 24);  // a field keeps the height of its font
  EXPECT_EQ(box.column, 50);
  EXPECT_EQ(box.height, 20);
  EXPECT_FALSE(report.oemText);

  // The first call has cleared oemText, and this one changes nothing; scaling again from 96 would
  // have turned 100 into 104.
  ScaleObjectsToScreen(report, 96, 96);
  EXPECT_EQ(field.x, 100);
  EXPECT_EQ(box.column, 50);
}

}  // namespace
}  // namespace zdk
