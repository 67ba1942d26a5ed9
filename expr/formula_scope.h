// What a formula can name, and what it may ask of the data source while it is compiled.

#pragma once

#include <string>
#include <string_view>

#include "model/report.h"

namespace zdk {

class SqlTemplates;
class UdfLibrary;

enum class ProbeMode { SetType, CheckType };

// The slot that "alias.name" names when the alias is that of the report's own SQL statement: its
// columns belong to no opened table.
constexpr int kUserSqlSlot = kTextBlockSlot;

// The data layer implements this.
class SqlSource {
 public:
  virtual bool HasUserSql() const = 0;

  // The alias of the report's own SQL statement, as a formula may write it before a column's name;
  // empty when there is no statement or it has no alias.
  virtual std::string_view UserSqlAlias() const = 0;

  // Whether the source accepts the expression as a column that suits the field.
  virtual bool ProbeSqlExpression(std::string_view text, FieldRecord& field, ProbeMode mode,
                                  bool fatal) = 0;

  // Whether the field's value arrives with the row, so that the engine does not evaluate it.
  virtual bool ComputesField(const FieldRecord& field) const = 0;

  // The SQL forms of the operators and functions for the current source, loaded if need be; null
  // where there is no current connection, and then nothing translates.
  virtual const SqlTemplates* CurrentSqlTemplates() { return nullptr; }

  // The column of a table's field, as the generated statement names it.
  virtual std::string SqlColumnReference(const FieldRecord& field) const { return field.name; }

 protected:
  ~SqlSource() = default;
};

// Making the scope of a report also installs the report's hooks for deleted fields, so that
// deleting a field always renumbers the byte code that refers to the fields after it and rebuilds
// the evaluation lists. The hooks use the scope made last for the report, whose functions and
// source must therefore last as long as the report.
struct FormulaScope {
  FormulaScope(Report& itsReport, const UdfLibrary& itsFunctions, SqlSource* itsSource = nullptr);

  Report& report;
  const UdfLibrary& functions;
  SqlSource* source = nullptr;  // null where there is no data source
};

}  // namespace zdk
