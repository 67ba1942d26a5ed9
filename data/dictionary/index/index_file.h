// An index file of any of the nine kinds, opened for reading: one tree (or one tag of a file of
// several), sought by key and stepped through both ways. The file is never written.

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dictionary/index/index_keys.h"
#include "data/dictionary/index/index_layout.h"
#include "platform/os/file.h"

namespace zdk::dictionary {

struct IndexKind;

enum class SeekResult : std::uint8_t {
  Exact = 0,
  Error = 1,
  End = 7,    // nothing at or after the key, or an empty index
  After = 8,  // positioned on the first key after the one sought
};

enum class StepResult : std::uint8_t {
  Done = 0,
  Error = 1,
  Empty = 7,
  PastLast = 9,
  BeforeFirst = 11,
};

struct IndexKey {
  std::string key;  // decoded: see DecodeKey
  std::uint32_t record = 0;
};

class IndexFile {
 public:
  // For a file of several tags, the tag of that name (letter case aside), or with an empty name
  // the tag named like the file. Null with the error when it cannot be used.
  static std::unique_ptr<IndexFile> Open(std::string_view path, std::string_view tag,
                                         const KeyRules& rules, IndexError& error);
  // The tag names of a file of several tags; empty for a file of one tree.
  static std::optional<std::vector<std::string>> ListTags(std::string_view path,
                                                          const KeyRules& rules, IndexError& error);
  IndexFile(const IndexFile&) = delete;
  ~IndexFile();

  const IndexLayout& Layout() const { return layout_; }
  IndexError LastError() const { return error_; }

  // Positions on the key, or on the first key that follows it in the index's order. A text key
  // shorter than the index's keys is sought as their beginning.
  SeekResult Seek(std::string_view key, std::uint32_t& record);
  // Positions before the first entry, so that Next gives it; or after the last, for Previous.
  void Rewind();
  void WindToEnd();

  StepResult Next(IndexKey& out);
  StepResult Previous(IndexKey& out);
  StepResult Current(IndexKey& out);

  struct Source;

 private:
  struct Level;
  enum class Place : std::uint8_t { BeforeFirst, OnEntry, PastLast };

  IndexFile(std::unique_ptr<Source> source, const IndexKind& kind, IndexLayout layout,
            const KeyRules& rules);

  bool Push(std::uint32_t page, int position);
  bool DescendToEdge(std::uint32_t page, bool leftmost);
  bool StepForward();
  bool StepBack();
  StepResult Deliver(StepResult result, IndexKey& out);
  const IndexEntry& CurrentEntry() const;
  std::optional<std::uint32_t> ChildAt(const Level& level, int child) const;

  std::unique_ptr<Source> source_;
  const IndexKind& kind_;
  IndexLayout layout_;
  KeyRules rules_;
  std::vector<Level> path_;
  Place place_ = Place::BeforeFirst;
  IndexError error_ = IndexError::None;
};

}  // namespace zdk::dictionary
