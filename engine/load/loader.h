// From a stored report to the model: reads the report's records from its library, hands each to
// the handler of its type, then resolves the ids between fields, compiles what remains and
// converts old layouts.

#pragma once

#include <cstdint>

#include "base/library_file.h"
#include "data/tables/table_loader.h"
#include "expr/formula_scope.h"

namespace zdk {

enum class LoadResult {
  Loaded,
  Refused,        // a version this runtime cannot read, or a report that refuses to run
  LibraryFailed,  // the library could not be read; its state says why
  Damaged,        // the stream of records ends before its end record
};

// What the loader works with. The report is filled, the tables opened through `tables`.
struct LoadContext {
  Report& report;
  const FormulaScope& formulas;
  TableLoader& tables;
};

// The library must be open. A damaged record (one too short, an index out of range, a reference
// to nothing) ends the run with a message naming the record; so do the failures that the report's
// records name. With `keepSourceName` false the report's data source name is cleared first.
LoadResult LoadReportDefinition(LoadContext& context, LibraryFile& library,
                                std::uint32_t firstChunk, bool keepSourceName = true);

// Loads the report at `firstChunk` and ends the run with the message that fits when it does not
// load.
void LoadSelectedReport(LoadContext& context, LibraryFile& library, std::uint32_t firstChunk,
                        std::string_view reportName);

}  // namespace zdk
