// Single bytes of long texts, such as memos, read from their file through a small cache: three
// texts at a time, each through two blocks of 20 bytes. The block that is replaced is the one
// farthest from the byte wanted, so that reading forward and reading back both keep hitting.

#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <span>

#include "platform/os/file.h"

namespace zdk {

// Where a text's bytes come from.
class TextBlockSource {
 public:
  // The bytes read, short only at the end; nothing on an error.
  virtual std::optional<std::size_t> ReadAt(std::int64_t offset, std::span<char> buffer) = 0;

 protected:
  ~TextBlockSource() = default;
};

class FileBlockSource final : public TextBlockSource {
 public:
  explicit FileBlockSource(const os::File& file) : file_(file) {}
  std::optional<std::size_t> ReadAt(std::int64_t offset, std::span<char> buffer) override {
    return file_.ReadAt(offset, buffer);
  }

 private:
  const os::File& file_;
};

// Which text of the file, and how to read it. Kind and start tell texts apart.
struct TextKey {
  static constexpr std::uint16_t kStoredWithHeader = 0x0004;
  static constexpr std::uint16_t kHeaderless = 0x0020;
  static constexpr std::int64_t kHeaderSize = 8;

  std::uint16_t kind = 0;
  std::int32_t start = 0;   // in the file
  std::int32_t length = 0;  // readable bytes
  std::uint16_t flags = 0;

  bool HasHeader() const { return (flags & kStoredWithHeader) && !(flags & kHeaderless); }
};

// What a reader keeps with a text from one open to the next.
using TextState = std::array<std::int32_t, 7>;

constexpr int kCachedTexts = 3;
constexpr int kBlocksPerText = 2;
constexpr std::int32_t kTextBlockSize = 20;

class TextCache {
 public:
  TextCache() { Reset(); }

  // Forgets every text.
  void Reset();

  // Makes the text the most recently used, in place of the least recently used one when it is not
  // cached, and reads the block of `offset` (`checkFirstBlock`: nothing when that fails).
  std::optional<TextState> Open(TextBlockSource& source, const TextKey& key, std::int32_t offset,
                                bool checkFirstBlock = true);

  // Nothing for a text that is not open, or for an offset at or past the text's length (a text
  // stored behind a header is read in whole blocks, which may run on past its end).
  std::optional<char> Read(TextBlockSource& source, const TextKey& key, std::int32_t offset);

  // So that a reader can keep its state with the text.
  TextState* StateOf(const TextKey& key);

 private:
  struct Block {
    std::int32_t offset = -1;  // -1: empty
    std::int32_t bytesRead = 0;
    std::array<char, kTextBlockSize> data{};

    bool Holds(std::int32_t wanted) const {
      return offset >= 0 && wanted >= offset && wanted < offset + bytesRead;
    }
  };

  struct Entry {
    std::optional<TextKey> key;
    TextState state{};
    std::array<Block, kBlocksPerText> blocks;
  };

  std::list<Entry>::iterator Find(const TextKey& key);
  static const Block* Locate(TextBlockSource& source, Entry& entry, std::int32_t offset);

  std::list<Entry> entries_;  // the most recently used first
};

}  // namespace zdk
