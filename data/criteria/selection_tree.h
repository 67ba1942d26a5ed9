// The selection parsed into a tree, in prefix form, as the record engine evaluates it for every
// record and the SQL generation turns it into a WHERE clause.
//
// A group is its connector byte (And or Or), the length of its members' code, then its members. A
// condition is its operator byte; a list (InList, NotInList) then gives the length of the rest of
// the condition; then come the field reference and the value tokens of the stored code, without
// the end-of-values mark. A length below 128 is one byte, a longer one two: 0x80 with the high
// byte, then the low byte. Without a selection the tree is a single zero byte.
//
// Bit 7 of a node byte marks a node that the SQL generation leaves to the record engine.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/criteria/selection_condition.h"
#include "model/criteria_code.h"
#include "zdk/day_number.h"

namespace zdk {

using SelectionTreeCode = std::string;

constexpr std::uint8_t kLeftToEngineBit = 0x80;

// The numbers are the results that callers have always seen.
enum class TreeBuildResult { Ok = 0, NoMemory = 1, Syntax = 2, LimitExceeded = 3 };

// The limits of the parser.
constexpr int kMaxTreeNodes = 100;
constexpr int kMaxParseDepth = 30;

struct TreeBuild {
  TreeBuildResult result = TreeBuildResult::Ok;
  SelectionTreeCode tree;  // a single zero byte unless the result is Ok
};

// Parses the stored code: AND binds tighter than OR, and like connectors gather into one group.
TreeBuild BuildCriteriaTree(std::string_view criteria);

// One node of the tree, as found at `position`.
struct TreeNode {
  std::size_t position = 0;  // of the node byte
  std::size_t end = 0;       // just past the node
  bool leftToEngine = false;
  bool isGroup = false;
  CriteriaToken connector = CriteriaToken::And;     // of a group
  SelectionOperator op = SelectionOperator::Equal;  // of a condition
  std::size_t bodyStart = 0;  // the first member of a group, or a condition's field token
};

// Nothing when the bytes there are not a whole node.
std::optional<TreeNode> ReadTreeNode(std::string_view tree, std::size_t position);

// The members of a group, in order. Empty for a condition or a damaged group.
std::vector<TreeNode> GroupMembers(std::string_view tree, const TreeNode& group);

// A value token of the stored code, decoded. Only the member of its kind means anything.
struct CriteriaValue {
  CriteriaToken kind = CriteriaToken::Number;
  int field = kNoField;  // of a field reference
  double number = 0;
  DayNumber date = kEmptyDate;
  bool logical = false;
  std::string_view text;  // of a text or memo literal
};

// A condition's field and values. The blank tests carry one logical value.
struct ConditionOperands {
  int field = kNoField;
  std::vector<CriteriaValue> values;
};

// Nothing when `condition` is a group or its operands are damaged.
std::optional<ConditionOperands> ReadConditionOperands(std::string_view tree,
                                                       const TreeNode& condition);

void MarkLeftToEngine(SelectionTreeCode& tree, const TreeNode& node, bool left = true);

// The root of a tree that holds a selection; nothing for the empty tree.
std::optional<TreeNode> TreeRoot(std::string_view tree);

// Decodes the value token that starts at `position` of the stored code.
std::optional<CriteriaValue> ReadCriteriaValue(std::string_view code, std::size_t position);

}  // namespace zdk
