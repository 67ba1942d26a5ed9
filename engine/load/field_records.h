// Stored field records becoming live fields: their attribute block, their formulas and total
// conditions, and the references between fields that the stored report makes by id.

#pragma once

#include <cstdint>

#include "expr/formula_scope.h"
#include "model/report.h"
#include "zdk/bytes.h"

namespace zdk {

// Whether the report stores its objects in character cells with old style codes.
bool HasOldFontStyles(const Report& report);

// What the loader is building; the attribute records that follow an object apply to it.
struct LoadedObject {
  ReportObject* object = nullptr;
  FieldRecord* Field() const {
    return object && object->IsField() ? static_cast<FieldRecord*>(object) : nullptr;
  }
};

// Reads the 13 stored attribute bytes into `field`. False when `skipUnused` is set and the report
// does not use the field, which the caller then drops.
bool ConvertFieldRecord(Report& report, FieldRecord& field, ByteReader& attributes, bool skipUnused,
                        LoadedObject& last);

// The index of the first field whose stored id is `id`; kNoField for -1 or when none has it.
int FieldIndexOfId(const Report& report, int id);

// Turns the stored id of the field's source into an index. False when no field carries the id.
bool ResolveBaseFieldIndex(Report& report, FieldRecord& field);

// Compile a calculated field's formula, or a total's condition, where it has no code yet. A text
// that does not compile, or whose value does not fit the field, leaves the field without code;
// with `dropBad` the field is deleted instead, with a warning when the run needs it. False when
// the field was deleted.
bool CompileLoadedFormula(const FormulaScope& scope, FieldRecord& field, bool dropBad);
bool CompileTotalCondition(const FormulaScope& scope, FieldRecord& field, bool dropBad);

// A total whose table is not yet known takes its source's; then its condition compiles. False when
// the field was deleted.
bool ResolveCalcFieldTable(const FormulaScope& scope, FieldRecord& field, bool dropBad);

// Finds a picture's file: beside the report library (unless `skipLibrary`), then as named, then
// in the picture directory of the settings. The name becomes the path found. A picture found
// nowhere is reported, and false says that it is missing.
bool LocatePictureFile(const Report& report, std::string& name, bool skipLibrary);

}  // namespace zdk
