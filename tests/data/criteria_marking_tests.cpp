/*
 * Checks which conditions of a selection are marked as left to the engine because the data source
 * cannot compute them. Mark builds a tree from stored code, lets MarkConditionsLeftToEngine set
 * flags inside it, and reads them back from the root and its members. The fixture adds two
 * calculated fields and a total to the ORDERS columns.
 */
#include <gtest/gtest.h>

#include "base/dates.h"
#include "data/criteria/criteria_marking.h"
#include "data/criteria/selection_tree.h"
#include "tests/data/criteria_fixture.h"

namespace zdk::testing {
namespace {

using Op = SelectionOperator;

class CriteriaMarkingTest : public ::testing::Test {
 protected:
  CriteriaMarkingTest() {
    // The SQL text is what lets the source compute TWICE; LOCAL has none and is left to the
    // engine. The order of these three calls fixes the indexes kTwice, kLocal and kSum.
    orders.Calculated("TWICE", {}).sqlText = "AMOUNT * 2";
    orders.Calculated("LOCAL", {});
    orders.Total("SUM", orders.Field(kAmount), kReportLevel);
  }
  static constexpr int kTwice = kNotes + 1;
  static constexpr int kLocal = kNotes + 2;
  static constexpr int kSum = kNotes + 3;

  // The marks of the root and of its members, and what the marking gives.
  struct Marks {
    bool any = false;
    bool root = false;
    std::vector<bool> members;
    bool operator==(const Marks&) const = default;
  };
  Marks Mark(const std::string& code) {
    std::string tree = BuildCriteriaTree(code).tree;
    Marks marks;
    marks.any = MarkConditionsLeftToEngine(orders.report, tree);
    // Read after the marking, which changes the tree in place. The root is dereferenced unchecked,
    // so the code needs at least one condition.
    const TreeNode root = *TreeRoot(tree);
    marks.root = root.leftToEngine;
    for (const TreeNode& member : GroupMembers(tree, root)) {
      marks.members.push_back(member.leftToEngine);
    }
    return marks;
  }
  static Criteria& Over(Criteria& code, int field) {
    return code.If(field, Op::Greater).Number(1).EndValues();
  }

  OrdersReport orders;
};

// A record that fails AMOUNT > 1 can still pass an OR through LOCAL, so the source cannot filter
// by part of the group and the root is marked. In an AND, the source can apply AMOUNT and TWICE
// and leave LOCAL to the engine; the root is marked there once all members are.
TEST_F(CriteriaMarkingTest, AnOrGroupGoesToTheEngineWholeAndAnAndGroupInPart) {
  Criteria orGroup;
  Over(orGroup, kAmount).Or();
  Over(orGroup, kLocal).Or();
  Over(orGroup, kTwice);
  EXPECT_EQ(Mark(orGroup.End()), (Marks{true, true, {false, true, false}}));

  Criteria andGroup;
  Over(andGroup, kAmount).And();
  Over(andGroup, kLocal).And();
  Over(andGroup, kTwice);
  EXPECT_EQ(Mark(andGroup.End()), (Marks{true, false, {false, true, false}}));

  Criteria allLeft;
  Over(allLeft, kLocal).And();
  Over(allLeft, kSum);
  EXPECT_EQ(Mark(allLeft.End()), (Marks{true, true, {true, true}}));

  Criteria noneLeft;
  Over(noneLeft, kAmount).Or();
  Over(noneLeft, kTwice);
  EXPECT_EQ(Mark(noneLeft.End()), (Marks{false, false, {false, false}}));
}

// One value that the source cannot handle is enough: the list with a full and a partial date is
// left whole. Index 40 lies beyond the last field, kSum at 8, and is left too.
TEST_F(CriteriaMarkingTest, LeavesWhatTheSourceCannotCompute) {
  const DayNumber partial = PackPartialDate({1994, PartialDate::kAny, 25});
  const std::pair<std::string, bool> cases[] = {
      {Criteria().If(kNotes, Op::Matches).Memo("*x*").EndValues().End(), true},
      {Criteria().If(kSum, Op::Greater).Number(1).EndValues().End(), true},
      {Criteria().If(kAmount, Op::Less).Field(kSum).EndValues().End(), true},
      {Criteria().If(kAmount, Op::Less).Field(kTwice).EndValues().End(), false},
      {Criteria().If(kShipped, Op::Equal).Date(partial).EndValues().End(), true},
      {Criteria().If(kShipped, Op::Equal).Date(140'000).EndValues().End(), false},
      {Criteria().If(kShipped, Op::InList).Date(140'000).Date(partial).EndValues().End(), true},
      {Criteria().If(40, Op::IsBlank).Blank().EndValues().End(), true},
      {Criteria().If(kName, Op::IsBlank).Blank().EndValues().End(), false},
  };
  for (const auto& [code, left] : cases) {
    // A single condition is itself the root, so both marks must agree.
    const Marks marks = Mark(code);
    EXPECT_EQ(marks.any, left);
    EXPECT_EQ(marks.root, left);
  }
  std::string none(1, '\0');
  EXPECT_TRUE(MarkConditionsLeftToEngine(orders.report, none));
}

}  // namespace
}  // namespace zdk::testing
