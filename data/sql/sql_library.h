// The connection that the statement layer works on: the database library, the handle of the
// current connection, and what the connection's platform settings say.

#pragma once

#include <cstdint>
#include <string>

#include "platform/database/vqlib.h"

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

struct DataConnection {
  db::Library& library;
  db::ConnectionHandle handle = db::ConnectionHandle::None;
  SourceTraits traits;
  int revision = 2;  // of the library's settings that the runtime was set up for
};

// The library's SQL type codes that the statement layer tells apart, as numbers, since a field
// keeps the code that the library gave.
namespace sql_type {
constexpr int kLongText = static_cast<int>(db::SqlType::LongText);
constexpr int kBinary = static_cast<int>(db::SqlType::Binary);
constexpr int kVarBinary = static_cast<int>(db::SqlType::VarBinary);
constexpr int kLongBinary = static_cast<int>(db::SqlType::LongBinary);
constexpr int kBit = static_cast<int>(db::SqlType::Boolean);
constexpr int kTime = static_cast<int>(db::SqlType::Time);
constexpr int kServerImage = 114;
constexpr int kMoney = static_cast<int>(db::SqlType::Currency);
// The codes of the library's first revision.
constexpr int kRevisionOneMoney = 1001;
constexpr int kRevisionOneLogical = 1003;
constexpr int kRevisionOneLongText = 1009;
}  // namespace sql_type

// What the library writes into the length slot of a bound column, besides a length.
constexpr std::int32_t kNullValue = db::kLengthNull;
constexpr std::int32_t kLengthCut = db::kLengthCut;  // the text ran past the buffer

}  // namespace zdk
