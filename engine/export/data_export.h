// Writing a report's records to an xBase table or a worksheet: the export driver takes the page
// driver's place for the run, every field of the exported band goes to it record by record, and
// the print driver is back in its place afterwards, however the run ends. Every failure is fatal.

#pragma once

#include <string>
#include <string_view>

#include "engine/run/output_run.h"
#include "zdk/export_driver.h"

namespace zdk {

constexpr char kXbaseDriverName[] = "vqdbfx.dll";
constexpr char kWorksheetDriverName[] = "vqwksx.dll";
constexpr char kXbaseExtension[] = "DBF";
constexpr char kWorksheetExtension[] = "WKS";

// What a data export runs with.
struct DataExportRun {
  Report& report;
  RecordEngine& records;
  PageDriver& driver;  // holds the print driver before and after
  PageObserver& observer;
  StopCallback stop;
};

// The export file name with its default extension; refused when it is one of the report's own
// tables, which the export would overwrite.
std::string CheckExportFileName(const Report& report, std::string_view file, bool xbase);

// Exports the records to the file of the report's current export kind, xBase or worksheet, at
// that kind's band level. `driverModule` is the export driver's module; empty for the kind's own.
// The driver's status is left in `context`.
void RunDataExport(const DataExportRun& run, ExportContext& context,
                   std::string_view driverModule = {});

// The records that the driver of an export of that kind has finished into `context`: written, or
// held for writing.
std::int64_t ExportedRecordCount(const ExportContext& context, ExportKind kind);

// The runtime's callbacks for the export drivers, over the export that is running.
int ExpGoodField(ExportFieldHandle field);
int DbfxGetFieldInfo(ExportFieldHandle field, ExportFieldInfo* info);
int WksxGetFieldInfo(ExportFieldHandle field, ExportFieldInfo* info);
int ExpNoValue(ExportFieldHandle field, const ExportValue* value);

}  // namespace zdk
