// What the parts of the compiler share while one text is compiled: the names that the text can
// use, and the place the code goes.

#pragma once

#include "base/dates.h"
#include "expr/formula_scope.h"
#include "expr/keywords.h"
#include "expr/udf_library.h"
#include "model/field_list.h"

namespace zdk {

struct CompileContext {
  const FieldList& fields;
  const RelationSlots* tables = nullptr;  // null where no table is open
  const UdfLibrary& functions;
  SqlSource* source = nullptr;
  const Report* report = nullptr;  // null while user functions are read
  KeywordTexts keywords;
  DateOrder dateOrder;
  // While user functions are read, formulas see even the columns that no record has named.
  bool readingFunctions = false;

  static CompileContext ForReport(const FormulaScope& scope);
};

}  // namespace zdk
