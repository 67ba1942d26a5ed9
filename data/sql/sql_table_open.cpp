/*
 * Turns the result columns of a table, or of a report's own statement, into field records of one
 * table slot. A describing statement is run first, asking for no rows where the dialect allows it.
 * The columns it yields are then read in order, each usable one becomes a field, and the statement
 * is closed.
 */
#include "data/sql/sql_table_open.h"

#include "base/messages.h"
#include "base/text.h"
#include "data/sql/column_fields.h"
#include "data/sql/select_text.h"
#include "data/sql/user_statement.h"
#include "platform/gui/cursor.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr std::size_t kLongestNamedStatement = 512;
constexpr std::string_view kViewPrefix = "ZDK_";
constexpr std::string_view kSelect = "select";

// Whether the text is a SELECT: the word itself, not the start of a procedure's name.
bool IsSelect(std::string_view text) {
  // The size is tested before the next character is read, so a bare "select" is not read past its
  // end.
  return os::StartsWithNoCase(text, kSelect) &&
         (text.size() == kSelect.size() || IsWhiteSpace(text[kSelect.size()]));
}

// Runs the statement that describes the columns, returning no rows where that can be had.
bool RunStatement(Statement& statement, std::string_view text, const SqlDialect& dialect,
                  bool quiet) {
  std::string ignored;
  const std::string_view start = SkipBlanks(text);
  if (IsSelect(start)) {
    const std::string zeroRows =
        dialect.addWhereFalse ? AddZeroRowCondition(text) : std::string(text);
    // The error text of this try is dropped, as the unrestricted text is run next.
    if (statement.ExecuteText(zeroRows, &ignored)) return true;
    statement.ExecuteText(text);
    // The columns are known, at the price of every row; the run goes on.
    if (!quiet) WarningBoxIn(MessageOwnerWindow(), Message::StatementRanUnrestricted);
    return true;
  }
  if (text.size() < kLongestNamedStatement) {
    // A procedure may have a view of the same name that describes its result.
    const std::size_t end = start.find_first_of(" \t\n");
    // For "sales_by_month 1996, 2" the name is "sales_by_month" and the view tried is
    // ZDK_sales_by_month; if that fails, the whole text is run as it stands.
    const std::string_view name = start.substr(0, end);
    if (name.empty()) return false;
    const std::string view = "select * from " + std::string(kViewPrefix) + std::string(name);
    if (statement.ExecuteText(view, &ignored)) return true;
  }
  return statement.ExecuteText(text);
}

// The name that the describing statement gives the slot's table.
std::string DescribedTableName(const RelationSlot& table, const SqlDialect& dialect) {
  std::string name = table.path;
  const std::string& quote = dialect.identifierQuote;
  if (!dialect.useFileExtension) {
    const bool quoted = !quote.empty() && name.ends_with(quote);
    // The cut at the last dot takes a closing quote with it, so the quote is put back: "emp.dbf"
    // with its quotes becomes "emp", still quoted at both ends.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
      name.resize(dot);
      if (quoted) name += quote;
    }
  }
  if (dialect.Is(PlatformType::Btrieve)) name = MoveBtrieveQuote(std::move(name), quote);
  return name;
}

}  // namespace

bool OpenSqlTableAsData(Report& report, Connections& connections, const SqlTableRequest& request) {
  if (!connections.GetCurrentConnection() || !report.tables[request.slot]) return false;
  RelationSlot& table = *report.tables[request.slot];
  const SqlDialect dialect = CurrentSqlDialect(connections);
  Statement statement(connections, report.settings);
  const gui::BusyCursor busy;

  bool opened = false;
  if (!request.statement.empty()) {
    const std::string text = SubstituteRunParameters(request.statement, request.replacement);
    opened = RunStatement(statement, text, dialect, request.quiet);
  } else {
    const Message describe =
        dialect.addWhereFalse ? Message::SqlDescribeTable : Message::SqlWholeTable;
    opened = statement.ExecuteText(FormatMessage(describe, {DescribedTableName(table, dialect)}),
                                   request.errorText);
  }
  if (!opened) return false;

  // Cleared only now, so an open that returned false above leaves the slot's earlier fields in
  // place.
  table.fieldCount = 0;
  table.firstField = nullptr;
  table.sqlFlags |= kAllColumnsUsable;
  const int count = statement.ColumnCount();
  for (int column = 1; column <= count; ++column) {
    const ResultColumn described = ReadResultColumn(statement, column);
    // In the report's own statement such a column is a fatal error. In a plain table it is skipped
    // and the flag cleared, so with one unusable column out of five, fieldCount ends at four.
    if (described.typeClass == column_class::kUnusable) {
      if (!request.statement.empty()) {
        statement.CloseOpenStatement();
        FatalError(Message::UnusableColumn);
      }
      table.sqlFlags &= ~kAllColumnsUsable;
      continue;
    }
    FieldRecord& field = report.fields.CreateField();
    // The place counts result columns, not fields made, so column 3 takes columnNames[2] even when
    // column 2 was skipped. An empty or absent entry falls back to the name the statement reports.
    const std::size_t place = static_cast<std::size_t>(column - 1);
    if (request.columnNames && place < request.columnNames->size() &&
        !(*request.columnNames)[place].empty()) {
      field.name = (*request.columnNames)[place];
    } else {
      field.name = statement.ColumnName(column);
    }
    field.name = field.name.substr(0, kMaxFieldName);
    field.tableSlot = request.slot;
    field.isColumn = true;
    DescribeColumnField(described, field);
    if (!table.firstField) table.firstField = &field;
    ++table.fieldCount;
  }
  statement.CloseOpenStatement();
  return true;
}

}  // namespace zdk
