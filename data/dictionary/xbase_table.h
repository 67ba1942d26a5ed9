// An xBase table opened for reading: its header, its column descriptors and its records, and the
// memo file beside it. Nothing is ever written.

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file.h"

namespace zdk::dictionary {

struct XbaseColumn {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
  int offset = 0;  // in the record, after the deletion mark
};

enum class MemoKind : std::uint8_t { None, Fpt, Dbt3, Dbt4 };

class MemoFile {
 public:
  // The memo file that goes with a table of that version byte, if there is one.
  static std::unique_ptr<MemoFile> OpenFor(std::string_view tablePath, std::uint8_t version);

  MemoKind Kind() const { return kind_; }
  int BlockSize() const { return blockSize_; }

  // The text of the memo at that block: line breaks and control characters dropped, converted
  // from OEM unless the texts are ANSI. Null when it cannot be read.
  std::optional<std::string> Read(std::uint32_t block, bool ansiText) const;

 private:
  MemoFile(os::File file, MemoKind kind, int blockSize);

  os::File file_;
  MemoKind kind_;
  int blockSize_;
};

class XbaseTable {
 public:
  // Null for a file that is missing, cut short, in an unfinished transaction or enciphered.
  static std::unique_ptr<XbaseTable> Open(std::string_view path);

  std::uint8_t Version() const { return version_; }
  const std::vector<XbaseColumn>& Columns() const { return columns_; }
  std::uint32_t RecordCount() const { return recordCount_; }
  const MemoFile* Memo() const { return memo_.get(); }

  // The column of that name, letter case aside, or null.
  const XbaseColumn* FindColumn(std::string_view name) const;

  // Record n, counted from 1, with its deletion mark first. Null when it cannot be read.
  std::optional<std::string> ReadRecord(std::uint32_t number) const;

 private:
  XbaseTable() = default;

  os::File file_;
  std::uint8_t version_ = 0;
  int headerLength_ = 0;
  int recordLength_ = 0;
  std::uint32_t recordCount_ = 0;
  std::vector<XbaseColumn> columns_;
  std::unique_ptr<MemoFile> memo_;
};

}  // namespace zdk::dictionary
