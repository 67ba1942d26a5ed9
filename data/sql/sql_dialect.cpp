/*
 * Collects what SQL generation depends on for the current connection: one function fills a dialect
 * from the capabilities record and the connection's own settings, the other says where SQL
 * templates are looked up.
 */
#include "data/sql/sql_dialect.h"

namespace zdk {

SqlDialect CurrentSqlDialect(const Connections& connections) {
  SqlDialect dialect;
  const Capabilities* capabilities = connections.CurrentCapabilities();
  if (!capabilities) return dialect;
  dialect.platform = capabilities->platform;
  // The enum's values are the connection's own numbers, so 6 arrives as Escape; renumbering the
  // enum would change how joins are written.
  dialect.outerJoins = static_cast<OuterJoinStyle>(connections.GetOuterJoinStyle());
  dialect.identifierCase = connections.GetIdentifierCase();
  dialect.identifierQuote = connections.GetIdentifierQuote();
  dialect.expressionsInOrderBy = capabilities->expressionsInOrderBy;
  dialect.ownerNames = capabilities->ownerNames;
  dialect.alwaysQualifyColumns = capabilities->alwaysQualifyColList;
  dialect.alwaysUseTableAlias = capabilities->alwaysUseTableAlias;
  dialect.alwaysQualifySort = capabilities->alwaysQualifySortList;
  dialect.addWhereFalse = capabilities->addWhereFalse;
  dialect.useFileExtension = capabilities->useFileExt;
  dialect.alwaysEngineEval = capabilities->alwaysEngineEval;
  return dialect;
}

SqlTemplateSource CurrentTemplateSource(const Connections& connections) {
  const ConnectionRecord* current = connections.GetCurrentConnection();
  if (!current) return {};
  // Name and section are read now, but odbcInfo asks the connections anew at each call.
  return {
      .sourceName = current->sourceName,
      .section = connections.GetPlatformSection(),
      .odbcInfo = [&connections](int question) { return connections.GetOdbcInfoValue(question); }};
}

}  // namespace zdk
