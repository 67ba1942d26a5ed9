/*
 * Steps through a library's directory by reading its entry count and then one entry at a time from
 * the shared state. Starting another object on that state during a walk would lose its place.
 */
#include "libreader/directory_walk.h"

#include "libreader/chunk_reader.h"
#include "zdk/bytes.h"
#include "zdk/library_format.h"

namespace zdk::library_reader {

DirectoryWalk::DirectoryWalk(LibraryReaderState& state) : state_(state) {
  StartObject(state_, static_cast<std::uint32_t>(state_.directoryChunk));
  if (const std::optional<std::string> count = ReadBytes(state_, 2)) {
    left_ = ByteReader(*count).U16();
    readable_ = true;
  }
}

std::optional<DirectoryEntry> DirectoryWalk::Next() {
  while (left_ > 0) {
    --left_;
    const std::optional<std::string> entry = ReadDirectoryEntry(state_);
    if (!entry) break;
    ByteReader fields(*entry);
    fields.Skip(1);
    const std::uint32_t firstChunk = fields.U32();
    if (firstChunk != kNoChunk) return DirectoryEntry{std::string(fields.Rest()), firstChunk};
  }
  // Also reached after a failed read, so later calls stop at once.
  left_ = 0;
  return std::nullopt;
}

int DirectoryWalk::CountRest() {
  int count = 0;
  while (Next()) ++count;
  return count;
}

}  // namespace zdk::library_reader
