/*
 * Feeds criteria code to BuildCriteriaTree and compares the returned bytes with trees composed by
 * hand, or checks the result when the code is refused. The tree is one flat string in which a
 * group is a connector byte (24 for AND, 25 for OR), a length and its members, and a condition is
 * an operator byte with its operands. Reading goes from TreeRoot through GroupMembers to
 * ReadConditionOperands. The nodes carry positions into that string, so they belong to the tree
 * they were read from.
 */
#include <gtest/gtest.h>

#include "data/criteria/selection_tree.h"
#include "tests/data/criteria_fixture.h"

namespace zdk::testing {
namespace {

using Op = SelectionOperator;

// A condition that a field is blank, as stored, and as the tree holds it.
Criteria& BlankTest(Criteria& code, int field) {
  return code.If(field, Op::IsBlank).Blank().EndValues();
}
// Six bytes: the operator, a field operand of tag 32 with its number low byte first, and two bytes
// for the blank value. Later sizes count on the six.
std::string TreeBlankTest(int field) { return {13, 32, static_cast<char>(field), 0, 37, 1}; }

// Writes the one-byte length only, so members must stay below 128 bytes. The largest group here
// holds 28, two pairs of 2 + 12.
std::string Group(char connector, const std::string& members) {
  return std::string{connector, static_cast<char>(members.size())} + members;
}

TEST(CriteriaTree, AndBindsTighterThanOrAndLikeConnectorsGather) {
  Criteria twoPairs;
  BlankTest(twoPairs, 1).And();
  BlankTest(twoPairs, 2).Or();
  BlankTest(twoPairs, 3).And();
  BlankTest(twoPairs, 4);
  EXPECT_EQ(BuildCriteriaTree(twoPairs.End()).tree,
            Group(25, Group(24, TreeBlankTest(1) + TreeBlankTest(2)) +
                          Group(24, TreeBlankTest(3) + TreeBlankTest(4))));

  Criteria three;
  BlankTest(three, 1).And();
  BlankTest(three, 2).And();
  BlankTest(three, 3);
  EXPECT_EQ(BuildCriteriaTree(three.End()).tree,
            Group(24, TreeBlankTest(1) + TreeBlankTest(2) + TreeBlankTest(3)));

  // A group in parentheses on the right joins a like connector on its left.
  Criteria right;
  BlankTest(right, 1).Or().Open();
  BlankTest(right, 2).Or();
  BlankTest(right, 3).Close();
  EXPECT_EQ(BuildCriteriaTree(right.End()).tree,
            Group(25, TreeBlankTest(1) + TreeBlankTest(2) + TreeBlankTest(3)));

  // Unlike connectors do not merge: the OR pair stays a group of its own inside the AND.
  Criteria nested;
  nested.Open();
  BlankTest(nested, 1).Or();
  BlankTest(nested, 2).Close().And();
  BlankTest(nested, 3);
  EXPECT_EQ(BuildCriteriaTree(nested.End()).tree,
            Group(24, Group(25, TreeBlankTest(1) + TreeBlankTest(2)) + TreeBlankTest(3)));
}

TEST(CriteriaTree, ListsCarryTheirLengthAndLongLengthsTakeTwoBytes) {
  const std::string list = Criteria().If(1, Op::InList).Text("A").Text("BC").EndValues().End();
  // The length byte 0x0A counts 3 bytes of field, 3 for A and 4 for BC. The literal is split so
  // that A and B are not read as hex digits, and the size 12 keeps the embedded zeros.
  EXPECT_EQ(BuildCriteriaTree(list).tree, std::string("\x09\x0A\x20\x01\x00\x22"
                                                      "A\x00\x22"
                                                      "BC\x00",
                                                      12));

  // Enough members that the group's length needs the long form.
  Criteria many;
  for (int field = 0; field < 25; ++field) {
    if (field > 0) many.And();
    BlankTest(many, field);
  }
  const std::string tree = BuildCriteriaTree(many.End()).tree;
  ASSERT_EQ(tree.size(), 3u + 25 * 6);
  // 25 conditions of 6 bytes make 150, or 0x96; the top bit of the first length byte marks the
  // long form.
  EXPECT_EQ(tree.substr(0, 3), std::string("\x18\x80\x96", 3));
  const std::optional<TreeNode> root = TreeRoot(tree);
  ASSERT_TRUE(root);
  const std::vector<TreeNode> members = GroupMembers(tree, *root);
  ASSERT_EQ(members.size(), 25u);
  EXPECT_EQ(ReadConditionOperands(tree, members[24])->field, 24);
}

TEST(CriteriaTree, ReadsConditionsAndMarksThoseLeftToTheEngine) {
  const DayNumber day = 140'000;
  Criteria code;
  code.If(2, Op::Between).Number(-1.5).Number(2.5).EndValues().Or();
  code.If(3, Op::Equal).Date(day).EndValues();
  std::string tree = BuildCriteriaTree(code.End()).tree;
  const std::vector<TreeNode> members = GroupMembers(tree, *TreeRoot(tree));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].op, Op::Between);
  const ConditionOperands between = *ReadConditionOperands(tree, members[0]);
  EXPECT_EQ(between.field, 2);
  ASSERT_EQ(between.values.size(), 2u);
  EXPECT_EQ(between.values[0].number, -1.5);
  EXPECT_EQ(between.values[1].number, 2.5);
  EXPECT_EQ(ReadConditionOperands(tree, members[1])->values.at(0).date, day);

  MarkLeftToEngine(tree, members[1]);
  // The nodes are read again because the mark is written into the tree, not into the nodes already
  // taken from it.
  const std::vector<TreeNode> marked = GroupMembers(tree, *TreeRoot(tree));
  EXPECT_FALSE(marked[0].leftToEngine);
  EXPECT_TRUE(marked[1].leftToEngine);
  EXPECT_EQ(marked[1].op, Op::Equal);
  // The mark is the top bit over operator code 1, so a reader must mask it off to get Equal back.
  EXPECT_EQ(static_cast<std::uint8_t>(tree[marked[1].position]), 0x81);
}

TEST(CriteriaTree, RefusesMalformedCodeAndTreesBeyondItsLimits) {
  const auto result = [](const std::string& code) { return BuildCriteriaTree(code).result; };
  Criteria open;
  BlankTest(open.Open(), 1);
  EXPECT_EQ(result(open.End()), TreeBuildResult::Syntax);
  Criteria stray;
  BlankTest(stray, 1).Close();
  EXPECT_EQ(result(stray.End()), TreeBuildResult::Syntax);
  Criteria dangling;
  BlankTest(dangling, 1).And();
  EXPECT_EQ(result(dangling.End()), TreeBuildResult::Syntax);
  EXPECT_EQ(result(Criteria().If(1, Op::Equal).EndValues().End()), TreeBuildResult::Syntax);
  EXPECT_EQ(result(Criteria().If(1, Op::Between).Number(1).EndValues().End()),
            TreeBuildResult::Syntax);
  EXPECT_EQ(result(Criteria().Field(1).Number(1).EndValues().End()), TreeBuildResult::Syntax);
  // Codes given as bytes need their sizes, or the string would end at the first zero.
  EXPECT_EQ(result(std::string("\x20\x01\x00\x01\x33", 5)), TreeBuildResult::Syntax);
  EXPECT_EQ(result(std::string("\x20\x01\x00\x01\x23\x00", 6)), TreeBuildResult::Syntax);

  Criteria deep;
  // The parentheses balance, so depth alone is at fault, and nesting of exactly kMaxParseDepth is
  // already too much.
  for (int level = 0; level < kMaxParseDepth; ++level) deep.Open();
  BlankTest(deep, 1);
  for (int level = 0; level < kMaxParseDepth; ++level) deep.Close();
  EXPECT_EQ(result(deep.End()), TreeBuildResult::LimitExceeded);

  // Each blank test makes three nodes: the field, its value and the condition.
  Criteria wide;
  // 34 tests make 102 such nodes, while the 25 tests above, with 75, still fit.
  for (int field = 0; field < 34; ++field) {
    if (field > 0) wide.Or();
    BlankTest(wide, field);
  }
  EXPECT_EQ(result(wide.End()), TreeBuildResult::LimitExceeded);
  // A refused tree is a single zero byte, not an empty string.
  EXPECT_EQ(BuildCriteriaTree(wide.End()).tree, std::string(1, '\0'));
}

}  // namespace
}  // namespace zdk::testing
