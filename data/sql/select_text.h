// The report's SELECT: the columns that the needed fields read, the tables in an order that keeps
// related tables together, their links as inner, outer or nearest-match joins in the platform's
// dialect, the job's extra condition, the selection, and the sort order. Also the names by which a
// statement refers to tables and columns, and the one-column statement that probes an expression.

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/collation.h"
#include "data/sql/sql_dialect.h"
#include "model/report.h"

namespace zdk {

// The selection's side of the WHERE clause; the selection code implements it.
class CriteriaSqlWriter {
 public:
  // Appends `keyword` and the conditions that the source can apply, or nothing at all. True when
  // there are no conditions or some are left to the engine.
  virtual bool AppendCriteriaSql(std::string& statement, std::string_view keyword) = 0;

 protected:
  ~CriteriaSqlWriter() = default;
};

struct SelectRequest {
  Report& report;
  const SqlDialect& dialect;
  CollationSwitches collation;
  // The keys in order, or none when a look-ahead pass sorts instead.
  std::span<const SortKey> sortKeys;
  std::string_view extraCondition;  // the job's RI_WHERE
  CriteriaSqlWriter* criteria = nullptr;
  // The report's own statement, when it has one: then nothing is generated.
  std::string_view userStatement;
};

struct SelectText {
  std::string text;            // empty when the master slot has no table
  int leadingSortColumns = 0;  // columns that only serve ORDER BY; the binding skips them
  bool engineAppliesCriteria = true;
  std::vector<int> joinOrder;  // slots
};

// Reads the fields' needed marks; the caller sets them first. When no column would be selected,
// marks the master's first column as needed and selects that.
SelectText BuildSelectText(const SelectRequest& request);

// The text that runs: the report's own statement with its markers replaced by the job's
// RI_REPLACE values, or else the generated statement.
std::string StatementToRun(const SelectRequest& request, const SelectText& select,
                           std::string_view replacement);

// The slots in join order: a table after the one it depends on, the first table that depends on it
// directly after it, unrelated tables in slot order.
std::vector<int> OrderJoinTables(const Report& report, const SqlDialect& dialect);

// The database that a master table named "database.owner.table" lies in, which is made current
// before its statements run on platforms that name tables so; nothing for a name without one.
std::optional<std::string> MasterDatabase(const Report& report);

// The name of a slot's table in a statement. With `filePart`, only the file's name without its
// extension for a table that is a file.
std::string SqlTableName(const Report& report, const SqlDialect& dialect, int slot, bool filePart);

// A Btrieve name of a directory and a quoted table, dir\"TABLE", as the driver wants it:
// "dir\TABLE". Other names stay as they are.
std::string MoveBtrieveQuote(std::string name, std::string_view quote);

// The alias where the table needs one, else its name.
std::string SqlTableReference(const Report& report, const SqlDialect& dialect, int slot);
bool TableNeedsAlias(const Report& report, const SqlDialect& dialect, int slot);

// The field as a column or expression of the statement: qualified by `slot` when one is given.
// A calculated field with an SQL text gives that text as it stands.
std::string SqlColumnReference(const Report& report, const SqlDialect& dialect,
                               const FieldRecord& field, std::optional<int> slot);

// The statement that asks the source for the type of `expression` over the report's tables, and
// returns no row where the platform allows.
std::string ProbeStatementText(const Report& report, const SqlDialect& dialect,
                               std::string_view expression);

}  // namespace zdk
