// The layout pass: places every object and line with the fonts that will be used.

#pragma once

#include "engine/session.h"

namespace zdk {

// After the load and the job's overrides, with the printer chosen and its fonts listed. Also
// applies the job's page range and copies, and checks them.
void PrepareLayout(ReportSession& session);

}  // namespace zdk
