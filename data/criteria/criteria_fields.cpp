/*
 * Tells which kinds of fields a selection refers to, marks those fields as needed and turns stored
 * field ids into indexes. The yes-or-no questions share AnyReferencedField, which puts a test to
 * the fields that the code names. They take the numbers in the code for indexes, so after loading
 * ResolveCriteriaFieldIds has to run first.
 */
#include "data/criteria/criteria_fields.h"

#include <algorithm>

#include "expr/dependencies.h"
#include "model/criteria_code.h"

namespace zdk {
namespace {

// A reference that matches no field is passed over, so a selection without a known field answers
// false.
template <typename Test>
bool AnyReferencedField(const Report& report, std::string_view criteria, Test test) {
  const std::vector<int> references = CriteriaFieldReferences(criteria);
  return std::any_of(references.begin(), references.end(), [&](int index) {
    const FieldRecord* field = report.fields.FieldByIndex(index);
    return field && test(*field);
  });
}

bool IsSummary(const FieldRecord& field) { return field.IsTotal() || field.IsAfterTotals(); }

}  // namespace

bool CriteriaUseLookAheadField(const Report& report, std::string_view criteria) {
  return AnyReferencedField(report, criteria,
                            [](const FieldRecord& field) { return field.IsLookAhead(); });
}

bool CriteriaUseSummaryField(const Report& report, std::string_view criteria) {
  return AnyReferencedField(report, criteria, [](const FieldRecord& field) {
    return IsSummary(field) && !field.IsLookAhead();
  });
}

bool CriteriaUseOtherLevelTotal(const Report& report, std::string_view criteria) {
  const std::optional<Level> lowest = LowestLookAheadTotalLevel(report);
  if (!lowest) return false;
  return AnyReferencedField(report, criteria, [&](const FieldRecord& field) {
    if (!field.IsLookAhead()) return false;
    // A look-ahead field with no total behind it has no level to compare and does not count.
    const FieldRecord* total = report.fields.TotalBehind(field);
    return total && total->total.resetLevel != *lowest;
  });
}

bool CriteriaUseTotals(const Report& report, std::string_view criteria) {
  return AnyReferencedField(report, criteria, IsSummary);
}

void MarkCriteriaFields(Report& report, std::string_view criteria) {
  for (const int index : CriteriaFieldReferences(criteria)) {
    if (FieldRecord* field = report.fields.FieldByIndex(index)) {
      field->typeWord.Set(TypeBit::Needed);
    }
  }
}

bool ResolveCriteriaFieldIds(const Report& report, std::string& criteria) {
  return RemapCriteriaFieldIds(criteria, [&](int storedId) {
    for (const FieldRecord& field : report.fields) {
      // The search stops at the first match, so if two fields had the stored id 7, the earlier one
      // in the list would be taken.
      if (field.tableSlot != kExcludedSlot && field.storedId == storedId) return field.index;
    }
    return kNoField;
  });
}

}  // namespace zdk
