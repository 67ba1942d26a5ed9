// Values as text, by the field's display format and the report's national settings.

#pragma once

#include <string>

#include "model/report.h"

namespace zdk {

// The text that stands for a field when the layout measures it.
std::string FormatPicture(const Report& report, const FieldRecord& field);

}  // namespace zdk
