/*
 * Reads tables and memo files at fixed byte positions. XbaseTable::Open checks the header, turns
 * the descriptors into columns with offsets into a record, and then has MemoFile::OpenFor look for
 * a memo file according to the version byte. Records and memos are not kept: ReadRecord and
 * MemoFile::Read work out a file position on each call and read there. Failures come back as null,
 * but a table without a usable memo file still opens.
 */
#include "data/dictionary/xbase_table.h"

#include <strings.h>

#include "platform/os/code_page.h"
#include "platform/os/path.h"
#include "zdk/bytes.h"

namespace zdk::dictionary {
namespace {

constexpr std::size_t kHeaderStart = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kDescriptorEnd = '\x0D';
constexpr std::size_t kRecordCountAt = 4;
constexpr std::size_t kTransactionMarkAt = 14;  // then the encipherment mark
constexpr std::size_t kNameSize = 11;
constexpr std::size_t kColumnLengthAt = 16;  // in a descriptor, then the decimals

constexpr std::uint8_t kFptVersion = 0xF5;
constexpr std::uint8_t kHasMemo = 0x80;
constexpr std::uint8_t kDbt4Version = 0x8B;
constexpr std::uint8_t kDbt4Mask = 0x8F;
constexpr int kDbt3BlockSize = 512;
// Where the memo file's header keeps the block size of each kind, and how much of it is read.
constexpr std::size_t kMemoHeaderSize = 32;
constexpr std::size_t kFptBlockSizeAt = 6;    // big-endian
constexpr std::size_t kDbt4BlockSizeAt = 20;  // little-endian
constexpr std::size_t kMemoHeaderNeeded = kDbt4BlockSizeAt + 2;
constexpr std::size_t kMemoLengthAt = 4;  // in a block that begins with a header
constexpr std::size_t kMemoBlockHeader = 8;
constexpr char kMemoEnd = '\x1A';
constexpr std::size_t kLongestMemo = 65536;  // of a formula; more is not a formula

// The order of the tests matters: 0xF5 has the memo bit too, and 0xF5 & 0x8F is 0x85, so it would
// pass for Dbt3 if it were not taken first. The mask ignores three bits, so 0xCB is Dbt4 just as
// 0x8B is, while 0x83 is Dbt3.
MemoKind MemoKindOf(std::uint8_t version) {
  if (version == kFptVersion) return MemoKind::Fpt;
  if ((version & kHasMemo) == 0) return MemoKind::None;
  return (version & kDbt4Mask) == kDbt4Version ? MemoKind::Dbt4 : MemoKind::Dbt3;
}

// Line breaks, the soft line break of some editors and other control characters are dropped.
constexpr unsigned char kSoftLineBreak = 0x8D;
// The character is unsigned because bytes from 0x80 up would be negative in a signed one and be
// dropped as control characters.
bool KeepsCharacter(unsigned char character) {
  return character >= ' ' && character != kSoftLineBreak;
}

}  // namespace

MemoFile::MemoFile(os::File file, MemoKind kind, int blockSize)
    : file_(std::move(file)), kind_(kind), blockSize_(blockSize) {}

std::unique_ptr<MemoFile> MemoFile::OpenFor(std::string_view tablePath, std::uint8_t version) {
  MemoKind kind = MemoKindOf(version);
  if (kind == MemoKind::None) return nullptr;
  os::File file;
  if (kind != MemoKind::Fpt)
    file = os::File::OpenForReading(os::ChangeExtension(tablePath, ".DBT"));
  // A table of a DBT kind falls back to an .FPT file when no .DBT can be opened. The kind changes
  // with it, so the block size and the memo lengths are then read as big-endian.
  if (!file) {
    file = os::File::OpenForReading(os::ChangeExtension(tablePath, ".FPT"));
    kind = MemoKind::Fpt;
  }
  if (!file) return nullptr;
  std::string header(kMemoHeaderSize, '\0');
  const auto read = file.ReadAt(0, header);
  if (!read || *read < kMemoHeaderNeeded) return nullptr;
  ByteReader bytes(header);
  int blockSize = kDbt3BlockSize;
  if (kind == MemoKind::Fpt) blockSize = bytes.Seek(kFptBlockSizeAt).BigU16();
  if (kind == MemoKind::Dbt4) blockSize = bytes.Seek(kDbt4BlockSizeAt).U16();
  // A block size of 0 would put every memo at the start of the file.
  if (blockSize <= 0) return nullptr;
  return std::unique_ptr<MemoFile>(new MemoFile(std::move(file), kind, blockSize));
}

std::optional<std::string> MemoFile::Read(std::uint32_t block, bool ansiText) const {
  const std::int64_t start = std::int64_t{block} * blockSize_;
  std::string head(kMemoBlockHeader, '\0');
  const auto headRead = file_.ReadAt(start, head);
  if (!headRead || *headRead < 2) return std::nullopt;
  head.resize(*headRead);
  ByteReader bytes(head);
  const std::uint16_t first = bytes.U16();
  std::int64_t from = start;
  std::size_t length = kLongestMemo;
  // The first two bytes tell the forms apart: 0 or 0xFFFF begins a block header with a length at
  // byte 4. Anything else is already text, which runs to the end mark or, without one, for at most
  // kLongestMemo bytes.
  bool plain = first != 0 && first != 0xFFFF;
  if (!plain) {
    if (head.size() < kMemoBlockHeader) return std::nullopt;
    // A stored length of 20 means 20 bytes of text in Fpt but 12 in the other kinds, where a
    // length below 8 gives an empty memo.
    length = kind_ == MemoKind::Fpt ? bytes.Seek(kMemoLengthAt).BigU32()
                                    : bytes.Seek(kMemoLengthAt).U32();
    // The length of a header of the second form counts the header too.
    if (kind_ != MemoKind::Fpt) length = length >= kMemoBlockHeader ? length - kMemoBlockHeader : 0;
    length = std::min(length, kLongestMemo);
    from = start + kMemoBlockHeader;
  }
  std::string raw(length, '\0');
  const auto read = file_.ReadAt(from, raw);
  if (!read) return std::nullopt;
  raw.resize(*read);
  if (plain) raw = raw.substr(0, raw.find(kMemoEnd));
  std::string text;
  for (const char character : raw) {
    // Dropping comes before the conversion, since kSoftLineBreak is compared with the bytes as
    // stored.
    if (KeepsCharacter(static_cast<unsigned char>(character))) text += character;
  }
  return ansiText ? text : os::OemToAnsi(text);
}

std::unique_ptr<XbaseTable> XbaseTable::Open(std::string_view path) {
  auto table = std::unique_ptr<XbaseTable>(new XbaseTable);
  table->file_ = os::File::OpenForReading(path);
  if (!table->file_) return nullptr;
  std::string header(kHeaderStart, '\0');
  const auto read = table->file_.ReadAt(0, header);
  if (!read || *read != header.size()) return nullptr;
  ByteReader bytes(header);
  table->version_ = bytes.U8();
  table->recordCount_ = bytes.Seek(kRecordCountAt).U32();
  table->headerLength_ = bytes.U16();
  table->recordLength_ = bytes.U16();
  if (bytes.Seek(kTransactionMarkAt).U8() != 0 || bytes.U8() != 0) return nullptr;
  if (table->headerLength_ <= static_cast<int>(kHeaderStart) || table->recordLength_ <= 0)
    return nullptr;

  std::string descriptors(table->headerLength_ - kHeaderStart, '\0');
  const auto described = table->file_.ReadAt(kHeaderStart, descriptors);
  if (!described || *described != descriptors.size()) return nullptr;
  // Byte 0 of a record is the deletion mark. Columns of 10 and 8 bytes get offsets 1 and 11 and
  // end at 19, which the record length must at least equal.
  int offset = 1;
  for (std::size_t at = 0; at + kDescriptorSize <= descriptors.size(); at += kDescriptorSize) {
    if (descriptors[at] == kDescriptorEnd) break;
    ByteReader descriptor(std::string_view(descriptors).substr(at, kDescriptorSize));
    XbaseColumn column;
    const std::string_view name = descriptor.Text(kNameSize);
    column.name = std::string(name.substr(0, name.find(' ')));
    column.type = static_cast<char>(descriptor.U8());
    column.length = descriptor.Seek(kColumnLengthAt).U8();
    column.decimals = descriptor.U8();
    column.offset = offset;
    offset += column.length;
    table->columns_.push_back(std::move(column));
  }
  if (offset > table->recordLength_) return nullptr;
  table->memo_ = MemoFile::OpenFor(path, table->version_);
  return table;
}

const XbaseColumn* XbaseTable::FindColumn(std::string_view name) const {
  for (const XbaseColumn& column : columns_) {
    // The sizes are compared first, as strncasecmp alone would let NAME match the first four
    // letters of NAMES. Of several columns with one name the first is returned.
    if (column.name.size() == name.size() &&
        strncasecmp(column.name.data(), name.data(), name.size()) == 0)
      return &column;
  }
  return nullptr;
}

std::optional<std::string> XbaseTable::ReadRecord(std::uint32_t number) const {
  if (number == 0) return std::nullopt;
  std::string record(recordLength_, '\0');
  // With a header of 97 bytes and records of 19, record 3 starts at 97 + 2 * 19 = 135. The product
  // is 64-bit, so it does not overflow in a large table.
  const std::int64_t at = headerLength_ + std::int64_t{number - 1} * recordLength_;
  const auto read = file_.ReadAt(at, record);
  if (!read || *read != record.size()) return std::nullopt;
  return record;
}

}  // namespace zdk::dictionary
