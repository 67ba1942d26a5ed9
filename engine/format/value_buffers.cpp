/*
 * Walks the report's fields either to empty their values in place or to replace their buffers with
 * fresh ones and clear the flags that vouch for them.
 */
#include "engine/format/value_buffers.h"

namespace zdk {

void ResetNeededValues(Report& report) {
  for (FieldRecord& field : report.fields) {
    if (!field.IsNeeded() || !field.hasCurrentValue) continue;
    ResetFieldValue(field);
    // A derived field keeps its previous value.
    if (field.hasPreviousValue && !field.IsDerived()) {
      ClearFieldValue(field.previous.value);
      ClearFieldValue(field.previous.before);
    }
  }
}

void FreeFieldValueBuffers(Report& report) {
  for (FieldRecord& field : report.fields) {
    field.base = nullptr;
    field.hasCurrentValue = false;
    field.hasPreviousValue = false;
    field.current = ValueBuffer();
    field.previous = ValueBuffer();
  }
}

}  // namespace zdk
