// The one-pass event pump that long drawing uses: it hands on what is waiting and never waits.

#include <vector>

#include "platform/gui/window.h"
#include "tests/preview/display.h"

namespace zdk::test {
namespace {

struct Commands final : gui::WindowEvents {
  std::vector<int> received;
  void OnCommand(int command) override { received.push_back(command); }
};

TEST(EventPump, HandsOnWhatIsWaitingWithoutWaitingForMore) {
  ASSERT_NE(VirtualDisplay::Get(), nullptr) << "no X server could be started";
  gui::Window window("Pumped");
  Commands commands;
  window.SetHandler(&commands);
  window.PostCommand(901);
  window.PostCommand(902);

  gui::PumpOneEvent();
  EXPECT_EQ(commands.received, (std::vector<int>{901, 902}));
  // Nothing is waiting now, and the pump comes back with nothing more.
  gui::PumpOneEvent();
  EXPECT_EQ(commands.received.size(), 2U);
  window.SetHandler(nullptr);
}

}  // namespace
}  // namespace zdk::test
