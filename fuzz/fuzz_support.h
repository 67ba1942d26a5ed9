// What every fuzz target needs: the message texts, so that a fatal message can be made and ends
// the input with the runtime's own exception, and a folder for inputs that must be files.

#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "base/messages.h"
#include "platform/os/module.h"
#include "platform/os/path.h"

namespace zdk::fuzz {

inline void EnsureMessageChannel() {
  static const bool ready = [] {
    os::SetProgramDirectory(ZDK_BIN_DIR);
    static const os::Module resources = os::Module::Load("ZDKRENG.DLL");
    static const MessageChannel channel(resources);
    return true;
  }();
  (void)ready;
}

inline std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own; its files are written afresh for every input.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zdkfuzz.XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  return folder;
}

inline std::string WriteScratchFile(std::string_view name, std::string_view bytes) {
  const std::filesystem::path path = ScratchFolder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
  return path.string();
}

// Splits an input into parts, each led by a two-byte length; the last part takes the rest.
class InputParts {
 public:
  InputParts(const std::uint8_t* data, std::size_t size) : rest_(TextOf(data, size)) {}

  std::string_view Next() {
    if (rest_.size() < 2) return std::exchange(rest_, {});
    const std::size_t length = static_cast<std::uint8_t>(rest_[0]) |
                               static_cast<std::size_t>(static_cast<std::uint8_t>(rest_[1])) << 8;
    rest_.remove_prefix(2);
    const std::string_view part = rest_.substr(0, length);
    rest_.remove_prefix(part.size());
    return part;
  }
  std::string_view Rest() { return std::exchange(rest_, {}); }

 private:
  std::string_view rest_;
};

}  // namespace zdk::fuzz
