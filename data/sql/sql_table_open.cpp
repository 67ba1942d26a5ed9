#include "data/sql/sql_table_open.h"

#include "base/messages.h"
#include "base/text.h"
#include "data/sql/result_columns.h"
#include "data/sql/select_text.h"
#include "data/sql/user_statement.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr std::size_t kLongestNamedStatement = 512;
constexpr std::string_view kViewPrefix = "ZDK_";

// Runs a statement of the current connection. With `errorText` a failure leaves the driver's text
// there; without it, the failure ends the run.
class Runner {
 public:
  explicit Runner(Connections& connections)
      : connections_(connections),
        library_(connections.library()),
        connection_(connections.GetCurrentConnection()->library) {}

  db::StatementHandle Run(std::string_view sql, std::string* errorText) {
    db::StatementHandle statement = db::StatementHandle::None;
    if (library_.Prepare(connection_, sql)) statement = library_.Execute(connection_);
    if (statement != db::StatementHandle::None) return statement;
    if (!errorText) connections_.ReportLibraryError(nullptr, connections_.GetCurrentConnection());
    connections_.ReportLibraryError(errorText, nullptr);
    return statement;
  }

  db::StatementHandle Quietly(std::string_view sql) {
    std::string ignored;
    return Run(sql, &ignored);
  }

 private:
  Connections& connections_;
  db::Library& library_;
  db::ConnectionHandle connection_;
};

// The type class of a column: the library's, refined by the SQL type where the library's class
// does not tell.
int TypeClassOf(db::Library& library, db::StatementHandle statement, int column) {
  const std::optional<db::ColumnClass> columnClass = library.ClassOf(statement, column);
  if (!columnClass) return static_cast<int>(ColumnClass::Unusable);
  switch (library.SqlTypeOf(statement, column)) {
    case db::SqlType::Binary:
    case db::SqlType::VarBinary:
    case db::SqlType::LongBinary:
    case db::SqlType::Time:
      return static_cast<int>(ColumnClass::Unusable);
    case db::SqlType::Boolean:
      return static_cast<int>(ColumnClass::Logical);
    case db::SqlType::Currency:
      return static_cast<int>(ColumnClass::Money);
    default:
      return static_cast<int>(*columnClass);
  }
}

db::StatementHandle RunStatement(Runner& runner, std::string_view text, const SqlDialect& dialect,
                                 bool quiet) {
  const std::string_view start = SkipBlanks(text);
  if (os::StartsWithNoCase(start, "select")) {
    const std::string zeroRows =
        dialect.addWhereFalse ? AddZeroRowCondition(text) : std::string(text);
    if (const db::StatementHandle statement = runner.Quietly(zeroRows);
        statement != db::StatementHandle::None) {
      return statement;
    }
    const db::StatementHandle statement = runner.Run(text, nullptr);
    // The columns are known, at the price of every row; the run goes on.
    if (!quiet) WarningBoxIn(MessageOwnerWindow(), Message::StatementRanUnrestricted);
    return statement;
  }
  if (text.size() < kLongestNamedStatement) {
    // A procedure may have a view of the same name that describes its result.
    const std::size_t end = start.find_first_of(" \t\n");
    const std::string_view name = start.substr(0, end);
    if (name.empty()) return db::StatementHandle::None;
    const std::string view = "select * from " + std::string(kViewPrefix) + std::string(name);
    if (const db::StatementHandle statement = runner.Quietly(view);
        statement != db::StatementHandle::None) {
      return statement;
    }
  }
  return runner.Run(text, nullptr);
}

// The name that the describing statement gives the slot's table.
std::string DescribedTableName(const RelationSlot& table, const SqlDialect& dialect) {
  std::string name = table.path;
  const std::string& quote = dialect.identifierQuote;
  if (!dialect.useFileExtension) {
    const bool quoted = !quote.empty() && name.ends_with(quote);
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
  db::Library& library = connections.library();
  Runner runner(connections);

  db::StatementHandle statement = db::StatementHandle::None;
  if (!request.statement.empty()) {
    const std::string text = SubstituteRunParameters(request.statement, request.replacement);
    statement = RunStatement(runner, text, dialect, request.quiet);
  } else {
    const Message describe =
        dialect.addWhereFalse ? Message::SqlDescribeTable : Message::SqlWholeTable;
    statement = runner.Run(FormatMessage(describe, {DescribedTableName(table, dialect)}),
                           request.errorText);
  }
  if (statement == db::StatementHandle::None) return false;

  table.fieldCount = 0;
  table.firstField = nullptr;
  table.sqlFlags |= kAllColumnsUsable;
  const int count = library.ColumnCount(statement);
  for (int column = 1; column <= count; ++column) {
    const ResultColumn described{
        .typeClass = TypeClassOf(library, statement, column),
        .sqlType = static_cast<int>(library.SqlTypeOf(statement, column)),
        // The library counts no terminator; the field's column length does.
        .columnLength = library.ColumnLength(statement, column) + 1,
        .precision = library.ColumnPrecision(statement, column),
        .scale = library.ColumnScale(statement, column),
        .longText = library.SqlTypeOf(statement, column) == db::SqlType::LongText,
        .dateUsable = library.UsableAsDate(statement, column)};
    if (described.typeClass == static_cast<int>(ColumnClass::Unusable)) {
      if (!request.statement.empty()) {
        library.Close(statement);
        FatalError(Message::UnusableColumn);
      }
      table.sqlFlags &= ~kAllColumnsUsable;
      continue;
    }
    FieldRecord& field = report.fields.CreateField();
    const std::size_t place = static_cast<std::size_t>(column - 1);
    if (request.columnNames && place < request.columnNames->size() &&
        !(*request.columnNames)[place].empty()) {
      field.name = (*request.columnNames)[place];
    } else {
      field.name = library.ColumnName(statement, column).value_or("");
    }
    field.name = field.name.substr(0, kMaxFieldName);
    field.tableSlot = request.slot;
    field.isColumn = true;
    DescribeColumnField(described, field);
    if (!table.firstField) table.firstField = &field;
    ++table.fieldCount;
  }
  library.Close(statement);
  return true;
}

}  // namespace zdk
