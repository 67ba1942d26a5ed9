// What the generated SQL must know of the data source it goes to: its platform, and the settings
// that the connection learnt from the driver and from the platform's section of ZDKSQL.INI.

#pragma once

#include <cstdint>
#include <string>

namespace zdk {

// The platform types of the [Platforms] section, by their stored values.
enum class SqlPlatform : std::uint8_t {
  None = 0,
  DBase = 1,
  NetWareSql = 2,
  SqlServer = 4,
  Btrieve = 8,
  Oracle = 16,
  Paradox = 32,
};

// How outer joins are written.
enum class OuterJoinStyle : std::uint8_t {
  OperatorMark = 1,  // "*=" before the equality operator
  ColumnMark = 2,    // "(+)" after the optional side's column
  Escape = 6,        // "{oj ... LEFT OUTER JOIN ... ON ...}" in the FROM list
  None = 7,          // plain equalities
};

// How the driver folds identifiers; the generated names are folded the same way.
enum class IdentifierCase : std::uint8_t { AsWritten = 1, Lower = 2, Upper = 3 };

struct SqlDialect {
  SqlPlatform platform = SqlPlatform::None;
  OuterJoinStyle outerJoins = OuterJoinStyle::None;
  IdentifierCase identifierCase = IdentifierCase::AsWritten;
  std::string identifierQuote;  // empty when the driver has none

  bool expressionsInOrderBy = false;
  bool ownerNames = false;
  bool alwaysQualifyColumns = false;  // AlwaysQualifyColList
  bool alwaysUseTableAlias = false;
  bool alwaysQualifySort = false;  // AlwaysQualifySortList
  bool addWhereFalse = true;
  bool useFileExtension = true;  // UseFileExt
  bool alwaysEngineEval = false;

  bool Is(SqlPlatform type) const { return platform == type; }
  bool IsDesktopFiles() const { return Is(SqlPlatform::DBase) || Is(SqlPlatform::Paradox); }
  bool UsesOdbcOuterJoins() const { return outerJoins == OuterJoinStyle::Escape; }
};

}  // namespace zdk
