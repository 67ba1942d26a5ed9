// What the statement layer takes from the current connection: the platform's settings, and the
// library's codes of the SQL types that it tells apart.

#pragma once

#include <cstdint>
#include <string>

#include "data/source/connections.h"
#include "platform/database/vqlib.h"

namespace zdk {

// What the current connection is and what its settings ask for, as the statement layer and the
// opening of tables use it.
struct SourceTraits {
  PlatformType platform = PlatformType::None;
  std::string identifierQuote;  // empty when the driver quotes no names
  bool ownerNames = false;      // names may carry an owner in front, behind a "."
  bool useFileExtension = true;
  bool addWhereFalse = true;
  bool alwaysEngineEval = false;
  bool joinAcrossDirectories = false;

  bool Is(PlatformType kind) const { return platform == kind; }
  // A source whose tables are files of a directory.
  bool IsDesktopFile() const { return Is(PlatformType::DBase) || Is(PlatformType::Paradox); }
};

// Those of the current connection; the defaults without one.
SourceTraits CurrentSourceTraits(const Connections& connections);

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
