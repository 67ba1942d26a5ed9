/*
 * Sorted keys become a tree of nodes, the nodes get file positions and pointers, and each node is
 * then turned into the bytes of one page. One builder makes trees whose interior keys repeat the
 * largest key below them, the other makes trees whose interior entries are records themselves, and
 * the kind decides between them. Place must run before a page or header that holds a pointer is
 * built. Pages gather in an Image in memory, which is saved in one write at the end.
 */
#include "tests/support/index_writer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "zdk/bytes.h"

namespace zdk::testing {
namespace {

// Children are indices into the nodes of the same Tree, so they stay valid while that vector
// grows. Both address and position are 0 until Place sets them.
struct Node {
  bool leaf = true;
  std::vector<IndexWriterKey> entries;
  std::vector<int> children;  // interior: one per entry, then the last child if the kind has one
  std::uint32_t address = 0;  // as the kind's pointers give it
  std::int64_t position = 0;  // in the file
};

struct Tree {
  std::vector<Node> nodes;
  int root = 0;
};

// Leaves of up to fanOut keys; each interior entry carries the largest key of its child.
int BuildSignposts(Tree& tree, std::vector<int> level, int fanOut, bool lastChild) {
  while (level.size() > 1) {
    std::vector<int> upper;
    for (std::size_t first = 0; first < level.size();) {
      std::size_t last = std::min(level.size(), first + fanOut);
      // With fanOut 3, a level of 4 would split into 3 and 1; taking the fourth along makes one
      // node of 4 children, so an interior node can have fanOut + 1 of them.
      if (level.size() - last == 1) ++last;  // no interior page of a single child
      Node node;
      node.leaf = false;
      for (std::size_t child = first; child < last; ++child) {
        node.children.push_back(level[child]);
        // The last child gets no key here: 3 children give 2 entries, and keys beyond the second
        // are reached through the third child.
        if (child + 1 == last && lastChild) break;
        // The largest key must come from the rightmost leaf, since with lastChild a node's own
        // last entry belongs to its last child but one. That leaf has an entry: an empty leaf is
        // made only for an empty key list, and is then the root.
        int deepest = level[child];
        while (!tree.nodes[deepest].leaf) deepest = tree.nodes[deepest].children.back();
        node.entries.push_back(tree.nodes[deepest].entries.back());
      }
      tree.nodes.push_back(node);
      upper.push_back(static_cast<int>(tree.nodes.size()) - 1);
      first = last;
    }
    level = std::move(upper);
  }
  return level.front();
}

Tree BuildSignpostTree(const std::vector<IndexWriterKey>& keys, int fanOut, bool lastChild) {
  Tree tree;
  std::vector<int> leaves;
  // The second condition gives an empty key list one empty leaf, so that there is a root. fanOut
  // must be at least 1 for the loop to advance. Seven keys with fanOut 3 make leaves of 3, 3 and
  // 1.
  for (std::size_t first = 0; first < keys.size() || leaves.empty(); first += fanOut) {
    Node leaf;
    leaf.entries.assign(keys.begin() + std::min(first, keys.size()),
                        keys.begin() + std::min(first + fanOut, keys.size()));
    tree.nodes.push_back(leaf);
    leaves.push_back(static_cast<int>(tree.nodes.size()) - 1);
  }
  tree.root = BuildSignposts(tree, leaves, fanOut, lastChild);
  return tree;
}

// A tree whose interior entries are records: each lies between the keys of two children.
int BuildRecordsTree(Tree& tree, std::vector<IndexWriterKey> keys, int fanOut) {
  const int count = static_cast<int>(keys.size());
  if (count <= fanOut) {
    tree.nodes.push_back({true, std::move(keys), {}});
    return static_cast<int>(tree.nodes.size()) - 1;
  }
  // Between n children stand n - 1 separating records, so each child gets a key as long as n is at
  // most (count + 1) / 2. Ten keys with fanOut 3 give 4 children, 3 separators and 7 keys shared
  // out as 2, 2, 2 and 1.
  const int children = std::min(fanOut + 1, (count + 1) / 2);
  const int inChildren = count - (children - 1);
  Node node;
  node.leaf = false;
  int next = 0;
  for (int child = 0; child < children; ++child) {
    const int size = inChildren / children + (child < inChildren % children ? 1 : 0);
    std::vector<IndexWriterKey> part(keys.begin() + next, keys.begin() + next + size);
    next += size;
    node.children.push_back(BuildRecordsTree(tree, std::move(part), fanOut));
    // The key after a part moves up into this node and next steps over it, so that no record is
    // stored twice. Of the ten keys above, those at 2, 5 and 8 move up.
    if (child + 1 < children) node.entries.push_back(keys[next++]);
  }
  tree.nodes.push_back(node);
  return static_cast<int>(tree.nodes.size()) - 1;
}

// Blocks may be put in any order, which lets a header follow the pages whose addresses it needs; a
// gap between two blocks is filled with zeros.
class Image {
 public:
  void Put(std::int64_t at, std::string_view bytes) {
    if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size(), '\0');
    bytes_.replace(at, bytes.size(), bytes);
  }
  void Pad(std::size_t multiple) {
    bytes_.resize((bytes_.size() + multiple - 1) / multiple * multiple, '\0');
  }
  std::size_t Size() const { return bytes_.size(); }
  void Save(const std::string& path) const {
    std::ofstream(path, std::ios::binary).write(bytes_.data(), bytes_.size());
  }

 private:
  std::string bytes_;
};

std::string Page(int size) { return std::string(size, '\0'); }
void PutU16(std::string& page, std::size_t at, int value) {
  page[at] = static_cast<char>(value);
  page[at + 1] = static_cast<char>(value >> 8);
}
void PutU32(std::string& page, std::size_t at, std::uint32_t value) {
  for (int byte = 0; byte < 4; ++byte) page[at + byte] = static_cast<char>(value >> (8 * byte));
}
void PutBig32(std::string& page, std::size_t at, std::uint32_t value) {
  for (int byte = 0; byte < 4; ++byte)
    page[at + byte] = static_cast<char>(value >> (24 - 8 * byte));
}
void PutBytes(std::string& page, std::size_t at, std::string_view bytes) {
  // Without this check, replace would lengthen the page when the bytes run over its end, and the
  // excess would reach into the next page of the image.
  if (at + bytes.size() > page.size()) throw std::length_error("page overflow");
  page.replace(at, bytes.size(), bytes);
}

// Cuts or fills a key to the given length. The fill is zero whatever the key type, so text keys
// need their spaces beforehand, for instance from PaddedKey.
std::string KeyBytes(const IndexWriterKey& key, int length) {
  std::string bytes = key.key;
  bytes.resize(length, '\0');
  return bytes;
}

int Rounded(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

// Places the nodes one page after another from `first`, with the pointer form of the kind.
void Place(Tree& tree, std::int64_t first, int pageSize, auto address) {
  for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
    tree.nodes[node].position = first + static_cast<std::int64_t>(node) * pageSize;
    // A page is written at its position, but other pages name it by address. Position 2048 is
    // address 4 where pointers count blocks of 512, and 1 where they count pages of 1024 after the
    // header.
    tree.nodes[node].address = address(tree.nodes[node].position);
  }
}

std::uint32_t ChildAddress(const Tree& tree, const Node& node, std::size_t child) {
  return tree.nodes[node.children[child]].address;
}

// Fixed-size entries of child, record and key, with the last child after them.
std::string ChildRecordKeyPage(const Tree& tree, const Node& node, int pageSize, int first,
                               int entrySize, int keyLength, std::uint32_t recordBias) {
  std::string page = Page(pageSize);
  // The loop runs one step past the last entry: that extra slot takes the last child's pointer and
  // no record or key. In a leaf it stays zero.
  for (std::size_t entry = 0; entry <= node.entries.size(); ++entry) {
    const std::size_t at = first + entry * entrySize;
    if (!node.leaf && entry < node.children.size())
      PutU32(page, at, ChildAddress(tree, node, entry));
    if (entry == node.entries.size()) break;
    // An interior entry of these kinds is only a signpost, and stores no record.
    if (node.leaf) PutU32(page, at + 4, node.entries[entry].record - recordBias);
    PutBytes(page, at + 8, KeyBytes(node.entries[entry], keyLength));
  }
  return page;
}

// The packed leaves of kinds 5 and 6: 16 bits of record number, 8 of repeated and 8 of trailing
// count, keys from the end of the page backwards.
std::string CompactLeaf(const Node& node, int keyLength, char pad) {
  std::string page = Page(512);
  page[0] = 2;
  PutU16(page, 2, static_cast<int>(node.entries.size()));
  // The values from here to offset 23 go with the four-byte entries written below, 16 + 8 + 8
  // bits, so the two must change together.
  PutU32(page, 14, 0xFFFF);
  page[18] = static_cast<char>(0xFF);
  page[19] = static_cast<char>(0xFF);
  page[20] = 16;
  page[21] = 8;
  page[22] = 8;
  page[23] = 4;
  // Entries grow forwards from 24 while key bytes grow backwards from the end; the keys of a page
  // must be few enough that the two don't meet.
  std::size_t end = page.size();
  std::string previous;
  for (std::size_t entry = 0; entry < node.entries.size(); ++entry) {
    const std::string key = KeyBytes(node.entries[entry], keyLength);
    // The first key has nothing to repeat, as previous is empty. "ABD" after "ABC", both padded to
    // 10 with spaces, has 2 repeated and 7 trailing bytes and stores just "D".
    std::size_t duplicate = 0;
    while (duplicate < previous.size() && key[duplicate] == previous[duplicate]) ++duplicate;
    // Bytes counted as repeated are not counted again. A key equal to the one before it has all
    // bytes repeated, none trailing and nothing stored.
    std::size_t trailing = 0;
    while (trailing < key.size() - duplicate && key[key.size() - 1 - trailing] == pad) ++trailing;
    const std::string stored = key.substr(duplicate, key.size() - duplicate - trailing);
    end -= stored.size();
    PutBytes(page, end, stored);
    const std::size_t at = 24 + entry * 4;
    // Record numbers here must stay below 65536, and the one-byte counts after them need a key
    // length of at most 255.
    PutU16(page, at, static_cast<int>(node.entries[entry].record));
    page[at + 2] = static_cast<char>(duplicate);
    page[at + 3] = static_cast<char>(trailing);
    previous = key;
  }
  return page;
}

std::string CompactInterior(const Tree& tree, const Node& node, int keyLength) {
  std::string page = Page(512);
  PutU16(page, 2, static_cast<int>(node.entries.size()));
  // Keys are stored whole, each followed by its record and its child, both high byte first. Each
  // entry has a child, because the trees of these kinds are built without a last child.
  for (std::size_t entry = 0; entry < node.entries.size(); ++entry) {
    const std::size_t at = 12 + entry * (keyLength + 8);
    PutBytes(page, at, KeyBytes(node.entries[entry], keyLength));
    PutBig32(page, at + keyLength, node.entries[entry].record);
    PutBig32(page, at + keyLength + 4, ChildAddress(tree, node, entry));
  }
  return page;
}

void WriteCompactTree(Image& image, const Tree& tree, int keyLength, char pad) {
  for (const Node& node : tree.nodes) {
    image.Put(node.position, node.leaf ? CompactLeaf(node, keyLength, pad)
                                       : CompactInterior(tree, node, keyLength));
  }
}

// A run of 3 to 250 equal bytes becomes FF, the count and the byte, so "AAAAB" turns into FF 04
// 'A' 'B'. Longer runs are split: 300 becomes 250 and 50.
std::string RunLengthCoded(std::string_view key) {
  std::string coded;
  for (std::size_t at = 0; at < key.size();) {
    std::size_t run = 1;
    while (at + run < key.size() && key[at + run] == key[at] && run < 250) ++run;
    if (run >= 3) {
      coded += '\xFF';
      coded += static_cast<char>(run);
      coded += key[at];
      at += run;
    } else if (key[at] == '\xFF') {
      // FF opens a run, so an FF of the key itself is written with count 1, which no real run has.
      coded += "\xFF\x01";
      ++at;
    } else {
      coded += key[at++];
    }
  }
  return coded;
}

std::string Kind8Page(const Tree& tree, const Node& node, int keyLength, int recordWidth,
                      char pad) {
  std::string page = Page(1024);
  PutU16(page, 2, static_cast<int>(node.entries.size()));
  if (!node.leaf) {
    page[0] = 1;
    // The first child stands alone before the entries, and each entry then holds the child to its
    // right. With keys of 10 bytes the entries start at 8, 26 and 44.
    PutU32(page, 4, ChildAddress(tree, node, 0));
    for (std::size_t entry = 0; entry < node.entries.size(); ++entry) {
      const std::size_t at = 8 + entry * (8 + keyLength);
      PutU32(page, at, ChildAddress(tree, node, entry + 1));
      PutU32(page, at + 4, node.entries[entry].record);
      PutBytes(page, at + 8, KeyBytes(node.entries[entry], keyLength));
    }
    return page;
  }
  page[0] = 2;
  page[1] = static_cast<char>(recordWidth);
  std::size_t at = 6;
  std::string previous;
  for (const IndexWriterKey& entry : node.entries) {
    const std::string key = KeyBytes(entry, keyLength);
    for (int byte = 0; byte < recordWidth; ++byte)
      page[at++] = static_cast<char>(entry.record >> (8 * byte));
    // A repeated key is just its record and this size byte, which counts itself. With width 3 the
    // size is 4, while an entry with key bytes or a duplicate count has at least 5, so a reader
    // can tell them apart.
    if (key == previous) {
      page[at++] = static_cast<char>(recordWidth + 1);
      continue;
    }
    std::size_t duplicate = 0;
    while (duplicate < previous.size() && key[duplicate] == previous[duplicate]) ++duplicate;
    std::string rest = key.substr(duplicate);
    // Trailing pad bytes are dropped without a count, so a reader must fill the key up to the
    // length in the tag header. If the rest is all padding, find_last_not_of gives npos and
    // everything is erased.
    rest.erase(rest.find_last_not_of(pad) == std::string::npos ? 0
                                                               : rest.find_last_not_of(pad) + 1);
    const std::string coded = RunLengthCoded(rest);
    page[at++] = static_cast<char>(recordWidth + 2 + coded.size());
    page[at++] = static_cast<char>(duplicate);
    PutBytes(page, at, coded);
    at += coded.size();
    previous = key;
  }
  return page;
}

void WriteText(std::string& page, std::size_t at, std::string_view text) {
  PutBytes(page, at, text);
}

Tree TreeFor(const IndexWriterTag& tag, const IndexWriterOptions& options) {
  const int kind = options.kind;
  if (kind == 1 || kind == 8) {
    Tree tree;
    tree.root = BuildRecordsTree(tree, tag.keys, options.fanOut);
    return tree;
  }
  // Kind 7 has to be listed with kind 0, because its tag files come from WriteKind0 with the
  // options unchanged. Kinds 2, 5 and 6 have an entry for each child instead.
  const bool lastChild = kind == 0 || kind == 3 || kind == 4 || kind == 7;
  return BuildSignpostTree(tag.keys, options.fanOut, lastChild);
}

void WriteKind0(const std::string& path, const IndexWriterTag& tag,
                const IndexWriterOptions& options) {
  Tree tree = TreeFor(tag, options);
  Place(tree, 512, 512, [](std::int64_t at) { return static_cast<std::uint32_t>(at / 512); });
  const int entrySize = Rounded(tag.keyLength + 8, 4);
  std::string header = Page(512);
  PutU32(header, 0, tree.nodes[tree.root].address);
  // The header is block 0 and the nodes are blocks 1 to n, so this is both the number of blocks
  // and the first number not in use.
  PutU32(header, 4, static_cast<std::uint32_t>(tree.nodes.size() + 1));
  PutU16(header, 12, tag.keyLength);
  PutU16(header, 16, tag.keyType == 'C' ? 0 : 1);
  PutU16(header, 18, entrySize);
  WriteText(header, 24, tag.expression);
  Image image;
  image.Put(0, header);
  for (const Node& node : tree.nodes) {
    std::string page = ChildRecordKeyPage(tree, node, 512, 4, entrySize, tag.keyLength, 0);
    PutU16(page, 0, static_cast<int>(node.entries.size()));
    image.Put(node.position, page);
  }
  image.Pad(512);
  image.Save(path);
}

}  // namespace

std::string PaddedKey(std::string key, int length, char pad) {
  key.resize(length, pad);
  return key;
}

void WriteIndexFile(const std::string& path, const std::vector<IndexWriterTag>& tags,
                    const IndexWriterOptions& options) {
  // At least one tag is required, even for the kinds that go through the whole list.
  const IndexWriterTag& tag = tags.front();
  const char pad = tag.keyType == 'C' ? ' ' : '\0';
  Image image;
  switch (options.kind) {
    case 0:
      WriteKind0(path, tag, options);
      // WriteKind0 has saved the file itself; leaving by break would overwrite it with the empty
      // image.
      return;
    case 1: {
      Tree tree = TreeFor(tag, options);
      Place(tree, 1024, 1024, [](std::int64_t at) { return static_cast<std::uint32_t>(at); });
      std::string header = Page(1024);
      header[0] = 6;
      PutU32(header, 4, tree.nodes[tree.root].address);
      PutU16(header, 12, tag.keyLength + 8);
      PutU16(header, 14, tag.keyLength);
      PutU16(header, 18, options.fanOut);  // the most entries of a page
      PutU16(header, 20, (options.fanOut + 1) / 2);
      WriteText(header, 22, tag.expression);
      header[280] = tag.descending ? 1 : 0;
      image.Put(0, header);
      const int entrySize = tag.keyLength + 8;
      for (const Node& node : tree.nodes) {
        std::string page = Page(1024);
        const int count = static_cast<int>(node.entries.size());
        PutU16(page, 0, count);
        // The entries follow the count and fanOut + 1 two-byte offsets, the extra one for the last
        // child. With fanOut 3 they begin at 10.
        const int first = 2 + 2 * (options.fanOut + 1);
        for (int entry = 0; entry <= count; ++entry) {
          // The offsets run backwards, so that they really are read, not assumed.
          const int at = first + (count - entry) * entrySize;
          PutU16(page, 2 + 2 * entry, at);
          if (!node.leaf) PutU32(page, at, ChildAddress(tree, node, entry));
          if (entry == count) break;
          PutU32(page, at + 4, node.entries[entry].record);
          PutBytes(page, at + 8, KeyBytes(node.entries[entry], tag.keyLength));
        }
        image.Put(node.position, page);
      }
      break;
    }
    case 2: {
      Tree tree = TreeFor(tag, options);
      Place(tree, 512, 512, [](std::int64_t at) { return static_cast<std::uint32_t>(at); });
      std::string header = Page(512);
      PutU32(header, 0, tree.nodes[tree.root].address);
      PutU16(header, 12, tag.keyLength);
      WriteText(header, 16, tag.expression);
      image.Put(0, header);
      for (const Node& node : tree.nodes) {
        std::string page = Page(512);
        page[0] = node.leaf ? 2 : 0;
        PutU16(page, 2, static_cast<int>(node.entries.size()));
        for (std::size_t entry = 0; entry < node.entries.size(); ++entry) {
          const std::size_t at = 12 + entry * (tag.keyLength + 4);
          PutBytes(page, at, KeyBytes(node.entries[entry], tag.keyLength));
          // The same four bytes hold the record in a leaf and the child in an interior page.
          // Interior entries are one per child here, so no pointer follows the last.
          PutBig32(page, at + tag.keyLength,
                   node.leaf ? node.entries[entry].record : ChildAddress(tree, node, entry));
        }
        image.Put(node.position, page);
      }
      break;
    }
    case 3: {
      // This header goes into the image after the loop, since its tag table is filled in while the
      // tags are laid out.
      std::string header = Page(1024);
      header[0] = 3;
      PutU16(header, 20, 2);  // pages of two blocks
      PutU16(header, 22, 1024);
      header[26] = 32;  // bytes of a tag table entry
      header[28] = static_cast<char>(tags.size());
      std::int64_t next = 1024;
      for (std::size_t number = 0; number < tags.size(); ++number) {
        const IndexWriterTag& each = tags[number];
        Tree tree = TreeFor(each, options);
        const std::int64_t tagHeaderAt = next;
        // A tag takes 1024 bytes for its header and then its pages. With 4 nodes and a header at
        // 1024, the pages start at 2048, the first has address 4, and the next tag begins at 6144.
        Place(tree, tagHeaderAt + 1024, 1024,
              [](std::int64_t at) { return static_cast<std::uint32_t>(at / 512); });
        next = tagHeaderAt + 1024 + static_cast<std::int64_t>(tree.nodes.size()) * 1024;
        const std::size_t entry = 544 + number * 32;
        PutU32(header, entry, static_cast<std::uint32_t>(tagHeaderAt / 512));
        PutBytes(header, entry + 4, each.name);
        const int entrySize = Rounded(each.keyLength + 4, 4);
        std::string tagHeader = Page(512);
        PutU32(tagHeader, 0, tree.nodes[tree.root].address);
        tagHeader[8] = each.descending ? 0x08 : 0;
        tagHeader[9] = each.keyType;
        PutU16(tagHeader, 12, each.keyLength);
        PutU16(tagHeader, 18, entrySize);
        WriteText(tagHeader, 24, each.expression);
        image.Put(tagHeaderAt, tagHeader);
        for (const Node& node : tree.nodes) {
          std::string page = Page(1024);
          PutU16(page, 0, static_cast<int>(node.entries.size()));
          for (std::size_t at = 0; at < node.entries.size(); ++at) {
            const std::size_t offset = 8 + at * entrySize;
            PutU32(page, offset,
                   node.leaf ? node.entries[at].record : ChildAddress(tree, node, at));
            PutBytes(page, offset + 4, KeyBytes(node.entries[at], each.keyLength));
          }
          if (!node.leaf)
            PutU32(page, 8 + node.entries.size() * entrySize,
                   ChildAddress(tree, node, node.children.size() - 1));
          image.Put(node.position, page);
        }
      }
      image.Put(0, header);
      image.Pad(1024);
      break;
    }
    case 4: {
      Tree tree = TreeFor(tag, options);
      // Pointers count pages from the first one after the header, so a tree of one leaf has root
      // address 0.
      Place(tree, 1024, 1024,
            [](std::int64_t at) { return static_cast<std::uint32_t>(at / 1024 - 1); });
      const int entrySize = tag.keyLength + 8;
      std::string header = Page(1024);
      PutU16(header, 0, 0x20DA);
      PutU32(header, 2, tree.nodes[tree.root].address);
      PutU16(header, 52, tag.keyLength);
      PutU16(header, 56, entrySize);
      // The text length plus one, rounded up to an even number: 3 characters give 4, and 4 give 6.
      PutU16(header, 60, static_cast<int>((tag.expression.size() + 2) & ~std::size_t{1}));
      header[64] = static_cast<char>(tag.keyClass);
      WriteText(header, 112, tag.expression);
      image.Put(0, header);
      for (const Node& node : tree.nodes) {
        std::string page = ChildRecordKeyPage(tree, node, 1024, 2, entrySize, tag.keyLength, 1);
        page[0] = node.leaf ? 1 : 0;
        page[1] = static_cast<char>(node.entries.size());
        image.Put(node.position, page);
      }
      break;
    }
    case 5: {
      Tree tree = TreeFor(tag, options);
      Place(tree, 1024, 512, [](std::int64_t at) { return static_cast<std::uint32_t>(at); });
      std::string header = Page(1024);
      PutU32(header, 0, tree.nodes[tree.root].address);
      PutU16(header, 12, tag.keyLength);
      header[14] = 0x20;
      WriteText(header, 512, tag.expression);
      image.Put(0, header);
      WriteCompactTree(image, tree, tag.keyLength, pad);
      break;
    }
    case 6: {
      constexpr int kTagNameLength = 10;
      // The tags first, so that the directory knows where their headers are.
      std::vector<IndexWriterKey> directoryKeys;
      // This vector and headers run parallel to tags, while directoryKeys gets sorted and then no
      // longer matches their numbering.
      std::vector<Tree> trees;
      std::int64_t next = 1024;
      std::vector<std::int64_t> headers;
      for (const IndexWriterTag& each : tags) {
        Tree tree = TreeFor(each, options);
        headers.push_back(next);
        Place(tree, next + 1024, 512,
              [](std::int64_t at) { return static_cast<std::uint32_t>(at); });
        next += 1024 + static_cast<std::int64_t>(tree.nodes.size()) * 512;
        trees.push_back(std::move(tree));
      }
      for (std::size_t number = 0; number < tags.size(); ++number) {
        // In the directory the tag's name is the key, and the offset of its header takes the place
        // of the record. CompactLeaf keeps 16 bits of that, so headers must start below 65536.
        directoryKeys.push_back({PaddedKey(tags[number].name, kTagNameLength),
                                 static_cast<std::uint32_t>(headers[number])});
      }
      // The tree builder keeps the order it is given, and tags may come in any order.
      std::ranges::sort(directoryKeys, {}, &IndexWriterKey::key);
      IndexWriterOptions directoryOptions = options;
      directoryOptions.fanOut = 2;
      Tree directory = BuildSignpostTree(directoryKeys, directoryOptions.fanOut, false);
      Place(directory, next, 512, [](std::int64_t at) { return static_cast<std::uint32_t>(at); });
      std::string header = Page(1024);
      PutU32(header, 0, directory.nodes[directory.root].address);
      header[12] = kTagNameLength;
      image.Put(0, header);
      WriteCompactTree(image, directory, kTagNameLength, ' ');
      for (std::size_t number = 0; number < tags.size(); ++number) {
        const IndexWriterTag& each = tags[number];
        std::string tagHeader = Page(1024);
        PutU32(tagHeader, 0, trees[number].nodes[trees[number].root].address);
        PutU16(tagHeader, 12, each.keyLength);
        tagHeader[502] = each.descending ? 1 : 0;
        WriteText(tagHeader, 512, each.expression);
        image.Put(headers[number], tagHeader);
        WriteCompactTree(image, trees[number], each.keyLength, each.keyType == 'C' ? ' ' : '\0');
      }
      break;
    }
    case 7: {
      std::string header = Page(14 + 10 * tags.size());
      header[0] = 0x33;
      header[3] = static_cast<char>(tags.size());
      // Without a slash find_last_of gives npos, and npos + 1 is 0, so directory is empty and base
      // is the whole path.
      const std::size_t slash = path.find_last_of('/');
      const std::string directory = path.substr(0, slash + 1);
      std::string base = path.substr(slash + 1);
      // The base ends at its first dot: "out/test.idx" gives "out/test.W00", "out/test.W01" and so
      // on. The header keeps at most 8 bytes of it, while the file names use it in full.
      base = base.substr(0, base.find('.'));
      PutBytes(header, 4, base.substr(0, 8));
      for (std::size_t number = 0; number < tags.size(); ++number) {
        PutBytes(header, 14 + number * 10, tags[number].name.substr(0, 10));
        std::string file = directory + base + (number < 10 ? ".W0" : ".W");
        file += std::to_string(number);
        WriteKind0(file, tags[number], options);
      }
      image.Put(0, header);
      break;
    }
    case 8: {
      std::string header = Page(1024);
      header[2] = static_cast<char>(tags.size());
      std::int64_t next = 1024;
      for (std::size_t number = 0; number < tags.size(); ++number) {
        const IndexWriterTag& each = tags[number];
        Tree tree = TreeFor(each, options);
        const std::int64_t tagHeaderAt = next;
        Place(tree, tagHeaderAt + 1024, 1024,
              [](std::int64_t at) { return static_cast<std::uint32_t>(at); });
        next = tagHeaderAt + 1024 + static_cast<std::int64_t>(tree.nodes.size()) * 1024;
        // An entry is 12 bytes of name and 4 of header offset, so tag 0 has its offset at 26 and
        // tag 1 its name at 30.
        PutBytes(header, 14 + number * 16, each.name.substr(0, 12));
        PutU32(header, 14 + number * 16 + 12, static_cast<std::uint32_t>(tagHeaderAt));
        std::string tagHeader = Page(1024);
        PutU32(tagHeader, 2, tree.nodes[tree.root].address);
        PutU16(tagHeader, 6,
               each.keyType == 'N'   ? 8
               : each.keyType == 'D' ? 32
               : each.keyType == 'L' ? 128
                                     : 0);
        PutU16(tagHeader, 8, each.keyLength);
        PutU16(tagHeader, 12, each.descending ? 1 : 0);
        WriteText(tagHeader, 14, each.expression);
        image.Put(tagHeaderAt, tagHeader);
        for (const Node& node : tree.nodes) {
          image.Put(node.position, Kind8Page(tree, node, each.keyLength, options.recordWidth,
                                             each.keyType == 'C' ? ' ' : '\0'));
        }
      }
      image.Put(0, header);
      break;
    }
    default:
      throw std::invalid_argument("no such index kind");
  }
  // Saving after the pages are complete means that a page overflow throws before path is opened.
  image.Save(path);
}

}  // namespace zdk::testing
