/*
 * Collects named objects and turns them into the bytes of a library file, in which the directory
 * and each object are streams cut into chunks and chained by links. The builder methods just
 * record what is wanted; Bytes does the work, first numbering the chunks, then writing the header
 * into chunk 0 and the streams into theirs. Changes that make a file inconsistent, such as a
 * looped chain, a patch or a cut, are applied to the finished bytes.
 */
#include "tests/support/library_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kLink = 3;
constexpr std::uint16_t kFlag = 0x8000;

// The bytes go high, low, middle: link 0x012345 is stored as 01 45 23.
void PutLink(std::string& file, std::size_t chunkOffset, std::uint32_t link) {
  file[chunkOffset] = static_cast<char>(link >> 16);
  file[chunkOffset + 1] = static_cast<char>(link);
  file[chunkOffset + 2] = static_cast<char>(link >> 8);
}

}  // namespace

LibraryObject& LibraryObject::Record(RecordType type, std::string_view body) {
  return RecordWord(static_cast<std::uint16_t>(type), body);
}

LibraryObject& LibraryObject::FlaggedRecord(RecordType type, std::string_view body) {
  return RecordWord(static_cast<std::uint16_t>(type) | kFlag, body);
}

// A given length replaces the body's size in the record's length field but leaves the body as it
// is, so the two can be made to disagree.
LibraryObject& LibraryObject::RecordWord(std::uint16_t typeWord, std::string_view body,
                                         std::optional<std::uint16_t> length) {
  ByteWriter(bytes_).U16(typeWord).U16(length.value_or(body.size())).Bytes(body);
  return *this;
}

LibraryObject& LibraryObject::Item(std::uint8_t kind, std::string_view data) {
  ByteWriter(bytes_).U8(kind).U16(data.size()).Bytes(data);
  return *this;
}

LibraryObject& LibraryObject::Raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

LibraryWriter::LibraryWriter(LibraryType type, std::uint16_t chunkSize)
    : type_(type), chunkSize_(chunkSize) {
  if (chunkSize != 32 && chunkSize != 64 && chunkSize != 128 && chunkSize != 256 &&
      chunkSize != 512) {
    throw std::invalid_argument("a library's chunks hold 32, 64, 128, 256 or 512 bytes");
  }
}

LibraryObject& LibraryWriter::Object(std::string name) {
  return entries_.emplace_back(Entry{std::move(name), LibraryObject()}).object.value();
}

// The name appears in the directory with first chunk 0, and no chunk is laid out for it.
LibraryWriter& LibraryWriter::EmptyEntry(std::string name) {
  entries_.push_back(Entry{std::move(name), std::nullopt});
  return *this;
}

LibraryWriter& LibraryWriter::Interleave() {
  interleave_ = true;
  return *this;
}

LibraryWriter& LibraryWriter::SubVersion(std::uint8_t subVersion) {
  subVersion_ = subVersion;
  return *this;
}

LibraryWriter& LibraryWriter::FormatByte(std::uint8_t format) {
  format_ = format;
  return *this;
}

LibraryWriter& LibraryWriter::Reserved(std::uint32_t reserved) {
  reserved_ = reserved;
  return *this;
}

// Changes the header's value alone; the layout still uses the size given to the constructor. The
// stored chunk and block counts work the same way.
LibraryWriter& LibraryWriter::StoredChunkSize(std::uint16_t chunkSize) {
  storedChunkSize_ = chunkSize;
  return *this;
}

LibraryWriter& LibraryWriter::StoredChunkCount(std::uint32_t chunkCount) {
  storedChunkCount_ = chunkCount;
  return *this;
}

LibraryWriter& LibraryWriter::StoredBlockCount(std::uint16_t blockCount) {
  storedBlockCount_ = blockCount;
  return *this;
}

// No target means the chain's own first chunk. The name is looked up when Bytes runs, so the
// object may be added after this call, and an empty name means the directory.
LibraryWriter& LibraryWriter::LoopChain(std::string_view name) {
  relinks_.push_back({std::string(name), std::nullopt});
  return *this;
}

LibraryWriter& LibraryWriter::LinkLastChunk(std::string_view name, std::uint32_t chunk) {
  relinks_.push_back({std::string(name), chunk});
  return *this;
}

LibraryWriter& LibraryWriter::Patch(std::size_t offset, std::string_view bytes) {
  patches_.emplace_back(offset, std::string(bytes));
  return *this;
}

LibraryWriter& LibraryWriter::CutTo(std::size_t fileSize) {
  cutTo_ = fileSize;
  return *this;
}

// Stream 0 is the directory, stream i + 1 the object of entry i (none for an empty entry).
LibraryWriter::Layout LibraryWriter::LayOut() const {
  const std::size_t dataPerChunk = chunkSize_ - kLink;
  std::vector<std::size_t> needed;
  // Two bytes for the entry count, then per entry one for the name's length, four for the first
  // chunk, and the name. This must match DirectoryBytes, or the directory's chain has the wrong
  // length.
  std::size_t directorySize = 2;
  for (const Entry& entry : entries_) directorySize += 5 + entry.name.size();
  needed.push_back(directorySize);
  for (const Entry& entry : entries_) {
    needed.push_back(entry.object ? entry.object->Bytes().size() : 0);
  }
  for (std::size_t i = 0; i < needed.size(); ++i) {
    const bool hasObject = i == 0 || entries_[i - 1].object.has_value();
    // Even an empty object has its chunk, whose link ends the chain at once.
    needed[i] =
        hasObject ? std::max<std::size_t>(1, (needed[i] + dataPerChunk - 1) / dataPerChunk) : 0;
  }

  Layout layout;
  layout.chains.resize(needed.size());
  // Chunk 0 holds the header, which also frees link 0 to mark the end of a chain.
  std::uint32_t next = 1;
  if (interleave_) {
    // Each round gives one chunk to each stream that still needs one. Streams needing 1, 2 and 2
    // chunks get 1, then 2 and 4, then 3 and 5; without interleaving they get 1, then 2 and 3,
    // then 4 and 5.
    for (bool handedOut = true; handedOut;) {
      handedOut = false;
      for (std::size_t i = 0; i < needed.size(); ++i) {
        if (layout.chains[i].size() < needed[i]) {
          layout.chains[i].push_back(next++);
          handedOut = true;
        }
      }
    }
  } else {
    for (std::size_t i = 0; i < needed.size(); ++i) {
      while (layout.chains[i].size() < needed[i]) layout.chains[i].push_back(next++);
    }
  }
  layout.chunkCount = next;
  return layout;
}

// Entries without an object are passed over, so the stream found has at least one chunk. Of
// several objects with the same name, the first is taken.
std::size_t LibraryWriter::StreamOf(std::string_view name) const {
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name && entries_[i].object) return i + 1;
  }
  throw std::invalid_argument("the library has no object of that name");
}

// The layout is worked out afresh, so the numbers hold only until objects or settings change.
std::vector<std::uint32_t> LibraryWriter::ChunksOf(std::string_view name) const {
  return LayOut().chains[StreamOf(name)];
}

std::string LibraryWriter::DirectoryBytes(const Layout& layout) const {
  std::string bytes;
  ByteWriter writer(bytes);
  writer.U16(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& chain = layout.chains[i + 1];
    writer.U8(entries_[i].name.size()).U32(chain.empty() ? 0 : chain.front());
    writer.Bytes(entries_[i].name);
  }
  return bytes;
}

std::string LibraryWriter::HeaderBytes(const Layout& layout, std::size_t blockCount) const {
  std::string bytes;
  ByteWriter(bytes)
      .Zeros(kLink)
      .U8(format_)
      .U8(subVersion_)
      .U32(reserved_)
      .U32(layout.chains[0].front())
      .U32(storedChunkCount_.value_or(layout.chunkCount))
      .U16(storedBlockCount_.value_or(blockCount))
      .U16(storedChunkSize_.value_or(chunkSize_))
      .U16(static_cast<std::uint16_t>(type_));
  return bytes;
}

std::string LibraryWriter::Bytes() const {
  const Layout layout = LayOut();
  // Whole blocks are written: 9 chunks of 64 bytes take 576 bytes and so 2 blocks, the rest being
  // zeros.
  const std::size_t blockCount = (layout.chunkCount * chunkSize_ + kBlock - 1) / kBlock;
  std::string file(blockCount * kBlock, '\0');

  const std::string header = HeaderBytes(layout, blockCount);
  file.replace(0, header.size(), header);

  const std::size_t dataPerChunk = chunkSize_ - kLink;
  for (std::size_t stream = 0; stream < layout.chains.size(); ++stream) {
    const auto& chain = layout.chains[stream];
    const std::string bytes = stream == 0
                                  ? DirectoryBytes(layout)
                                  : entries_[stream - 1].object.value_or(LibraryObject()).Bytes();
    for (std::size_t k = 0; k < chain.size(); ++k) {
      const std::size_t offset = std::size_t{chain[k]} * chunkSize_;
      PutLink(file, offset, k + 1 < chain.size() ? chain[k + 1] : 0);
      const std::size_t from = k * dataPerChunk;
      // An empty object has a chunk but no bytes, so just its link is written.
      if (from < bytes.size()) {
        const std::string_view data = std::string_view(bytes).substr(from, dataPerChunk);
        file.replace(offset + kLink, data.size(), data);
      }
    }
  }

  // The order counts: relinking needs the chains in place, a patch can overwrite a link, and the
  // cut comes last so that it decides the final size.
  for (const Relink& relink : relinks_) {
    const auto& chain = layout.chains[StreamOf(relink.name)];
    PutLink(file, std::size_t{chain.back()} * chunkSize_, relink.target.value_or(chain.front()));
  }
  for (const auto& [offset, bytes] : patches_) {
    // A patch beyond the end makes the file longer, with zeros in the gap.
    if (offset + bytes.size() > file.size()) file.resize(offset + bytes.size(), '\0');
    file.replace(offset, bytes.size(), bytes);
  }
  // The cut can shorten the file but not lengthen it.
  if (cutTo_) file.resize(std::min(*cutTo_, file.size()));
  return file;
}

void LibraryWriter::Write(const std::filesystem::path& path) const {
  const std::string bytes = Bytes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::ssize(bytes));
  // Closing first flushes the buffer, so that a failure at that point is caught by the check as
  // well.
  out.close();
  if (!out) throw std::runtime_error("cannot write the test library " + path.string());
}

}  // namespace zdk
