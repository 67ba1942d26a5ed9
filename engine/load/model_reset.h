// The two steps around loading a report: emptying the model before, so that nothing of an earlier
// report survives, and after the load and the job's overrides, the field widths and the check of
// the pages to print.

#pragma once

#include "model/report.h"

namespace zdk {

// Leaves the report as a report with no records has it. The job's font file stays.
void ResetReportModel(Report& report);

// The job's pages and copies replace the report's. A page range outside 0 <= first <= last <=
// 999,999,999 ends the run.
void RecomputeFieldWidths(Report& report);

}  // namespace zdk
