/*
 * Checks the fixed-size tables of a layout, where the first unused entry ends the table, and the
 * numbering that ties bands to group levels.
 */
#include <gtest/gtest.h>

#include "model/layout_tables.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

using test::ReportBuilder;

// Both tables have a gap with a used entry behind it. The queries ignore what lies behind the gap,
// and EndAtFirstUnused clears it.
TEST(LayoutTables, TheFirstUnusedEntryEndsSortKeysAndGroups) {
  ReportBuilder builder;
  Report& report = builder.report;
  report.sortKeys[0].field = 4;
  report.sortKeys[1].field = 2;
  report.sortKeys[3].field = 7;
  report.groups[0].field = 5;
  report.groups[2].field = 6;

  EXPECT_EQ(report.SortKeysInUse().size(), 2u);
  EXPECT_EQ(report.GroupsInUse().size(), 1u);
  EXPECT_TRUE(report.IsSortField(2));
  EXPECT_FALSE(report.IsSortField(7));
  // Unused entries hold kNoField, yet asking for that value must not find them.
  EXPECT_FALSE(report.IsSortField(kNoField));
  EXPECT_TRUE(report.IsGroupField(5));
  EXPECT_FALSE(report.IsGroupField(6));

  EndAtFirstUnused(report.sortKeys);
  EndAtFirstUnused(report.groups);
  EXPECT_EQ(report.sortKeys[3].field, kNoField);
  EXPECT_EQ(report.groups[2].field, kNoField);
  EXPECT_EQ(report.sortKeys[1].field, 2);
}

TEST(LayoutTables, FindTheLastLineAndTheLineAtAPosition) {
  LineTable lines;
  EXPECT_EQ(LastUsedLine(lines), 0);
  EXPECT_EQ(LineAtPosition(lines, 0), kNoLine);

  const int bottoms[] = {19, 39, 79};
  for (int i = 0; i < 3; ++i) lines[i] = {.bandCode = Band::Detail, .position = bottoms[i]};
  EXPECT_EQ(LastUsedLine(lines), 2);
  EXPECT_EQ(LineAtPosition(lines, 0), 0);
  EXPECT_EQ(LineAtPosition(lines, 19), 0);
  EXPECT_EQ(LineAtPosition(lines, 20), 1);
  EXPECT_EQ(LineAtPosition(lines, 79), 2);
  EXPECT_EQ(LineAtPosition(lines, 80), kNoLine);

  // With no unused entry left, the search must stop at the size of the table.
  for (ReportLine& line : lines) line.bandCode = Band::Detail;
  EXPECT_EQ(LastUsedLine(lines), kMaxLines - 1);
}

// Headers are 20 plus the level and footers 70 plus the level, with levels from 0 to 7. Hence 27
// is still a header, but 78 is no footer.
TEST(LayoutTables, BandsOfGroupLevels) {
  EXPECT_EQ(GroupHeader(3), static_cast<Band>(23));
  EXPECT_EQ(GroupFooter(7), static_cast<Band>(77));
  EXPECT_TRUE(IsGroupHeader(static_cast<Band>(27)));
  EXPECT_FALSE(IsGroupHeader(Band::Detail));
  EXPECT_FALSE(IsGroupFooter(static_cast<Band>(78)));
  EXPECT_EQ(GroupLevelOf(static_cast<Band>(75)), 5);
  EXPECT_EQ(GroupLevelOf(static_cast<Band>(20)), 0);
}

}  // namespace
}  // namespace zdk
