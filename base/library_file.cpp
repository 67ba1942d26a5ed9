/*
 * Reads records from a library file made of fixed-size blocks, each divided into chunks; a chunk
 * begins with the address of the next, so a record is a chain of chunks. A read starts with
 * SeekLibraryRecord and goes on through ReadLibraryBytes, which reaches the chunks by way of
 * LocateChunk and the block cache behind it. Changed blocks stay in the cache until they are
 * flushed, at the latest when their buffer is reused or the file is closed. The read position, the
 * layout from the header and the last failure in state_ are shared between the methods, so the
 * order of calls matters.
 */
#include "base/library_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

#include "base/messages.h"
#include "platform/os/path.h"
#include "zdk/bytes.h"

// Each open file keeps its own six buffers. Open files never share a block, so a cache of their
// own serves them as well as one shared cache would, and nothing ties one file to another.

namespace zdk {
namespace {

// The link to the next chunk fills the bytes before this offset, in every chunk of a chain.
constexpr std::uint16_t kDataStart = kChunkLinkSize;

// Doubles the size while the expected record would fill at least two chunks. From a size of s, a
// record of 2s - 1 bytes keeps s and one of 2s moves on to 2s, up to the largest size.
std::uint16_t ChunkSizeFor(int expectedRecordSize) {
  std::uint16_t size = kSmallestChunkSize;
  while (size < kLargestChunkSize && expectedRecordSize >= 2 * size) size *= 2;
  return size;
}

}  // namespace

std::string LibraryErrorText(LibraryState state) {
  const auto withText = [](Message text) { return FormatMessage(Message::LibraryError, {text}); };
  switch (state) {
    case LibraryState::BadDirectory:
      return withText(Message::LibraryBadDirectory);
    case LibraryState::ReadFailed:
      return withText(Message::LibraryReadFailed);
    case LibraryState::WriteFailed:
      return withText(Message::LibraryWriteFailed);
    case LibraryState::CannotOpen:
      return withText(Message::LibraryOpenFailed);
    case LibraryState::BadFormat:
      return withText(Message::LibraryBadFormat);
    case LibraryState::NameTaken:
      return withText(Message::LibraryNameTaken);
    case LibraryState::NotFound:
      return withText(Message::LibraryNoSuchReport);
    // States without a text of their own, such as BadChunk or ChainLoops, are reported by number.
    default:
      return FormatMessage(Message::LibraryErrorNumber, {static_cast<int>(state)});
  }
}

std::string AddLibraryExtension(std::string_view name) {
  return os::ApplyDefaultExtension(name, kLibraryExtension);
}

// Replaces the stamps by their ranks before the counter can outgrow its range, which keeps the
// order of use. Stamps of 0, 900 and 40 become 1, 3 and 2, and the counter goes on at 4. The sort
// is stable, so buffers with equal stamps keep their order in the cache.
void RenumberCacheSequences(std::span<LibraryCacheBuffer> buffers, std::uint16_t& useCounter) {
  if (useCounter <= kMaxUseSequence) return;
  std::vector<std::size_t> order(buffers.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
    return buffers[left].useSequence < buffers[right].useSequence;
  });
  std::uint16_t rank = 0;
  for (const std::size_t index : order) buffers[index].useSequence = ++rank;
  useCounter = rank + 1;
}

LibraryFile::LibraryFile(std::string name, os::File handle, bool writable)
    : name_(std::move(name)),
      handle_(std::move(handle)),
      writable_(writable),
      cache_(std::make_unique<Cache>()) {}

// The moved-from file is left without a cache, which is why the methods that use the cache test
// the pointer first.
LibraryFile::LibraryFile(LibraryFile&& other) noexcept = default;

LibraryFile& LibraryFile::operator=(LibraryFile&& other) noexcept {
  if (this != &other) {
    // The old file must be closed before any member is replaced: its dirty buffers can be written
    // only through its own handle and with its own block numbers.
    CloseLibraryFile();
    name_ = std::move(other.name_);
    handle_ = std::move(other.handle_);
    writable_ = other.writable_;
    subVersion_ = other.subVersion_;
    reserved_ = other.reserved_;
    directoryChunk_ = other.directoryChunk_;
    chunkCount_ = other.chunkCount_;
    blockCount_ = other.blockCount_;
    blocksInFile_ = other.blocksInFile_;
    currentChunk_ = other.currentChunk_;
    chunkOffset_ = other.chunkOffset_;
    chunksFollowed_ = other.chunksFollowed_;
    libraryType_ = other.libraryType_;
    chunkSize_ = other.chunkSize_;
    chunksPerBlock_ = other.chunksPerBlock_;
    headerChanged_ = other.headerChanged_;
    cache_ = std::move(other.cache_);
    useCounter_ = other.useCounter_;
    state_ = other.state_;
    lastFileError_ = other.lastFileError_;
  }
  return *this;
}

// The result of closing is lost here; a caller that must know whether the last blocks were written
// has to call CloseLibraryFile itself.
LibraryFile::~LibraryFile() { CloseLibraryFile(); }

// An object comes back even on failure, with the reason in state_. When the header is bad the
// handle is closed directly, which leaves that reason in place.
LibraryFile LibraryFile::OpenLibraryFile(std::string_view name) {
  std::string path = AddLibraryExtension(name);
  os::File handle = os::File::OpenForReading(path);
  // The error has to be fetched before the handle is moved into the file object.
  const os::FileError error = handle.OpenError();
  LibraryFile file(std::move(path), std::move(handle), false);
  if (!file) {
    file.state_ = LibraryState::CannotOpen;
    file.lastFileError_ = error;
  } else if (!file.ReadHeader()) {
    (void)file.handle_.Close();
  }
  return file;
}

// An existing file is never overwritten: it is reported as CannotOpen with the file error Exists,
// and the object gets no open handle.
LibraryFile LibraryFile::CreateLibraryFile(std::string_view name, LibraryType type,
                                           int expectedRecordSize) {
  std::string path = AddLibraryExtension(name);
  if (os::FileExists(path)) {
    LibraryFile file(std::move(path), os::File(), false);
    file.state_ = LibraryState::CannotOpen;
    file.lastFileError_ = os::FileError::Exists;
    return file;
  }
  os::File handle = os::File::CreateNew(path);
  const os::FileError error = handle.OpenError();
  LibraryFile file(std::move(path), std::move(handle), true);
  if (!file) {
    file.state_ = LibraryState::CannotOpen;
    file.lastFileError_ = error;
    return file;
  }
  file.InitLibraryHeader(type, ChunkSizeFor(expectedRecordSize));
  // InitLibraryHeader returns nothing, so state_ is the only sign of its failure. Closing the
  // handle directly skips the write-back of buffers for a file that is about to be deleted.
  if (file.state_ != LibraryState::Ok) {
    // A half-made library would only stand in the way of the next attempt.
    (void)file.handle_.Close();
    os::DeleteFile(file.name_);
  }
  return file;
}

bool LibraryFile::ReadHeader() {
  // Just enough of a layout to find chunk 0; the header then gives the real one.
  chunkCount_ = 1;
  blockCount_ = 1;
  chunkSize_ = kSmallestChunkSize;
  chunksPerBlock_ = kLibraryBlockSize / kSmallestChunkSize;
  // The value that ends a chain is also the address of the header's chunk, so no link can lead to
  // the header. The whole first block is read here, and a file shorter than one block fails.
  const std::optional<std::string_view> chunk = LocateChunk(kNoChunk);
  if (!chunk) return Fail(state_ == LibraryState::Ok ? LibraryState::ReadFailed : state_);

  ByteReader header(*chunk);
  header.Seek(library_header::kFormat);
  const std::uint8_t format = header.U8();
  subVersion_ = header.U8();
  if (format != library_header::kFormatValue ||
      (subVersion_ != library_header::kOldSubVersion &&
       subVersion_ != library_header::kCurrentSubVersion)) {
    return Fail(LibraryState::BadFormat);
  }
  reserved_ = header.U32();
  directoryChunk_ = header.U32();
  chunkCount_ = header.U32();
  blockCount_ = header.U16();
  std::uint16_t chunkSize = header.U16();
  libraryType_ = static_cast<LibraryType>(header.U16());
  // A stored size of zero stands for the smallest chunk. The size is checked before it is used as
  // a divisor. Block 0 may stay in the cache although the layout changes, since buffers are kept
  // by block and not by chunk.
  if (chunkSize == 0) chunkSize = kSmallestChunkSize;
  if (!IsChunkSize(chunkSize)) return Fail(LibraryState::BadFormat);
  chunkSize_ = chunkSize;
  chunksPerBlock_ = kLibraryBlockSize / chunkSize;
  // The header's counts may claim far more than the file holds; a chain can pass only the chunks
  // that are really there, the last block counted even when it is cut short.
  const std::int64_t size = std::max<std::int64_t>(handle_.Size(), 0);
  // A file of two and a half blocks counts as 3. The cut-off block only raises the limit on chain
  // length; reading it still fails in GetLibraryBuffer.
  blocksInFile_ = static_cast<std::uint32_t>(
      std::min<std::int64_t>((size + kLibraryBlockSize - 1) / kLibraryBlockSize,
                             std::numeric_limits<std::uint16_t>::max()));
  currentChunk_ = kNoChunk;
  chunkOffset_ = 0;
  headerChanged_ = false;
  return true;
}

void LibraryFile::InitLibraryHeader(LibraryType type, std::uint16_t chunkSize) {
  reserved_ = 0;
  blockCount_ = 0;
  directoryChunk_ = 1;
  // Chunk 0 is the header's and chunk 1 the directory's. The block count starts at zero because
  // GetLibraryBuffer raises it as it appends each block, and it appends only the block right
  // behind the last one.
  chunkCount_ = 2;
  libraryType_ = type;
  chunkSize_ = chunkSize;
  chunksPerBlock_ = kLibraryBlockSize / chunkSize;
  // With one chunk to a block the directory has a block of its own, which is appended (and so
  // written, empty) behind the header's.
  if (chunksPerBlock_ == 1 && (!GetLibraryBuffer(0) || !GetLibraryBuffer(1))) return;
  headerChanged_ = true;
  WriteLibraryHeader();
}

// Does nothing unless a header field has changed. The header goes to the file at once instead of
// waiting for its buffer to be reused, and after a failed write headerChanged_ stays set, so the
// next call tries again.
bool LibraryFile::WriteLibraryHeader() {
  if (!headerChanged_) return true;
  // Taking the block first lets a new file's header count the block it is in.
  LibraryCacheBuffer* buffer = GetLibraryBuffer(0);
  if (!buffer) return false;
  if (subVersion_ != library_header::kOldSubVersion) {
    subVersion_ = library_header::kCurrentSubVersion;
  }
  std::string header;
  ByteWriter(header)
      .U8(library_header::kFormatValue)
      .U8(subVersion_)
      .U32(reserved_)
      .U32(directoryChunk_)
      .U32(chunkCount_)
      .U16(blockCount_)
      .U16(chunkSize_)
      .U16(static_cast<std::uint16_t>(libraryType_));
  // Only the header's own fields are overwritten; the rest of the block, which may hold other
  // chunks, stays as it is.
  std::memcpy(buffer->data.data() + library_header::kFormat, header.data(), header.size());
  buffer->dirty = true;
  if (!FlushCacheBuffer(*buffer)) return Fail(LibraryState::WriteFailed);
  headerChanged_ = false;
  return true;
}

// May be called again after closing. The buffers are written while the handle is still open, and
// the handle is closed even when a write failed.
bool LibraryFile::CloseLibraryFile() {
  if (!handle_) return true;
  const bool written = ReleaseLibraryBuffers();
  const bool closed = handle_.Close();
  return written && closed;
}

bool LibraryFile::ReleaseLibraryBuffers() {
  if (!cache_) return true;
  bool written = true;
  for (LibraryCacheBuffer& buffer : *cache_) {
    // One failed write does not stop the others, and its buffer is let go all the same; only the
    // result tells of it.
    if (buffer.dirty && !FlushCacheBuffer(buffer)) written = false;
    buffer.held = false;
    buffer.useSequence = 0;
  }
  return written;
}

// The directory is a 16-bit count followed by entries of name length, first chunk and name. A
// failed read keeps its own state, while a name that is too long gives BadDirectory.
std::optional<std::vector<LibraryDirectoryNode>> LibraryFile::ReadLibraryDirectory() {
  const auto damaged = [this] {
    Fail(state_ == LibraryState::Ok ? LibraryState::BadDirectory : state_);
    return std::nullopt;
  };
  state_ = LibraryState::Ok;
  SeekLibraryRecord(directoryChunk_);
  const std::optional<std::string> count = ReadLibraryBytes(2);
  if (!count) return std::nullopt;

  std::vector<LibraryDirectoryNode> nodes;
  for (std::uint16_t left = ByteReader(*count).U16(); left > 0; --left) {
    const std::optional<std::string> fixed = ReadLibraryBytes(kDirectoryEntryFixedSize);
    if (!fixed) return damaged();
    ByteReader entry(*fixed);
    const std::size_t length = entry.U8();
    const std::uint32_t firstChunk = entry.U32();
    if (length > kMaxLibraryNameLength) return damaged();
    std::optional<std::string> name = ReadLibraryBytes(length);
    if (!name) return damaged();
    // An entry without a first chunk is left out, but its name has to be read all the same to
    // reach the next entry.
    if (firstChunk != kNoChunk) nodes.push_back({std::move(*name), firstChunk});
  }
  return nodes;
}

// Touches no file, so a bad address shows only at the next read. The count of followed links
// starts again here and then runs on over all reads of the record.
void LibraryFile::SeekLibraryRecord(std::uint32_t firstChunk) {
  currentChunk_ = firstChunk;
  chunkOffset_ = kDataStart;
  chunksFollowed_ = 0;
  state_ = LibraryState::Ok;
}

// Reads across chunk borders: with 100 bytes left in the chunk, a request for 250 takes those 100
// and follows the link for the rest. When the chain ends too early the position stays where it
// was, though part of the destination may already be filled. An empty request succeeds even at the
// end of a chain.
bool LibraryFile::ReadLibraryBytes(std::span<char> destination) {
  state_ = LibraryState::Ok;
  if (destination.empty()) return true;

  // The position moves only once every byte is read.
  std::uint32_t chunk = currentChunk_;
  std::uint16_t offset = chunkOffset_;
  std::uint32_t followed = chunksFollowed_;
  std::optional<std::string_view> bytes;
  for (;;) {
    if (chunk == kNoChunk) return Fail(LibraryState::ChainEnded);
    if (!(bytes = LocateChunk(chunk))) return false;
    // A read that ended exactly at a chunk's end left the offset there. The link is followed only
    // now, when more bytes are wanted, so reading a record to its last byte does not fail with
    // ChainEnded.
    if (offset < chunkSize_) break;
    offset = kDataStart;
    if (!FollowLink(chunk, *bytes, followed)) return false;
  }

  for (;;) {
    const std::size_t count = std::min<std::size_t>(chunkSize_ - offset, destination.size());
    const std::string_view data = ByteReader(*bytes).Seek(offset).Bytes(count);
    std::memcpy(destination.data(), data.data(), count);
    destination = destination.subspan(count);
    offset += count;
    if (destination.empty()) break;
    offset = kDataStart;
    // The link must be taken from `bytes` before the next LocateChunk, which may reuse the buffer
    // that the view points into.
    if (!FollowLink(chunk, *bytes, followed)) return false;
    if (chunk == kNoChunk) return Fail(LibraryState::ChainEnded);
    if (!(bytes = LocateChunk(chunk))) return false;
  }

  currentChunk_ = chunk;
  chunkOffset_ = offset;
  chunksFollowed_ = followed;
  // Locating a chunk may have appended a block to a file being written, and this brings the stored
  // counts up to date. For a file being read nothing has changed, so nothing is written.
  return WriteLibraryHeader();
}

std::optional<std::string> LibraryFile::ReadLibraryBytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (!ReadLibraryBytes(std::span<char>(bytes))) return std::nullopt;
  return bytes;
}

std::optional<ReportRecord> LibraryFile::ReadReportRecord() {
  const std::optional<ReportRecordHeader> header = ReadRecordHeader();
  // The limits are checked before space for the body is set aside. A header beyond them gives
  // nothing while state_ stays Ok, and the position is already past the header.
  if (!header || header->length > kMaxRecordBody || header->Type() > kLastRecordType) {
    return std::nullopt;
  }
  std::optional<std::string> body = ReadLibraryBytes(header->length);
  if (!body) return std::nullopt;
  return ReportRecord{*header, std::move(*body)};
}

std::optional<ReportRecordHeader> LibraryFile::ReadRecordHeader() {
  const std::optional<std::string> bytes = ReadLibraryBytes(ReportRecordHeader::kSize);
  if (!bytes) return std::nullopt;
  ByteReader reader(*bytes);
  ReportRecordHeader header;
  header.typeWord = reader.U16();
  header.length = reader.U16();
  return header;
}

std::span<const LibraryCacheBuffer> LibraryFile::CacheBuffers() const {
  if (!cache_) return {};
  return *cache_;
}

// The view points into a cache buffer and holds only until that buffer is reused, so it should not
// be kept across further calls.
std::optional<std::string_view> LibraryFile::LocateChunk(std::uint32_t chunk) {
  if (chunk > kMaxChunkAddress || chunk > chunkCount_) {
    Fail(LibraryState::BadChunk);
    return std::nullopt;
  }
  const LibraryCacheBuffer* buffer = GetLibraryBuffer(chunk / chunksPerBlock_);
  if (!buffer) return std::nullopt;
  // With 4 chunks to a block, chunk 6 lies in block 1, two chunk sizes from its start.
  const std::size_t start = std::size_t{chunkSize_} * (chunk % chunksPerBlock_);
  return std::string_view(buffer->data.data() + start, chunkSize_);
}

std::uint32_t LibraryFile::ReadChunkAddress(std::string_view chunk) {
  ByteReader link(chunk);
  const std::uint32_t high = link.U8();
  // The address takes three bytes, the highest first and then a 16-bit word: a high byte of 1 and
  // a word of 2 give 65538.
  return high << 16 | link.U16();
}

// Moves `chunk` on to the chunk that `from` links to. No object has more chunks than the file, so
// a chain that seems to is going round in a circle.
bool LibraryFile::FollowLink(std::uint32_t& chunk, std::string_view from, std::uint32_t& followed) {
  chunk = ReadChunkAddress(from);
  // The end of a chain is not counted as a step. The count belongs to the caller, who stores it
  // only when the whole read succeeds.
  if (chunk != kNoChunk && ++followed > MaxChainLength()) return Fail(LibraryState::ChainLoops);
  return true;
}

std::uint32_t LibraryFile::MaxChainLength() const {
  // A file being written grows block by block, and its header keeps up with it.
  const std::uint32_t blocks =
      writable_ ? blockCount_ : std::min<std::uint32_t>(blockCount_, blocksInFile_);
  // If the header claims 5000 chunks in 1000 blocks but a file being read holds 3 blocks of 4
  // chunks, the limit is 12.
  return std::min(chunkCount_, blocks * chunksPerBlock_);
}

// Gives the buffer that holds the block, loading or appending the block if need be; null means
// that state_ has the reason. The pointer holds only until the buffer is reused for another block.
LibraryCacheBuffer* LibraryFile::GetLibraryBuffer(std::uint32_t block) {
  if (!handle_ || !cache_) {
    Fail(LibraryState::ReadFailed);
    return nullptr;
  }
  Cache& cache = *cache_;
  for (LibraryCacheBuffer& buffer : cache) {
    if (buffer.held && buffer.blockNumber == block) {
      Stamp(buffer);
      return &buffer;
    }
  }

  LibraryCacheBuffer& buffer = RecycleCacheBuffer();
  // The old block must reach the file before the buffer is cleared. If that fails, the buffer
  // keeps its block and stays dirty, so the change is not lost.
  if (buffer.held && buffer.dirty && !FlushCacheBuffer(buffer)) {
    Fail(LibraryState::WriteFailed);
    return nullptr;
  }
  buffer = LibraryCacheBuffer();
  Stamp(buffer);

  // A buffer that could not be filled is marked free, so no lookup finds it and RecycleCacheBuffer
  // prefers it to those in use.
  const auto leaveFree = [&](LibraryState state) -> LibraryCacheBuffer* {
    buffer.held = false;
    buffer.useSequence = 0;
    Fail(state);
    return nullptr;
  };
  // The block number is widened before the multiplication, which could otherwise overflow 32 bits.
  const std::int64_t offset = std::int64_t{block} * kLibraryBlockSize;
  // Only a file being written grows; for a file being read the block is simply not there.
  const bool appends = block == blockCount_ && writable_ && block < kMaxLibraryBlocks;
  if (block > blockCount_ || (block == blockCount_ && !appends)) {
    return leaveFree(LibraryState::BadBlock);
  }
  if (appends) {
    // The whole block is written at once, so the file really has the length that the raised count
    // stands for and a later read of the block finds all its bytes.
    if (!handle_.WriteAt(offset, std::string_view(buffer.data.data(), buffer.data.size()))) {
      return leaveFree(LibraryState::WriteFailed);
    }
    ++blockCount_;
    headerChanged_ = true;
  } else {
    const std::optional<std::size_t> read = handle_.ReadAt(offset, buffer.data);
    if (!read || *read != kLibraryBlockSize) return leaveFree(LibraryState::ReadFailed);
  }
  buffer.blockNumber = static_cast<std::uint16_t>(block);
  // Set last, once the contents are in place, because the lookup above trusts any buffer that is
  // held.
  buffer.held = true;
  return &buffer;
}

// The least recently used buffer; a free one before any other.
LibraryCacheBuffer& LibraryFile::RecycleCacheBuffer() {
  Cache& cache = *cache_;
  return *std::min_element(cache.begin(), cache.end(),
                           [](const LibraryCacheBuffer& left, const LibraryCacheBuffer& right) {
                             if (left.held != right.held) return !left.held;
                             return left.useSequence < right.useSequence;
                           });
}

void LibraryFile::Stamp(LibraryCacheBuffer& buffer) {
  // The new stamp is higher than all others, so even when the stamps are renumbered at once this
  // buffer remains the most recently used.
  buffer.useSequence = useCounter_++;
  RenumberCacheSequences(*cache_, useCounter_);
}

// Writes the full block. On failure the buffer stays dirty and state_ is untouched; setting it is
// left to the caller.
bool LibraryFile::FlushCacheBuffer(LibraryCacheBuffer& buffer) {
  const std::int64_t offset = std::int64_t{buffer.blockNumber} * kLibraryBlockSize;
  if (!handle_.WriteAt(offset, std::string_view(buffer.data.data(), buffer.data.size()))) {
    return false;
  }
  buffer.dirty = false;
  return true;
}

// Gives false so that a method can record the state and leave in one statement.
bool LibraryFile::Fail(LibraryState state) {
  state_ = state;
  return false;
}

}  // namespace zdk
