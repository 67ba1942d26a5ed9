// The progress dialog of a print job or an export. It appears only when the job asks for it, and
// its Cancel button cancels the job.

#pragma once

#include <cstdint>
#include <string_view>

#include "engine/print/printing.h"

namespace zdk {

class AbortDialog {
 public:
  // For printing.
  AbortDialog(ReportSession& session, OutputMode mode);

  // For an export to `file`.
  AbortDialog(ReportSession& session, ExportKind kind, std::string_view file);

  // Cheap enough for every record.
  void UpdateAbortCounter(std::int64_t recordsRead);
  void PostOutputProgress(std::int64_t pagesOrRecordsWritten);
  void PostCopyNumber(int number);
};

}  // namespace zdk
