// What the generated SQL must know of the data source it goes to: its platform, and the settings
// that the connection learnt from the driver and from the platform's section of ZDKSQL.INI.

#pragma once

#include <cstdint>
#include <string>

#include "data/source/connections.h"
#include "expr/sql/sql_templates.h"

namespace zdk {

// How outer joins are written.
enum class OuterJoinStyle : std::uint8_t {
  OperatorMark = 1,  // "*=" before the equality operator
  ColumnMark = 2,    // "(+)" after the optional side's column
  Escape = 6,        // "{oj ... LEFT OUTER JOIN ... ON ...}" in the FROM list
  None = 7,          // plain equalities
};

struct SqlDialect {
  PlatformType platform = PlatformType::None;
  OuterJoinStyle outerJoins = OuterJoinStyle::None;
  NameFolding identifierCase = NameFolding::AsWritten;
  std::string identifierQuote;  // empty when the driver has none

  bool expressionsInOrderBy = false;
  bool ownerNames = false;
  bool alwaysQualifyColumns = false;  // AlwaysQualifyColList
  bool alwaysUseTableAlias = false;
  bool alwaysQualifySort = false;  // AlwaysQualifySortList
  bool addWhereFalse = true;
  bool useFileExtension = true;  // UseFileExt
  bool alwaysEngineEval = false;

  bool Is(PlatformType type) const { return platform == type; }
  bool IsDesktopFiles() const { return Is(PlatformType::DBase) || Is(PlatformType::Paradox); }
  bool UsesOdbcOuterJoins() const { return outerJoins == OuterJoinStyle::Escape; }
};

// The dialect of the current connection; the defaults without one.
SqlDialect CurrentSqlDialect(const Connections& connections);

// Where the current connection's SQL templates are read from. The connections must outlive it.
SqlTemplateSource CurrentTemplateSource(const Connections& connections);

}  // namespace zdk
