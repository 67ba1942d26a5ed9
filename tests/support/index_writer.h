// Writes index files of each of the nine kinds from a sorted list of keys, with pages small enough
// that a few dozen keys make a tree of several levels. Only the tests write these files.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zdk::testing {

struct IndexWriterKey {
  std::string key;  // stored bytes: text as the file keeps it, numbers already coded
  std::uint32_t record = 0;
};

struct IndexWriterTag {
  std::string name;
  std::string expression = "KEY";
  std::vector<IndexWriterKey> keys;  // in the order of the index
  int keyLength = 10;
  char keyType = 'C';
  int keyClass = 1;  // of kind 4
  bool descending = false;
};

struct IndexWriterOptions {
  int kind = 0;
  int fanOut = 3;       // entries of a page; small, so that trees grow deep
  int recordWidth = 3;  // of kind 8's leaves
};

// Writes `path` (and, for kind 7, a file for each tag beside it). Kinds 3, 6, 7 and 8 take every
// tag; the others take the first.
void WriteIndexFile(const std::string& path, const std::vector<IndexWriterTag>& tags,
                    const IndexWriterOptions& options);

// The text key of a tag stored in the form the kind pads it with.
std::string PaddedKey(std::string key, int length, char pad = ' ');

}  // namespace zdk::testing
