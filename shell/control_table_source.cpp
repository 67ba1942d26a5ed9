#include "shell/control_table_source.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "base/messages.h"

namespace zdk {
namespace {

constexpr int kUpperCaseNames = 3;
constexpr int kLowerCaseNames = 2;
constexpr std::string_view kRowIdColumn = "RI_ID";
// The longest value of a column that the reader keeps; a parameter is never longer.
constexpr std::int32_t kLongestColumnValue = 8000;

bool IsPlainNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char Folded(char c, int identifierCase) {
  if (identifierCase == kUpperCaseNames && c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (identifierCase == kLowerCaseNames && c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

std::optional<std::string> QuotedPart(std::string_view part, std::string_view quote,
                                      int identifierCase) {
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

ControlColumn::Kind KindOf(db::ColumnClass columnClass, db::SqlType sqlType) {
  if (sqlType == db::SqlType::Boolean) return ControlColumn::Kind::Logical;
  // Long text is still a character column here: a parameter read from it is cut to its length
  // like any other, and many servers describe their plain text type so.
  switch (columnClass) {
    case db::ColumnClass::Text:
    case db::ColumnClass::VarText:
      return ControlColumn::Kind::Text;
    case db::ColumnClass::Date:
      return ControlColumn::Kind::Date;
    default:
      return ControlColumn::Kind::Number;
  }
}

bool IsUnusable(db::SqlType sqlType) {
  return sqlType == db::SqlType::Binary || sqlType == db::SqlType::VarBinary ||
         sqlType == db::SqlType::LongBinary;
}

template <typename T>
T NativeValue(const std::vector<char>& buffer) {
  T value{};
  std::memcpy(&value, buffer.data(), std::min(sizeof value, buffer.size()));
  return value;
}

class SqlControlTable final : public ControlTableReader {
 public:
  SqlControlTable(Connections& connections, std::string sourceName, std::string tableName)
      : connections_(connections),
        library_(connections.library()),
        sourceName_(std::move(sourceName)),
        tableName_(std::move(tableName)) {}

  ~SqlControlTable() override {
    Close();
    connections_.DisconnectDataSource(sourceName_);
  }

  // Describes the table from a statement that gives its columns and no row.
  void Describe() {
    Run(FormatMessage(Message::SqlDescribeTable, {tableName_}));
    const int count = library_.ColumnCount(statement_);
    if (count < 0) Fail();
    for (int column = 1; column <= count; ++column) {
      const std::optional<std::string> name = library_.ColumnName(statement_, column);
      const std::optional<db::ColumnClass> columnClass = library_.ClassOf(statement_, column);
      const db::SqlType sqlType = library_.SqlTypeOf(statement_, column);
      if (!name) Fail();
      described_.push_back(Described{.name = *name,
                                     .usable = columnClass.has_value() && !IsUnusable(sqlType),
                                     .columnClass = columnClass.value_or(db::ColumnClass::Text),
                                     .sqlType = sqlType,
                                     .length = library_.ColumnLength(statement_, column),
                                     .precision = library_.ColumnPrecision(statement_, column),
                                     .scale = library_.ColumnScale(statement_, column)});
    }
    Close();
  }

  std::vector<ControlColumn> Columns() const override {
    std::vector<ControlColumn> columns;
    for (std::size_t place = 0; place < described_.size(); ++place) {
      const Described& column = described_[place];
      if (!column.usable) continue;
      columns.push_back({.name = column.name,
                         .kind = KindOf(column.columnClass, column.sqlType),
                         .position = static_cast<int>(place)});
    }
    return columns;
  }

  void SelectRows(std::optional<int> rowId) override {
    std::string text = FormatMessage(Message::SqlWholeTable, {tableName_});
    if (rowId) {
      text += FormatMessage(Message::SqlWhere, {});
      text += std::string(kRowIdColumn) + " = " + std::to_string(*rowId);
    }
    Run(text);
    BindByPosition();
  }

  bool FetchRow(ControlRow& row) override {
    const db::Fetched answer = library_.FetchNext(statement_);
    if (answer == db::Fetched::End) return false;
    if (answer == db::Fetched::Failed) Fail();
    row.assign(described_.size(), ControlValue{});
    for (std::size_t place = 0; place < described_.size(); ++place) {
      const Described& column = described_[place];
      ControlValue& value = row[place];
      if (!column.usable || lengths_[place] == db::kLengthNull) {
        value.isNull = true;
        continue;
      }
      Read(column, buffers_[place], lengths_[place], value);
    }
    return true;
  }

 private:
  struct Described {
    std::string name;
    bool usable = false;
    db::ColumnClass columnClass = db::ColumnClass::Text;
    db::SqlType sqlType = db::SqlType::Unknown;
    std::int32_t length = 0;
    int precision = 0;
    int scale = 0;
  };

  static void Read(const Described& column, const std::vector<char>& buffer, std::int32_t length,
                   ControlValue& value) {
    switch (column.columnClass) {
      case db::ColumnClass::Int32:
        value.number = NativeValue<std::int32_t>(buffer);
        break;
      case db::ColumnClass::Int16:
        value.number = NativeValue<std::int16_t>(buffer);
        value.logical = value.number != 0;
        break;
      case db::ColumnClass::Real32:
        value.number = NativeValue<float>(buffer);
        break;
      case db::ColumnClass::Real64:
        value.number = NativeValue<double>(buffer);
        break;
      case db::ColumnClass::Decimal:
        value.number = db::DecimalToReal(buffer.data(), column.precision, column.scale);
        break;
      default: {
        const std::size_t kept = length >= 0 ? static_cast<std::size_t>(length) : buffer.size();
        value.text.assign(buffer.data(), std::min({kept, std::strlen(buffer.data())}));
      }
    }
  }

  void Run(const std::string& text) {
    Close();
    const ConnectionRecord* current = connections_.GetCurrentConnection();
    if (current && library_.Prepare(current->library, text)) {
      statement_ = library_.Execute(current->library);
    }
    if (statement_ == db::StatementHandle::None) Fail();
  }

  // Column n of the result is bound to the n-th buffer, whatever the other columns are, so a
  // column that cannot be read never moves the ones behind it.
  void BindByPosition() {
    buffers_.assign(described_.size(), {});
    lengths_.assign(described_.size(), 0);
    for (std::size_t place = 0; place < described_.size(); ++place) {
      const Described& column = described_[place];
      if (!column.usable) continue;
      const std::int32_t room = std::clamp(column.length, 8, kLongestColumnValue) + 1;
      buffers_[place].assign(static_cast<std::size_t>(room), '\0');
      if (!library_.Bind(statement_, static_cast<int>(place) + 1, buffers_[place],
                         &lengths_[place])) {
        Fail();
      }
    }
  }

  void Close() {
    if (statement_ != db::StatementHandle::None) library_.Close(statement_);
    statement_ = db::StatementHandle::None;
  }

  // The reader keeps the driver's text and says it itself, so the run ends with it alone.
  [[noreturn]] void Fail() {
    std::string text;
    connections_.ReportLibraryError(&text, nullptr);
    Close();
    FatalError(std::move(text));
  }

  Connections& connections_;
  db::Library& library_;
  std::string sourceName_;
  std::string tableName_;
  db::StatementHandle statement_ = db::StatementHandle::None;
  std::vector<Described> described_;
  std::vector<std::vector<char>> buffers_;
  std::vector<std::int32_t> lengths_;
};

}  // namespace

std::optional<std::string> QuotedTableName(std::string_view name, std::string_view quote,
                                           int identifierCase) {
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
  auto reader = std::make_unique<SqlControlTable>(connections, source, *table);
  reader->Describe();
  return reader;
}

}  // namespace zdk
