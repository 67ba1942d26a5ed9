// A directory of its own for one test, removed with everything in it when the test ends.

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zdk {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside, as text for the functions that take one.
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace zdk
