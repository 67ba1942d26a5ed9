// The reports of an open library, in directory order.

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zdk/library_reader.h"

namespace zdk::library_reader {

struct DirectoryEntry {
  std::string name;
  std::uint32_t firstChunk = 0;
};

// Walks the live entries: the entry of a deleted report, which has no chunk, is skipped. The walk
// ends at the last entry the directory counts, or where the directory is damaged.
class DirectoryWalk {
 public:
  explicit DirectoryWalk(LibraryReaderState& state);

  // False when not even the entry count could be read.
  bool Readable() const { return readable_; }
  std::optional<DirectoryEntry> Next();
  // How many live entries are left.
  int CountRest();

 private:
  LibraryReaderState& state_;
  std::uint16_t left_ = 0;
  bool readable_ = false;
};

}  // namespace zdk::library_reader
