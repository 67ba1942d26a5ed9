// What a dialog editor gets from the controls library: the control's description, its style as
// source text, and the style dialog, run on a view of the test's own.

#include "controls/spin/spin_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zdk::controls {
namespace {

// Checks the description record, the style written as text, and the style dialog. The dialog runs
// without a window: Send passes events to the editor, which works on a RecordingStyleView whose
// maps play the controls and whose log keeps focus, beeps and warnings. A test sends Init to fill
// the view, changes the maps as a user would, sends OK or Cancel, then looks at the result and the
// shared block.
TEST(SpinEditor, DescribesTheControlsTwoKinds) {
  SpinControlInfo info;
  FillSpinInfo(info);
  // The unary plus passes a copy of the number; EXPECT_EQ takes references, which a bit-field or
  // packed member may not allow.
  EXPECT_EQ(+info.version, 64);
  EXPECT_EQ(+info.kindCount, 2);
  EXPECT_STREQ(info.className, "VQSpinBox");
  EXPECT_STREQ(info.title, "Tovalin Spin Box Custom Control");
  EXPECT_EQ(+info.kinds[0].width, 11);
  EXPECT_EQ(+info.kinds[0].height, 20);
  EXPECT_EQ(+info.kinds[0].style, 0x50000001u);
  EXPECT_STREQ(info.kinds[0].description, "Vertical");
  EXPECT_EQ(+info.kinds[1].width, 21);
  EXPECT_EQ(+info.kinds[1].height, 12);
  EXPECT_EQ(+info.kinds[1].style, 0x50000002u);
  EXPECT_STREQ(info.kinds[1].description, "Horizontal");
}

TEST(SpinEditor, WritesTheStyleAsSourceText) {
  // Bit 0x02 decides the direction, so 0x00 is still vertical and 0x03 is horizontal. The sizes
  // fit a count where a name takes its length plus 3 for " | ", and the zero takes 1: 0x1D in 35
  // has room for 15 + 19 + 1, while in 34 the second name is one byte short and the next, shorter
  // one goes in with 15 + 18 + 1.
  const std::vector<std::tuple<std::uint32_t, std::size_t, std::string>> cases = {
      {0x01, 100, "MSS_VERTICAL "},
      {0x00, 100, "MSS_VERTICAL "},
      {0x03, 100, "MSS_HORIZONTAL "},
      {0x1D, 100, "MSS_VERTICAL | MSS_TEXTHASRANGE | MSS_NOPEGSCROLL | MSS_INVERTRANGE "},
      {0x12, 100, "MSS_HORIZONTAL | MSS_INVERTRANGE "},
      // Parts that do not fit the buffer with the zero are left out.
      {0x1D, 35, "MSS_VERTICAL | MSS_TEXTHASRANGE "},
      {0x1D, 34, "MSS_VERTICAL | MSS_NOPEGSCROLL "},
      {0x01, 15, ""},
  };
  for (const auto& [style, size, expected] : cases) {
    EXPECT_EQ(SpinFlagsText(style, size), expected) << style << " in " << size;
  }
}

class RecordingStyleView : public SpinStyleView {
 public:
  std::string Text(int control) const override {
    const auto found = texts.find(control);
    return found == texts.end() ? "" : found->second;
  }
  void SetText(int control, std::string_view text) override { texts[control] = text; }
  bool IsChecked(int control) const override {
    // A box with no entry counts as unchecked, so a test may list just the boxes that are on; at()
    // alone would throw for the others.
    return checked.contains(control) && checked.at(control);
  }
  void SetChecked(int control, bool on) override { checked[control] = on; }
  void FocusAndSelect(int control) override { said.push_back("select " + std::to_string(control)); }
  void Beep() override { said.push_back("beep"); }
  void Warn(std::string_view text, std::string_view caption) override {
    said.push_back(std::string(caption) + ": " + std::string(text));
  }
  void End(int value) override { result = value; }

  std::map<int, std::string> texts;
  std::map<int, bool> checked;
  std::vector<std::string> said;
  // Empty while the dialog is open, which tells that state from the 0 of Cancel.
  std::optional<int> result;
};

// The editor's names of numbers: "IDC_n" stands for n.
std::uint32_t IdFromText(const char* text) {
  if (std::strncmp(text, "IDC_", 4) != 0) return 0;
  // The number goes in the high word and 1 in the low, so "IDC_77" gives 0x004D0001 and even
  // "IDC_0" differs from the 0 of an unknown name.
  return static_cast<std::uint32_t>(std::atoi(text + 4)) << 16 | 1;
}
std::uint16_t TextFromId(std::uint16_t id, char* text, std::uint16_t size) {
  return static_cast<std::uint16_t>(std::snprintf(text, size, "IDC_%u", id));
}

class SpinStyleDialogTest : public testing::Test {
 protected:
  SpinStyleDialogTest() {
    block.style = 0x50010000 | kSpinHorizontal | kSpinNoPegScroll;
    block.id = 12;
    std::strcpy(block.text, "0,9,5");
  }
  void Send(gui::DialogEventKind kind, int control = 0) {
    editor.Handle(view, {.kind = kind, .control = control});
  }

  SpinStyleBlock block{};
  // Built before the constructor's body fills the block, so the editor gets those values through
  // the block it refers to.
  SpinStyleEditor editor{block, IdFromText, TextFromId};
  RecordingStyleView view;
};

TEST_F(SpinStyleDialogTest, ShowsTheStyleAndWritesBackWhatWasChosen) {
  Send(gui::DialogEventKind::Init);
  EXPECT_EQ(view.texts[kStyleIdEdit], "IDC_12");
  EXPECT_EQ(view.texts[kStyleTextEdit], "0,9,5");
  EXPECT_EQ(view.checked, (std::map<int, bool>{{kStyleVertical, false},
                                               {kStyleHorizontal, true},
                                               {kStyleTextHasRange, false},
                                               {kStyleNoPegScroll, true},
                                               {kStyleInvertRange, false}}));

  view.texts[kStyleIdEdit] = "IDC_77";
  view.texts[kStyleTextEdit] = "1,20,4";
  // Replaces the whole map: the horizontal and no-peg-scroll boxes lose their entries and so read
  // as off.
  view.checked = {{kStyleVertical, true}, {kStyleTextHasRange, true}, {kStyleInvertRange, true}};
  Send(gui::DialogEventKind::Command, gui::kOkButton);
  EXPECT_EQ(view.result, 1);
  EXPECT_TRUE(view.said.empty());
  // The high word of the style is the window's own and stays.
  EXPECT_EQ(+block.style, 0x50010000u | kSpinVertical | kSpinTextHasRange | kSpinInvertRange);
  EXPECT_EQ(+block.id, 77);
  EXPECT_STREQ(block.text, "1,20,4");
}

TEST_F(SpinStyleDialogTest, StaysOpenUntilTheRangeAndTheNumberCanBeRead) {
  Send(gui::DialogEventKind::Init);
  view.checked[kStyleTextHasRange] = true;
  view.texts[kStyleTextEdit] = "1,20";
  Send(gui::DialogEventKind::Command, kStyleTextHasRange);
  Send(gui::DialogEventKind::Command, gui::kOkButton);
  EXPECT_EQ(view.said, (std::vector<std::string>{"beep", "select 101", "beep", "select 101"}));
  EXPECT_EQ(view.result, std::nullopt);

  // A position outside the range is only warned of.
  view.said.clear();
  view.texts[kStyleTextEdit] = "1,20,30";
  view.texts[kStyleIdEdit] = "no such name";
  Send(gui::DialogEventKind::Command, gui::kOkButton);
  EXPECT_EQ(view.said, (std::vector<std::string>{"VQSpinBox: Specified position is out of range.",
                                                 "select 101"}));
  EXPECT_EQ(view.result, std::nullopt);
  EXPECT_EQ(+block.id, 12);

  // Mending the name alone is enough to close: position 30 stays outside 1 to 20 and is stored as
  // typed.
  view.texts[kStyleIdEdit] = "IDC_5";
  Send(gui::DialogEventKind::Command, gui::kOkButton);
  EXPECT_EQ(view.result, 1);
  EXPECT_EQ(+block.id, 5);
  EXPECT_STREQ(block.text, "1,20,30");
}

TEST_F(SpinStyleDialogTest, LeavesTheBlockAloneWhenCancelled) {
  const SpinStyleBlock before = block;
  Send(gui::DialogEventKind::Init);
  view.checked[kStyleInvertRange] = true;
  Send(gui::DialogEventKind::Command, gui::kCancelButton);
  EXPECT_EQ(view.result, 0);
  // Compares raw bytes, so a change behind the text's zero would show as well.
  EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

}  // namespace
}  // namespace zdk::controls
