/*
 * Turns the linked chunks of a library file into continuous byte streams, all through one
 * caller-owned state. Opening reads the header from the first chunk and settles the chunk size.
 * StartObject then loads an object's first chunk, and ReadBytes hands out bytes, following links
 * as chunks run out; directory entries and records are built on it. The state holds one chunk and
 * one position, so starting another object abandons the current one.
 */
#include "libreader/chunk_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/os/file.h"
#include "zdk/bytes.h"
#include "zdk/library_format.h"

namespace zdk::library_reader {
namespace {

// The state's layout is what callers compile against: a native file pointer, the chunk, the
// header's fields and the two counts of the chain being followed.
static_assert(sizeof(LibraryReaderState) == 648);
// ReadChunk asks for the same number of bytes whatever the chunk size. That number must fit the
// buffer and cover the largest chunk, and the header must lie within the smallest, the size used
// before the real one is known.
static_assert(VQ_CHUNK_READ_SIZE <= VQ_CHUNK_BUFFER_SIZE);
static_assert(kLargestChunkSize <= VQ_CHUNK_READ_SIZE);
static_assert(library_header::kSize <= kSmallestChunkSize);

constexpr std::uint16_t kRecordTypeWidth = 2;
constexpr std::uint16_t kFirstFunctionRecordTypeWidth = 1;

os::File& FileOf(LibraryReaderState& state) { return *static_cast<os::File*>(state.file); }

// The view looks into the state's buffer, so the next ReadChunk changes what it shows.
std::string_view ChunkBytes(const LibraryReaderState& state) {
  return {reinterpret_cast<const char*>(state.chunk), state.chunkSize};
}

// The file of user functions frames its first record with a type of one byte.
bool IsFunctionFile(std::string_view fileName) {
  return fileName.find(".UDF") != std::string_view::npos ||
         fileName.find(".udf") != std::string_view::npos;
}

// Reads chunk `chunk` whole into the state; a chunk that the file does not hold leaves a link of
// 0, so that nothing follows it.
std::int32_t ReadChunk(LibraryReaderState& state, std::uint32_t chunk) {
  state.pos = kChunkLinkSize;
  // Widened before multiplying, because a 32-bit product could wrap for a high chunk number.
  const std::int64_t offset = std::int64_t{chunk} * state.chunkSize;
  const std::optional<std::size_t> read = FileOf(state).ReadAt(
      offset, std::span(reinterpret_cast<char*>(state.chunk), VQ_CHUNK_READ_SIZE));
  // The read may return more than one chunk's worth, or less near the end of the file; only a full
  // chunk is required.
  if (!read || *read < state.chunkSize) {
    std::memset(state.chunk, 0, kChunkLinkSize);
    return 0;
  }
  return static_cast<std::int32_t>(*read);
}

bool FollowLink(LibraryReaderState& state) {
  ByteReader link(ChunkBytes(state));
  // The link is three bytes, high byte first: a high byte of 1 followed by a U16 of 2 gives
  // 0x10002, chunk 65538.
  const std::uint32_t high = link.U8();
  const std::uint32_t next = high << 16 | link.U16();
  // A chain without a loop cannot follow more links than the file has chunks. With 10 chunks the
  // 11th link is refused, which ends a circular chain.
  if (next == kNoChunk || ++state.chunksFollowed > state.fileChunks) return false;
  return ReadChunk(state, next) != 0;
}

}  // namespace

bool OpenLibrary(std::string_view fileName, LibraryReaderState& state) {
  state = LibraryReaderState{};
  os::File file = os::File::OpenForReading(fileName);
  if (!file) return false;
  const std::int64_t fileSize = file.Size();
  state.file = new os::File(std::move(file));
  // A provisional size, needed to read the header that holds the real one.
  state.chunkSize = kSmallestChunkSize;
  state.fileChunks = static_cast<std::uint32_t>(fileSize / kSmallestChunkSize);
  if (ReadChunk(state, kNoChunk) == 0) {
    CloseLibrary(state);
    return false;
  }

  ByteReader header(ChunkBytes(state));
  header.Seek(library_header::kFormat);
  state.formatByte = header.U8();
  state.subVersion = header.U8();
  state.reserved = header.I32();
  state.directoryChunk = header.I32();
  state.chunkCount = header.I32();
  state.blockCount = header.I16();
  const std::uint16_t chunkSize = header.U16();
  state.libraryType = header.I16();
  state.chunkSize = chunkSize == 0 ? kSmallestChunkSize : chunkSize;
  // Any other size would run the read position past the chunk buffer.
  if (!IsChunkSize(state.chunkSize)) {
    CloseLibrary(state);
    return false;
  }
  // Counted again in chunks of the real size, since this is the limit FollowLink applies.
  state.fileChunks = static_cast<std::uint32_t>(fileSize / state.chunkSize);
  state.typeWidth = IsFunctionFile(fileName) ? kFirstFunctionRecordTypeWidth : kRecordTypeWidth;
  return true;
}

bool CloseLibrary(LibraryReaderState& state) {
  if (!state.file) return false;
  os::File* file = static_cast<os::File*>(state.file);
  // Cleared before the file is deleted, so a second close finds nothing and returns false.
  state.file = nullptr;
  const bool closed = file->Close();
  delete file;
  return closed;
}

std::int32_t StartObject(LibraryReaderState& state, std::uint32_t chunk) {
  state.chunksFollowed = 0;
  return ReadChunk(state, chunk);
}

std::optional<std::string> ReadBytes(LibraryReaderState& state, std::size_t count) {
  std::string bytes;
  bytes.reserve(count);
  while (bytes.size() < count) {
    // The link is followed only when more bytes are wanted, so an object ending exactly at a
    // chunk's edge still reads whole.
    if (state.pos >= state.chunkSize && !FollowLink(state)) return std::nullopt;
    const std::size_t take =
        std::min<std::size_t>(state.chunkSize - state.pos, count - bytes.size());
    bytes += ByteReader(ChunkBytes(state)).Seek(state.pos).Bytes(take);
    state.pos += static_cast<std::uint16_t>(take);
  }
  return bytes;
}

std::optional<std::string> ReadDirectoryEntry(LibraryReaderState& state) {
  std::optional<std::string> entry = ReadBytes(state, kDirectoryEntryFixedSize);
  if (!entry) return std::nullopt;
  const std::optional<std::string> name = ReadBytes(state, ByteReader(*entry).U8());
  if (!name) return std::nullopt;
  return *entry + *name;
}

std::optional<std::string> ReadRecord(LibraryReaderState& state) {
  const std::size_t typeWidth = state.typeWidth;
  // The narrow type applies to one record only, so the width is reset before reading, whether or
  // not the read succeeds.
  state.typeWidth = kRecordTypeWidth;
  std::optional<std::string> header = ReadBytes(state, typeWidth + 2);
  if (!header) return std::nullopt;
  const std::optional<std::string> body =
      ReadBytes(state, ByteReader(*header).Seek(typeWidth).U16());
  if (!body) return std::nullopt;
  return *header + *body;
}

}  // namespace zdk::library_reader
