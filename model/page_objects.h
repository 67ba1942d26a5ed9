// The order in which objects are composed.

#pragma once

#include "model/report.h"

namespace zdk {

// Fills Report::pageObjects. Objects at the same place keep the order fields, texts, pictures,
// boxes.
void BuildPageObjectList(Report& report);

// The first line whose span holds a vertical position.
int LineAtPosition(const LineTable& lines, int position);

}  // namespace zdk
