// A statement run for a test as a report would run it: each row becomes the values of the needed
// fields. The runtime itself goes through the report query of data/sql/report_query.h.

#pragma once

#include <cstdint>
#include <string_view>

#include "data/sql/statement.h"

namespace zdk {

// Every failure of the data source is fatal. Destruction closes the statement.
class Query {
 public:
  // Runs `text`, the report's SELECT or its own statement, and binds the fields that are needed
  // now. With `positionedFetch` the rows can be read again by number. Executed() is false when
  // the row limit could not be handed to the source.
  Query(Statement& statement, Report& report, std::string_view text, const StatementPlan& plan,
        bool positionedFetch);
  Query(const Query&) = delete;
  ~Query();

  bool Executed() const { return executed_; }
  bool PositionedFetch() const { return statement_.PositionedFetch(); }

  // False when there is no such row. Rows count from 1.
  bool FetchNext();
  bool FetchRowAt(std::int32_t row);

  // Into the current values of the selected fields.
  void ConvertFetchedRow() { statement_.ConvertFetchedRow(); }

  // For a further pass over the rows, with the buffers already bound.
  void ReexecuteStatement();

 private:
  Statement& statement_;
  Report& report_;
  bool executed_ = false;
};

}  // namespace zdk
