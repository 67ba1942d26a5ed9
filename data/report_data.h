// A report together with the data source that its tables come from: the one place where what a
// report's data needs is put together. It owns the statement that the tables are opened and the
// records read through, the report's query over it, and the selection's SQL side, and it answers
// the formula compiler's questions about the source.

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/dictionary/dictionary.h"
#include "data/source/connections.h"
#include "data/sql/report_query.h"
#include "data/sql/statement.h"
#include "data/tables/table_loader.h"
#include "expr/formula_scope.h"
#include "expr/sql/sql_templates.h"

namespace zdk {

class ReportData final : public SqlSource, public CriteriaSqlWriter {
 public:
  ReportData(Report& itsReport, Connections& itsConnections, const UdfLibrary& functions);
  ReportData(const ReportData&) = delete;

  Report& report;
  Connections& connections;
  const FormulaScope formulas;
  Statement statement;
  ReportQuery query;

  // The site's data dictionary, which describes the tables as they are opened; null for none.
  DataDictionary* dictionary = nullptr;

  // For one load of the report's tables; TakeLoadedTables keeps what the load learnt.
  std::unique_ptr<TableLoader> MakeTableLoader(DataSourceLookup& sources);
  void TakeLoadedTables(const TableLoader& loader);

  // The report's own statement as stored, and the part of it that runs; empty for none.
  const std::string& UserSql() const { return userSql_; }
  void SetUserSql(std::string stored, std::string running, std::string alias = {});

  bool HasUserSql() const override;
  std::string_view UserSqlAlias() const override;
  bool ProbeSqlExpression(std::string_view text, FieldRecord& field, ProbeMode mode,
                          bool fatal) override;
  bool ComputesField(const FieldRecord& field) const override;
  const SqlTemplates* CurrentSqlTemplates() override;
  std::string SqlColumnReference(const FieldRecord& field) const override;

  // The selection's conditions that the current source can apply.
  bool AppendCriteriaSql(std::string& text, std::string_view keyword) override;

 private:
  std::string userSql_;
  std::string userSqlAlias_;
  SqlTemplates templates_;
};

}  // namespace zdk
