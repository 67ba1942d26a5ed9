/*
 * Joins a report to its data source, so that the formula compiler, the table loader and the record
 * query work through one statement. A table load starts with MakeTableLoader and ends with
 * TakeLoadedTables, which hands the report's own SQL to the query. The SQL dialect is asked for at
 * each use instead of being kept, so the answers follow the connection that is current at that
 * moment.
 */
#include "data/report_data.h"

#include "data/criteria/criteria_sql.h"
#include "data/sql/column_fields.h"
#include "data/sql/select_text.h"
#include "data/sql/sql_dialect.h"
#include "platform/os/profile.h"

namespace zdk {

// Members are built in the order the class declares them, and query takes statement, so statement
// must stay declared before it. formulas receives this before either exists, so its constructor
// must not call back.
ReportData::ReportData(Report& itsReport, Connections& itsConnections, const UdfLibrary& functions)
    : report(itsReport),
      connections(itsConnections),
      formulas(itsReport, functions, this),
      statement(itsConnections, itsReport.settings),
      query(itsReport, statement) {
  query.criteria = this;
}

std::unique_ptr<TableLoader> ReportData::MakeTableLoader(DataSourceLookup& sources) {
  auto loader = std::make_unique<TableLoader>(report, statement, sources);
  // The callback captures this, so the loader must not call it after this object is gone. The
  // dictionary is looked up when a table opens, not when the loader is made.
  loader->onTableOpened = [this](int slot, bool byStatement) {
    if (dictionary == nullptr) return;
    // The columns of a statement of the report's own belong to no table of the dictionary.
    if (byStatement) {
      dictionary->ApplyGlobalDictionary(formulas);
      return;
    }
    const std::string& quote = statement.Traits().identifierQuote;
    dictionary->ApplyDictionary(formulas, slot, quote.empty() ? '\0' : quote.front());
  };
  return loader;
}

void ReportData::TakeLoadedTables(const TableLoader& loader) {
  // A formula names the statement's columns by the alias of the master that it opened as.
  const RelationSlot* master = report.Table(kMasterSlot);
  SetUserSql(loader.UserSql(), loader.UserStatementText(),
             loader.HasUserSql() && master ? master->alias : std::string());
}

void ReportData::SetUserSql(std::string stored, std::string running, std::string alias) {
  userSql_ = std::move(stored);
  query.userStatement = std::move(running);
  userSqlAlias_ = std::move(alias);
}

bool ReportData::HasUserSql() const { return !userSql_.empty(); }

std::string_view ReportData::UserSqlAlias() const { return userSqlAlias_; }

bool ReportData::ProbeSqlExpression(std::string_view text, FieldRecord& field, ProbeMode mode,
                                    bool fatal) {
  const SqlDialect dialect = CurrentSqlDialect(connections);
  if (dialect.Is(PlatformType::SqlServer)) {
    if (const std::optional<std::string> database = MasterDatabase(report)) {
      statement.EnsureDatabase(*database);
    }
  }
  return DescribeSqlExpressionColumn(statement, ProbeStatementText(report, dialect, text), field,
                                     mode, fatal);
}

bool ReportData::ComputesField(const FieldRecord& field) const {
  if (field.optionWord.Has(OptionBit::FromDataSource)) return true;
  // A formula with an SQL form is selected as a column only where the platform says so.
  return !field.sqlText.empty() && CurrentSqlDialect(connections).alwaysEngineEval;
}

const SqlTemplates* ReportData::CurrentSqlTemplates() {
  const ConnectionRecord* current = connections.GetCurrentConnection();
  if (!current) return nullptr;
  // One set of templates serves all sources and is loaded again when it does not match the current
  // one, so a pointer returned earlier then shows the new contents.
  if (!templates_.IsLoadedFor(current->sourceName)) {
    templates_.Load(os::Profile::Read(connections.SettingsPath()),
                    CurrentTemplateSource(connections));
  }
  return &templates_;
}

std::string ReportData::SqlColumnReference(const FieldRecord& field) const {
  // The qualifier is needed: the plain name would find this member, which hides the free function.
  return zdk::SqlColumnReference(report, CurrentSqlDialect(connections), field, field.tableSlot);
}

bool ReportData::AppendCriteriaSql(std::string& text, std::string_view keyword) {
  const SqlDialect dialect = CurrentSqlDialect(connections);
  SelectionSqlWriter writer(report, dialect, report.settings.collation.switches,
                            CurrentSqlTemplates());
  return writer.AppendCriteriaSql(text, keyword);
}

}  // namespace zdk
