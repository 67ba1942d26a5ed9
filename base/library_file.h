// Library files: a directory of named objects, each a chain of chunks that reads as one stream of
// bytes. Report libraries and the file of user-defined functions are both of this form.
//
// A file opened for reading is never written: a block that the header does not count, a chain
// that runs out or loops, or a file cut short is an error of the file, not a reason to mend it.
// Only a file this layer creates grows, and then it keeps its header up to date.

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file.h"
#include "zdk/library_format.h"

namespace zdk {

// The outcome of the last operation on a library file.
enum class LibraryState : std::uint16_t {
  Ok = 0,
  BadChunk = 256,      // a chunk address above the chunk count or above 24 bits
  ChainEnded = 257,    // the object ended before the bytes asked for
  BadDirectory = 258,  // also: out of memory
  BadBlock = 259,      // a block beyond the file's block count
  ReadFailed = 260,    // also: the header chunk cannot be read
  WriteFailed = 261,
  CannotOpen = 262,  // also: the file to create exists
  ChainLoops = 263,  // an object's chain comes back to a chunk it passed
  BadFormat = 264,   // not a library, or one whose chunk size no library has
  BadEntry = 512,    // found by whoever searches the directory for a report
  NameTaken = 513,
  NotFound = 514,
};

std::string LibraryErrorText(LibraryState state);

// Appends ".ZL6" when the file name has no extension.
std::string AddLibraryExtension(std::string_view name);

struct LibraryDirectoryNode {
  std::string name;
  std::uint32_t firstChunk = 0;
  std::string text;  // empty when read; whoever lists the reports may fill it, with a data source

  bool operator==(const LibraryDirectoryNode&) const = default;
};

struct ReportRecord {
  ReportRecordHeader header;
  std::string body;
};

// One block of a library file in memory.
struct LibraryCacheBuffer {
  bool dirty = false;  // differs from the file and must be written back
  std::uint16_t blockNumber = 0;
  std::uint16_t useSequence = 0;  // the stamp of the last use; 0 for a free buffer
  bool held = false;              // false for a free buffer
  std::array<char, kLibraryBlockSize> data{};
};

constexpr std::size_t kLibraryCacheBuffers = 6;
constexpr std::uint16_t kMaxUseSequence = 0x8000;

// Keeps the stamps small: once the counter passes kMaxUseSequence each buffer's stamp becomes its
// rank, 1 for the least recently used (the earlier buffer first among equals), and the counter
// goes on from the rank after the last.
void RenumberCacheSequences(std::span<LibraryCacheBuffer> buffers, std::uint16_t& useCounter);

class LibraryFile {
 public:
  // Both work on the name with AddLibraryExtension applied. When they fail the result is not
  // open, and State and LastFileError say why.
  static LibraryFile OpenLibraryFile(std::string_view name);
  // The chunk size is the smallest that holds a record of the expected size, 512 at most.
  static LibraryFile CreateLibraryFile(std::string_view name, LibraryType type,
                                       int expectedRecordSize);

  LibraryFile(LibraryFile&& other) noexcept;
  LibraryFile& operator=(LibraryFile&& other) noexcept;
  ~LibraryFile();

  explicit operator bool() const { return static_cast<bool>(handle_); }

  // Writes back what it must and closes the file. False when a write failed.
  bool CloseLibraryFile();

  LibraryState State() const { return state_; }
  // For the callers that find a report missing from the directory.
  void SetState(LibraryState state) { state_ = state; }
  os::FileError LastFileError() const { return lastFileError_; }

  const std::string& Name() const { return name_; }
  LibraryType Type() const { return libraryType_; }
  std::uint16_t ChunkSize() const { return chunkSize_; }
  std::uint32_t ChunkCount() const { return chunkCount_; }
  std::uint16_t BlockCount() const { return blockCount_; }
  std::uint32_t DirectoryChunk() const { return directoryChunk_; }

  // The entries in file order, without the empty ones; nothing when the directory is damaged.
  std::optional<std::vector<LibraryDirectoryNode>> ReadLibraryDirectory();

  // Goes to the start of the object whose chain begins at `firstChunk`.
  void SeekLibraryRecord(std::uint32_t firstChunk);

  // The next bytes of the object. A failure leaves the position as it was.
  bool ReadLibraryBytes(std::span<char> destination);
  std::optional<std::string> ReadLibraryBytes(std::size_t count);

  // The next record of a report. Nothing also for a type or a length that no record read whole
  // can have, in which case the state stays Ok.
  std::optional<ReportRecord> ReadReportRecord();
  // Only the next record's header, for bodies that the caller reads in pieces or that may be long.
  std::optional<ReportRecordHeader> ReadRecordHeader();

  // What the cache holds, for diagnostics.
  std::span<const LibraryCacheBuffer> CacheBuffers() const;
  std::uint16_t UseCounter() const { return useCounter_; }

 private:
  using Cache = std::array<LibraryCacheBuffer, kLibraryCacheBuffers>;

  LibraryFile(std::string name, os::File handle, bool writable);

  bool ReadHeader();
  void InitLibraryHeader(LibraryType type, std::uint16_t chunkSize);
  bool WriteLibraryHeader();

  std::optional<std::string_view> LocateChunk(std::uint32_t chunk);
  static std::uint32_t ReadChunkAddress(std::string_view chunk);
  bool FollowLink(std::uint32_t& chunk, std::string_view from, std::uint32_t& followed);
  std::uint32_t MaxChainLength() const;

  LibraryCacheBuffer* GetLibraryBuffer(std::uint32_t block);
  LibraryCacheBuffer& RecycleCacheBuffer();
  void Stamp(LibraryCacheBuffer& buffer);
  bool FlushCacheBuffer(LibraryCacheBuffer& buffer);
  bool ReleaseLibraryBuffers();
  bool Fail(LibraryState state);

  std::string name_;
  os::File handle_;
  bool writable_ = false;
  std::uint8_t subVersion_ = library_header::kCurrentSubVersion;
  std::uint32_t reserved_ = 0;
  std::uint32_t directoryChunk_ = 0;
  std::uint32_t chunkCount_ = 0;
  std::uint16_t blockCount_ = 0;
  std::uint32_t blocksInFile_ = 0;  // of a file opened for reading, as its size gives them
  std::uint32_t currentChunk_ = kNoChunk;
  std::uint16_t chunkOffset_ = 0;
  std::uint32_t chunksFollowed_ = 0;  // since the last seek, to catch a chain that loops
  LibraryType libraryType_ = LibraryType::Reports;
  std::uint16_t chunkSize_ = kSmallestChunkSize;
  std::uint16_t chunksPerBlock_ = kLibraryBlockSize / kSmallestChunkSize;
  bool headerChanged_ = false;

  std::unique_ptr<Cache> cache_;
  std::uint16_t useCounter_ = 0;

  LibraryState state_ = LibraryState::Ok;
  os::FileError lastFileError_ = os::FileError::None;
};

}  // namespace zdk
