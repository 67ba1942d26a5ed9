// Horizontal extents of list boxes. A list box scrolls sideways only as far as it is told, so the
// widths of its items are kept, widest first, and its extent follows the widest.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdk::controls {

// What the extents need of a list box.
class ExtentListBox {
 public:
  virtual ~ExtentListBox() = default;
  // The item's width in pixels: its text in the list box's font, and one average character.
  virtual int ItemWidth(std::string_view text) = 0;
  virtual std::optional<std::string> LineText(int index) = 0;
  virtual void SetHorizontalExtent(int pixels) = 0;
  virtual void ScrollToLeft() = 0;
};

// The widths of one list box's items.
class ListBoxExtents {
 public:
  static constexpr std::size_t kGrowth = 128;

  // The caller adds the item to the list box itself. The new extent when the item is the widest,
  // else 0.
  int Add(ExtentListBox& listBox, std::string_view text);
  // Before the caller deletes item `index`. The new extent when it was the widest, else 0; -1
  // when the item cannot be read or no item of its width is kept.
  int Remove(ExtentListBox& listBox, int index);

  const std::vector<std::uint16_t>& Widths() const { return widths_; }
  // Room is made and given back a block of kGrowth entries at a time.
  std::size_t Capacity() const { return capacity_; }

 private:
  std::size_t Place(std::uint16_t width) const;

  std::vector<std::uint16_t> widths_;  // the widest first
  std::size_t capacity_ = kGrowth;
};

}  // namespace zdk::controls
