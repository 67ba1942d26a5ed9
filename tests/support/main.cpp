// The entry of every test program: tests get their message texts from the real resource library.

#include <gtest/gtest.h>

#include "base/messages.h"
#include "platform/os/module.h"
#include "platform/os/path.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zdk::os::SetProgramDirectory(ZDK_BIN_DIR);
  const zdk::os::Module resources = zdk::os::Module::Load("ZDKRENG.DLL");
  const zdk::MessageChannel channel(resources);
  return RUN_ALL_TESTS();
}
