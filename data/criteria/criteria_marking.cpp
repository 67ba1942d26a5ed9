/*
 * Works out from the bottom up which nodes of the tree the data source cannot apply, and writes
 * the marks into the tree itself. MarkNode judges a condition through ConditionLeft and a group
 * through its members; AnyMarked then looks for a mark, starting from a root read afresh after the
 * marking.
 */
#include "data/criteria/criteria_marking.h"

#include "base/dates.h"
#include "data/criteria/selection_tree.h"

namespace zdk {
namespace {

bool SourceCannotCompute(const Report& report, int index) {
  const FieldRecord* field = report.fields.FieldByIndex(index);
  if (!field) return true;
  if (field->IsMemo() || field->IsAfterTotals() || field->IsDerived() || field->IsTotal()) {
    return true;
  }
  return field->IsCalculated() && field->sqlText.empty();
}

bool ConditionLeft(const Report& report, std::string_view tree, const TreeNode& node) {
  const std::optional<ConditionOperands> operands = ReadConditionOperands(tree, node);
  if (!operands || SourceCannotCompute(report, operands->field)) return true;
  for (const CriteriaValue& value : operands->values) {
    if (value.kind == CriteriaToken::Field && SourceCannotCompute(report, value.field)) {
      return true;
    }
    // The empty date is let through before the test for a partial one, so comparing with it does
    // not by itself leave the condition to the engine.
    if (value.kind == CriteriaToken::Date && value.date != kEmptyDate &&
        IsPartialDate(value.date)) {
      return true;
    }
  }
  return false;
}

bool MarkNode(const Report& report, std::string& tree, const TreeNode& node) {
  MarkLeftToEngine(tree, node, false);
  bool left = false;
  if (!node.isGroup) {
    left = ConditionLeft(report, tree, node);
  } else {
    const bool isAnd = node.connector == CriteriaToken::And;
    left = isAnd;
    for (const TreeNode& member : GroupMembers(tree, node)) {
      const bool memberLeft = MarkNode(report, tree, member);
      // One such member is enough for an OR: a source that applied only the other members would
      // drop records that this one lets pass.
      if (!isAnd && memberLeft) {
        left = true;
        break;
      }
      if (isAnd) left = left && memberLeft;
    }
  }
  MarkLeftToEngine(tree, node, left);
  return left;
}

bool AnyMarked(std::string_view tree, const TreeNode& node) {
  if (node.leftToEngine) return true;
  // The search goes on below an unmarked node, because an AND group with only some members left to
  // the engine has no mark of its own.
  for (const TreeNode& member : GroupMembers(tree, node)) {
    if (AnyMarked(tree, member)) return true;
  }
  return false;
}

}  // namespace

bool MarkConditionsLeftToEngine(const Report& report, SelectionTreeCode& tree) {
  const std::optional<TreeNode> root = TreeRoot(tree);
  if (!root) return true;
  MarkNode(report, tree, *root);
  return AnyMarked(tree, *TreeRoot(tree));
}

}  // namespace zdk
