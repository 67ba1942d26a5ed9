/*
 * Runs one statement for the life of a Query: the constructor requests positioned fetching before
 * it executes, and the destructor closes. After a refused execution both fetches answer false
 * without touching the statement.
 */
#include "tests/data/statement_query.h"

namespace zdk {

Query::Query(Statement& statement, Report& report, std::string_view text, const StatementPlan& plan,
             bool positionedFetch)
    : statement_(statement), report_(report) {
  if (positionedFetch) statement_.RequestPositionedFetch();
  executed_ = statement_.ExecuteStatement(report_, text, plan);
}

Query::~Query() { statement_.CloseStatement(); }

bool Query::FetchNext() { return executed_ && statement_.FetchNext() == FetchResult::Row; }

bool Query::FetchRowAt(std::int32_t row) {
  return executed_ && statement_.FetchRowAt(row) == FetchResult::Row;
}

void Query::ReexecuteStatement() {
  if (executed_ && !statement_.ReexecuteStatement(report_)) statement_.DatabaseFailure();
}

}  // namespace zdk
