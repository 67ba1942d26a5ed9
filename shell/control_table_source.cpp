#include "shell/control_table_source.h"

#include <new>
#include <vector>

#include "base/messages.h"
#include "data/sql/column_fields.h"
#include "data/sql/statement.h"

namespace zdk {
namespace {

constexpr std::string_view kRowIdColumn = "RI_ID";

bool IsPlainNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char Folded(char c, NameFolding identifierCase) {
  constexpr int kCaseDistance = 'a' - 'A';
  if (identifierCase == NameFolding::Upper && c >= 'a' && c <= 'z') {
    return static_cast<char>(c - kCaseDistance);
  }
  if (identifierCase == NameFolding::Lower && c >= 'A' && c <= 'Z') {
    return static_cast<char>(c + kCaseDistance);
  }
  return c;
}

std::optional<std::string> QuotedPart(std::string_view part, std::string_view quote,
                                      NameFolding identifierCase) {
  if (part.empty()) return std::nullopt;
  std::string folded;
  for (const char c : part) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (quote.empty() && !IsPlainNameCharacter(c)) return std::nullopt;
    folded += Folded(c, identifierCase);
  }
  if (quote.empty()) return folded;
  // A quote inside the name could end the identifier early; doubling it is not understood alike
  // by every driver, so such a name is refused.
  if (folded.find(quote) != std::string::npos) return std::nullopt;
  return std::string(quote) + folded + std::string(quote);
}

ControlColumn::Kind KindOf(const FieldRecord& field) {
  switch (field.Type()) {
    case ValueType::Number:
      return ControlColumn::Kind::Number;
    case ValueType::Logical:
      return ControlColumn::Kind::Logical;
    case ValueType::Date:
      return ControlColumn::Kind::Date;
    default:
      // Long text is still a character column here: a parameter read from it is cut to the
      // parameter's length like any other, and many servers describe their plain text type so.
      return ControlColumn::Kind::Text;
  }
}

// The table is opened as the data of a report of its own: a field for each usable column, bound
// to the column's own place in the result and converted as every fetched value is.
class SqlControlTable final : public ControlTableReader {
 public:
  SqlControlTable(Connections& connections, const Settings& settings, std::string sourceName,
                  std::string tableName)
      : connections_(connections),
        sourceName_(std::move(sourceName)),
        tableName_(std::move(tableName)),
        report_(settings, job_),
        statement_(connections, settings) {}

  ~SqlControlTable() override {
    statement_.CloseStatement();
    for (FieldRecord& field : report_.fields) Statement::FreeFetchBuffer(field);
    connections_.DisconnectDataSource(sourceName_);
  }

  // Describes the table from a statement that gives its columns and no row.
  void Describe() {
    Execute(FormatMessage(Message::SqlDescribeTable, {tableName_}));
    RelationSlot& table = report_.tables[kMasterSlot].emplace();
    table.path = tableName_;
    const int count = statement_.ColumnCount();
    for (int column = 1; column <= count; ++column) {
      const ResultColumn described = ReadResultColumn(statement_, column);
      if (described.typeClass == column_class::kUnusable) continue;
      FieldRecord& field = report_.fields.CreateField();
      field.name = statement_.ColumnName(column).substr(0, kMaxFieldName);
      field.tableSlot = kMasterSlot;
      field.isColumn = true;
      DescribeColumnField(described, field);
      resultColumns_.push_back(column);
      if (!table.firstField) table.firstField = &field;
      ++table.fieldCount;
    }
    statement_.CloseStatement();
  }

  std::vector<ControlColumn> Columns() const override {
    std::vector<ControlColumn> columns;
    int position = 0;
    for (const FieldRecord& field : report_.fields) {
      columns.push_back({.name = field.name, .kind = KindOf(field), .position = position++});
    }
    return columns;
  }

  void SelectRows(std::optional<int> rowId) override {
    std::string text = FormatMessage(Message::SqlWholeTable, {tableName_});
    if (rowId) {
      text += FormatMessage(Message::SqlWhere, {});
      text += std::string(kRowIdColumn) + " = " + std::to_string(*rowId);
    }
    std::string error;
    bool executed = false;
    try {
      const StatementPlan plan{.joinOrder = kJoinOrder,
                               .order = BindOrder::TablePositions,
                               .tablePositions = resultColumns_};
      executed = statement_.ExecuteStatement(report_, text, plan, &error);
    } catch (const std::bad_alloc&) {
      FatalError(Message::NoMemoryForJobs);
    }
    if (!executed) Fail(error);
  }

  bool FetchRow(ControlRow& row) override {
    if (statement_.FetchNext() == FetchResult::End) return false;
    statement_.ConvertFetchedRow();
    row.clear();
    for (const FieldRecord& field : report_.fields) {
      ControlValue& value = row.emplace_back();
      value.isNull = field.stateByte.Has(StateBit::Null);
      const FieldValue& current = field.current.value;
      value.text = current.text;
      value.number = current.number;
      value.logical = current.logical;
    }
    return true;
  }

 private:
  void Execute(const std::string& text) {
    std::string error;
    if (!statement_.ExecuteText(text, &error)) Fail(error);
  }

  // The reader keeps the driver's text and says it itself, so the run ends with it alone. Without
  // a text (the row limit was refused) the table is named.
  [[noreturn]] void Fail(std::string error) {
    statement_.CloseStatement();
    if (error.empty()) FatalErrorWithValue(Message::CannotOpenJobSource, tableName_);
    FatalError(std::move(error));
  }

  static constexpr int kJoinOrder[] = {kMasterSlot};  // the one table

  Connections& connections_;
  std::string sourceName_;
  std::string tableName_;
  Job job_;
  Report report_;
  Statement statement_;
  std::vector<int> resultColumns_;  // of the fields, in their order
};

}  // namespace

std::optional<std::string> QuotedTableName(std::string_view name, std::string_view quote,
                                           NameFolding identifierCase) {
  std::string quoted;
  for (std::size_t start = 0;;) {
    const std::size_t dot = name.find('.', start);
    const std::optional<std::string> part =
        QuotedPart(name.substr(start, dot == std::string_view::npos ? dot : dot - start), quote,
                   identifierCase);
    if (!part) return std::nullopt;
    quoted += *part;
    if (dot == std::string_view::npos) return quoted;
    quoted += '.';
    start = dot + 1;
  }
}

std::unique_ptr<ControlTableReader> OpenControlTable(Connections& connections,
                                                     const Settings& settings,
                                                     const CommandLine& commandLine) {
  const std::string source(KeptSourceName(commandLine.tableDataSource.value_or("")));
  if (source.empty()) FatalError(Message::NoControlSource);
  if (!connections.OpenDataSourceByName(source, TableLogin(commandLine))) {
    FatalErrorWithValue(Message::CannotConnect, source);
  }
  const std::optional<std::string> table = QuotedTableName(
      commandLine.sourcePath, connections.GetIdentifierQuote(), connections.GetIdentifierCase());
  if (!table) {
    connections.DisconnectDataSource(source);
    FatalErrorWithValue(Message::UnsafeTableName, commandLine.sourcePath);
  }
  auto reader = std::make_unique<SqlControlTable>(connections, settings, source, *table);
  reader->Describe();
  return reader;
}

}  // namespace zdk
