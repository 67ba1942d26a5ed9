/*
 * Checks that a field list turns indexes into fields and back, keeps its fields at fixed addresses
 * while it grows, and follows source indexes from field to field without getting caught in a
 * cycle.
 */
#include <gtest/gtest.h>

#include "model/field_list.h"

namespace zdk {
namespace {

TEST(FieldList, ReachesFieldsByIndexAndIndexesByField) {
  FieldList list;
  FieldList other;
  FieldRecord& first = list.CreateField();
  FieldRecord& stranger = other.CreateField();
  // Brings the list to 1000 fields, so the last index is 999.
  for (int i = 1; i < 1000; ++i) list.CreateField();

  EXPECT_EQ(list.FieldByIndex(-1), nullptr);
  EXPECT_EQ(list.FieldByIndex(list.Count()), nullptr);
  EXPECT_EQ(list.FieldByIndex(0), &first);  // never moved while the list grew
  EXPECT_EQ(list.IndexOfField(nullptr), kNoField);
  EXPECT_EQ(list.IndexOfField(&stranger), kNoField);
  EXPECT_EQ(list.IndexOfField(list.FieldByIndex(999)), 999);

  // The field that was at 501 is now at 500, and the lookup in the other direction must agree.
  list.Erase(500);
  EXPECT_EQ(list.IndexOfField(list.FieldByIndex(500)), 500);
  EXPECT_EQ(list.Count(), 999);
}

TEST(FieldList, FollowsChainsOfSourcesWithoutLooping) {
  FieldList list;
  FieldRecord& column = list.CreateField();
  FieldRecord& total = list.CreateField();
  total.stateByte = StateBit::Total;
  FieldRecord& after = list.CreateField();
  after.typeWord = {TypeBit::Calculated, TypeBit::AfterTotals};
  after.sourceIndex = total.index;
  FieldRecord& derived = list.CreateField();
  derived.typeWord = TypeBit::Derived;
  derived.sourceIndex = after.index;
  FieldRecord& loop = list.CreateField();
  // This field names itself as its source, so a walk without a stop would never end. Both queries
  // answer null for it.
  loop.typeWord = TypeBit::Derived;
  loop.sourceIndex = loop.index;

  // The walk goes from derived to after and on to total, while BaseOf stops at after, the first
  // field that is not derived.
  EXPECT_EQ(list.TotalBehind(derived), &total);
  EXPECT_EQ(list.TotalBehind(column), nullptr);
  EXPECT_EQ(list.TotalBehind(loop), nullptr);
  EXPECT_EQ(list.BaseOf(derived), &after);
  EXPECT_EQ(list.BaseOf(loop), nullptr);
}

}  // namespace
}  // namespace zdk
