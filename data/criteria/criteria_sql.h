// The part of the selection that the data source applies: the conditions of the criteria tree that
// it can compute, written into the statement's WHERE clause. What it cannot compute stays marked
// in the tree for the record engine.

#pragma once

#include <string>
#include <string_view>

#include "base/collation.h"
#include "data/sql/select_text.h"
#include "data/sql/sql_dialect.h"
#include "model/report.h"

namespace zdk {

class SqlTemplates;

class SelectionSqlWriter final : public CriteriaSqlWriter {
 public:
  // `templates` give the source's form of a date; null for the ODBC date escape.
  SelectionSqlWriter(const Report& report, const SqlDialect& dialect, CollationSwitches collation,
                     const SqlTemplates* templates);

  bool AppendCriteriaSql(std::string& statement, std::string_view keyword) override;

 private:
  const Report& report_;
  const SqlDialect& dialect_;
  CollationSwitches collation_;
  const SqlTemplates* templates_;
};

// The condition with every '*' and '?' of a pattern that is not escaped turned into the SQL
// wildcards '%' and '_'. Escaped ones stay, with their escape, for the source's ESCAPE rule.
std::string SqlPatternText(std::string_view pattern);

}  // namespace zdk
