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
    for (const fs::directory_entry& entry : fs::directory_iterator(kInstallation)) {
      fs::copy(entry.path(), Bin() / entry.path().filename(), fs::copy_options::recursive);
    }
  }

  std::filesystem::path Bin() const { return scratch_ / "bin"; }
  std::string Work() const { return scratch_ / "work"; }

  // With settings of its own, and without a display unless `extra` names one.
  ProgramResult Run(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& extra = {}, unsigned timeoutSeconds = 0) const {
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", "HOME=" + Work(),
                                         "XDG_CONFIG_HOME=" + (scratch_ / "config"),
                                         "TMPDIR=" + Work()};
    environment.insert(environment.end(), extra.begin(), extra.end());
    return RunProgram(Bin() / "zdkrun", arguments, Work(), environment, timeoutSeconds);
  }

 private:
  ScratchDirectory scratch_;
};

}  // namespace zdk::test
