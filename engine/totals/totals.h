// Total fields: how each kind takes a record's value, when it starts again, and how the run sees
// that a group ended. The run loop owns one GroupBreaks for each output run.

#pragma once

#include <array>
#include <cstdint>

#include "base/job.h"
#include "model/report.h"

namespace zdk {

// Which groups the current record starts, found by comparing each group field with the value it
// had in the group before.
class GroupBreaks {
 public:
  // The longest part of a text that tells one group from the next.
  static constexpr std::size_t kComparedTextLength = 254;

  // The levels in use: up to the first group entry without a field.
  int levelCount = 0;
  std::array<bool, kMaxGroups> broke{};
  // While the header of a level prints again at the top of a page.
  std::array<bool, kMaxGroups> repeating{};

  void CountLevels(const Report& report);

  // With `all` every level breaks, so that the next record starts every group again; without it no
  // level has broken. Nothing changes for a report without groups.
  void SetAll(bool all);

  // Compares the current record's group fields with those of the group before. At the first level
  // that differs, it and every deeper level break and remember their new values. `levelsInUse`
  // limits the comparison to the levels that have a look-ahead level (null for every level).
  bool Detect(const Report& report, const std::array<int, kMaxGroups>* levelsInUse);

  void ClearBreaks() { broke.fill(false); }
  bool AnyBroke() const;

 private:
  // What each level's group field held in the current group: a number's, a date's or a logical's
  // bytes, or a text. Filled with a byte that no value starts with, so that the first record breaks
  // them all.
  static constexpr char kNeverAValue = 0x1F;
  using Saved = std::array<char, kComparedTextLength + 1>;
  std::array<Saved, kMaxGroups> saved_{};
  // The length of each saved text, up to its first zero byte.
  std::array<std::size_t, kMaxGroups> savedLengths_{};

  bool Differs(const Report& report, const FieldRecord& field, int level) const;
  void Save(const FieldRecord& field, int level);
};

// Whether a total is taken in a pass that follows a look-ahead pass: those totals come from the
// level file instead.
enum class TotalPass { Straight, AfterLookAhead };

// Adds the current record to the total. `breaks` says which groups the record starts.
void AccumulateTotal(const Report& report, FieldRecord& total, const GroupBreaks& breaks,
                     TotalPass pass);

// The total starts again, empty for its kind.
void ResetTotal(FieldRecord& total);

// Totals over a page start again. At a new page their previous value shows the start too; while
// the record that ends a page is evaluated it keeps the page's figure for the page footer.
enum class PreviousValues { Reset, Keep };
void ResetPageTotals(Report& report, PreviousValues previous = PreviousValues::Reset);
void ResetAllTotals(Report& report);
// The totals over a group that the current record starts.
void ResetGroupTotals(Report& report, const GroupBreaks& breaks, TotalPass pass);

}  // namespace zdk
