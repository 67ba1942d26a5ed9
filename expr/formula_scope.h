// What a formula can name, and what it may ask of the data source while it is compiled.

#pragma once

#include <string_view>

#include "model/report.h"

namespace zdk {

class UdfLibrary;

enum class ProbeMode { SetType, CheckType };

// The data layer implements this.
class SqlSource {
 public:
  virtual bool HasUserSql() const = 0;

  // Whether the source accepts the expression as a column that suits the field.
  virtual bool ProbeSqlExpression(std::string_view text, FieldRecord& field, ProbeMode mode,
                                  bool fatal) = 0;

  // Whether the field's value arrives with the row, so that the engine does not evaluate it.
  virtual bool ComputesField(const FieldRecord& field) const = 0;

 protected:
  ~SqlSource() = default;
};

struct FormulaScope {
  Report& report;
  const UdfLibrary& functions;
  SqlSource* source = nullptr;  // null where there is no data source
};

}  // namespace zdk
