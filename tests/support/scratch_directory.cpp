/*
 * Draws random names under the system's temporary directory until one can be created, and gives up
 * with an exception after a hundred.
 */
#include "tests/support/scratch_directory.h"

#include <random>
#include <stdexcept>

namespace zdk {

ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() / ("zdk-test-" + std::to_string(random()));
    // False means the directory already exists, so another name is drawn; other errors throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace zdk
