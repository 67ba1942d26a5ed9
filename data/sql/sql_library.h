// What the statement layer asks of the database library: one statement at a time on the connection
// that is current, its result columns, the buffers bound to them, and the library's own converters.
//
// The implementation over the real library sits beside the connections; tests script one. Every
// call that can fail answers false (or nothing), and LastErrorText then says why.

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zdk/flags.h"

namespace zdk {

// The platform that a data source was found to be, by the settings of its driver.
enum class Platform : std::uint8_t {
  None = 0,
  Dbase = 1,
  NetWareSql = 2,
  SqlServer = 4,
  Btrieve = 8,
  Oracle = 16,
  Paradox = 32,
};

// What the current connection is and what its settings ask for.
struct SourceTraits {
  Platform platform = Platform::None;
  std::string identifierQuote;  // empty when the driver quotes no names
  bool ownerNames = false;      // names may carry an owner in front, behind a "."
  bool useFileExtension = true;
  bool addWhereFalse = true;
  bool alwaysEngineEval = false;
  bool joinAcrossDirectories = false;

  bool Is(Platform kind) const { return platform == kind; }
  // A source whose tables are files of a directory.
  bool IsDesktopFile() const { return Is(Platform::Dbase) || Is(Platform::Paradox); }
};

// The library's classes of a result column, by how a fetched value lands in its buffer.
enum class LibraryClass : int {
  FixedText = 1,
  Text = 2,
  Decimal = 3,    // in the library's own form; DecimalToReal reads it
  Integer32 = 4,  // a native 32-bit integer
  Integer16 = 5,  // a native 16-bit integer
  Real4 = 6,      // a native float
  Real8 = 7,      // a native double
  Date = 8,       // the text "yyyy-mm-dd"
};

// The library's SQL type codes that the statement layer tells apart.
namespace sql_type {
constexpr int kLongText = 100;
constexpr int kBinary = 101;
constexpr int kVarBinary = 102;
constexpr int kLongBinary = 103;
constexpr int kBit = 110;
constexpr int kTime = 112;
constexpr int kServerImage = 114;
constexpr int kMoney = 116;
constexpr int kRevisionOneMoney = 1001;  // SQL Server, with the library's first revision
constexpr int kRevisionOneLogical = 1003;
constexpr int kRevisionOneLongText = 1009;
}  // namespace sql_type

// What the library writes into the length slot of a bound column, besides a length.
constexpr std::int32_t kLengthUnknown = -1;  // the text ran past the buffer
constexpr std::int32_t kNullValue = -2;

// The answers of a fetch, and of LastResult after one that did not answer kFetched.
constexpr int kFetched = 0;
constexpr int kEndOfRows = -5;
constexpr int kNoMoreRows = 2;

class SqlLibrary {
 public:
  virtual const SourceTraits& Traits() const = 0;
  // The revision of the library's settings that the runtime was set up for.
  virtual int Revision() const = 0;

  // The result code of the last call.
  virtual int LastResult() const = 0;
  // Empty when the library has nothing to say.
  virtual std::string LastErrorText() const = 0;

  // 0 for none. False when the library refused it.
  virtual bool SetRowLimit(std::int32_t rows) = 0;
  // Asks the library to keep the rows for reading again by number.
  virtual void HintPositionedFetch() = 0;

  // Runs the text as the connection's statement, closing the one that was open.
  virtual bool Execute(std::string_view text) = 0;
  // Runs the text of the last Execute again; the bindings stay.
  virtual bool Reexecute() = 0;
  virtual bool HasStatement() const = 0;
  virtual void CloseStatement() = 0;
  // The list of tables whose names match the pattern (every table for an empty one) becomes the
  // statement; column 3 holds the name.
  virtual bool OpenTableCatalogue(std::string_view pattern) = 0;

  virtual std::optional<int> ColumnCount() = 0;
  virtual std::optional<std::string> ColumnName(int column) = 0;
  virtual std::optional<int> ColumnClass(int column) = 0;
  virtual std::optional<int> ColumnSqlType(int column) = 0;
  virtual std::optional<std::int32_t> ColumnLength(int column) = 0;
  virtual std::optional<int> ColumnPrecision(int column) = 0;
  virtual std::optional<int> ColumnScale(int column) = 0;
  virtual std::optional<bool> ColumnDateUsable(int column) = 0;

  // Each fetch writes the column's value into `buffer` and its length, or one of the marks above,
  // into `*lengthSlot`. Both must stay where they are until the statement is closed.
  virtual bool BindColumn(int column, std::span<char> buffer, std::int32_t* lengthSlot) = 0;

  // kFetched, or an answer that LastResult explains. Rows are counted from 1.
  virtual int Fetch() = 0;
  virtual int FetchRowAt(std::int32_t row) = 0;

  // The columns first to last (-1: to the end) of the current row as one text, each behind
  // `separator`.
  virtual std::optional<std::string> RowColumnsText(int first, int last, char separator) = 0;

  virtual std::optional<double> DecimalToReal(std::span<const char> buffer, int precision,
                                              int scale) = 0;

  // The current connection's database. Nothing when the driver does not say.
  virtual std::optional<std::string> DatabaseName() = 0;
  virtual bool SetDatabase(std::string_view name) = 0;

 protected:
  ~SqlLibrary() = default;
};

}  // namespace zdk
