// The tables that lay a report out: its lines and their bands, its groups, and its sort keys.

#pragma once

#include <array>
#include <cstdint>

#include "base/job.h"
#include "model/field.h"

namespace zdk {

// The header and footer of group level n have the first one's code plus n.
enum class Band : std::uint8_t {
  None = 0,
  ReportHeader = 5,
  PageHeader = 10,
  FirstGroupHeader = 20,
  Detail = 60,
  FirstGroupFooter = 70,
  ReportFooter = 110,
  PageFooter = 120,
  End = 255,
};

constexpr Band GroupHeader(int level) {
  return static_cast<Band>(static_cast<int>(Band::FirstGroupHeader) + level);
}
constexpr Band GroupFooter(int level) {
  return static_cast<Band>(static_cast<int>(Band::FirstGroupFooter) + level);
}
constexpr bool IsGroupHeader(Band band) {
  return band >= GroupHeader(0) && band < GroupHeader(kMaxGroups);
}
constexpr bool IsGroupFooter(Band band) {
  return band >= GroupFooter(0) && band < GroupFooter(kMaxGroups);
}

// `band` must be a group header or a group footer.
constexpr int GroupLevelOf(Band band) {
  return static_cast<int>(band) -
         static_cast<int>(IsGroupHeader(band) ? Band::FirstGroupHeader : Band::FirstGroupFooter);
}

enum class LineFlag : std::uint8_t { PageBreak = 1, Spaced = 2, InvertCondition = 8 };

struct ReportLine {
  Band bandCode = Band::End;
  int conditionField = kNoField;  // a stored id while the report loads
  Flags<LineFlag> lineFlags;
  int tableSlot = kMasterSlot;  // whose records the line repeats
  // The unit of a set height: 0 for a line as high as its fonts, 1 for 1/720 inch, 2 for the
  // report's measure, and k for the measure unit k - 2.
  int spacingKind = 0;
  int spacing = 0;
  int height = 0;  // these three in design units, from the layout pass
  int baseline = 0;
  int position = 0;  // of the bottom
};

// One entry more than a report can have lines, so that the table always ends.
constexpr int kMaxLines = 256;
using LineTable = std::array<ReportLine, kMaxLines + 1>;

enum class GroupFlag : std::uint8_t {
  RestartPageNumber = 0x02,  // this, FooterAtBottom and HeaderOnNewPage each end the page
  PrintValueOnce = 0x04,
  FooterAtBottom = 0x08,
  HeaderOnNewPage = 0x10,  // in place of the page header
  RepeatHeader = 0x20,
};

// The field of a group or a sort key is a stored id while the report loads, and an index after.
struct GroupLevel {
  int field = kNoField;
  Flags<GroupFlag> flags;
  std::uint8_t totalFlags = 0;  // kept for the totals of the level
};

struct SortKey {
  int field = kNoField;
  bool ascending = true;
};

// The first entry without a field ends each of these.
using GroupTable = std::array<GroupLevel, kMaxGroups>;
using SortKeyTable = std::array<SortKey, kMaxSortKeys>;

// Clears every entry after the first that is not in use, so that no later one comes back.
void EndAtFirstUnused(GroupTable& groups);
void EndAtFirstUnused(SortKeyTable& keys);

// The last line in use: the one before the first that ends the table (0 when the first does), and
// at most the last that a report can have.
int LastUsedLine(const LineTable& lines);

// The first line in use whose bottom is at or below `position`; kNoLine when every one is above.
constexpr int kNoLine = -1;
int LineAtPosition(const LineTable& lines, int position);

}  // namespace zdk
