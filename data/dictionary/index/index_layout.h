// What every kind of index file comes down to: a header that says where the tree starts and how
// its keys look, and pages that hold sorted entries. Each kind describes its own bytes; the tree
// engine in index_file.h walks them all alike.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zdk::dictionary {

// The codes an index operation leaves as its last error.
enum class IndexError : std::uint8_t {
  None = 0,
  NoMemory = 1,
  BadHeader = 2,  // not recognised, or its values contradict each other
  ReadFailed = 3,
  TooManyOpen = 4,
  NoDescriptor = 6,
  CannotOpen = 7,
  TagNotFound = 9,
  BadBlockSize = 10,
};

enum class KeyType : char { Text = 'C', Number = 'N', Date = 'D', Logical = 'L' };

// Of the tag that was chosen, or of the single tree of the file.
struct IndexLayout {
  int kind = 0;
  int pageSize = 512;
  std::uint32_t root = 0;
  int keyLength = 0;
  int entrySize = 0;  // where entries have a fixed size
  KeyType keyType = KeyType::Text;
  int keyClass = 0;  // the date and number codings of one kind
  bool descending = false;
  std::string expression;
  std::string treeFile;  // where the tag's tree lives in a file of its own
};

struct IndexEntry {
  std::string key;  // as stored: coded, and OEM for a text key
  std::uint32_t record = 0;
  std::uint32_t child = 0;  // interior pages: the page of the keys up to this one
};

// A page decoded. In kinds whose interior entries are records too, an interior entry's record
// comes in order after the keys of its child.
struct IndexPage {
  bool leaf = true;
  std::vector<IndexEntry> entries;
  std::uint32_t lastChild = 0;  // interior pages of some kinds: the keys after the last entry
  bool hasLastChild = false;
};

struct IndexTag {
  std::string name;
  std::uint32_t position = 0;  // of the tag's header, or its number where tags are files
};

}  // namespace zdk::dictionary
