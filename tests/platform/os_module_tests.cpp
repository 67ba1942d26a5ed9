/*
 * Loads a small sample library from the fixtures' folder and calls what it exports, by ordinal and
 * by name. The signature travels with the ordinal or the template argument, so Find gives a
 * pointer that can be called directly, or null. A bare name is looked up in the program directory,
 * which the fixture therefore changes around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/os/module.h"
#include "platform/os/path.h"

namespace zdk::os {
namespace {

// Ordinals 1 and 3 can be found in the sample module; 2 and 4 cannot, one lying between them and
// one after.
constexpr Ordinal<int(int, int)> kAdd{1};
constexpr Ordinal<void()> kAbsent{2};
constexpr Ordinal<const char*()> kName{3};
constexpr Ordinal<void()> kBeyond{4};

// Runs the test with the fixtures' folder as the program directory.
class OsModule : public testing::Test {
 protected:
  // The old directory is saved before the new one is set. The destructor puts it back even when an
  // ASSERT leaves the test body early.
  OsModule() : before_(ProgramDirectory()) { SetProgramDirectory(ZDK_FIXTURE_DIR); }
  ~OsModule() override { SetProgramDirectory(before_); }

 private:
  std::string before_;
};

TEST_F(OsModule, LoadsABareNameFromTheProgramDirectory) {
  const Module module = Module::Load("SAMPLE_MODULE.DLL");
  ASSERT_TRUE(module);
  ASSERT_NE(module.Descriptor(), nullptr);
  const std::uint16_t expected[4] = ZDK_MODULE_VERSION;
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), module.Descriptor()->version));
  ASSERT_NE(module.Find(kAdd), nullptr);
  EXPECT_EQ(module.Find(kAdd)(2, 3), 5);
  EXPECT_STREQ(module.Find(kName)(), "sample");
  EXPECT_EQ(module.Find(kAbsent), nullptr);
  EXPECT_EQ(module.Find(kBeyond), nullptr);
  ASSERT_NE(module.Find<int(int)>("SampleTwice"), nullptr);
  EXPECT_EQ(module.Find<int(int)>("SampleTwice")(21), 42);
  EXPECT_EQ(module.Find<int(int)>("Add"), nullptr);  // not exported by name
  // What the libraries that it uses export is not the module's.
  EXPECT_EQ(module.Find<int(const char*)>("puts"), nullptr);
}

TEST_F(OsModule, TakesANameWithADirectoryAsGiven) {
  std::string foreign = ZDK_FIXTURE_DIR "/SAMPLE_MODULE.SO";
  std::replace(foreign.begin(), foreign.end(), '/', '\\');
  for (const std::string& name :
       {std::string(ZDK_FIXTURE_DIR "/sample_module.so"), "C:" + foreign}) {
    EXPECT_TRUE(Module::Load(name)) << name;
  }
}

TEST_F(OsModule, RefusesWhatIsMissing) {
  // The last name does exist, but it is a program and not a library.
  for (const char* name : {"MISSING.DLL", "missing", ZDK_FIXTURE_DIR "/missing.so",
                           ZDK_FIXTURE_DIR "/echo_arguments"}) {
    const Module module = Module::Load(name);
    EXPECT_FALSE(module) << name;
    EXPECT_EQ(module.Descriptor(), nullptr);
    // Asking an empty module is allowed and finds nothing.
    EXPECT_EQ(module.Find(kAdd), nullptr);
  }
}

TEST_F(OsModule, NeverLoadsFromTheCurrentDirectory) {
  const std::string before = CurrentDirectory();
  // The module lies only in the current directory now. With the fixture's program directory left
  // in place, the load would succeed and show nothing.
  SetProgramDirectory(ZDK_BIN_DIR);
  ASSERT_TRUE(SetCurrentDirectory(ZDK_FIXTURE_DIR));
  EXPECT_FALSE(Module::Load("SAMPLE_MODULE.DLL"));
  ASSERT_TRUE(SetCurrentDirectory(before));
}

TEST_F(OsModule, MovingHandsTheModuleOver) {
  Module first = Module::Load("sample_module");
  Module second = std::move(first);
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): the moved-from state is the contract
  ASSERT_TRUE(second);
  Module third;
  // Assigns over an empty module; the call then shows that the library is still loaded after two
  // moves.
  third = std::move(second);
  EXPECT_EQ(third.Find(kAdd)(1, 1), 2);
}

}  // namespace
}  // namespace zdk::os
