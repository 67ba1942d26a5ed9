// The order in which objects are composed: top to bottom, then left to right. Report::pageObjects
// holds the placed objects in that order; the export runs take it as it stands.

#pragma once

#include <cstdint>

#include "model/report.h"

namespace zdk {

// Where an object comes in the order. A drawn object counts from its top; a field or a text from
// its baseline (its bottom, or its top when it has none, less its font's descent).
std::int32_t PageObjectKey(const Report& report, const ReportObject& object);

// Whether an object goes on the page at all.
bool IsPlacedObject(const ReportObject& object);

// Fills Report::pageObjects. Objects at the same place keep the order fields, texts, pictures,
// boxes, and within each the order of the report.
void BuildPageObjectList(Report& report);

// Keep the order as single objects come, go and move. An object goes after every one whose key is
// not greater than its own.
void InsertPageObject(Report& report, ReportObject& object);
void RemovePageObject(Report& report, ReportObject& object);
void RepositionPageObject(Report& report, ReportObject& object);

// Calls `visit` for every object of the report, placed or not, in the order fields, texts,
// pictures, boxes.
template <typename Visit>
void ForEachReportObject(Report& report, Visit visit) {
  for (FieldRecord& field : report.fields) visit(static_cast<ReportObject&>(field));
  for (auto& text : report.texts) visit(static_cast<ReportObject&>(*text));
  for (PictureRecord& picture : report.pictures) visit(static_cast<ReportObject&>(picture));
  for (LineBoxRecord& box : report.boxes) visit(static_cast<ReportObject&>(box));
}

// Position corrections after a report is loaded. The first gives pictures the height of their line
// as their distance above its bottom; the second turns each placed object's stored distance above
// its line into positions.
void ShiftLineSizedObjects(Report& report);
void AdjustObjectPositions(Report& report);

// For a layout made at another screen resolution (dots per inch across and down): scales the
// objects onto this screen's character and line grid.
void ScaleObjectsToScreen(Report& report, int designDpiX, int designDpiY);

}  // namespace zdk
