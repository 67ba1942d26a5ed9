#include "data/text/text_cache.h"

#include <algorithm>
#include <cstdlib>

namespace zdk {

void TextCache::Reset() { entries_.assign(kCachedTexts, Entry{}); }

std::list<TextCache::Entry>::iterator TextCache::Find(const TextKey& key) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.key && entry.key->kind == key.kind && entry.key->start == key.start;
  });
}

const TextCache::Block* TextCache::Locate(TextBlockSource& source, Entry& entry,
                                          std::int32_t offset) {
  for (const Block& block : entry.blocks) {
    if (block.Holds(offset)) return &block;
  }
  // An empty block first; else the one farthest from the offset.
  Block* chosen = nullptr;
  for (Block& block : entry.blocks) {
    if (block.offset < 0) {
      chosen = &block;
      break;
    }
    if (!chosen || std::abs(block.offset - offset) > std::abs(chosen->offset - offset)) {
      chosen = &block;
    }
  }
  const TextKey& key = *entry.key;
  if (offset < 0 || offset > key.length) return nullptr;
  chosen->offset = offset / kTextBlockSize * kTextBlockSize;
  chosen->bytesRead = 0;
  const std::int32_t wanted =
      key.HasHeader() ? kTextBlockSize : std::min(kTextBlockSize, key.length - chosen->offset);
  const std::int64_t position =
      std::int64_t{key.start} + chosen->offset + (key.HasHeader() ? TextKey::kHeaderSize : 0);
  const std::optional<std::size_t> read =
      source.ReadAt(position, std::span<char>(chosen->data.data(), wanted));
  if (!read) return nullptr;
  chosen->bytesRead = static_cast<std::int32_t>(*read);
  return chosen->Holds(offset) ? chosen : nullptr;
}

std::optional<TextState> TextCache::Open(TextBlockSource& source, const TextKey& key,
                                         std::int32_t offset, bool checkFirstBlock) {
  auto entry = Find(key);
  if (entry == entries_.end()) {
    entry = std::prev(entries_.end());
    *entry = Entry{};
    entry->key = key;
  }
  entries_.splice(entries_.begin(), entries_, entry);
  if (!Locate(source, *entry, offset) && checkFirstBlock) return std::nullopt;
  return entry->state;
}

std::optional<char> TextCache::Read(TextBlockSource& source, const TextKey& key,
                                    std::int32_t offset) {
  const auto entry = Find(key);
  if (entry == entries_.end() || offset >= entry->key->length) return std::nullopt;
  const Block* block = Locate(source, *entry, offset);
  if (!block) return std::nullopt;
  return block->data[offset - block->offset];
}

TextState* TextCache::StateOf(const TextKey& key) {
  const auto entry = Find(key);
  return entry == entries_.end() ? nullptr : &entry->state;
}

}  // namespace zdk
