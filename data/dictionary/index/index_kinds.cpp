/*
 * Recognises which of nine index formats a header belongs to and turns that format's tags, layout
 * and pages into the common IndexTag, IndexLayout and IndexPage. RecogniseIndexKind picks a row of
 * kKinds, and the functions in that row do the rest: the tag list first where there is one, then
 * the layout of the chosen tree, then its pages one at a time. The page decoders rely on the key
 * length, and some on the entry size, that the layout reader filled in. Refusals are returned as
 * an IndexError, while a page that contradicts itself throws MalformedData. No function keeps
 * state between calls.
 */
#include "data/dictionary/index/index_kinds.h"

#include <strings.h>

#include <array>
#include <cstdio>

#include "platform/os/path.h"

namespace zdk::dictionary {
namespace {

// The limit on the tag count for both kinds 3 and 8; a count outside 1 to 47 makes the header
// refused.
constexpr int kMaxTags = 47;
constexpr int kCompactPage = 512;
constexpr int kLargePage = 1024;

// This and the two helpers below start a fresh reader each time, so `at` is counted from the start
// of the bytes and calls may come in whatever order.
std::uint16_t Word(std::string_view bytes, std::size_t at) {
  return ByteReader(bytes).Seek(at).U16();
}
std::uint32_t Dword(std::string_view bytes, std::size_t at) {
  return ByteReader(bytes).Seek(at).U32();
}
std::uint8_t Byte(std::string_view bytes, std::size_t at) {
  return ByteReader(bytes).Seek(at).U8();
}
std::uint32_t BigDword(ByteReader& reader) { return reader.BigU32(); }

std::string TextAt(std::string_view bytes, std::size_t at) {
  return std::string(ByteReader(bytes).Seek(at).Text());
}
std::string NameOf(std::string_view bytes) {
  const std::string_view name = bytes.substr(0, bytes.find('\0'));
  // With nothing but blanks, find_last_not_of gives npos, and adding 1 wraps it to 0, so the name
  // comes out empty.
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

// The extension as os::FindExtension gives it, with its '.'.
bool ExtensionIs(std::string_view extension, const char* wanted) {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  // The size is tested first because the view need not end in a null byte; letter case is ignored.
  return extension.size() == 3 && strncasecmp(extension.data(), wanted, 3) == 0;
}

std::int64_t ByteOffset(std::uint32_t page, int) { return page; }
// Widened before multiplying, since page 10000000 lies at byte 5120000000, beyond 32 bits.
std::int64_t PageTimesHalfK(std::uint32_t page, int) { return std::int64_t{page} * 512; }
// Page 0 follows the header page, so it starts at byte 1024 and page 2 at byte 3072.
std::int64_t PageAfterHeader(std::uint32_t page, int) { return (std::int64_t{page} + 1) * 1024; }

std::vector<IndexTag> NoTags(const IndexSource&, std::string_view, const TreeWalk&) { return {}; }

// Entries of a fixed size: child, record number, key. An interior page keeps one more child after
// its entries.
IndexPage DecodeChildRecordKey(ByteReader page, const IndexLayout& layout, int count, int first,
                               std::uint32_t recordBias, bool leaf) {
  IndexPage decoded;
  decoded.leaf = leaf;
  // Runs one step past the last entry, because an interior page keeps its final child in the slot
  // where the next entry would start.
  for (int entry = 0; entry <= count; ++entry) {
    // Sought afresh for each entry, as entrySize may exceed the eight bytes and key that are read.
    // With first 4 and entries of 20 bytes, entry 2 starts at byte 44.
    page.Seek(first + static_cast<std::size_t>(entry) * layout.entrySize);
    const std::uint32_t child = page.U32();
    if (entry == count) {
      if (!leaf) decoded.lastChild = child, decoded.hasLastChild = true;
      break;
    }
    // The bias makes record numbers count from 1 where the file counts them from 0.
    const std::uint32_t record = page.U32() + recordBias;
    decoded.entries.push_back(
        {std::string(page.Bytes(layout.keyLength)), record, leaf ? 0 : child});
  }
  return decoded;
}

// Kind 0: one tree, pages of 512 bytes by number.

std::optional<IndexError> RecogniseKind0(std::string_view header, std::string_view) {
  // A key length other than zero is all that is asked, so this test accepts many foreign headers
  // and must come after the more particular ones.
  if (Word(header, 12) == 0) return IndexError::BadHeader;
  return std::nullopt;
}

std::optional<IndexError> ReadLayout0(const IndexSource&, std::string_view header, const IndexTag*,
                                      IndexLayout& layout) {
  layout.pageSize = kCompactPage;
  layout.root = Dword(header, 0);
  layout.keyLength = Word(header, 12);
  layout.keyType = Word(header, 16) == 0 ? KeyType::Text : KeyType::Number;
  layout.entrySize = Word(header, 18);
  layout.expression = TextAt(header, 24);
  // An entry needs four bytes for the child, four for the record and then the key: a key of 10
  // bytes needs at least 18.
  if (layout.entrySize < layout.keyLength + 8) return IndexError::BadHeader;
  return std::nullopt;
}

IndexPage DecodePage0(ByteReader page, const IndexLayout& layout) {
  const int count = page.U16();
  // Byte 4 is where the first entry begins, and an entry begins with its child, so this reads the
  // first child without decoding the entry.
  const bool leaf = page.Seek(4).U32() == 0;  // a leaf's first child is 0
  return DecodeChildRecordKey(page, layout, count, 4, 0, leaf);
}

// Kind 1: pages of 1024 bytes at byte offsets, an offset table, and records in interior pages.

std::optional<IndexError> RecogniseKind1(std::string_view header, std::string_view) {
  // The mask drops the bits 0x31, so 0x06, 0x07 and 0x16 all count as 6. Byte 22 is the first of
  // the expression, which must not be empty.
  const int signature = Byte(header, 0) & 0xCE;
  if ((signature == 6 || signature == 14) && Byte(header, 22) != 0) return std::nullopt;
  return IndexError::BadHeader;
}

std::optional<IndexError> ReadLayout1(const IndexSource&, std::string_view header, const IndexTag*,
                                      IndexLayout& layout) {
  layout.pageSize = kLargePage;
  layout.root = Dword(header, 4);
  layout.keyLength = Word(header, 14);
  layout.keyType = KeyType::Text;
  // Worked out rather than read from the header. DecodePage1 does not step by it, since it finds
  // entries through the page's offset table.
  layout.entrySize = layout.keyLength + 8;
  layout.expression = TextAt(header, 22);
  layout.descending = Byte(header, 280) != 0;
  return std::nullopt;
}

IndexPage DecodePage1(ByteReader page, const IndexLayout& layout) {
  const int count = page.U16();
  IndexPage decoded;
  for (int entry = 0; entry <= count; ++entry) {
    // The table of two-byte offsets starts at byte 2 and has count + 1 places; the last leads to a
    // slot of which only the child is used. Entries need not lie in key order within the page,
    // only their offsets do.
    const std::size_t offset = page.Seek(2 + 2 * static_cast<std::size_t>(entry)).U16();
    page.Seek(offset);
    const std::uint32_t child = page.U32();
    // The first slot decides for the whole page. This is done before the end test so that a page
    // without entries is also classed.
    if (entry == 0) decoded.leaf = child == 0;
    if (entry == count) {
      if (!decoded.leaf) decoded.lastChild = child, decoded.hasLastChild = true;
      break;
    }
    const std::uint32_t record = page.U32();
    decoded.entries.push_back({std::string(page.Bytes(layout.keyLength)), record, child});
  }
  return decoded;
}

// Kind 2: pages of 512 bytes at byte offsets, key then a big-endian pointer.

std::optional<IndexError> RecogniseKind2(std::string_view header, std::string_view) {
  // Byte 16 starts the expression in this kind, while kind 0 has its key type word there. A 0 or 1
  // in it is refused here, which leaves the header to be tried as kind 0 afterwards.
  if (Byte(header, 16) >= 2) return std::nullopt;
  return IndexError::BadHeader;
}

std::optional<IndexError> ReadLayout2(const IndexSource&, std::string_view header, const IndexTag*,
                                      IndexLayout& layout) {
  layout.pageSize = kCompactPage;
  layout.root = Dword(header, 0);
  layout.keyLength = Word(header, 12);
  layout.entrySize = layout.keyLength + 4;
  layout.expression = TextAt(header, 16);
  return std::nullopt;
}

constexpr std::uint8_t kLeafPage = 0x02;

IndexPage DecodePage2(ByteReader page, const IndexLayout& layout) {
  IndexPage decoded;
  // Leaf and interior pages have the same shape here, and only this flag tells whether the four
  // bytes after a key are a record number or a child page. An interior page has exactly one child
  // for each entry, so lastChild is not set.
  decoded.leaf = (page.U8() & kLeafPage) != 0;
  const int count = page.Seek(2).U16();
  page.Seek(12);
  for (int entry = 0; entry < count; ++entry) {
    std::string key(page.Bytes(layout.keyLength));
    // Stored high byte first, unlike the count above, which the reader takes with U16.
    const std::uint32_t pointer = BigDword(page);
    decoded.entries.push_back(decoded.leaf ? IndexEntry{std::move(key), pointer, 0}
                                           : IndexEntry{std::move(key), 0, pointer});
  }
  return decoded;
}

// Kind 3: up to 47 tags, each with a header of its own, pages of 1024 bytes by 512-byte block.

constexpr int kKind3TagTable = 544;
constexpr int kKind3TagEntry = 32;

std::optional<IndexError> RecogniseKind3(std::string_view header, std::string_view) {
  const int tags = Byte(header, 28);
  if (tags < 1 || tags > kMaxTags) return IndexError::BadHeader;
  // A different error from the one above, because RecogniseIndexKind reports it at once and does
  // not replace it with BadHeader.
  if (Word(header, 22) != kLargePage) return IndexError::BadBlockSize;
  return std::nullopt;
}

std::vector<IndexTag> ReadTags3(const IndexSource&, std::string_view header, const TreeWalk&) {
  std::vector<IndexTag> tags;
  ByteReader table(header);
  for (int tag = 0; tag < Byte(header, 28); ++tag) {
    // Entries are 32 bytes apart and only the first 15 are used: tag 2 has its block number at
    // byte 608 and its name at 612.
    table.Seek(kKind3TagTable + static_cast<std::size_t>(tag) * kKind3TagEntry);
    const std::uint32_t block = table.U32();
    tags.push_back({NameOf(table.Bytes(11)), block});
  }
  return tags;
}

std::optional<IndexError> ReadLayout3(const IndexSource& file, std::string_view,
                                      const IndexTag* tag, IndexLayout& layout) {
  // The file's own header is not used: each tag has one, at a block number that ReadTags3 found.
  // The tag must therefore not be null.
  const auto header = file.Read(std::int64_t{tag->position} * 512, 512);
  if (!header) return IndexError::ReadFailed;
  layout.pageSize = kLargePage;
  layout.root = Dword(*header, 0);
  layout.keyLength = Word(*header, 12);
  // The stored byte becomes the KeyType unchanged, so the enumerators' values must stay equal to
  // the codes in the file.
  layout.keyType = static_cast<KeyType>(Byte(*header, 9));
  layout.entrySize = Word(*header, 18);
  layout.descending = (Byte(*header, 8) & 0x08) != 0;
  layout.expression = TextAt(*header, 24);
  // One four-byte pointer serves as record or child, so an entry needs four bytes besides its key,
  // not eight.
  if (layout.entrySize < layout.keyLength + 4) return IndexError::BadHeader;
  return std::nullopt;
}

IndexPage DecodePage3(ByteReader page, const IndexLayout& layout) {
  const int count = page.U16();
  IndexPage decoded;
  for (int entry = 0; entry < count; ++entry) {
    page.Seek(8 + static_cast<std::size_t>(entry) * layout.entrySize);
    const std::uint32_t pointer = page.U32();
    // Whether the pointer is a record or a child is known only after the last entry has been
    // passed, so it goes into both fields and the wrong one is cleared below.
    decoded.entries.push_back({std::string(page.Bytes(layout.keyLength)), pointer, pointer});
  }
  const std::uint32_t after =
      page.Seek(8 + static_cast<std::size_t>(count) * layout.entrySize).U32();
  // The four bytes after the last entry hold the final child, or 0 on a leaf. With 3 entries of 16
  // bytes they are at byte 56.
  decoded.leaf = after == 0;
  for (IndexEntry& entry : decoded.entries) (decoded.leaf ? entry.child : entry.record) = 0;
  if (!decoded.leaf) decoded.lastChild = after, decoded.hasLastChild = true;
  return decoded;
}

// Kind 4: a signature word, pages of 1024 bytes after a header page, record numbers from 0.

constexpr std::uint16_t kKind4Signature = 0x20DA;

std::optional<IndexError> RecogniseKind4(std::string_view header, std::string_view) {
  if (Word(header, 0) != kKind4Signature) return IndexError::BadHeader;
  const std::size_t text = TextAt(header, 112).size();
  // The length word must equal the expression's length with its closing null, rounded up to an
  // even number: 4 and 5 characters both give 6. This guards against a chance match of the
  // signature.
  if (Word(header, 60) != ((text + 2) & ~std::size_t{1})) return IndexError::BadHeader;
  return std::nullopt;
}

std::optional<IndexError> ReadLayout4(const IndexSource&, std::string_view header, const IndexTag*,
                                      IndexLayout& layout) {
  layout.pageSize = kLargePage;
  layout.root = Dword(header, 2);
  layout.keyLength = Word(header, 52);
  // Kept beside keyType because EncodeKey, DecodeKey and CompareKeys need to tell integers from
  // reals, and both of these are KeyType::Number.
  layout.keyClass = Byte(header, 64);
  layout.keyType = layout.keyClass == 1   ? KeyType::Text
                   : layout.keyClass == 2 ? KeyType::Date
                                          : KeyType::Number;
  layout.entrySize = Word(header, 56);
  layout.expression = std::string(ByteReader(header).Seek(112).Text(Word(header, 60)));
  if (layout.entrySize < layout.keyLength + 8) return IndexError::BadHeader;
  return std::nullopt;
}

IndexPage DecodePage4(ByteReader page, const IndexLayout& layout) {
  const bool leaf = page.U8() != 0;
  const int count = page.U8();
  // The entries begin straight after the two bytes for leaf and count. The bias of 1 turns a
  // stored record 0 into record 1.
  return DecodeChildRecordKey(page, layout, count, 2, 1, leaf);
}

// Kinds 5 and 6: pages of 512 bytes at byte offsets whose leaves pack their keys.

IndexPage DecodeCompactPage(ByteReader page, const IndexLayout& layout) {
  IndexPage decoded;
  decoded.leaf = (page.U8() & kLeafPage) != 0;
  const int count = page.Seek(2).U16();
  if (!decoded.leaf) {
    // Interior pages are not packed: full keys from byte 12, each followed by a record and a
    // child, both high byte first. There is one child for each entry and no extra last one.
    page.Seek(12);
    for (int entry = 0; entry < count; ++entry) {
      std::string key(page.Bytes(layout.keyLength));
      const std::uint32_t record = BigDword(page);
      const std::uint32_t child = BigDword(page);
      decoded.entries.push_back({std::move(key), record, child});
    }
    return decoded;
  }
  // Leaf pages choose their own bit widths. The fixed-size entries grow upward from byte 24, while
  // the key characters they refer to grow downward from the end of the page.
  const std::uint32_t recordMask = page.Seek(14).U32();
  const std::uint8_t duplicateMask = page.U8();
  const std::uint8_t trailingMask = page.U8();
  const std::uint8_t recordBits = page.U8();
  const std::uint8_t duplicateBits = page.U8();
  page.Skip(1);
  const std::uint8_t entryBytes = page.U8();
  // The character whose trailing repeats were left out of the stored keys, to be put back below.
  const char pad = layout.keyType == KeyType::Text ? ' ' : '\0';
  std::size_t keyEnd = page.Size();
  std::string previous;
  for (int entry = 0; entry < count; ++entry) {
    const std::size_t at = 24 + static_cast<std::size_t>(entry) * entryBytes;
    const std::uint32_t record = page.Seek(at).U32() & recordMask;
    // The counts follow the record's bits, so reading starts at the byte where those end and the
    // odd bits are shifted out. With 16 record bits, 4 duplicate bits and four-bit masks, the
    // bytes 05 00 32 give record 5, duplicate 2 and trailing 3.
    const std::uint32_t counts = page.Seek(at + recordBits / 8).U32() >> (recordBits % 8);
    const int duplicate = static_cast<int>(counts & duplicateMask);
    const int trailing = static_cast<int>((counts >> duplicateBits) & trailingMask);
    const int stored = layout.keyLength - duplicate - trailing;
    // A key of 10 bytes with duplicate 2 and trailing 3 has 5 stored characters. The test rejects
    // counts that exceed the key length, a beginning longer than the key before, and text that
    // would run past the front of the page. The first entry has no predecessor, so its duplicate
    // count must be 0.
    if (stored < 0 || duplicate > std::ssize(previous) || static_cast<std::size_t>(stored) > keyEnd)
      throw MalformedData{};
    // Moved down before reading, so keyEnd is both the start of this key's characters and the end
    // of the next key's.
    keyEnd -= stored;
    std::string key = previous.substr(0, duplicate);
    key += page.Seek(keyEnd).Bytes(stored);
    key.append(trailing, pad);
    previous = key;
    decoded.entries.push_back({std::move(key), record, 0});
  }
  return decoded;
}

std::optional<IndexError> RecogniseKind5(std::string_view header, std::string_view extension) {
  // The extension alone is not enough here: bit 0x20 at byte 14 must be set too, otherwise the
  // file goes on to the later tests.
  if (ExtensionIs(extension, "idx") && (Byte(header, 14) & 0x20) != 0) return std::nullopt;
  return IndexError::BadHeader;
}

std::optional<IndexError> ReadLayout5(const IndexSource&, std::string_view header, const IndexTag*,
                                      IndexLayout& layout) {
  layout.pageSize = kCompactPage;
  layout.root = Dword(header, 0);
  layout.keyLength = Word(header, 12);
  // The expression lies beyond the first 512 bytes, so the header passed in must be longer than
  // that.
  layout.expression = TextAt(header, 512);
  return std::nullopt;
}

std::optional<IndexError> RecogniseKind6(std::string_view, std::string_view extension) {
  // Decided by the extension alone, with no look at the header.
  if (ExtensionIs(extension, "cdx")) return std::nullopt;
  return IndexError::BadHeader;
}

std::vector<IndexTag> ReadTags6(const IndexSource&, std::string_view header, const TreeWalk& walk) {
  // The tags are themselves kept in a tree of this kind, with the names as keys and the byte
  // offset of each tag's header as the record. A layout just sufficient for DecodeCompactPage is
  // made up and handed to the walk; if the walk fails, the list is empty.
  IndexLayout directory;
  directory.kind = 6;
  directory.pageSize = kCompactPage;
  directory.root = Dword(header, 0);
  directory.keyLength = Byte(header, 12);
  std::vector<IndexTag> tags;
  if (const auto entries = walk(directory)) {
    for (const IndexEntry& entry : *entries) tags.push_back({NameOf(entry.key), entry.record});
  }
  return tags;
}

std::optional<IndexError> ReadLayout6(const IndexSource& file, std::string_view,
                                      const IndexTag* tag, IndexLayout& layout) {
  // The position is a byte offset, not a block number as in kind 3. All 1024 bytes are needed,
  // since the expression starts at byte 512.
  const auto header = file.Read(tag->position, 1024);
  if (!header) return IndexError::ReadFailed;
  layout.pageSize = kCompactPage;
  layout.root = Dword(*header, 0);
  layout.keyLength = Word(*header, 12);
  layout.descending = (Byte(*header, 502) & 0x01) != 0;
  layout.expression = TextAt(*header, 512);
  return std::nullopt;
}

// Kind 7: a list of tags, each a file of kind 0 form beside the index.

constexpr int kKind7TagName = 10;

std::optional<IndexError> RecogniseKind7(std::string_view header, std::string_view extension) {
  if (!ExtensionIs(extension, "wdx")) return IndexError::BadHeader;
  if (Byte(header, 0) != 0x33) return IndexError::BadHeader;  // meant to be one, but is not
  return std::nullopt;
}

std::vector<IndexTag> ReadTags7(const IndexSource& file, std::string_view header, const TreeWalk&) {
  const int count = Byte(header, 3);
  // The names are read from the file because they start at byte 14, just after the short header.
  // If the read fails, no tags are returned.
  const auto names = file.Read(14, static_cast<std::size_t>(count) * kKind7TagName);
  std::vector<IndexTag> tags;
  if (!names) return tags;
  for (int tag = 0; tag < count; ++tag) {
    // The position is the tag's place in the list, counted from 0; ReadLayout7 makes the file
    // extension from it.
    tags.push_back({NameOf(std::string_view(*names).substr(tag * kKind7TagName, kKind7TagName)),
                    static_cast<std::uint32_t>(tag)});
  }
  return tags;
}

std::optional<IndexError> ReadLayout7(const IndexSource& file, std::string_view header,
                                      const IndexTag* tag, IndexLayout& layout) {
  const std::string base = NameOf(ByteReader(header).Seek(4).Bytes(8));
  char extension[8];
  std::snprintf(extension, sizeof extension, ".W%02u", tag->position % 100);
  // Only the name of the tree's own file is set, in the same directory as the index: the tag at
  // position 3 with base ORDERS gives ORDERS.W03. Page size, root and key length are left
  // untouched.
  layout.treeFile = os::JoinPath(os::DirectoryPart(file.Path()), base + extension);
  return std::nullopt;
}

// Kind 8: up to 47 tags, pages of 1024 bytes at byte offsets, records in interior pages, leaves
// with run-length coded keys.

constexpr int kKind8TagEntry = 16;

std::optional<IndexError> RecogniseKind8(std::string_view header, std::string_view extension) {
  if (!ExtensionIs(extension, "nsx")) return IndexError::BadHeader;
  const int tags = Byte(header, 2);
  if (tags < 1 || tags > kMaxTags) return IndexError::BadHeader;
  return std::nullopt;
}

std::vector<IndexTag> ReadTags8(const IndexSource&, std::string_view header, const TreeWalk&) {
  std::vector<IndexTag> tags;
  ByteReader table(header);
  for (int tag = 0; tag < Byte(header, 2); ++tag) {
    // Each entry is a 12-byte name followed by the four-byte offset of the tag's header: tag 2
    // starts at byte 46.
    table.Seek(14 + static_cast<std::size_t>(tag) * kKind8TagEntry);
    std::string name = NameOf(table.Bytes(12));
    tags.push_back({std::move(name), table.U32()});
  }
  return tags;
}

KeyType Kind8KeyType(int code) {
  switch (code) {
    case 8:
      return KeyType::Number;
    case 32:
      return KeyType::Date;
    case 128:
      return KeyType::Logical;
    default:
      // Codes other than the three above are treated as text, so an unknown code is not an error.
      return KeyType::Text;
  }
}

std::optional<IndexError> ReadLayout8(const IndexSource& file, std::string_view,
                                      const IndexTag* tag, IndexLayout& layout) {
  // As in kind 6, the position is a byte offset, and every layout field comes from the tag's
  // header, not the file's.
  const auto header = file.Read(tag->position, 1024);
  if (!header) return IndexError::ReadFailed;
  layout.pageSize = kLargePage;
  layout.root = Dword(*header, 2);
  layout.keyLength = Word(*header, 8);
  layout.keyType = Kind8KeyType(Word(*header, 6));
  layout.descending = Word(*header, 12) != 0;
  layout.expression = TextAt(*header, 14);
  return std::nullopt;
}

std::uint32_t RecordOfWidth(ByteReader& page, int width) {
  std::uint32_t record = 0;
  // Low byte first: the bytes 34 12 with width 2 give 0x1234. The width must not exceed 4, or the
  // shift would go beyond 32 bits; DecodePage8 checks this.
  for (int byte = 0; byte < width; ++byte) record |= std::uint32_t{page.U8()} << (8 * byte);
  return record;
}

constexpr std::uint8_t kRunMark = 0xFF;

IndexPage DecodePage8(ByteReader page, const IndexLayout& layout) {
  IndexPage decoded;
  const std::uint8_t flags = page.U8();
  const std::uint8_t widthByte = page.U8();
  decoded.leaf = (flags & kLeafPage) != 0;
  // Records take the page's own width, but four bytes when the flags are exactly 1 or the width
  // byte is 0.
  const int width = flags == 1 || widthByte == 0 ? 4 : widthByte;
  if (width > 4) throw MalformedData{};
  const int count = page.U16();
  if (!decoded.leaf) {
    // The page starts with its leftmost child and each entry stores the child to its right.
    // Carrying that forward gives each entry the child on its left, as IndexPage has it in the
    // other kinds with a last child, and leaves the rightmost one over.
    std::uint32_t child = page.Seek(4).U32();
    page.Seek(8);
    for (int entry = 0; entry < count; ++entry) {
      const std::uint32_t rightChild = page.U32();
      const std::uint32_t record = RecordOfWidth(page, width);
      decoded.entries.push_back({std::string(page.Bytes(layout.keyLength)), record, child});
      child = rightChild;
    }
    decoded.lastChild = child;
    decoded.hasLastChild = true;
    return decoded;
  }
  const char pad = layout.keyType == KeyType::Text ? ' ' : '\0';
  std::string previous;
  // Leaf entries vary in length and have no offset table, so they must be read in order from byte
  // 6, each one exactly to its end.
  page.Seek(6);
  for (int entry = 0; entry < count; ++entry) {
    const std::uint32_t record = RecordOfWidth(page, width);
    const int length = page.U8();
    std::string key;
    // The length counts the whole entry, including the record and the length byte itself. With
    // width 2, a length of 3 leaves no room for a key, which means the key before is repeated.
    if (length == width + 1) {
      key = previous;
    } else {
      const int duplicate = page.U8();
      // A length between these two cases would make the size of the coded part negative, and a
      // beginning can only be taken from characters that the key before has.
      if (length < width + 2 || duplicate > std::ssize(previous)) throw MalformedData{};
      key = previous.substr(0, duplicate);
      // Record, length byte and duplicate count are taken off, so with width 2 a length of 9
      // leaves 5 coded bytes. A separate reader keeps the decoding within them.
      ByteReader coded(page.Bytes(length - width - 2));
      while (!coded.AtEnd()) {
        const std::uint8_t byte = coded.U8();
        if (byte != kRunMark) {
          key += static_cast<char>(byte);
          continue;
        }
        const int run = coded.U8();
        // After the mark, a count of 1 stands for the byte 0xFF itself and has no further byte;
        // other counts repeat the byte that follows. FF 05 20 gives five blanks and FF 01 gives
        // one 0xFF.
        key.append(run == 1 ? 1 : run, static_cast<char>(run == 1 ? kRunMark : coded.U8()));
      }
      // Checked after expansion, since a few coded bytes can unfold into far more than the key
      // length. Shorter keys are then filled up, so that `previous` always has full length for the
      // next entry.
      if (std::ssize(key) > layout.keyLength) throw MalformedData{};
      key.resize(layout.keyLength, pad);
    }
    previous = key;
    decoded.entries.push_back({std::move(key), record, 0});
  }
  return decoded;
}

// Each row must stand at the index equal to its number, because both functions below look kinds up
// by position. The flag is true for kinds 1 and 8, whose interior pages hold records of their own.
// Kind 7 borrows the paging and decoder of kind 0, since its trees are files of that form.
const std::array<IndexKind, 9> kKinds = {{
    {0, 1024, false, RecogniseKind0, NoTags, ReadLayout0, PageTimesHalfK, DecodePage0},
    {1, 1024, true, RecogniseKind1, NoTags, ReadLayout1, ByteOffset, DecodePage1},
    {2, 1024, false, RecogniseKind2, NoTags, ReadLayout2, ByteOffset, DecodePage2},
    {3, 1024, false, RecogniseKind3, ReadTags3, ReadLayout3, PageTimesHalfK, DecodePage3},
    {4, 1024, false, RecogniseKind4, NoTags, ReadLayout4, PageAfterHeader, DecodePage4},
    {5, 1024, false, RecogniseKind5, NoTags, ReadLayout5, ByteOffset, DecodeCompactPage},
    {6, 1024, false, RecogniseKind6, ReadTags6, ReadLayout6, ByteOffset, DecodeCompactPage},
    {7, 14, false, RecogniseKind7, ReadTags7, ReadLayout7, PageTimesHalfK, DecodePage0},
    {8, 1024, true, RecogniseKind8, ReadTags8, ReadLayout8, ByteOffset, DecodePage8},
}};

}  // namespace

// A number outside 0 to 8 throws std::out_of_range. The reference is to the constant table and
// stays valid for the life of the program.
const IndexKind& IndexKindNumber(int number) { return kKinds.at(number); }

// Gives a pointer into the constant table, which the caller must not free, or null with `error`
// set. On success `error` is left as it was.
const IndexKind* RecogniseIndexKind(std::string_view header, std::string_view extension,
                                    IndexError& error) {
  // The extensions first, since only they tell some kinds apart; then the headers, most
  // particular first.
  static constexpr std::array kOrder = {7, 6, 8, 5, 4, 1, 2, 0, 3};
  // Kind 0 accepts a header whose word at byte 12 is not zero, so kinds placed after it see only
  // headers with a zero there. Moving it forward would let it claim files of the other kinds.
  for (const int number : kOrder) {
    const IndexKind& kind = kKinds[number];
    std::optional<IndexError> refused;
    try {
      refused = kind.Recognise(header, extension);
    } catch (const MalformedData&) {
      // Malformed data met during one test counts as a refusal by that kind only, so the remaining
      // kinds still get their turn.
      refused = IndexError::BadHeader;
    }
    if (!refused) return &kind;
    const bool namedByExtension = number == 7 || number == 8;
    // A file with the extension of kind 7 or 8 but a bad header ends the search here. Going on
    // would let a looser test, such as that of kind 0, take it for something else.
    if ((namedByExtension && (ExtensionIs(extension, number == 7 ? "wdx" : "nsx"))) ||
        *refused == IndexError::BadBlockSize) {
      error = *refused;
      return nullptr;
    }
  }
  error = IndexError::BadHeader;
  return nullptr;
}

}  // namespace zdk::dictionary
