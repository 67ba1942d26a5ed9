// Opens a table, or a statement's result, through SQL and makes a field of each of its columns in
// the table's slot: the columns are learnt from a run that returns no rows where that can be had.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/source/connections.h"
#include "data/sql/sql_dialect.h"
#include "model/report.h"

namespace zdk {

// The slot's SQL flag while every column of the table has a usable type.
constexpr std::uint8_t kAllColumnsUsable = 0x10;

struct SqlTableRequest {
  int slot = kMasterSlot;
  std::string_view statement;                             // empty: the slot's table
  std::string_view replacement;                           // the job's RI_REPLACE
  const std::vector<std::string>* columnNames = nullptr;  // a report view's names
  bool quiet = false;  // no word when the statement had to run in full
  // For a table: the driver's text goes here instead of ending the run.
  std::string* errorText = nullptr;
};

// False when the table could not be opened and the caller has the error text. Every other
// failure of the source ends the run.
bool OpenSqlTableAsData(Report& report, Connections& connections, const SqlTableRequest& request);

}  // namespace zdk
