// A private copy of the built installation, with settings and a start directory of its own, and
// a way to run its zdkrun as a scheduler would.

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/end_to_end/run_program.h"
#include "tests/platform/scratch_directory.h"

namespace zdk::test {

inline const std::filesystem::path kInstallation = ZDK_BIN_DIR;

// A copy of the installation that a test may spoil, and a directory to start the runtime in.
class Installation {
 public:
  Installation() {
    namespace fs = std::filesystem;
    fs::create_directories(scratch_ / "bin");
    fs::create_directories(scratch_ / "work");
    fs::create_directories(scratch_ / "config");
    fs::create_directories(scratch_ / "temp");
    // The window system keeps its runtime files here rather than in the temporary directory.
    fs::create_directories(scratch_ / "runtime");
    fs::permissions(scratch_ / "runtime", fs::perms::owner_all);
    for (const fs::directory_entry& entry : fs::directory_iterator(kInstallation)) {
      fs::copy(entry.path(), Bin() / entry.path().filename(), fs::copy_options::recursive);
    }
  }

  std::filesystem::path Bin() const { return scratch_ / "bin"; }
  std::string Work() const { return scratch_ / "work"; }
  // The runtime's temporary directory, apart from the files of the job, so that a test can see
  // that every work file is gone.
  std::string Temp() const { return scratch_ / "temp"; }

  // With settings of its own, and without a display unless `extra` names one.
  ProgramResult Run(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& extra = {}, unsigned timeoutSeconds = 0) const {
    return RunProgram(Bin() / "zdkrun", arguments, Work(), Environment(extra), timeoutSeconds);
  }

  // The environment that Run gives, with `extra` added.
  std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> environment{
        "PATH=/usr/bin:/bin", "HOME=" + Work(), "XDG_CONFIG_HOME=" + (scratch_ / "config"),
        "TMPDIR=" + Temp(), "XDG_RUNTIME_DIR=" + (scratch_ / "runtime")};
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
  }

 private:
  ScratchDirectory scratch_;
};

}  // namespace zdk::test
