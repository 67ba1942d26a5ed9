// The database library over the ODBC driver manager, through its Unicode calls.
//
// Every row is read whole into cells in ANSI: the driver fills buffers bound to its columns in one
// call, and columns past what those buffers may take are read one by one. The cells are then
// delivered to the buffers that the caller bound, and appended to the statement's spool when it was
// announced to be read by row number. A fetch by row number reads the spool when the row has been
// seen and streams on to it when not, so the driver's cursor only ever goes forward and the
// sources can stream (SQLite's with StepAPI=1, PostgreSQL's with UseDeclareFetch=1) while any row
// can still be read again, with the values it had. A statement read only forward writes no work
// file at all.

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "platform/database/connection_string.h"
#include "platform/database/row_spool.h"
#include "platform/database/vqlib.h"
#include "platform/os/code_page.h"
#include "platform/os/path.h"

namespace zdk::db {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's Unicode is UTF-16");
static_assert(std::endian::native == std::endian::little, "numeric answers are read in place");

constexpr std::string_view kVersion = "6.0.18";

// The longest text a cell keeps; longer values are cut, which the delivery reports.
constexpr std::size_t kMaxCellText = 64 * 1024;
constexpr std::size_t kChunkUnits = 2048;
// What the piecewise read of a text keeps at most: whole pieces until it has kMaxCellText.
constexpr std::size_t kMaxReadUnits =
    (kMaxCellText + kChunkUnits - 2) / (kChunkUnits - 1) * (kChunkUnits - 1);
// Columns are bound to buffers, so that the driver fills a whole row in one call, as long as
// their buffers stay within this; the columns after them are read one by one.
constexpr std::size_t kMaxBoundBytes = 4 * 1024 * 1024;
// Numbers and dates that come as text are plain ASCII in every character set a driver may use,
// so they are read as narrow text into a buffer of this size: the driver then has no Unicode to
// make of them, which costs it more than the fetch itself. No decimal or date text is this long.
constexpr std::size_t kAsciiTextBytes = 256;
constexpr std::int32_t kDefaultTextLength = 255;
constexpr std::int32_t kDefaultLongTextLength = 8000;
constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kTimestampLength = 19;
constexpr std::int32_t kTimeLength = 8;
constexpr SQLSMALLINT kInfoBufferUnits = 512;
constexpr SQLSMALLINT kNameUnits = 256;
constexpr int kLoginPrompt = 2;

std::u16string Wide(std::string_view ansi) { return os::AnsiToUtf16(ansi); }

SQLWCHAR* WideArg(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

std::string Ansi(const SQLWCHAR* text, std::size_t units) {
  return os::Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text), units));
}

std::string Ansi(const SQLWCHAR* text) {
  std::size_t units = 0;
  while (text[units] != 0) ++units;
  return Ansi(text, units);
}

// The driver manager hands the texts of drivers without Unicode calls over in the character set
// of the process's LC_CTYPE, and every driver of ours expects UTF-8: a locale of another set would
// lose every character beyond ASCII. So a process whose set is not UTF-8 gets "C.UTF-8" for
// character types, which is also what the window layer switches to; nothing of ours reads the
// locale.
void UseUtf8CharacterTypes() {
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") setlocale(LC_CTYPE, "C.UTF-8");
}

struct ColumnInfo {
  std::string name;
  ColumnClass columnClass = ColumnClass::VarText;
  SqlType sqlType = SqlType::Unknown;
  std::int32_t length = 0;
  std::int16_t precision = 0;
  std::int16_t scale = 0;
};

struct TypeMapping {
  SQLSMALLINT odbcType;
  ColumnClass columnClass;
  SqlType sqlType;
};

// What the drivers describe, and how it reaches the runtime.
constexpr TypeMapping kTypes[] = {
    {SQL_CHAR, ColumnClass::Text, SqlType::Char},
    {SQL_WCHAR, ColumnClass::Text, SqlType::Char},
    {SQL_VARCHAR, ColumnClass::VarText, SqlType::VarChar},
    {SQL_WVARCHAR, ColumnClass::VarText, SqlType::VarChar},
    {SQL_LONGVARCHAR, ColumnClass::VarText, SqlType::LongText},
    {SQL_WLONGVARCHAR, ColumnClass::VarText, SqlType::LongText},
    {SQL_DECIMAL, ColumnClass::Decimal, SqlType::Numeric},
    {SQL_NUMERIC, ColumnClass::Decimal, SqlType::Numeric},
    {SQL_INTEGER, ColumnClass::Int32, SqlType::Integer},
    {SQL_SMALLINT, ColumnClass::Int16, SqlType::SmallInt},
    {SQL_TINYINT, ColumnClass::Int16, SqlType::TinyInt},
    {SQL_BIT, ColumnClass::Int16, SqlType::Boolean},
    {SQL_BIGINT, ColumnClass::Real64, SqlType::BigInt},
    {SQL_REAL, ColumnClass::Real32, SqlType::Real},
    {SQL_FLOAT, ColumnClass::Real64, SqlType::Double},
    {SQL_DOUBLE, ColumnClass::Real64, SqlType::Double},
    {SQL_TYPE_DATE, ColumnClass::Date, SqlType::Date},
    {SQL_DATE, ColumnClass::Date, SqlType::Date},
    {SQL_TYPE_TIMESTAMP, ColumnClass::Date, SqlType::Timestamp},
    {SQL_TIMESTAMP, ColumnClass::Date, SqlType::Timestamp},
    {SQL_TYPE_TIME, ColumnClass::Date, SqlType::Time},
    {SQL_TIME, ColumnClass::Date, SqlType::Time},
    {SQL_BINARY, ColumnClass::Text, SqlType::Binary},
    {SQL_VARBINARY, ColumnClass::VarText, SqlType::VarBinary},
    {SQL_LONGVARBINARY, ColumnClass::VarText, SqlType::LongBinary},
    {SQL_GUID, ColumnClass::Text, SqlType::Guid},
};

std::int32_t Clamp32(SQLULEN size) {
  return static_cast<std::int32_t>(
      std::min<SQLULEN>(size, static_cast<SQLULEN>(std::numeric_limits<std::int32_t>::max())));
}

ColumnInfo Describe(std::string name, SQLSMALLINT odbcType, SQLULEN size, SQLSMALLINT digits) {
  ColumnInfo column{std::move(name)};
  for (const TypeMapping& mapping : kTypes) {
    if (mapping.odbcType == odbcType) {
      column.columnClass = mapping.columnClass;
      column.sqlType = mapping.sqlType;
    }
  }
  column.precision = static_cast<std::int16_t>(std::min<SQLULEN>(size, 0x7FFF));
  column.scale = std::max<SQLSMALLINT>(digits, 0);
  switch (column.columnClass) {
    case ColumnClass::Int32:
    case ColumnClass::Real32:
      column.length = 4;
      break;
    case ColumnClass::Int16:
      column.length = 2;
      break;
    case ColumnClass::Real64:
      column.length = 8;
      break;
    case ColumnClass::Decimal:
      column.length = Clamp32(size) + 2;  // a sign and a point
      break;
    case ColumnClass::Date:
      column.length = column.sqlType == SqlType::Date        ? kDateLength
                      : column.sqlType == SqlType::Timestamp ? kTimestampLength
                                                             : kTimeLength;
      break;
    default: {
      const bool unknownSize = size == 0 || size >= static_cast<SQLULEN>(0x7FFFFFFF);
      column.length = !unknownSize                          ? Clamp32(size)
                      : column.sqlType == SqlType::LongText ? kDefaultLongTextLength
                                                            : kDefaultTextLength;
    }
  }
  return column;
}

// One value into the caller's buffer, as its class says. Returns what the length slot gets.
std::int32_t Deliver(const Cell& cell, ColumnClass columnClass, std::span<char> buffer) {
  const bool isText = columnClass == ColumnClass::Text || columnClass == ColumnClass::VarText ||
                      columnClass == ColumnClass::Decimal || columnClass == ColumnClass::Date;
  if (cell.isNull) {
    if (isText && !buffer.empty()) buffer[0] = '\0';
    return kLengthNull;
  }
  if (!isText) {
    if (buffer.size() < cell.bytes.size()) return kLengthCut;
    std::memcpy(buffer.data(), cell.bytes.data(), cell.bytes.size());
    return static_cast<std::int32_t>(cell.bytes.size());
  }
  if (buffer.empty()) return kLengthCut;
  const std::size_t length = std::min(cell.bytes.size(), buffer.size() - 1);
  std::memcpy(buffer.data(), cell.bytes.data(), length);
  buffer[length] = '\0';
  return length < cell.bytes.size() ? kLengthCut : static_cast<std::int32_t>(length);
}

struct Binding {
  bool bound = false;
  std::span<char> buffer;
  std::int32_t* lengthSlot = nullptr;
};

// Where the driver leaves one column of each fetched row.
struct BoundColumn {
  SQLSMALLINT type = SQL_C_WCHAR;
  std::size_t offset = 0;  // into the statement's row buffer, in bytes
  std::size_t bytes = 0;
  SQLLEN indicator = 0;
};

struct Statement {
  SQLHSTMT handle = SQL_NULL_HSTMT;  // null for a list made by the library itself
  std::uint16_t connection = 0;      // the one it runs on; 0 for a list
  std::vector<ColumnInfo> columns;
  std::vector<Binding> bindings;  // by column, from 1 at index 0
  Row current;
  bool hasCurrent = false;
  std::int32_t position = 0;  // number of the current row, 0 before the first
  std::int32_t streamed = 0;  // rows taken from the driver so far
  std::int32_t rowLimit = 0;  // 0 for none
  bool exhausted = false;     // the driver has no more rows
  std::vector<Row> listRows;  // the rows of a list made by the library
  bool keepsRows = true;      // spools what it delivers, so that it can go back to a row
  RowSpool spool;
  bool boundToDriver = false;      // the leading columns are bound, from the first fetch on
  std::vector<BoundColumn> bound;  // those leading columns
  // Their buffers, left uninitialised: pages the driver never writes take no memory.
  std::unique_ptr<std::uint64_t[]> rowBuffer;

  ~Statement() {
    if (handle != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, handle);
  }
};

struct Connection {
  SQLHDBC handle = SQL_NULL_HDBC;
  std::string text;  // the statement text handed over last
  std::int32_t rowLimit = 0;
  bool expectRowNumbers = false;  // for the next statement
  std::string password;           // kept only to keep it out of error texts

  ~Connection() {
    if (handle != SQL_NULL_HDBC) {
      SQLDisconnect(handle);
      SQLFreeHandle(SQL_HANDLE_DBC, handle);
    }
  }
};

class OdbcLibrary final : public Library {
 public:
  explicit OdbcLibrary(LoginPrompt* prompt) : prompt_(prompt) {}
  ~OdbcLibrary() override { Shutdown(); }

  bool Start() override;
  bool Shutdown() override;
  ConnectionHandle Connect(std::string_view connectionString) override;
  bool Disconnect(ConnectionHandle connection) override;
  bool SetDatabase(ConnectionHandle connection, std::string_view database) override;
  bool SetRowLimit(ConnectionHandle connection, std::int32_t rows) override;
  void ExpectRowNumbers(ConnectionHandle connection) override;
  bool Prepare(ConnectionHandle connection, std::string_view sql) override;
  StatementHandle Execute(ConnectionHandle connection) override;
  bool Close(StatementHandle statement) override;
  int ColumnCount(StatementHandle statement) override;
  std::optional<std::string> ColumnName(StatementHandle statement, int column) override;
  std::optional<ColumnClass> ClassOf(StatementHandle statement, int column) override;
  SqlType SqlTypeOf(StatementHandle statement, int column) override;
  std::int32_t ColumnLength(StatementHandle statement, int column) override;
  std::int16_t ColumnPrecision(StatementHandle statement, int column) override;
  std::int16_t ColumnScale(StatementHandle statement, int column) override;
  bool UsableAsDate(StatementHandle statement, int column) override;
  bool Bind(StatementHandle statement, int column, std::span<char> buffer,
            std::int32_t* lengthSlot) override;
  Fetched FetchNext(StatementHandle statement) override;
  Fetched FetchRow(StatementHandle statement, std::int32_t row) override;
  std::optional<std::string> ColumnText(StatementHandle statement, int column,
                                        std::string_view whenNull, std::size_t maxLength) override;
  std::optional<std::string> ColumnsText(StatementHandle statement, int first, int last,
                                         char separator) override;
  StatementHandle DataSources() override;
  StatementHandle Tables(ConnectionHandle connection, std::string_view namePattern) override;
  std::optional<std::string> InfoText(ConnectionHandle connection, int question) override;
  std::optional<std::uint32_t> InfoNumber(ConnectionHandle connection, int question) override;
  std::string SourceSetting(std::string_view section, std::string_view key) const override;
  std::string DriverSetting(std::string_view driver, std::string_view key) const override;
  std::vector<std::pair<std::string, std::string>> SourceSection(
      std::string_view section) const override;
  bool ConfigureSource(std::string_view driver,
                       const std::vector<std::string>& attributes) override;
  Outcome LastOutcome() const override { return outcome_; }
  std::string LastErrorText() const override { return errorText_; }
  std::string VersionText() const override { return std::string(kVersion); }

 private:
  bool Succeed() {
    outcome_ = Outcome::Ok;
    return true;
  }
  bool Fault(std::string text, Outcome outcome = Outcome::Failed) {
    outcome_ = outcome;
    errorText_ = std::move(text);
    return false;
  }
  // The driver's diagnostics of a failed call.
  bool Fault(SQLSMALLINT handleType, SQLHANDLE handle, std::string_view secret = {});

  Connection* FindConnection(ConnectionHandle connection);
  Statement* FindStatement(StatementHandle statement);
  const ColumnInfo* FindColumn(StatementHandle statement, int column);
  StatementHandle Adopt(std::unique_ptr<Statement> statement);
  // A statement of the connection, or null after the driver's refusal was kept as the last error.
  std::unique_ptr<Statement> NewStatement(Connection& open, ConnectionHandle connection);
  bool DescribeColumns(Statement& statement);

  SQLHDBC TryConnect(const std::vector<ConnectionPair>& pairs, std::string_view password);
  void AddStreamingKeys(std::vector<ConnectionPair>& pairs) const;
  void BindRow(Statement& statement);
  bool ReadRow(Statement& statement, Row& row);
  bool ReadCell(Statement& statement, int column, Cell& cell);
  Fetched Stream(Statement& statement);
  Fetched MoveTo(Statement& statement, std::int32_t row);
  void DeliverCurrent(Statement& statement);

  LoginPrompt* prompt_;
  SQLHENV environment_ = SQL_NULL_HENV;
  std::map<std::uint16_t, std::unique_ptr<Connection>> connections_;
  std::map<std::uint16_t, std::unique_ptr<Statement>> statements_;
  std::uint16_t nextConnection_ = 1;
  std::uint16_t nextStatement_ = 1;
  Outcome outcome_ = Outcome::Ok;
  std::string errorText_;
};

bool OdbcLibrary::Fault(SQLSMALLINT handleType, SQLHANDLE handle, std::string_view secret) {
  std::string text;
  SQLWCHAR state[6];
  SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT record = 1; SQL_SUCCEEDED(SQLGetDiagRecW(
           handleType, handle, record, state, &native, message, SQL_MAX_MESSAGE_LENGTH, &length));
       ++record) {
    if (!text.empty()) text += ' ';
    text += Ansi(message, std::min<std::size_t>(length, SQL_MAX_MESSAGE_LENGTH - 1));
  }
  if (text.empty()) text = "the driver gave no reason";
  return Fault(HideSecret(std::move(text), secret));
}

bool OdbcLibrary::Start() {
  if (environment_ != SQL_NULL_HENV) return Succeed();
  UseUtf8CharacterTypes();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_))) {
    environment_ = SQL_NULL_HENV;
    return Fault("the ODBC driver manager cannot be started");
  }
  SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  return Succeed();
}

bool OdbcLibrary::Shutdown() {
  statements_.clear();
  connections_.clear();
  if (environment_ != SQL_NULL_HENV) {
    SQLFreeHandle(SQL_HANDLE_ENV, environment_);
    environment_ = SQL_NULL_HENV;
  }
  return Succeed();
}

Connection* OdbcLibrary::FindConnection(ConnectionHandle connection) {
  const auto found = connections_.find(static_cast<std::uint16_t>(connection));
  if (found == connections_.end()) {
    Fault("no such connection");
    return nullptr;
  }
  return found->second.get();
}

Statement* OdbcLibrary::FindStatement(StatementHandle statement) {
  const auto found = statements_.find(static_cast<std::uint16_t>(statement));
  if (found == statements_.end()) {
    Fault("no such statement");
    return nullptr;
  }
  return found->second.get();
}

const ColumnInfo* OdbcLibrary::FindColumn(StatementHandle statement, int column) {
  const Statement* open = FindStatement(statement);
  if (!open) return nullptr;
  if (column < 1 || column > static_cast<int>(open->columns.size())) {
    Fault("column " + std::to_string(column) + " is not in the result");
    return nullptr;
  }
  Succeed();
  return &open->columns[column - 1];
}

// The drivers that hold a whole result in memory unless a key of theirs says otherwise.
struct StreamingKey {
  std::string_view driverFile;  // a part of the driver's file name
  std::string_view key;
};
constexpr StreamingKey kStreamingKeys[] = {
    {"sqlite3odbc", "StepAPI"},
    {"psqlodbc", "UseDeclareFetch"},
};

bool NeedsQuoting(const std::optional<std::string>& value) {
  return value && QuoteValue(*value) != *value;
}

// A string that names a source and perhaps a login, and nothing else.
bool OnlyLoginKeys(const std::vector<ConnectionPair>& pairs) {
  bool hasSource = false;
  for (const ConnectionPair& pair : pairs) {
    hasSource = hasSource || os::EqualNoCase(pair.key, "DSN");
    if (!os::EqualNoCase(pair.key, "DSN") && !os::EqualNoCase(pair.key, "UID") &&
        !os::EqualNoCase(pair.key, "PWD")) {
      return false;
    }
  }
  return hasSource;
}

SQLHDBC OdbcLibrary::TryConnect(const std::vector<ConnectionPair>& pairs,
                                std::string_view password) {
  SQLHDBC handle = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &handle))) {
    Fault(SQL_HANDLE_ENV, environment_);
    return SQL_NULL_HDBC;
  }
  UseUtf8CharacterTypes();
  SQLRETURN result = SQL_ERROR;
  if (OnlyLoginKeys(pairs)) {
    // The login goes to the driver manager as it is: no driver has to unquote it.
    std::vector<ConnectionPair> keys = pairs;
    std::u16string source = Wide(FindKey(keys, "DSN").value_or(""));
    std::u16string user = Wide(FindKey(keys, "UID").value_or(""));
    std::u16string secret = Wide(FindKey(keys, "PWD").value_or(""));
    result = SQLConnectW(handle, WideArg(source), static_cast<SQLSMALLINT>(source.size()),
                         WideArg(user), static_cast<SQLSMALLINT>(user.size()), WideArg(secret),
                         static_cast<SQLSMALLINT>(secret.size()));
  } else {
    std::u16string text = Wide(JoinConnectionString(pairs));
    SQLSMALLINT length = 0;
    result =
        SQLDriverConnectW(handle, nullptr, WideArg(text), static_cast<SQLSMALLINT>(text.size()),
                          nullptr, 0, &length, SQL_DRIVER_NOPROMPT);
  }
  if (SQL_SUCCEEDED(result)) return handle;
  Fault(SQL_HANDLE_DBC, handle, password);
  SQLFreeHandle(SQL_HANDLE_DBC, handle);
  return SQL_NULL_HDBC;
}

// Streams the rows of a source whose driver would otherwise hold them all, unless the source or
// the string says how it wants it. The keys make the string go to the driver whole, so they are
// left out when the source name or a login value needs quoting: neither the driver manager nor
// every driver unquotes them.
void OdbcLibrary::AddStreamingKeys(std::vector<ConnectionPair>& pairs) const {
  for (const std::string_view key : {"DSN", "UID", "PWD"}) {
    if (NeedsQuoting(FindKey(pairs, key))) return;
  }
  const std::string source = FindKey(pairs, "DSN").value_or("");
  std::string driver = FindKey(pairs, "DRIVER").value_or("");
  if (driver.empty() && !source.empty()) driver = SourceSetting(source, "Driver");
  if (driver.find('/') == std::string::npos) {
    if (std::string file = DriverSetting(driver, "Driver"); !file.empty()) driver = file;
  }
  const std::string_view file = os::FileNamePart(driver);
  for (const StreamingKey& streaming : kStreamingKeys) {
    if (file.find(streaming.driverFile) == std::string_view::npos) continue;
    if (FindKey(pairs, streaming.key) || !SourceSetting(source, streaming.key).empty()) continue;
    pairs.push_back({std::string(streaming.key), "1"});
  }
}

ConnectionHandle OdbcLibrary::Connect(std::string_view connectionString) {
  if (environment_ == SQL_NULL_HENV) {
    Fault("the database library has not been started");
    return ConnectionHandle::None;
  }
  std::optional<std::vector<ConnectionPair>> pairs = ParseConnectionString(connectionString);
  if (!pairs) {
    Fault("a brace in the connection string is not closed");
    return ConnectionHandle::None;
  }
  const std::string dialog = FindKey(*pairs, "DLG", true).value_or("0");
  std::string password = FindKey(*pairs, "PWD").value_or("");
  AddStreamingKeys(*pairs);
  SQLHDBC handle = TryConnect(*pairs, password);
  if (handle == SQL_NULL_HDBC && prompt_ && dialog == std::to_string(kLoginPrompt)) {
    const std::string source = FindKey(*pairs, "DSN").value_or("");
    const std::string user = FindKey(*pairs, "UID").value_or("");
    const std::optional<LoginPrompt::Login> login = prompt_->Ask(source, user, errorText_);
    if (!login) {
      Fault("the login was cancelled", Outcome::Cancelled);
      return ConnectionHandle::None;
    }
    SetKey(*pairs, "UID", login->user);
    SetKey(*pairs, "PWD", login->password);
    password = login->password;
    handle = TryConnect(*pairs, password);
  }
  if (handle == SQL_NULL_HDBC) return ConnectionHandle::None;

  auto connection = std::make_unique<Connection>();
  connection->handle = handle;
  connection->password = password;
  while (connections_.contains(nextConnection_) || nextConnection_ == 0) ++nextConnection_;
  const std::uint16_t number = nextConnection_++;
  connections_[number] = std::move(connection);
  Succeed();
  return static_cast<ConnectionHandle>(number);
}

bool OdbcLibrary::Disconnect(ConnectionHandle connection) {
  const auto found = connections_.find(static_cast<std::uint16_t>(connection));
  if (found == connections_.end()) return Fault("no such connection");
  // Its statements go first: the driver manager would free their handles with the connection.
  std::erase_if(statements_,
                [&](const auto& open) { return open.second->connection == found->first; });
  const SQLRETURN result = SQLDisconnect(found->second->handle);
  if (!SQL_SUCCEEDED(result)) {
    Fault(SQL_HANDLE_DBC, found->second->handle);
    return false;
  }
  SQLFreeHandle(SQL_HANDLE_DBC, found->second->handle);
  found->second->handle = SQL_NULL_HDBC;
  connections_.erase(found);
  return Succeed();
}

bool OdbcLibrary::SetDatabase(ConnectionHandle connection, std::string_view database) {
  Connection* open = FindConnection(connection);
  if (!open) return false;
  // A server that cannot switch is still right when it is in that database already.
  if (const std::optional<std::string> current = InfoText(connection, info::kDatabaseName);
      current && *current == database) {
    return Succeed();
  }
  std::u16string name = Wide(database);
  // Terminated rather than counted: the driver manager reads a count as characters for some
  // drivers and as bytes for others.
  const SQLRETURN result =
      SQLSetConnectAttrW(open->handle, SQL_ATTR_CURRENT_CATALOG, WideArg(name), SQL_NTS);
  if (!SQL_SUCCEEDED(result)) return Fault(SQL_HANDLE_DBC, open->handle);
  // Some drivers take the attribute and stay where they were: only the answer afterwards counts.
  const std::optional<std::string> now = InfoText(connection, info::kDatabaseName);
  if (now && *now != database) {
    return Fault("the data source cannot make the database " + std::string(database) +
                 " current; it stays in " + *now);
  }
  return Succeed();
}

bool OdbcLibrary::SetRowLimit(ConnectionHandle connection, std::int32_t rows) {
  Connection* open = FindConnection(connection);
  if (!open) return false;
  open->rowLimit = std::max(rows, 0);
  return Succeed();
}

void OdbcLibrary::ExpectRowNumbers(ConnectionHandle connection) {
  Connection* open = FindConnection(connection);
  if (!open) return;
  open->expectRowNumbers = true;
  Succeed();
}

bool OdbcLibrary::Prepare(ConnectionHandle connection, std::string_view sql) {
  Connection* open = FindConnection(connection);
  if (!open) return false;
  open->text = RewriteDateLiterals(sql);
  return Succeed();
}

std::unique_ptr<Statement> OdbcLibrary::NewStatement(Connection& open,
                                                     ConnectionHandle connection) {
  auto statement = std::make_unique<Statement>();
  statement->connection = static_cast<std::uint16_t>(connection);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, open.handle, &statement->handle))) {
    statement->handle = SQL_NULL_HSTMT;
    Fault(SQL_HANDLE_DBC, open.handle);
    return nullptr;
  }
  return statement;
}

StatementHandle OdbcLibrary::Adopt(std::unique_ptr<Statement> statement) {
  while (statements_.contains(nextStatement_) || nextStatement_ == 0) ++nextStatement_;
  const std::uint16_t number = nextStatement_++;
  statements_[number] = std::move(statement);
  Succeed();
  return static_cast<StatementHandle>(number);
}

bool OdbcLibrary::DescribeColumns(Statement& statement) {
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(statement.handle, &count))) {
    return Fault(SQL_HANDLE_STMT, statement.handle);
  }
  for (SQLUSMALLINT column = 1; column <= count; ++column) {
    SQLWCHAR name[kNameUnits];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!SQL_SUCCEEDED(SQLDescribeColW(statement.handle, column, name, kNameUnits, &nameLength,
                                       &type, &size, &digits, &nullable))) {
      return Fault(SQL_HANDLE_STMT, statement.handle);
    }
    statement.columns.push_back(Describe(
        Ansi(name, std::min<std::size_t>(nameLength, kNameUnits - 1)), type, size, digits));
  }
  return true;
}

StatementHandle OdbcLibrary::Execute(ConnectionHandle connection) {
  Connection* open = FindConnection(connection);
  std::unique_ptr<Statement> statement = open ? NewStatement(*open, connection) : nullptr;
  if (!statement) return StatementHandle::None;
  statement->rowLimit = open->rowLimit;
  // Only a statement that will be read again by number keeps its rows in a work file.
  statement->keepsRows = std::exchange(open->expectRowNumbers, false);
  if (open->rowLimit > 0) {
    // Saves the server work where the driver knows the attribute; the limit holds either way.
    // ODBC takes an integer attribute in place of the pointer.
    const auto rows = static_cast<SQLULEN>(open->rowLimit);
    SQLSetStmtAttrW(statement->handle, SQL_ATTR_MAX_ROWS,
                    reinterpret_cast<SQLPOINTER>(rows),  // NOLINT(performance-no-int-to-ptr)
                    0);
  }
  std::u16string text = Wide(open->text);
  const SQLRETURN result =
      SQLExecDirectW(statement->handle, WideArg(text), static_cast<SQLINTEGER>(text.size()));
  if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA) {
    Fault(SQL_HANDLE_STMT, statement->handle);
    return StatementHandle::None;
  }
  if (!DescribeColumns(*statement)) return StatementHandle::None;
  return Adopt(std::move(statement));
}

bool OdbcLibrary::Close(StatementHandle statement) {
  if (statements_.erase(static_cast<std::uint16_t>(statement)) == 0) {
    return Fault("no such statement");
  }
  return Succeed();
}

int OdbcLibrary::ColumnCount(StatementHandle statement) {
  const Statement* open = FindStatement(statement);
  if (!open) return 0;
  Succeed();
  return static_cast<int>(open->columns.size());
}

std::optional<std::string> OdbcLibrary::ColumnName(StatementHandle statement, int column) {
  const ColumnInfo* found = FindColumn(statement, column);
  if (!found) return std::nullopt;
  return found->name;
}

std::optional<ColumnClass> OdbcLibrary::ClassOf(StatementHandle statement, int column) {
  const ColumnInfo* found = FindColumn(statement, column);
  if (!found) return std::nullopt;
  return found->columnClass;
}

SqlType OdbcLibrary::SqlTypeOf(StatementHandle statement, int column) {
  const ColumnInfo* found = FindColumn(statement, column);
  return found ? found->sqlType : SqlType::Unknown;
}

std::int32_t OdbcLibrary::ColumnLength(StatementHandle statement, int column) {
  const ColumnInfo* found = FindColumn(statement, column);
  return found ? found->length : 0;
}

std::int16_t OdbcLibrary::ColumnPrecision(StatementHandle statement, int column) {
  const ColumnInfo* found = FindColumn(statement, column);
  return found ? found->precision : 0;
}

std::int16_t OdbcLibrary::ColumnScale(StatementHandle statement, int column) {
  const ColumnInfo* found = FindColumn(statement, column);
  return found ? found->scale : 0;
}

bool OdbcLibrary::UsableAsDate(StatementHandle statement, int column) {
  const ColumnInfo* found = FindColumn(statement, column);
  return found && found->columnClass == ColumnClass::Date &&
         (found->sqlType == SqlType::Date || found->sqlType == SqlType::Timestamp);
}

bool OdbcLibrary::Bind(StatementHandle statement, int column, std::span<char> buffer,
                       std::int32_t* lengthSlot) {
  if (!FindColumn(statement, column)) return false;
  Statement& open = *FindStatement(statement);
  open.bindings.resize(open.columns.size());
  open.bindings[static_cast<std::size_t>(column - 1)] = {true, buffer, lengthSlot};
  return Succeed();
}

bool OdbcLibrary::ReadCell(Statement& statement, int column, Cell& cell) {
  const auto number = static_cast<SQLUSMALLINT>(column);
  SQLLEN indicator = 0;
  cell.bytes.clear();
  auto readNumber = [&](SQLSMALLINT type, auto value) {
    const SQLRETURN result =
        SQLGetData(statement.handle, number, type, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(result)) return Fault(SQL_HANDLE_STMT, statement.handle);
    cell.isNull = indicator == SQL_NULL_DATA;
    if (!cell.isNull) cell.bytes.assign(reinterpret_cast<const char*>(&value), sizeof value);
    return true;
  };
  switch (statement.columns[column - 1].columnClass) {
    case ColumnClass::Int32:
      return readNumber(SQL_C_SLONG, std::int32_t{});
    case ColumnClass::Int16:
      return readNumber(SQL_C_SSHORT, std::int16_t{});
    case ColumnClass::Real32:
      return readNumber(SQL_C_FLOAT, float{});
    case ColumnClass::Real64:
      return readNumber(SQL_C_DOUBLE, double{});
    default:
      break;
  }
  // A text comes in pieces; each piece but the last fills the chunk up to its terminator. Most
  // come whole in the first, which goes straight into the cell; a longer one is gathered first,
  // so that a character split between two pieces is converted whole.
  SQLWCHAR chunk[kChunkUnits];
  std::u16string text;
  cell.isNull = false;
  for (;;) {
    const SQLRETURN result =
        SQLGetData(statement.handle, number, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
    if (result == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(result)) return Fault(SQL_HANDLE_STMT, statement.handle);
    if (indicator == SQL_NULL_DATA) {
      cell.isNull = true;
      break;
    }
    const bool whole = indicator != SQL_NO_TOTAL && indicator < static_cast<SQLLEN>(sizeof chunk);
    const std::size_t units = whole ? indicator / sizeof(SQLWCHAR) : kChunkUnits - 1;
    const std::u16string_view piece(reinterpret_cast<const char16_t*>(chunk), units);
    if (whole && text.empty()) {
      os::AppendUtf16AsAnsi(cell.bytes, piece);
      return true;
    }
    text.append(piece);
    if (whole || text.size() >= kMaxCellText) break;
  }
  os::AppendUtf16AsAnsi(cell.bytes, text);
  return true;
}

// The C type that a column of the class is read as, and its size; a text's buffer holds as much
// as the piecewise read keeps, and its terminator.
std::pair<SQLSMALLINT, std::size_t> BoundTypeOf(ColumnClass columnClass) {
  switch (columnClass) {
    case ColumnClass::Int32:
      return {SQL_C_SLONG, sizeof(std::int32_t)};
    case ColumnClass::Int16:
      return {SQL_C_SSHORT, sizeof(std::int16_t)};
    case ColumnClass::Real32:
      return {SQL_C_FLOAT, sizeof(float)};
    case ColumnClass::Real64:
      return {SQL_C_DOUBLE, sizeof(double)};
    case ColumnClass::Decimal:
    case ColumnClass::Date:
      return {SQL_C_CHAR, kAsciiTextBytes};
    default:
      return {SQL_C_WCHAR, (kMaxReadUnits + 1) * sizeof(SQLWCHAR)};
  }
}

// Binds the leading columns whose buffers fit in kMaxBoundBytes. Reading them one by one costs
// the driver manager a call for each cell, which for narrow rows is most of the fetch.
void OdbcLibrary::BindRow(Statement& statement) {
  statement.boundToDriver = true;
  std::size_t total = 0;
  for (const ColumnInfo& column : statement.columns) {
    const auto [type, bytes] = BoundTypeOf(column.columnClass);
    const std::size_t words = (bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    if ((total + words) * sizeof(std::uint64_t) > kMaxBoundBytes) break;
    statement.bound.push_back({type, total * sizeof(std::uint64_t), bytes});
    total += words;
  }
  if (statement.bound.empty()) return;
  statement.rowBuffer = std::make_unique_for_overwrite<std::uint64_t[]>(total);
  auto* base = reinterpret_cast<char*>(statement.rowBuffer.get());
  for (std::size_t column = 0; column < statement.bound.size(); ++column) {
    BoundColumn& slot = statement.bound[column];
    if (!SQL_SUCCEEDED(SQLBindCol(statement.handle, static_cast<SQLUSMALLINT>(column + 1),
                                  slot.type, base + slot.offset, static_cast<SQLLEN>(slot.bytes),
                                  &slot.indicator))) {
      // A driver that cannot bind a column has every cell read one by one.
      SQLFreeStmt(statement.handle, SQL_UNBIND);
      statement.bound.clear();
      return;
    }
  }
}

// A bound column's value as ReadCell would have read it.
void TakeBound(const BoundColumn& slot, const char* base, Cell& cell) {
  cell.bytes.clear();
  cell.isNull = slot.indicator == SQL_NULL_DATA;
  if (cell.isNull) return;
  const char* data = base + slot.offset;
  if (slot.type == SQL_C_CHAR) {
    const bool whole =
        slot.indicator != SQL_NO_TOTAL && slot.indicator < static_cast<SQLLEN>(slot.bytes);
    cell.bytes.assign(data, whole ? static_cast<std::size_t>(slot.indicator) : slot.bytes - 1);
    // A byte beyond ASCII cannot be part of a number or a date; as a character that ANSI lacks
    // it keeps the text what it is, something that reads as neither.
    std::replace_if(
        cell.bytes.begin(), cell.bytes.end(),
        [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }, '?');
    return;
  }
  if (slot.type != SQL_C_WCHAR) {
    cell.bytes.assign(data, slot.bytes);
    return;
  }
  const bool whole =
      slot.indicator != SQL_NO_TOTAL && slot.indicator < static_cast<SQLLEN>(slot.bytes);
  const std::size_t units =
      whole ? static_cast<std::size_t>(slot.indicator) / sizeof(SQLWCHAR) : kMaxReadUnits;
  os::AppendUtf16AsAnsi(cell.bytes,
                        std::u16string_view(reinterpret_cast<const char16_t*>(data), units));
}

bool OdbcLibrary::ReadRow(Statement& statement, Row& row) {
  row.resize(statement.columns.size());
  const auto* base = reinterpret_cast<const char*>(statement.rowBuffer.get());
  for (std::size_t column = 0; column < row.size(); ++column) {
    if (column < statement.bound.size()) {
      TakeBound(statement.bound[column], base, row[column]);
    } else if (!ReadCell(statement, static_cast<int>(column + 1), row[column])) {
      return false;
    }
  }
  return true;
}

Fetched OdbcLibrary::Stream(Statement& statement) {
  if (statement.exhausted || (statement.rowLimit > 0 && statement.streamed >= statement.rowLimit)) {
    statement.exhausted = true;
    return Fetched::End;
  }
  if (statement.handle == SQL_NULL_HSTMT) {
    if (statement.streamed >= static_cast<std::int32_t>(statement.listRows.size())) {
      statement.exhausted = true;
      return Fetched::End;
    }
    statement.current = statement.listRows[statement.streamed];
  } else {
    if (!statement.boundToDriver) BindRow(statement);
    const SQLRETURN result = SQLFetch(statement.handle);
    if (result == SQL_NO_DATA) {
      statement.exhausted = true;
      return Fetched::End;
    }
    if (!SQL_SUCCEEDED(result)) {
      Fault(SQL_HANDLE_STMT, statement.handle);
      return Fetched::Failed;
    }
    if (!ReadRow(statement, statement.current)) return Fetched::Failed;
  }
  ++statement.streamed;
  if (statement.keepsRows && !statement.spool.Append(statement.current)) {
    Fault("the rows cannot be kept in a work file");
    return Fetched::Failed;
  }
  return Fetched::Row;
}

void OdbcLibrary::DeliverCurrent(Statement& statement) {
  for (std::size_t column = 0; column < statement.bindings.size(); ++column) {
    const Binding& binding = statement.bindings[column];
    if (!binding.bound) continue;
    const std::int32_t length =
        Deliver(statement.current[column], statement.columns[column].columnClass, binding.buffer);
    if (binding.lengthSlot) *binding.lengthSlot = length;
  }
}

Fetched OdbcLibrary::MoveTo(Statement& statement, std::int32_t row) {
  if (row < 1) {
    statement.hasCurrent = false;
    statement.position = 0;
    Succeed();
    return Fetched::End;
  }
  if (row <= statement.streamed) {
    if (!statement.keepsRows) {
      if (row == statement.position && statement.hasCurrent) {
        DeliverCurrent(statement);
        Succeed();
        return Fetched::Row;
      }
      Fault("the statement was not opened to be read again by row number");
      return Fetched::Failed;
    }
    if (!statement.spool.Read(row, statement.current)) {
      Fault("a row kept in the work file cannot be read again");
      return Fetched::Failed;
    }
  } else {
    while (statement.streamed < row) {
      const Fetched fetched = Stream(statement);
      if (fetched != Fetched::Row) {
        statement.hasCurrent = false;
        statement.position = statement.streamed + 1;
        if (fetched == Fetched::End) Succeed();
        return fetched;
      }
    }
  }
  statement.hasCurrent = true;
  statement.position = row;
  DeliverCurrent(statement);
  Succeed();
  return Fetched::Row;
}

Fetched OdbcLibrary::FetchNext(StatementHandle statement) {
  Statement* open = FindStatement(statement);
  if (!open) return Fetched::Failed;
  return MoveTo(*open, open->position + 1);
}

Fetched OdbcLibrary::FetchRow(StatementHandle statement, std::int32_t row) {
  Statement* open = FindStatement(statement);
  if (!open) return Fetched::Failed;
  return MoveTo(*open, row);
}

std::optional<std::string> OdbcLibrary::ColumnText(StatementHandle statement, int column,
                                                   std::string_view whenNull,
                                                   std::size_t maxLength) {
  if (!FindColumn(statement, column)) return std::nullopt;
  Statement* open = FindStatement(statement);
  if (!open->hasCurrent) {
    Fault("there is no current row");
    return std::nullopt;
  }
  Succeed();
  const Cell& cell = open->current[column - 1];
  if (cell.isNull) return std::string(whenNull.substr(0, maxLength));
  std::string text;
  switch (open->columns[column - 1].columnClass) {
    case ColumnClass::Int32: {
      std::int32_t value = 0;
      std::memcpy(&value, cell.bytes.data(), sizeof value);
      text = std::to_string(value);
      break;
    }
    case ColumnClass::Int16: {
      std::int16_t value = 0;
      std::memcpy(&value, cell.bytes.data(), sizeof value);
      text = std::to_string(value);
      break;
    }
    case ColumnClass::Real32:
    case ColumnClass::Real64: {
      double value = 0;
      if (cell.bytes.size() == sizeof(float)) {
        float single = 0;
        std::memcpy(&single, cell.bytes.data(), sizeof single);
        value = single;
      } else {
        std::memcpy(&value, cell.bytes.data(), sizeof value);
      }
      char digits[32];
      const auto end = std::to_chars(digits, digits + sizeof digits, value);
      text.assign(digits, end.ptr);
      break;
    }
    default:
      text = cell.bytes;
  }
  return text.substr(0, maxLength);
}

std::optional<std::string> OdbcLibrary::ColumnsText(StatementHandle statement, int first, int last,
                                                    char separator) {
  const Statement* open = FindStatement(statement);
  if (!open) return std::nullopt;
  if (last < 0) last = static_cast<int>(open->columns.size());
  std::string text;
  for (int column = first; column <= last; ++column) {
    const std::optional<std::string> value =
        ColumnText(statement, column, "", std::numeric_limits<std::size_t>::max());
    if (!value) return std::nullopt;
    text += separator;
    text += *value;
  }
  return text;
}

StatementHandle OdbcLibrary::DataSources() {
  if (environment_ == SQL_NULL_HENV) {
    Fault("the database library has not been started");
    return StatementHandle::None;
  }
  auto statement = std::make_unique<Statement>();
  statement->columns = {Describe("name", SQL_VARCHAR, SQL_MAX_DSN_LENGTH, 0),
                        Describe("description", SQL_VARCHAR, kNameUnits, 0)};
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR description[kNameUnits];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    const SQLRETURN result =
        SQLDataSourcesW(environment_, direction, name, SQL_MAX_DSN_LENGTH + 1, &nameLength,
                        description, kNameUnits, &descriptionLength);
    if (result == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(result)) {
      Fault(SQL_HANDLE_ENV, environment_);
      return StatementHandle::None;
    }
    statement->listRows.push_back({Cell{false, Ansi(name)}, Cell{false, Ansi(description)}});
    direction = SQL_FETCH_NEXT;
  }
  return Adopt(std::move(statement));
}

StatementHandle OdbcLibrary::Tables(ConnectionHandle connection, std::string_view namePattern) {
  Connection* open = FindConnection(connection);
  std::unique_ptr<Statement> statement = open ? NewStatement(*open, connection) : nullptr;
  if (!statement) return StatementHandle::None;
  std::u16string pattern = Wide(namePattern);
  const SQLRETURN result = SQLTablesW(statement->handle, nullptr, 0, nullptr, 0,
                                      pattern.empty() ? nullptr : WideArg(pattern),
                                      static_cast<SQLSMALLINT>(pattern.size()), nullptr, 0);
  if (!SQL_SUCCEEDED(result) || !DescribeColumns(*statement)) {
    Fault(SQL_HANDLE_STMT, statement->handle);
    return StatementHandle::None;
  }
  return Adopt(std::move(statement));
}

std::optional<std::string> OdbcLibrary::InfoText(ConnectionHandle connection, int question) {
  Connection* open = FindConnection(connection);
  if (!open) return std::nullopt;
  SQLWCHAR answer[kInfoBufferUnits] = {};
  SQLSMALLINT length = 0;
  const SQLRETURN result = SQLGetInfoW(open->handle, static_cast<SQLUSMALLINT>(question), answer,
                                       sizeof answer, &length);
  if (!SQL_SUCCEEDED(result)) {
    Fault(SQL_HANDLE_DBC, open->handle);
    return std::nullopt;
  }
  Succeed();
  const std::size_t units = std::min<std::size_t>(length / sizeof(SQLWCHAR), kInfoBufferUnits - 1);
  return Ansi(answer, units);
}

std::optional<std::uint32_t> OdbcLibrary::InfoNumber(ConnectionHandle connection, int question) {
  Connection* open = FindConnection(connection);
  if (!open) return std::nullopt;
  // Some answers are 16 bits wide: written into a zeroed 32-bit word they read the same.
  SQLUINTEGER answer = 0;
  const SQLRETURN result = SQLGetInfoW(open->handle, static_cast<SQLUSMALLINT>(question), &answer,
                                       sizeof answer, nullptr);
  if (!SQL_SUCCEEDED(result)) {
    Fault(SQL_HANDLE_DBC, open->handle);
    return std::nullopt;
  }
  Succeed();
  return answer;
}

std::string ProfileValue(std::string_view file, std::string_view section, std::string_view key) {
  constexpr int kValueSize = 1024;
  char value[kValueSize] = {};
  const std::string utf8File(file);
  const std::string utf8Section = os::AnsiToUtf8(section);
  const std::string utf8Key = os::AnsiToUtf8(key);
  const int length = SQLGetPrivateProfileString(utf8Section.c_str(), utf8Key.c_str(), "", value,
                                                kValueSize, utf8File.c_str());
  return length > 0 ? os::Utf8ToAnsi(std::string_view(value, std::min(length, kValueSize - 1)))
                    : std::string();
}

std::string OdbcLibrary::SourceSetting(std::string_view section, std::string_view key) const {
  return ProfileValue("odbc.ini", section, key);
}

std::string OdbcLibrary::DriverSetting(std::string_view driver, std::string_view key) const {
  return ProfileValue("odbcinst.ini", driver, key);
}

std::vector<std::pair<std::string, std::string>> OdbcLibrary::SourceSection(
    std::string_view section) const {
  // Without a key, the driver manager answers with the section's keys, each one terminated.
  constexpr int kKeysSize = 8192;
  std::vector<char> keys(kKeysSize);
  const std::string utf8Section = os::AnsiToUtf8(section);
  const int length = SQLGetPrivateProfileString(utf8Section.c_str(), nullptr, "", keys.data(),
                                                kKeysSize, "odbc.ini");
  std::vector<std::pair<std::string, std::string>> entries;
  std::string_view rest(keys.data(), std::clamp(length, 0, kKeysSize));
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    if (end == 0) break;
    const std::string key = os::Utf8ToAnsi(rest.substr(0, end));
    entries.emplace_back(key, SourceSetting(section, key));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return entries;
}

bool OdbcLibrary::ConfigureSource(std::string_view driver,
                                  const std::vector<std::string>& attributes) {
  // The attributes go over as one block of terminated texts, ended by an empty one.
  std::string block;
  for (const std::string& attribute : attributes) {
    block += os::AnsiToUtf8(attribute);
    block += '\0';
  }
  block += '\0';
  const std::string utf8Driver = os::AnsiToUtf8(driver);
  if (SQLConfigDataSource(nullptr, ODBC_CONFIG_DSN, utf8Driver.c_str(), block.c_str())) {
    return Succeed();
  }
  DWORD code = 0;
  char message[SQL_MAX_MESSAGE_LENGTH] = {};
  WORD length = 0;
  if (SQL_SUCCEEDED(SQLInstallerError(1, &code, message, sizeof message, &length))) {
    return Fault(os::Utf8ToAnsi(
        std::string_view(message, std::min<std::size_t>(length, sizeof message - 1))));
  }
  return Fault("the driver's set-up did not change the data source " + std::string(driver));
}

}  // namespace

std::unique_ptr<Library> MakeOdbcLibrary(LoginPrompt* prompt) {
  return std::make_unique<OdbcLibrary>(prompt);
}

}  // namespace zdk::db
