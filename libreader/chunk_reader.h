// Reading a library through the caller's LibraryReaderState: the header, then the objects as
// streams of bytes that run on from chunk to chunk along their links.
//
// Unlike the runtime, the reader does not insist on the header's format byte, sub-version or
// chunk count. It does insist on what keeps it inside its buffers and its file: a chunk size that
// a library can have, chunks that the file really holds, and chains that end.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zdk/library_reader.h"

namespace zdk::library_reader {

bool OpenLibrary(std::string_view fileName, LibraryReaderState& state);
bool CloseLibrary(LibraryReaderState& state);

// Starts an object at `chunk`. The number of bytes read, 0 when the chunk is not wholly in the
// file (its link then reads as the end of the chain).
std::int32_t StartObject(LibraryReaderState& state, std::uint32_t chunk);

// The next `count` bytes of the object; nothing when it ends, loops or is cut short before them.
std::optional<std::string> ReadBytes(LibraryReaderState& state, std::size_t count);

// The next directory entry or record in its stored form.
std::optional<std::string> ReadDirectoryEntry(LibraryReaderState& state);
std::optional<std::string> ReadRecord(LibraryReaderState& state);

// Closes the library when it goes out of scope.
class OpenedLibrary {
 public:
  explicit OpenedLibrary(std::string_view fileName) : open_(OpenLibrary(fileName, state_)) {}
  OpenedLibrary(const OpenedLibrary&) = delete;
  ~OpenedLibrary() {
    if (open_) CloseLibrary(state_);
  }
  explicit operator bool() const { return open_; }
  LibraryReaderState& State() { return state_; }

 private:
  LibraryReaderState state_{};
  bool open_ = false;
};

}  // namespace zdk::library_reader
