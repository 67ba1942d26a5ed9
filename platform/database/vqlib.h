// The database library: connections, statements, result columns and rows, over the ODBC driver
// manager. Everything the runtime reads from a data source goes through the interface below.
//
// It is an interface so that a scripted library can stand in for the real one in tests: the SQL a
// caller sends to a platform that cannot run here is checked against what the script recorded.
//
// Texts cross this interface in ANSI (Windows-1252). The real library converts them to and from
// the driver's Unicode; a character that ANSI lacks arrives as '?'.
//
// Calls report by result. LastOutcome tells how the last call ended; the driver's text of the last
// failure stays until the next failure, so a caller can ask for it afterwards.
//
// A connection string given to a source name and a login only (DSN, UID, PWD) reaches the driver
// manager as three separate values, so no driver has to unquote them; any other string goes to the
// driver as it is, with the library's own keys taken out.

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zdk::db {

// Handles of open connections and statements. None is never a valid handle.
enum class ConnectionHandle : std::uint16_t { None = 0 };
enum class StatementHandle : std::uint16_t { None = 0 };

// How the last call ended.
enum class Outcome : std::int8_t {
  Ok,
  Failed,
  Cancelled,  // the user cancelled the login dialog
};

// What a result column holds, and so what a bound buffer receives at each fetch.
enum class ColumnClass : std::uint8_t {
  Text = 1,     // zero-terminated ANSI text
  VarText = 2,  // the same, for columns of varying length
  Decimal = 3,  // the number as zero-terminated text, e.g. "-12.50"; see DecimalToReal
  Int32 = 4,    // a native std::int32_t
  Int16 = 5,    // a native std::int16_t (also booleans, as 0 and 1, with SqlType::Boolean)
  Real32 = 6,   // a native float
  Real64 = 7,   // a native double (also integers wider than 32 bits)
  Date = 8,     // zero-terminated ISO text, "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"
};

// The library's own codes for the SQL types of columns. Callers read some of them to refine the
// class: long text, the binary kinds (not usable as text), booleans, times (not usable as dates)
// and currency.
enum class SqlType : std::int16_t {
  Unknown = 0,
  LongText = 100,
  Binary = 101,
  VarBinary = 102,
  LongBinary = 103,
  Char = 104,
  VarChar = 105,
  Numeric = 106,
  Integer = 107,
  SmallInt = 108,
  Real = 109,
  Boolean = 110,
  Double = 111,
  Time = 112,
  Date = 113,
  Timestamp = 115,
  Currency = 116,
  BigInt = 117,
  TinyInt = 118,
  Guid = 119,
};

// What a length slot holds after a fetch: the length in bytes of the value in the buffer, or one
// of these. A text that did not fit is cut to the buffer, zero-terminated.
inline constexpr std::int32_t kLengthCut = -1;
inline constexpr std::int32_t kLengthNull = -2;

// How a fetch ended.
enum class Fetched : std::uint8_t { Row, End, Failed };

// Questions about a connection's driver and data source, by their ODBC numbers. Any other ODBC
// number may be asked as well.
namespace info {
inline constexpr int kDatabaseName = 16;
inline constexpr int kDriverName = 6;
inline constexpr int kDbmsName = 17;
inline constexpr int kExpressionsInOrderBy = 27;
inline constexpr int kIdentifierCase = 28;
inline constexpr int kIdentifierQuote = 29;
inline constexpr int kMaxOwnerNameLength = 32;
inline constexpr int kOuterJoins = 38;
inline constexpr int kConvertFunctions = 48;
inline constexpr int kNumericFunctions = 49;
inline constexpr int kStringFunctions = 50;
inline constexpr int kSystemFunctions = 51;
inline constexpr int kDateFunctions = 52;
}  // namespace info

// Asks the user for a login when a connection string says DLG=2 and connecting without one
// failed. The dialog that implements it belongs to the runtime's dialogs.
class LoginPrompt {
 public:
  struct Login {
    std::string user;
    std::string password;
  };
  // Nothing when the user cancels.
  virtual std::optional<Login> Ask(std::string_view sourceName, std::string_view user,
                                   std::string_view driverText) = 0;

 protected:
  ~LoginPrompt() = default;
};

class Library {
 public:
  virtual ~Library() = default;

  // Once before the first connection, and once after the last.
  virtual bool Start() = 0;
  virtual bool Shutdown() = 0;

  // A connection string is a list of key=value pairs separated by ';'. A value that holds ';',
  // '{' or '}' is written in braces, with every '}' in it doubled (see QuoteValue). Besides the
  // driver's own keys the library takes DLG: 0 never asks, 2 asks for a login when connecting
  // without one fails. None on failure; LastOutcome then says whether the user cancelled.
  virtual ConnectionHandle Connect(std::string_view connectionString) = 0;
  virtual bool Disconnect(ConnectionHandle connection) = 0;

  virtual bool SetDatabase(ConnectionHandle connection, std::string_view database) = 0;

  // Rows that the following statements of the connection may return; 0 for no limit.
  virtual bool SetRowLimit(ConnectionHandle connection, std::int32_t rows) = 0;

  // The next statement will be read by row number too, not only forward: it keeps every row it
  // delivers, which a statement read only forward is spared.
  virtual void ExpectRowNumbers(ConnectionHandle connection) = 0;

  // A statement runs in two steps: its text is handed over, then executed. The text stays with
  // the connection, so executing again runs the same text anew. In a text, [d'yyyy-mm-dd'] is a
  // date in a form that every driver understands.
  virtual bool Prepare(ConnectionHandle connection, std::string_view sql) = 0;
  virtual StatementHandle Execute(ConnectionHandle connection) = 0;
  virtual bool Close(StatementHandle statement) = 0;

  // Columns are numbered from 1.
  virtual int ColumnCount(StatementHandle statement) = 0;
  virtual std::optional<std::string> ColumnName(StatementHandle statement, int column) = 0;
  virtual std::optional<ColumnClass> ClassOf(StatementHandle statement, int column) = 0;
  virtual SqlType SqlTypeOf(StatementHandle statement, int column) = 0;
  // Bytes that the widest value needs, without the terminator of a text.
  virtual std::int32_t ColumnLength(StatementHandle statement, int column) = 0;
  virtual std::int16_t ColumnPrecision(StatementHandle statement, int column) = 0;
  virtual std::int16_t ColumnScale(StatementHandle statement, int column) = 0;
  virtual bool UsableAsDate(StatementHandle statement, int column) = 0;

  // After each fetch the buffer holds the column's value as its class says, and the slot its
  // length or kLengthNull. Both must live until the statement is closed.
  virtual bool Bind(StatementHandle statement, int column, std::span<char> buffer,
                    std::int32_t* lengthSlot) = 0;

  // Rows are numbered from 1. Fetching by row number goes forward on every statement; going back
  // works on a statement announced by ExpectRowNumbers and on the library's own lists, and gives
  // exactly the values the row had the first time.
  virtual Fetched FetchNext(StatementHandle statement) = 0;
  virtual Fetched FetchRow(StatementHandle statement, std::int32_t row) = 0;

  // The current row's column as text, whether bound or not: `whenNull` for a NULL, at most
  // `maxLength` bytes. Nothing on failure.
  virtual std::optional<std::string> ColumnText(StatementHandle statement, int column,
                                                std::string_view whenNull,
                                                std::size_t maxLength) = 0;
  // Columns first to last (-1 for the last one) of the current row, each put behind `separator`.
  virtual std::optional<std::string> ColumnsText(StatementHandle statement, int first, int last,
                                                 char separator) = 0;

  // A statement whose rows are the data sources that the driver manager knows: column 1 the
  // name, column 2 the driver's description.
  virtual StatementHandle DataSources() = 0;
  // A statement whose rows are the tables of a connection whose name matches the pattern ('%'
  // any run, '_' any one character; empty for all): columns catalogue, schema, name, type, remarks.
  virtual StatementHandle Tables(ConnectionHandle connection, std::string_view namePattern) = 0;

  // Answers of the driver about itself and the data source.
  virtual std::optional<std::string> InfoText(ConnectionHandle connection, int question) = 0;
  virtual std::optional<std::uint32_t> InfoNumber(ConnectionHandle connection, int question) = 0;

  // A key of a data source's section in the driver manager's settings (odbc.ini); empty when
  // there is none. The section "ODBC Data Sources" names each source's driver.
  virtual std::string SourceSetting(std::string_view section, std::string_view key) const = 0;
  // A key of a driver's section in the driver manager's list of drivers (odbcinst.ini).
  virtual std::string DriverSetting(std::string_view driver, std::string_view key) const = 0;
  // Every key and value of a source's section, in file order.
  virtual std::vector<std::pair<std::string, std::string>> SourceSection(
      std::string_view section) const = 0;
  // Hands a source's settings to the set-up of its driver, which may ask the user about them:
  // `driver` is the driver's description, each attribute a "key=value" text.
  virtual bool ConfigureSource(std::string_view driver,
                               const std::vector<std::string>& attributes) = 0;

  virtual Outcome LastOutcome() const = 0;
  // The driver's text of the last failure; empty when there is none.
  virtual std::string LastErrorText() const = 0;
  virtual std::string VersionText() const = 0;
};

// The library over the ODBC driver manager. `prompt` may be null: then DLG=2 asks nobody.
std::unique_ptr<Library> MakeOdbcLibrary(LoginPrompt* prompt);

// A value for a connection string, in braces when it must be.
std::string QuoteValue(std::string_view value);

// The numbers of the bound buffers, as 8-byte reals.
double Int16ToReal(std::int16_t value);
double Int32ToReal(std::int32_t value);
double Real32ToReal(float value);
// A decimal's text as a bound buffer holds it; 0 for a text that is no number.
double DecimalToReal(std::string_view text, int precision, int scale);

}  // namespace zdk::db
