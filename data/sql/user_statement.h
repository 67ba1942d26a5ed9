// A report's own SQL statement: a SELECT, the call of a stored procedure, or the definition of a
// named report view with its column names. Also what is done to such a text before it runs: its
// parameter markers replaced by the job's values, and a SELECT rewritten to return no rows while
// its columns are learnt.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace zdk {

struct UserStatement {
  std::string resultName;  // the master table's name for the run
  std::size_t offset = 0;  // where the text that runs begins
  // The names that a report view gives its columns; none for the other forms.
  std::optional<std::vector<std::string>> columnNames;
};

struct ParsedUserStatement {
  Status status = Status::Ok;
  UserStatement statement;
};

// "select ...", "exec name ..." or "define reportview name (column, ...) as select ...", the
// words in any letter case.
ParsedUserStatement ParseUserStatement(std::string_view text);

// The statement with a condition that no row meets, in each part of a UNION.
std::string AddZeroRowCondition(std::string_view statement);

// Every marker "<<default>>" of the statement replaced by the value of the same place in the
// replacement list, or by its default where the value is empty or there is no list. A list that
// does not fit the statement ends the run.
std::string SubstituteRunParameters(std::string_view statement, std::string_view replacement);

}  // namespace zdk
