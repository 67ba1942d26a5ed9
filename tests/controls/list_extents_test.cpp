// List-box extents, kept for a list box of the test's own whose items are as wide as it says.

#include "controls/extents/list_extents.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zdk::controls {
namespace {

// Items named by their width: "w50" is 50 pixels wide, its average character included.
class FakeListBox : public ExtentListBox {
 public:
  int ItemWidth(std::string_view text) override { return std::stoi(std::string(text.substr(1))); }
  std::optional<std::string> LineText(int index) override {
    if (index < 0 || index >= std::ssize(lines)) return std::nullopt;
    return lines[index];
  }
  void SetHorizontalExtent(int pixels) override { extents.push_back(pixels); }
  void ScrollToLeft() override { extents.push_back(-1); }

  // As the caller does: the item goes into the list box, and its width into the extents.
  int Add(ListBoxExtents& kept, const std::string& text) {
    lines.push_back(text);
    return kept.Add(*this, text);
  }
  int Remove(ListBoxExtents& kept, int index) {
    const int result = kept.Remove(*this, index);
    lines.erase(lines.begin() + index);
    return result;
  }

  std::vector<std::string> lines;
  std::vector<int> extents;  // -1 where the list box was scrolled to its left edge
};

TEST(ListBoxExtents, FollowTheWidestItem) {
  FakeListBox box;
  ListBoxExtents kept;
  EXPECT_EQ(box.Add(kept, "w50"), 50);
  EXPECT_EQ(box.Add(kept, "w80"), 80);
  EXPECT_EQ(box.Add(kept, "w60"), 0);
  EXPECT_EQ(box.Add(kept, "w80"), 80);
  EXPECT_EQ(kept.Widths(), (std::vector<std::uint16_t>{80, 80, 60, 50}));
  EXPECT_EQ(box.extents, (std::vector<int>{50, 80, 80}));

  box.extents.clear();
  EXPECT_EQ(box.Remove(kept, 2), 0);   // the 60
  EXPECT_EQ(box.Remove(kept, 1), 80);  // one of the two widest
  EXPECT_EQ(box.Remove(kept, 1), 50);  // the other
  EXPECT_EQ(box.Remove(kept, 0), 0);   // the last, which leaves nothing to scroll over
  EXPECT_EQ(box.extents, (std::vector<int>{-1, 80, -1, 50, -1, 0}));
  EXPECT_EQ(kept.Widths(), std::vector<std::uint16_t>{});
}

TEST(ListBoxExtents, RefuseAnItemTheyDoNotHold) {
  FakeListBox box;
  ListBoxExtents kept;
  box.lines = {"w70"};
  EXPECT_EQ(kept.Remove(box, 0), -1);
  box.Add(kept, "w40");
  EXPECT_EQ(kept.Remove(box, 0), -1) << "an item that was never added";
  EXPECT_EQ(kept.Remove(box, 5), -1);
  EXPECT_EQ(kept.Widths(), std::vector<std::uint16_t>{40});
}

TEST(ListBoxExtents, GrowAndShrinkInBlocks) {
  FakeListBox box;
  ListBoxExtents kept;
  for (int i = 0; i < 128; ++i) box.Add(kept, "w" + std::to_string(200 - i));
  EXPECT_EQ(kept.Capacity(), 128u);
  box.Add(kept, "w10");
  EXPECT_EQ(kept.Capacity(), 256u);
  box.Remove(kept, 128);
  EXPECT_EQ(kept.Capacity(), 256u);
  // The room is given back once a whole block of it is empty.
  box.Remove(kept, 127);
  EXPECT_EQ(kept.Capacity(), 128u);
  EXPECT_EQ(kept.Widths().size(), 127u);
}

}  // namespace
}  // namespace zdk::controls
