/*
 * Keeps report.pageObjects, the list of placed objects in order of their place on the page, and
 * shifts or scales object positions. One number made from an object's top and x sets the order.
 * BuildPageObjectList fills the list, and the insert, remove and reposition functions then change
 * it one object at a time. The list holds plain pointers into the report. The passes that move
 * many objects do not sort it again.
 */
#include "model/page_objects.h"

#include <algorithm>

#include "model/measures.h"
#include "zdk/units.h"

namespace zdk {
namespace {

// The kinds that are positioned by their top alone.
constexpr Flags<ObjectFlag> kDrawnKinds{ObjectFlag::Picture, ObjectFlag::Line, ObjectFlag::Box};
constexpr Flags<ObjectFlag> kLinesAndBoxes{ObjectFlag::Line, ObjectFlag::Box};

// Design x 0 prints at the left margin of the page: nothing in the runtime moves it.
constexpr int kLayoutLeftMargin = 0;

// The first report version whose pictures are placed like lines and boxes.
constexpr int kPicturesLikeBoxesVersion = 8;

auto KeyOrder(const Report& report) {
  return [&report](const ReportObject* a, const ReportObject* b) {
    return PageObjectKey(report, *a) < PageObjectKey(report, *b);
  };
}

}  // namespace

// Sorts by top first and by x within the same top, as long as x stays from 0 to below the layout
// width. With a width of 2540, top 100 and x 30 give 254030, ahead of top 101 and x 0 with 256540.
std::int32_t PageObjectKey(const Report& report, const ReportObject& object) {
  const std::int64_t width = DesignGrid(report).MaxLayoutWidth();
  std::int64_t top = object.linePosition;
  if (!object.objectFlags.HasAny(kDrawnKinds)) {
    // An extentPosition of 0 counts as not set, and linePosition stands in.
    top = (object.extentPosition != 0 ? object.extentPosition : object.linePosition) -
          object.verticalOffset;
  }
  // The key is a 32-bit number: a layout too tall for it wraps, as it always has.
  return static_cast<std::int32_t>(top * width + object.x);
}

bool IsPlacedObject(const ReportObject& object) {
  // The cast holds only for fields, so IsField must be asked first.
  if (object.IsField()) return static_cast<const FieldRecord&>(object).IsPlaced();
  return !object.objectFlags.HasAny({ObjectFlag::Hidden, ObjectFlag::Unplaced});
}

void BuildPageObjectList(Report& report) {
  std::vector<ReportObject*>& objects = report.pageObjects;
  objects.clear();
  ForEachReportObject(report, [&](ReportObject& object) {
    if (IsPlacedObject(object)) objects.push_back(&object);
  });
  // Stable, so objects with equal keys stay in the order ForEachReportObject visits them.
  std::ranges::stable_sort(objects, KeyOrder(report));
}

void InsertPageObject(Report& report, ReportObject& object) {
  std::vector<ReportObject*>& objects = report.pageObjects;
  // Needs a sorted list and goes after equal keys. Nothing checks whether the object is placed or
  // already listed, so a second call would list it twice.
  objects.insert(std::ranges::upper_bound(objects, &object, KeyOrder(report)), &object);
}

void RemovePageObject(Report& report, ReportObject& object) {
  std::erase(report.pageObjects, &object);
}

void RepositionPageObject(Report& report, ReportObject& object) {
  std::vector<ReportObject*>& objects = report.pageObjects;
  const auto at = std::ranges::find(objects, &object);
  if (at == objects.end()) return;
  const std::int32_t key = PageObjectKey(report, object);
  // The tests for begin and end come first so that no neighbour outside the list is read.
  const bool beforePrevious = at != objects.begin() && key < PageObjectKey(report, **(at - 1));
  const bool afterNext = at + 1 != objects.end() && key > PageObjectKey(report, **(at + 1));
  // A key equal to a neighbour's is still in order, so the object keeps its place.
  if (!beforePrevious && !afterNext) return;
  objects.erase(at);
  InsertPageObject(report, object);
}

void ShiftLineSizedObjects(Report& report) {
  ForEachReportObject(report, [&](ReportObject& object) {
    if (!object.objectFlags.Has(ObjectFlag::Picture)) return;
    // Index kMaxLines is the table's extra last entry, so it is a valid limit. Each call subtracts
    // the height again, so run this once per layout.
    object.column = report.lines[std::min(object.line, kMaxLines)].height;
    object.linePosition -= object.column;
    object.extentPosition -= object.column;
    object.x += kLayoutLeftMargin;
    object.endX += kLayoutLeftMargin;
  });
}

void AdjustObjectPositions(Report& report) {
  const bool picturesLikeBoxes = report.version >= kPicturesLikeBoxesVersion;
  for (ReportObject* object : report.pageObjects) {
    const bool picture = object->objectFlags.Has(ObjectFlag::Picture);
    if (object->objectFlags.HasAny(kLinesAndBoxes) || (picture && picturesLikeBoxes)) {
      object->linePosition -= object->column;
      object->extentPosition -= object->column;
    } else if (picture) {
      // The top is set from the bottom, both rows included: position 200, column 20 and height 50
      // give rows 131 to 180.
      object->extentPosition =
          report.lines[std::min(object->line, kMaxLines)].position - object->column;
      object->linePosition = object->extentPosition - object->height + 1;
    } else if (picturesLikeBoxes) {
      object->extentPosition += object->verticalOffset - object->column;
    } else {
      object->extentPosition -= object->column;
    }
  }
}

void ScaleObjectsToScreen(Report& report, int designDpiX, int designDpiY) {
  const DesignGrid grid(report);
  // Rounds the old resolution the way DesignGrid rounds its own, so both sides of the ratio count
  // whole cells: 96 at pitch 10 becomes 100.
  const int roundedX = (designDpiX + grid.Pitch() - 1) / grid.Pitch() * grid.Pitch();
  const int lines = grid.GridLinesPerInch();
  const int roundedY = lines * ((designDpiY + lines / 2) / lines);
  const int targetX = grid.CellsToDots(1) * grid.Pitch();
  const int targetY = grid.GridCell() * lines;
  // Built before the scaling, so the list is ordered by the unscaled positions.
  BuildPageObjectList(report);
  for (ReportObject* object : report.pageObjects) {
    if (designDpiX != kLayoutPpi) {
      object->x = MulDiv(object->x, targetX, roundedX);
      object->endX = MulDiv(object->endX, targetX, roundedX);
    }
    object->x += kLayoutLeftMargin;
    object->endX += kLayoutLeftMargin;
    if (designDpiY != kLayoutPpi) {
      object->column = MulDiv(object->column, targetY, roundedY);
      if (object->height != 0 && object->objectFlags.HasAny(kLinesAndBoxes)) {
        object->height = MulDiv(object->height, targetY, roundedY);
      }
    }
  }
  report.oemText = false;
}

}  // namespace zdk
