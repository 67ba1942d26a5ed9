/*
 * Resets field values and tests them for emptiness, where the type passed in picks the one member
 * that counts.
 */
#include "model/field_value.h"

#include <cmath>

namespace zdk {

void ClearFieldValue(FieldValue& value) {
  value.number = kMissingNumber;
  value.date = kEmptyDate;
  value.logical = false;
  value.memo = nullptr;
  value.text.clear();
}

bool IsEmptyValue(ValueType type, const FieldValue& value) {
  switch (type) {
    case ValueType::Number:
      return IsMissingNumber(value.number) || !std::isfinite(value.number);
    case ValueType::Date:
      return value.date == INT32_MIN || value.date == kEmptyDate || value.date == kInvalidDate;
    case ValueType::Text:
      // An empty string gives npos too, so it counts as blank; a tab does not.
      return value.text.find_first_not_of(' ') == std::string::npos;
    case ValueType::Memo:
      return !value.memo;
    case ValueType::Logical:
      break;
  }
  return false;
}

}  // namespace zdk
