/*
 * Loads fixture modules whose version text differs or is absent, and checks which of them
 * LoadCheckedDll accepts and what it writes to standard error when it refuses one. The expected
 * text is rebuilt from the path and the two versions, so the wording and the final newline must
 * match exactly.
 */
#include "base/checked_module.h"

#include <gtest/gtest.h>

#include <string>

namespace zdk {
namespace {

std::string FixturePath(std::string_view name) {
  return std::string(ZDK_MODULE_FIXTURE_DIR) + "/" + std::string(name) + ".so";
}

TEST(CheckedModules, RequireTheFirstSecondAndFourthPartsOfTheVersion) {
  EXPECT_EQ(RequiredModuleVersion(), "6.0.18");
  struct Case {
    std::string_view module;
    std::string_view installed;  // "" for no descriptor
    bool accepted;
  };
  const Case cases[] = {
      {"version_6_0_0_18", "6.0.18", true},
      {"version_6_0_7_18", "6.0.18", true},
      {"version_6_0_0_17", "6.0.17", false},
      {"version_6_1_0_18", "6.1.18", false},
      {"version_5_0_0_18", "5.0.18", false},
      {"no_descriptor", "", false},
      {"not_there", "", false},
  };
  for (const Case& test : cases) {
    const std::string path = FixturePath(test.module);
    EXPECT_EQ(ReadFileVersionText(os::Module::Load(path)), test.installed) << test.module;

    // Capturing starts after the plain load above, so only what LoadCheckedDll writes is compared.
    testing::internal::CaptureStderr();
    const os::Module module = LoadCheckedDll(path);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<bool>(module), test.accepted) << test.module;
    if (test.accepted) {
      EXPECT_EQ(error, "") << test.module;
    } else {
      EXPECT_EQ(error, "Error Loading DLL: Error Loading " + path + ". Installed Version: " +
                           std::string(test.installed) + " Required Version: 6.0.18\n");
    }
  }
}

TEST(CheckedModules, CompareWithTheVersionTheCallerRequires) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadCheckedDll(FixturePath("version_6_0_0_17"), "6.0.17"));
  // 6.0.18 is newer than the 6.0.17 asked for and is still refused: the versions must be equal,
  // and the required one is no minimum.
  EXPECT_FALSE(LoadCheckedDll(FixturePath("version_6_0_0_18"), "6.0.17"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error Loading DLL: Error Loading " + FixturePath("version_6_0_0_18") +
                ". Installed Version: 6.0.18 Required Version: 6.0.17\n");
}

TEST(CheckedModules, TheInstalledModulesPass) {
  for (const std::string_view name : {"ZDKRENG.DLL", "ZDKPD.DLL"}) {
    const os::Module module = LoadCheckedDll(name);
    ASSERT_TRUE(module) << name;
    EXPECT_EQ(ReadFileVersionText(module), "6.0.18");
  }
}

}  // namespace
}  // namespace zdk
