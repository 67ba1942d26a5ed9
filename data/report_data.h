// A report together with the data source that its tables come from.

#pragma once

#include <string>
#include <string_view>

#include "data/source/connections.h"
#include "expr/formula_scope.h"

namespace zdk {

class ReportData final : public SqlSource {
 public:
  ReportData(Report& itsReport, Connections& itsConnections, const UdfLibrary& functions);
  ReportData(const ReportData&) = delete;

  Report& report;
  Connections& connections;
  const FormulaScope formulas;

  bool HasUserSql() const override;
  std::string_view UserSqlAlias() const override;
  bool ProbeSqlExpression(std::string_view text, FieldRecord& field, ProbeMode mode,
                          bool fatal) override;
  bool ComputesField(const FieldRecord& field) const override;
};

}  // namespace zdk
