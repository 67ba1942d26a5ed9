// Opens a report's tables as its records name them: the data source and its logins, the master
// table or the report's own statement, the related tables with their links, and the text blocks.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/report_data.h"
#include "zdk/bytes.h"
#include "zdk/library_format.h"

namespace zdk {

// Lives for one load. Every failure is fatal.
class TableLoader {
 public:
  explicit TableLoader(ReportData& data);

  // False for a record that is not about tables.
  bool HandleRecord(ReportRecordHeader header, ByteReader body);

  // The slot whose columns the field records that follow describe.
  int CurrentTableSlot() const;
};

// The slot that a stored file id stands for.
std::optional<int> TableSlotForFileId(const Report& report, int fileId);

// For messages.
std::string TableSlotName(const Report& report, int slot);
std::string_view FieldKindName(TypeWord kind);

FieldRecord* FindFieldByName(const Report& report, TypeWord kind, std::string_view name, int slot);

}  // namespace zdk
