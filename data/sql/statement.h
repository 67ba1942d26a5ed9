// The one statement of the current connection: running a text, binding the needed fields to its
// result columns, fetching rows and turning each into the current values of those fields, and
// describing its columns.
//
// Every failure of the data source ends the run with "DB access: " and the driver's text, except
// where a caller passes an error text to fill instead.

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "data/records/row_source.h"
#include "data/sql/column_conversion.h"
#include "data/sql/source_traits.h"
#include "model/report.h"

namespace zdk {

// Which result column each field reads.
enum class BindOrder {
  // The leading columns, then the needed fields of the tables in join order, then the needed
  // fields that the source computes.
  NeededFields,
  // Every field of the first table of the join order at the place of its column in the result
  // (behind the leading columns), for statements that select all the columns of one table
  // whatever the run needs of them.
  TablePositions,
};

// What a statement is run for.
struct StatementPlan {
  // The slots of the tables in the order of the statement's joins; empty for slot order.
  std::span<const int> joinOrder;
  int leadingColumns = 0;  // columns in front of the fields, which nobody reads
  BindOrder order = BindOrder::NeededFields;
  // For TablePositions: the result column, counted from 1 behind the leading columns, of each
  // field of the table in field order. Empty when the fields stand in the columns' own order;
  // it is needed where a column of no usable type has no field.
  std::span<const int> tablePositions;
};

class Statement {
 public:
  Statement(Connections& connections, const Settings& settings);
  Statement(const Statement&) = delete;

  Connections& connections;
  // Those of the current connection.
  const SourceTraits& Traits();
  // Whether the current connection has a statement open.
  bool IsOpen() const;

  // Handed to the library before each execution; 0 for none.
  void SetRowLimitValue(std::int32_t rows) { rowLimit_ = rows; }
  std::int32_t GetRowLimit() const { return rowLimit_; }

  // Asked for with the query that will want its rows again by number. It holds until that
  // statement is closed, so the pass that reads by number can see it.
  void RequestPositionedFetch() { positionedFetch_ = true; }
  bool PositionedFetch() const { return positionedFetch_; }

  // Runs the text and binds the fields that `plan` says. False when the row limit could not be
  // set, or when the text failed and `error` took the driver's text.
  bool ExecuteStatement(Report& report, std::string_view text, const StatementPlan& plan,
                        std::string* error = nullptr);

  // Closes the open statement and runs the text. Without `error` a failure ends the run.
  bool ExecuteText(std::string_view text, std::string* error = nullptr);
  // For statements that return no rows.
  bool ExecuteAndClose(std::string_view text, std::string* error = nullptr);

  // Runs the same text again for a further pass, with the buffers that are bound. The caller has
  // marked the fields that the pass needs.
  bool ReexecuteStatement(Report& report);

  FetchResult FetchNext();
  FetchResult FetchRowAt(std::int32_t row);  // rows count from 1

  // Into the current values of the bound fields, in the order of their binding.
  void ConvertFetchedRow();

  // The statement, and the row limit back to none.
  void CloseStatement();
  void CloseOpenStatement();

  bool BindFields(Report& report, bool newBuffers);
  bool BindColumn(int column, std::span<char> buffer, std::int32_t* lengthSlot);
  static bool FreeFetchBuffer(FieldRecord& field);
  const std::vector<FieldRecord*>& BoundFields() const { return bound_; }

  // The open statement's columns, counted from 1.
  int ColumnCount();
  int ColumnTypeClass(int column);
  int ColumnSqlType(int column);
  bool IsLongTextColumn(int column);
  std::string ColumnName(int column);
  std::int32_t ColumnLength(int column);
  int ColumnPrecision(int column);
  int ColumnScale(int column);
  bool ColumnDateUsable(int column);

  // The columns of the current row as one text; -1 for `last` runs to the end. A text that begins
  // with `separator` is given without it.
  std::string RowColumnsText(int first, int last, char separator);

  // The tables whose names match `pattern` (every table for an empty one) as the statement.
  void OpenTableCatalogue(std::string_view pattern);

  // What the driver says of the connection's database; nothing when it does not say.
  std::optional<std::string> DatabaseName();
  // What the data source's own statement for it says, or else its driver; nothing when neither
  // says.
  std::optional<std::string> GetCurrentDatabaseName();
  bool SetDatabase(std::string_view name);
  // Makes a non-empty name current unless it already is.
  void EnsureDatabase(std::string_view name);

  const ConversionRules& Rules() const { return rules_; }

  // Ends the run with the library's text of its last failure.
  [[noreturn]] void DatabaseFailure() const;

 private:
  bool Bind(FieldRecord& field, int column, std::size_t maxLength, bool newBuffers);
  void UpdateRules();
  FetchResult JudgeFetch(db::Fetched answer);
  db::Library& Library() const { return connections.library(); }
  db::ConnectionHandle Connection() const;
  // The current connection's statement; none without a connection.
  db::StatementHandle Handle() const;
  void SetHandle(db::StatementHandle handle);
  void Fail(std::string* error) const;

  const Settings& settings_;
  SourceTraits traits_;
  ConversionRules rules_;
  std::int32_t rowLimit_ = 0;
  bool positionedFetch_ = false;
  int leadingColumns_ = 0;
  BindOrder order_ = BindOrder::NeededFields;
  std::vector<int> joinOrder_;  // the plan's, kept for binding again
  std::vector<int> tablePositions_;
  std::vector<FieldRecord*> bound_;
  // The leading columns are fetched here and never read.
  std::array<char, 2> scratchWord_{};
  std::int32_t scratchLength_ = 0;
};

}  // namespace zdk
