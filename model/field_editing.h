// Adding and removing fields so that every index that refers to one stays true.

#pragma once

#include <vector>

#include "model/report.h"

namespace zdk {

// Lowers the indexes above it in links, sources and byte code, and takes the field off the
// evaluation lists and the page. A formula that used it loses its code.
void DeleteField(Report& report, FieldRecord& field);

FieldRecord& CreateDerivedField(Report& report, const FieldRecord& source);

}  // namespace zdk
