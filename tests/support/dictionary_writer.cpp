/*
 * Builds the three files of a data dictionary in memory and writes them out. The memo file comes
 * first, because the table's records hold the block numbers of their formulas. The table is then
 * laid out byte by byte while the index keys are gathered, and these are sorted and handed to the
 * index writer.
 */
#include "tests/support/dictionary_writer.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "tests/support/index_writer.h"
#include "zdk/bytes.h"

namespace zdk::testing {
namespace {

struct Column {
  const char* name;
  char type;
  int length;
  int decimals = 0;
};

// The record built in `WriteDictionary` follows this order and these widths with numbers of its
// own, so a change here needs the same change there.
const Column kColumns[] = {{"TABLE_NAME", 'C', 10}, {"FIELD_NAME", 'C', 10}, {"COMMENT", 'C', 30},
                           {"SECURITY", 'N', 5},    {"EXTENDED", 'L', 1},    {"FIELD_HIDE", 'L', 1},
                           {"FILTR_HIDE", 'L', 1},  {"INST_HIDE", 'L', 1},   {"FORMULA", 'M', 10}};

// Also cuts a text longer than `length`, which keeps the fields after it in place.
std::string Padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// The memo file's bytes for each kind, the formulas from block 1 on; the block numbers in order.
std::string MemoFile(DictionaryMemo kind, const std::vector<std::string>& texts,
                     std::vector<int>& blocks) {
  // The header fills exactly one block, so the first formula is in block 1.
  const int blockSize = kind == DictionaryMemo::Dbt3 ? 512 : 64;
  std::string file(blockSize, '\0');
  if (kind == DictionaryMemo::Fpt) {
    file[6] = 0;
    file[7] = static_cast<char>(blockSize);
  }
  if (kind == DictionaryMemo::Dbt4) file[20] = static_cast<char>(blockSize);
  for (const std::string& text : texts) {
    // Each block is padded to a full size, so this division leaves no remainder.
    blocks.push_back(static_cast<int>(file.size() / blockSize));
    std::string block;
    ByteWriter writer(block);
    if (kind == DictionaryMemo::Fpt) {
      writer.Bytes(std::string("\0\0\0\1", 4));
      const auto length = static_cast<std::uint32_t>(text.size());
      // The length goes out high byte first, one byte at a time.
      writer.U8(length >> 24).U8(length >> 16).U8(length >> 8).U8(length);
      writer.Bytes(text);
    } else if (kind == DictionaryMemo::Dbt4) {
      // The stored length counts the 8 bytes in front of the text too.
      writer.U16(0xFFFF).U16(8).U32(static_cast<std::uint32_t>(text.size() + 8)).Bytes(text);
    } else {
      // This kind stores no length; the two end marks show where the text stops.
      writer.Bytes(text).U8(0x1A).U8(0x1A);
    }
    // Rounds up to whole blocks: with 64-byte blocks, 108 bytes become (108 + 63) / 64 * 64 = 128.
    block.resize((block.size() + blockSize - 1) / blockSize * blockSize, '\0');
    file += block;
  }
  return file;
}

std::uint8_t VersionOf(DictionaryMemo kind) {
  switch (kind) {
    case DictionaryMemo::Fpt:
      return 0xF5;
    case DictionaryMemo::Dbt4:
      return 0x8B;
    default:
      return 0x83;
  }
}

}  // namespace

DictionaryFiles WriteDictionary(const std::string& directory,
                                const std::vector<DictionaryRow>& rows, DictionaryMemo memo,
                                int indexKind, std::uint8_t encryptedFlag) {
  DictionaryFiles made;
  const auto inDirectory = [&](std::string_view name) {
    return directory + "/" + std::string(name);
  };
  made.table = inDirectory("DICT.DBF");
  std::vector<std::string> formulas;
  for (const DictionaryRow& row : rows) {
    // Rows without a formula get no block. The record loop skips them in the same way, which keeps
    // `nextBlock` in step with `blocks`.
    if (!row.formula.empty()) formulas.push_back(row.formula);
  }
  std::vector<int> blocks;
  const std::string memoBytes = MemoFile(memo, formulas, blocks);
  std::ofstream(inDirectory(memo == DictionaryMemo::Fpt ? "DICT.FPT" : "DICT.DBT"),
                std::ios::binary)
      << memoBytes;

  // Starts at 1 for the deletion mark before the fields; the columns add 69, giving 70.
  int recordLength = 1;
  for (const Column& column : kColumns) recordLength += column.length;
  // With nine columns this is 32 + 288 + 1 = 321, the last byte being the 0x0D that closes the
  // column list.
  const int headerLength = 32 + 32 * static_cast<int>(std::size(kColumns)) + 1;
  std::string file;
  ByteWriter writer(file);
  writer.U8(VersionOf(memo)).U8(126).U8(12).U8(29).U32(static_cast<std::uint32_t>(rows.size()));
  writer.U16(headerLength).U16(recordLength).Zeros(2).U8(0).U8(encryptedFlag).Zeros(16);
  for (const Column& column : kColumns) {
    std::string name(column.name);
    name.resize(11, '\0');
    writer.Bytes(name).U8(column.type).Zeros(4).U8(column.length).U8(column.decimals).Zeros(14);
  }
  writer.U8(0x0D);
  std::size_t nextBlock = 0;
  std::vector<IndexWriterKey> keys;
  for (std::size_t number = 0; number < rows.size(); ++number) {
    const DictionaryRow& row = rows[number];
    std::string record(row.deleted ? "*" : " ");
    record += Padded(row.table, 10) + Padded(row.field, 10) + Padded(row.comment, 30);
    std::string security = std::to_string(row.security);
    // Right-aligned in five places. The number must not need more, since the subtraction is
    // unsigned.
    record += std::string(5 - security.size(), ' ') + security;
    // Fills the four logical columns at once, so `marks` must be exactly four characters long.
    record += row.marks;
    const std::string block = row.formula.empty() ? "" : std::to_string(blocks[nextBlock++]);
    record += std::string(10 - block.size(), ' ') + block;
    writer.Bytes(record);
    std::string key = Padded(row.table, 10) + Padded(row.field, 10);
    std::ranges::transform(key, key.begin(), [](char c) {
      return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    // Record numbers count from 1. Deleted rows get a key as well.
    keys.push_back({key, static_cast<std::uint32_t>(number + 1)});
  }
  writer.U8(0x1A);
  std::ofstream(made.table, std::ios::binary) << file;

  // Being stable, the sort leaves equal keys in record order.
  std::ranges::stable_sort(keys, {}, &IndexWriterKey::key);
  IndexWriterTag tag;
  tag.name = "DICT";
  tag.expression = "UPPER(TABLE_NAME+FIELD_NAME)";
  tag.keys = keys;
  tag.keyLength = 20;
  const char* extensions[] = {".NDX", ".NTX", ".IDX", ".MDX", ".NX",
                              ".IDX", ".CDX", ".WDX", ".NSX"};
  // `indexKind` must be from 0 to 8, as it picks the extension unchecked.
  made.index = inDirectory(std::string("DICT") + extensions[indexKind]);
  WriteIndexFile(made.index, {tag}, {indexKind, 3, 3});
  return made;
}

}  // namespace zdk::testing
