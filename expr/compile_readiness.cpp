/*
 * Finds the first field or user function that the run needs but that has no code. Each search runs
 * the caller's marking first, because its loop reads the marks. The two function searches differ
 * in where the marks of use are kept: in the records, or in a local list.
 */
#include "expr/compile_readiness.h"

#include <vector>

#include "base/text.h"
#include "expr/dependencies.h"

namespace zdk {
namespace {

bool LacksCode(const FieldRecord& field) {
  if (field.IsCalculated()) return field.code.empty();
  // A total without a condition needs no code, so an empty formula is no lack.
  return field.IsTotal() && !TrimWhiteSpace(field.formula).empty() && field.code.empty();
}

}  // namespace

FieldRecord* FindUncompiledCalcField(Report& report, const NeededFieldMarking& markNeeded) {
  markNeeded(report);
  for (FieldRecord& field : report.fields) {
    if (field.IsNeeded() && !field.IsDerived() && LacksCode(field)) return &field;
  }
  return nullptr;
}

const UdfRecord* FindUncompiledUdf(Report& report, UdfLibrary& functions,
                                   const NeededFieldMarking& markNeeded) {
  markNeeded(report);
  functions.MarkUsedUdfs(report);
  for (const UdfRecord& record : functions.Records()) {
    if (record.resultWord.HasAny(kUdfUsedBit) && !record.HasCode()) return &record;
  }
  return nullptr;
}

const UdfRecord* FindUncompiledUdf(Report& report, const UdfLibrary& functions,
                                   const NeededFieldMarking& markNeeded) {
  markNeeded(report);
  std::vector<UserFunctionUse> uses;
  uses.reserve(functions.Records().size());
  for (const UdfRecord& record : functions.Records()) {
    // One entry is added per record, in the same order, because the loop below pairs the two by
    // position.
    uses.push_back({.number = record.number, .body = record.HasCode() ? &record.code : nullptr});
  }
  MarkUsedUdfs(report, uses);
  auto use = uses.begin();
  for (const UdfRecord& record : functions.Records()) {
    // The iterator must advance for each record, so it stands before the && and not after it.
    if ((use++)->used && !record.HasCode()) return &record;
  }
  return nullptr;
}

}  // namespace zdk
