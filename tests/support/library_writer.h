// Writes library files for tests, byte for byte: the header, the directory and each named object
// as a chain of chunks. There is no designer to make libraries, so tests describe one here:
//
//   LibraryWriter library(LibraryType::Reports, 32);
//   library.Object("Sales").Record(RecordType::Version, "\x08\x00"s).Record(RecordType::End);
//   library.EmptyEntry("Deleted");
//   library.Write(path);
//
// It writes damaged files on request too (cut short, a chain that loops, a header that lies), so
// that the reader's errors can be shown. It lays the file out on its own, from the format alone,
// and shares no code with the reader it tests.

#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zdk/library_format.h"

namespace zdk {

// The bytes of one object. Every call appends and returns the object, so a report reads as one
// statement.
class LibraryObject {
 public:
  // A report record: the type word, the body's length and the body.
  LibraryObject& Record(RecordType type, std::string_view body = {});
  // The same with bit 15 of the type word set.
  LibraryObject& FlaggedRecord(RecordType type, std::string_view body = {});
  // Any type word, also one that no record can have; `length` replaces the body's own length.
  LibraryObject& RecordWord(std::uint16_t typeWord, std::string_view body,
                            std::optional<std::uint16_t> length = std::nullopt);

  // An item of a user function's record: a kind byte, a 16-bit length, the data.
  LibraryObject& Item(std::uint8_t kind, std::string_view data = {});

  LibraryObject& Raw(std::string_view bytes);

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class LibraryWriter {
 public:
  // `chunkSize` is 32, 64, 128, 256 or 512.
  explicit LibraryWriter(LibraryType type = LibraryType::Reports, std::uint16_t chunkSize = 64);

  // A named object, entered in the directory after those added before it. The reference stays
  // valid while the writer lives.
  LibraryObject& Object(std::string name);
  // A directory entry whose first chunk is 0, as a deleted object leaves it.
  LibraryWriter& EmptyEntry(std::string name);

  // Hands out chunks to the directory and the objects in turn, so that no chain runs in file
  // order. Without this each object has consecutive chunks.
  LibraryWriter& Interleave();

  // Header values other than those of a new file.
  LibraryWriter& SubVersion(std::uint8_t subVersion);
  LibraryWriter& FormatByte(std::uint8_t format);
  LibraryWriter& Reserved(std::uint32_t reserved);
  // What the header claims; the file is still laid out in the real chunk size.
  LibraryWriter& StoredChunkSize(std::uint16_t chunkSize);
  LibraryWriter& StoredChunkCount(std::uint32_t chunkCount);
  LibraryWriter& StoredBlockCount(std::uint16_t blockCount);

  // Damage, done to the laid-out file in this order.
  // The last chunk of the object links back to its first.
  LibraryWriter& LoopChain(std::string_view name);
  // The last chunk of the object links to `chunk`.
  LibraryWriter& LinkLastChunk(std::string_view name, std::uint32_t chunk);
  LibraryWriter& Patch(std::size_t offset, std::string_view bytes);
  LibraryWriter& CutTo(std::size_t fileSize);

  // Where things are: the chunk addresses of an object in chain order, the directory's for "".
  std::vector<std::uint32_t> ChunksOf(std::string_view name) const;
  std::uint16_t ChunkSize() const { return chunkSize_; }

  // The whole file.
  std::string Bytes() const;
  void Write(const std::filesystem::path& path) const;

 private:
  struct Entry {
    std::string name;
    std::optional<LibraryObject> object;  // none for an empty entry
  };
  struct Layout {
    std::vector<std::vector<std::uint32_t>> chains;  // the directory's, then each entry's
    std::uint32_t chunkCount = 0;
  };

  Layout LayOut() const;
  std::size_t StreamOf(std::string_view name) const;
  std::string DirectoryBytes(const Layout& layout) const;
  std::string HeaderBytes(const Layout& layout, std::size_t blockCount) const;

  LibraryType type_;
  std::uint16_t chunkSize_;
  bool interleave_ = false;
  std::uint8_t format_ = 1;
  std::uint8_t subVersion_ = 3;
  std::uint32_t reserved_ = 0;
  std::optional<std::uint16_t> storedChunkSize_;
  std::optional<std::uint32_t> storedChunkCount_;
  std::optional<std::uint16_t> storedBlockCount_;
  std::deque<Entry> entries_;  // grows without moving the objects handed out
  struct Relink {
    std::string name;
    std::optional<std::uint32_t> target;  // none: the chain's own first chunk
  };
  std::vector<Relink> relinks_;
  std::vector<std::pair<std::size_t, std::string>> patches_;
  std::optional<std::size_t> cutTo_;
};

}  // namespace zdk
