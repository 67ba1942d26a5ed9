/*
 * Finds where the fixed-size layout tables end, by their first unused entry, and clears what
 * follows.
 */
#include "model/layout_tables.h"

#include <algorithm>

namespace zdk {
namespace {

template <typename Table>
void EndTable(Table& table) {
  auto unused = std::ranges::find(table, kNoField, &Table::value_type::field);
  // Resets the unused entry too, with its flags; in a full table the range is empty.
  std::fill(unused, table.end(), typename Table::value_type{});
}

int EndOfLines(const LineTable& lines) {
  const auto end = std::ranges::find(lines, Band::End, &ReportLine::bandCode);
  return static_cast<int>(end - lines.begin());
}

}  // namespace

void EndAtFirstUnused(GroupTable& groups) { EndTable(groups); }
void EndAtFirstUnused(SortKeyTable& keys) { EndTable(keys); }

int LastUsedLine(const LineTable& lines) {
  // An empty table gives -1 here, which becomes 0.
  return std::clamp(EndOfLines(lines) - 1, 0, kMaxLines - 1);
}

int LineAtPosition(const LineTable& lines, int position) {
  const int end = EndOfLines(lines);
  for (int line = 0; line < end; ++line) {
    if (lines[line].position >= position) return line;
  }
  return kNoLine;
}

}  // namespace zdk
