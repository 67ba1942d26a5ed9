// The conditions as the user edits them, checked, turned into the stored code, and read back out
// of it.

#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/collation.h"
#include "data/criteria/selection_condition.h"
#include "expr/compile_context.h"

namespace zdk {

// What is wrong with a row. The numbers are those that the query dialog has always shown.
enum class CriteriaError : int {
  None = 0,
  NoField = 1,
  BadValueText = 2,
  AmbiguousName = 3,
  WantsNumber = 4,  // the field is a number
  WantsText = 5,
  WantsDate = 6,
  InvalidDate = 7,
  DescribesCriteria = 8,
  OtherFieldType = 9,
  WantsLogical = 10,
  BadValue = 11,
  FieldAsBound = 13,
  FieldInList = 14,
  TooManyValues = 15,
  FieldsWithLiterals = 16,
  WantsTwoBounds = 17,
  EmptyValue = 18,
  BoundsReversed = 19,
  WantsSeveralValues = 20,
  UnbalancedParentheses = 21,
  UsesRecordNumber = 22,
  UsesPageNumber = 23,
  SummaryNotAhead = 24,
  OtherLevelTotal = 25,
  TotalNotAtReportLevel = 26,
};

// What rows are read against: the report's fields and names, and how its texts compare.
struct CriteriaContext {
  const CompileContext& compile;
  const Collation& collation;
};

struct RowCheck {
  CriteriaError error = CriteriaError::None;
  int position = 0;  // in the value text, for the errors that point at a value
};

// May rewrite the row: equal to an empty value becomes a blank test, not equal a non-blank test.
RowCheck ValidateCriteriaRow(const CriteriaContext& context, SelectionCondition& row);

struct RowsCheck {
  CriteriaError error = CriteriaError::None;
  int row = 0;
};

RowsCheck ValidateCriteriaRows(const CriteriaContext& context, std::span<SelectionCondition> rows);

// The stored code of valid rows, its final zero byte included; empty for no rows.
SelectionCriteriaCode CompileCriteriaRows(const CriteriaContext& context,
                                          std::span<const SelectionCondition> rows);

// Replaces the report's selection. True when it changed, which also asks for the data to be read
// again and for the look-ahead levels to be made afresh.
bool ReplaceCriteria(Report& report, SelectionCriteriaCode code);

// Nothing for malformed code; no rows for none.
std::optional<std::vector<SelectionCondition>> CriteriaToRows(const CriteriaContext& context,
                                                              std::string_view code);

int CountCriteriaConditions(std::string_view code);

// A number with every digit that tells it apart, in the literal syntax of formulas.
std::string FormatCriteriaNumber(double number);

}  // namespace zdk
