// The report's statement while it runs: each row becomes the values of the needed fields.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/report_data.h"

namespace zdk {

struct QueryPlan {
  std::vector<SortKey> orderBy;
  std::string criteriaSql;     // the part of the selection that the source can apply, or empty
  bool fetchByNumber = false;  // the rows will be wanted again, by FetchRowAt
};

// Every failure of the data source is fatal. Destruction closes the statement.
class Query {
 public:
  // Builds and runs the statement for the fields that are needed now.
  Query(ReportData& data, const QueryPlan& plan);

  // False when there is no such row. Rows count from 1.
  bool FetchNext();
  bool FetchRowAt(std::int64_t row);

  // Into the current values of the selected fields.
  void ConvertFetchedRow();

  void ReexecuteStatement();
};

}  // namespace zdk
