/*
 * Starts the real zdkrun program with a damaged installation, bad switches or an awkward
 * environment, and checks where the outcome is reported. A module that fails to load, or a status
 * file that cannot be written, gives exit code 1 and a message on standard error. Once a status
 * file can be written, a failed job still exits with 0, and the file carries RO_ECODE=J and the
 * message. Tests change the installation's files before they run the program, since the checks
 * happen as it starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/end_to_end/installation.h"

namespace zdk {
namespace {

using testing::HasSubstr;

namespace fs = std::filesystem;

using test::Installation;
using test::kInstallation;

class ZdkrunStart : public testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so no test tries to start a program
  // that is absent.
  void SetUp() override {
    if (!fs::exists(kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
  }
  Installation installation;
};

TEST_F(ZdkrunStart, RefusesAPrintDriverOfAnotherVersion) {
  // Without overwrite_existing, copy_file fails when the target already exists.
  fs::copy_file(fs::path(ZDK_MODULE_FIXTURE_DIR) / "version_6_0_0_17.so",
                installation.Bin() / "zdkpd.so", fs::copy_options::overwrite_existing);
  const test::ProgramResult result = installation.Run({"/TTjob.ini"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError,
            "Error Loading DLL: Error Loading ZDKPD.DLL. Installed Version: 6.0.17 Required "
            "Version: 6.0.18\n");
}

TEST_F(ZdkrunStart, NamesAMissingResourceLibrary) {
  fs::remove(installation.Bin() / "zdkreng.so");
  const test::ProgramResult result = installation.Run({"/TTjob.ini"});
  EXPECT_EQ(result.exitCode, 1);
  // No version can be read from a file that is gone, so its place stays empty and two spaces
  // follow "Installed Version:".
  EXPECT_EQ(result.standardError,
            "Error Loading DLL: Error Loading ZDKRENG.DLL. Installed Version:  Required Version: "
            "6.0.18\n");
}

TEST_F(ZdkrunStart, RecordsAMissingControlFileInTheStatusFile) {
  const test::ProgramResult result = installation.Run({"/TTnot-there.ini"});
  EXPECT_EQ(result.exitCode, 0) << "the caller reads the outcome in the status file";
  EXPECT_EQ(result.standardError, "Cannot find the control file or list not-there.ini.\n");
  const std::string status =
      test::ReadTextFile(installation.Work() + "/zdkrun.out").value_or("no status file");
  EXPECT_THAT(status, HasSubstr("RO_ECODE=J\r\n"));
  EXPECT_THAT(status, HasSubstr("RO_EMSG=Cannot find the control file or list not-there.ini.\r\n"));
}

TEST_F(ZdkrunStart, RecordsARefusedSwitchWhereTheSwitchesSoFarSendTheStatus) {
  const std::string statusPath = installation.Work() + "/run.out";
  // /O comes first, so the status path is already known when the switches after it are refused.
  const test::ProgramResult result =
      installation.Run({"/O" + statusPath, "/TTjob.ini", "/TTother.ini"});
  EXPECT_EQ(result.exitCode, 0);
  const std::string status = test::ReadTextFile(statusPath).value_or("no status file");
  EXPECT_THAT(status, HasSubstr("RO_ECODE=J\r\n"));
  // The last character, the newline of standard error, is cut off because lines in the status file
  // end in CR LF.
  EXPECT_THAT(status, HasSubstr("RO_EMSG=" +
                                result.standardError.substr(0, result.standardError.size() - 1)));
  EXPECT_FALSE(fs::exists(installation.Work() + "/zdkrun.out"));
}

TEST_F(ZdkrunStart, WorksOffscreenWhenTheDisplayCannotBeReached) {
  // A relative WAYLAND_DISPLAY is looked up in XDG_RUNTIME_DIR, here the work directory, where no
  // such socket exists. Getting as far as the missing control file shows that the start survived
  // the lost display.
  for (const std::string display : {"DISPLAY=:4242", "WAYLAND_DISPLAY=no-such-compositor"}) {
    const test::ProgramResult result =
        installation.Run({"/TTnot-there.ini"}, {display, "XDG_RUNTIME_DIR=" + installation.Work()});
    EXPECT_EQ(result.exitCode, 0) << display;
    EXPECT_EQ(result.standardError, "Cannot find the control file or list not-there.ini.\n")
        << display;
  }
}

// As a scheduler starts it: without a runtime directory for the window system, which must not
// leave one in the temporary directory.
TEST_F(ZdkrunStart, LeavesNothingInTheTemporaryDirectoryWithoutARuntimeDirectory) {
  std::vector<std::string> environment = installation.Environment();
  std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with("XDG_RUNTIME_DIR="); });
  const test::ProgramResult result = test::RunProgram(
      installation.Bin() / "zdkrun", {"/TTnot-there.ini"}, installation.Work(), environment);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  for (const fs::directory_entry& left : fs::directory_iterator(installation.Temp())) {
    ADD_FAILURE() << left.path() << " is left";
  }
}

TEST_F(ZdkrunStart, EndsWithOneWhenTheStatusFileCannotBeWritten) {
  // The control file has to exist, or the run would report that instead. The directory "missing"
  // is never created, so the status file cannot be opened.
  test::WriteTextFile(installation.Work() + "/job.ini", "RI_LIBRARY=sales\r\n");
  const std::string statusPath = installation.Work() + "/missing/run.out";
  const test::ProgramResult result = installation.Run({"/TTjob.ini", "/O" + statusPath});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "Cannot write the status file " + statusPath + ".\n");
}

}  // namespace
}  // namespace zdk
