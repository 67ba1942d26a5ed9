/*
 * Decides whether the current record is rejected by walking the selection tree from its root.
 * ConditionEvaluator goes down through the groups to the conditions and settles each one by a
 * comparison, a pattern match or the field's no-value mark. Within the evaluator true means that
 * the record passes; EvaluateCriteria turns the answer round for its caller. The evaluator holds
 * only a view of the tree and a reference to the evaluation, so both must outlive it.
 */
#include "data/criteria/criteria_evaluation.h"

#include <algorithm>
#include <string>

#include "data/criteria/selection_tree.h"
#include "expr/comparison.h"

namespace zdk {
namespace {

constexpr char kHardBlank = '\xB7';

// With hard blanks as blanks and without trailing blanks.
std::string PlainText(std::string_view text) {
  std::string plain(text);
  // Replacing comes before trimming, so that hard blanks at the end are dropped as well: AB, a
  // hard blank and a blank become AB.
  std::replace(plain.begin(), plain.end(), kHardBlank, ' ');
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

class ConditionEvaluator {
 public:
  ConditionEvaluator(std::string_view tree, const CriteriaEvaluation& evaluation)
      : tree_(tree), evaluation_(evaluation) {}

  bool Evaluate(const TreeNode& node);

 private:
  bool EvaluateCondition(const TreeNode& node);
  bool IsSummary(const FieldRecord& field) const {
    return field.IsTotal() || field.IsAfterTotals();
  }
  // Without a source of memo texts a memo reads as empty.
  std::string_view MemoText(const FieldRecord& field) const {
    return evaluation_.memos ? evaluation_.memos->MemoText(field) : std::string_view();
  }
  // Returns a copy, so that comparing two memos does not depend on the first view staying valid
  // while the second text is fetched.
  std::string TextOf(const FieldRecord& field) const {
    return std::string(field.IsMemo() ? MemoText(field) : field.CurrentValue().text);
  }
  // The field's value against a literal or another field's value.
  int Compare(const FieldRecord& field, const CriteriaValue& value) const;
  bool Matches(const FieldRecord& field, std::string_view pattern, bool wildcards) const;

  std::string_view tree_;
  const CriteriaEvaluation& evaluation_;
};

bool ConditionEvaluator::Evaluate(const TreeNode& node) {
  if (!node.isGroup) return EvaluateCondition(node);
  const bool isAnd = node.connector == CriteriaToken::And;
  for (const TreeNode& member : GroupMembers(tree_, node)) {
    // The first member that settles the group ends the walk: a false one for AND, a true one for
    // OR. An AND over true, false, true stops at the second member and returns false. A group
    // without members gives true for AND and false for OR.
    if (Evaluate(member) != isAnd) return !isAnd;
  }
  return isAnd;
}

// Callers use only the sign of the result: below zero when the field comes before the value, zero
// when they are equal.
int ConditionEvaluator::Compare(const FieldRecord& field, const CriteriaValue& value) const {
  const Collation& collation = evaluation_.collation;
  if (value.kind == CriteriaToken::Field) {
    const FieldRecord& other = evaluation_.fields[value.field];
    if (field.IsMemo() || other.IsMemo()) {
      return CompareTexts(collation, TextOf(field), TextOf(other));
    }
    return CompareTypedValues(collation, field.Type(), field.CurrentValue(), other.CurrentValue());
  }
  // Only the member for the literal's kind is filled. The comparison below is told the field's
  // type, not the literal's, so the two must agree.
  FieldValue literal;
  switch (value.kind) {
    case CriteriaToken::Number:
      literal.number = value.number;
      break;
    case CriteriaToken::Date:
      literal.date = value.date;
      break;
    case CriteriaToken::Logical:
      literal.logical = value.logical;
      break;
    default:
      literal.text = value.text;
      break;
  }
  if (field.IsMemo()) return CompareTexts(collation, MemoText(field), literal.text);
  return CompareTypedValues(collation, field.Type(), field.CurrentValue(), literal);
}

// The wildcards flag counts for memos only. The one call that passes false is for a memo in a
// list, so the branch for other fields has no need of it.
bool ConditionEvaluator::Matches(const FieldRecord& field, std::string_view pattern,
                                 bool wildcards) const {
  if (field.IsMemo()) {
    return MatchFieldPattern(evaluation_.collation, pattern, MemoText(field), wildcards);
  }
  return evaluation_.collation.MatchLikePattern(PlainText(pattern),
                                                PlainText(field.CurrentValue().text));
}

bool ConditionEvaluator::EvaluateCondition(const TreeNode& node) {
  const std::optional<ConditionOperands> operands = ReadConditionOperands(tree_, node);
  const FieldList& fields = evaluation_.fields;
  // This must come before the field is fetched by its index in the next step.
  if (!operands || !fields.FieldByIndex(operands->field)) return true;
  const FieldRecord& field = fields[operands->field];
  const FieldRecord* compared = nullptr;
  for (const CriteriaValue& value : operands->values) {
    if (value.kind != CriteriaToken::Field) continue;
    compared = fields.FieldByIndex(value.field);
    if (!compared) return true;
  }
  // Stands before every use of a value, since a summary has none to rely on yet. Inside an OR
  // group the true returned here makes the whole group pass.
  if (evaluation_.deferSummaries && (IsSummary(field) || (compared && IsSummary(*compared)))) {
    return true;
  }
  const std::vector<CriteriaValue>& values = operands->values;
  switch (node.op) {
    // The blank tests must precede the no-value test further down, which would answer false for
    // the very records that IsBlank looks for.
    case SelectionOperator::IsBlank:
      return CarriesNoValueMark(field);
    case SelectionOperator::IsNotBlank:
      return !CarriesNoValueMark(field);
    case SelectionOperator::Between:
    case SelectionOperator::NotBetween: {
      // Both bounds belong to the range: with 5 and 10, a field of 10 is inside and 11 is not. For
      // NotBetween 11 then gives false == false, which passes.
      const bool inside = Compare(field, values[0]) >= 0 && Compare(field, values[1]) <= 0;
      return inside == (node.op == SelectionOperator::Between);
    }
    case SelectionOperator::InList:
    case SelectionOperator::NotInList: {
      const bool found = std::any_of(values.begin(), values.end(), [&](const CriteriaValue& value) {
        if (field.IsMemo() && value.kind != CriteriaToken::Field) {
          return Matches(field, value.text, false);
        }
        return Compare(field, value) == 0;
      });
      return found == (node.op == SelectionOperator::InList);
    }
    case SelectionOperator::Matches:
    case SelectionOperator::NotMatches:
      return Matches(field, values[0].text, true) == (node.op == SelectionOperator::Matches);
    default:
      break;
  }
  if (evaluation_.noValueFailsComparisons &&
      (CarriesNoValueMark(field) || (compared && CarriesNoValueMark(*compared)))) {
    return false;
  }
  const int sign = Compare(field, values[0]);
  switch (node.op) {
    case SelectionOperator::Equal:
      return sign == 0;
    case SelectionOperator::NotEqual:
      return sign != 0;
    case SelectionOperator::Greater:
      return sign > 0;
    case SelectionOperator::GreaterOrEqual:
      return sign >= 0;
    case SelectionOperator::Less:
      return sign < 0;
    // Any operator not named above is tested as less or equal.
    default:
      return sign <= 0;
  }
}

}  // namespace

bool EvaluateCriteria(std::string_view tree, const CriteriaEvaluation& evaluation) {
  const std::optional<TreeNode> root = TreeRoot(tree);
  if (!root) return false;
  return !ConditionEvaluator(tree, evaluation).Evaluate(*root);
}

}  // namespace zdk
