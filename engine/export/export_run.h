// Writing a report to a file instead of printing it. Every failure is fatal.

#pragma once

#include <string_view>

#include "engine/session.h"

namespace zdk {

// As Report::exports says: a text file, an xBase table or a worksheet.
void RunExport(ReportSession& session);

// Hands the report to the export type that the job names.
void CallExportRuntimeEntry(ReportSession& session);

// Hands the report to an export type that the user chose; true when it exported something.
bool CallExportInteractiveEntry(ReportSession& session, int handle, gui::Window* dialog);

}  // namespace zdk
