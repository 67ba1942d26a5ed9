/*
 * Keeps the item widths of a list box in descending order, so that the front entry is the extent
 * and the box is told of a change only when the front is touched. Only widths are kept, not texts:
 * Remove measures the item again and takes out an entry of equal width.
 */
#include "controls/extents/list_extents.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace zdk::controls {
namespace {

// Clamps instead of wrapping: a width of 70000 is kept as 65535.
std::uint16_t StoredWidth(int width) {
  return static_cast<std::uint16_t>(
      std::clamp(width, 0, int{std::numeric_limits<std::uint16_t>::max()}));
}

}  // namespace

// Where the width keeps the widest-first order: the first entry not wider than it.
std::size_t ListBoxExtents::Place(std::uint16_t width) const {
  // In 90, 70, 70, 40 a width of 70 gives place 1 and 30 gives 4, the end. A width equal to the
  // widest gives 0, so Add reports it as the widest too.
  return static_cast<std::size_t>(
      std::lower_bound(widths_.begin(), widths_.end(), width, std::greater<>()) - widths_.begin());
}

int ListBoxExtents::Add(ExtentListBox& listBox, std::string_view text) {
  if (widths_.size() == capacity_) capacity_ += kGrowth;
  const std::uint16_t width = StoredWidth(listBox.ItemWidth(text));
  const std::size_t place = Place(width);
  widths_.insert(widths_.begin() + static_cast<std::ptrdiff_t>(place), width);
  if (place != 0) return 0;
  listBox.SetHorizontalExtent(width);
  return width;
}

int ListBoxExtents::Remove(ExtentListBox& listBox, int index) {
  if (widths_.empty()) return -1;
  const std::optional<std::string> text = listBox.LineText(index);
  if (!text) return -1;
  const std::uint16_t width = StoredWidth(listBox.ItemWidth(*text));
  const std::size_t place = Place(width);
  // Taking out a neighbour instead would leave the list wrong for good.
  if (place == widths_.size() || widths_[place] != width) return -1;
  // Tested before the erase: with room for 256 and 128 entries, a block goes back and 127 remain
  // in 128. The early return on an empty list keeps the last block.
  if (capacity_ - widths_.size() == kGrowth) capacity_ -= kGrowth;
  widths_.erase(widths_.begin() + static_cast<std::ptrdiff_t>(place));
  if (place != 0) return 0;
  const int widest = widths_.empty() ? 0 : widths_.front();
  listBox.ScrollToLeft();
  listBox.SetHorizontalExtent(widest);
  return widest;
}

}  // namespace zdk::controls
