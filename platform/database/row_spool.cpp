/*
 * Spools rows to disk in two parallel work files: one takes the rows as packed bytes, the other an
 * 8-byte start offset for each row, so a row number leads straight to its bytes. Append packs a
 * row into a memory buffer and notes its offset, and Flush writes both buffers out once the rows
 * reach 64 KiB. Read flushes first, then goes from number to offsets to bytes and unpacks them in
 * the order Append wrote them. The work files are opened by the first Append.
 */
#include "platform/database/row_spool.h"

#include <algorithm>
#include <cstring>

namespace zdk::db {

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::size_t kPositionSize = sizeof(std::int64_t);

template <typename Number>
void Put(std::string& out, Number number) {
  char bytes[sizeof number];
  std::memcpy(bytes, &number, sizeof number);
  out.append(bytes, sizeof number);
}

// The bytes in front of each cell: whether it is null, and its length.
constexpr std::size_t kCellHeaderSize = sizeof(std::uint8_t) + sizeof(std::uint32_t);

// Writes the number's bytes at `at`, which has room for them, and returns what follows them.
template <typename Number>
char* Place(char* at, Number number) {
  std::memcpy(at, &number, sizeof number);
  return at + sizeof number;
}

template <typename Number>
bool Take(std::string_view& in, Number& number) {
  if (in.size() < sizeof number) return false;
  std::memcpy(&number, in.data(), sizeof number);
  in.remove_prefix(sizeof number);
  return true;
}

}  // namespace

bool RowSpool::Open() {
  if (opened_) return true;
  rows_ = os::File::CreateWorkFile("ROW");
  positions_ = os::File::CreateWorkFile("ROW");
  opened_ = static_cast<bool>(rows_) && static_cast<bool>(positions_);
  return opened_;
}

bool RowSpool::Flush() {
  if (!pendingRows_.empty() && !rows_.Write(pendingRows_)) return false;
  if (!pendingPositions_.empty() && !positions_.Write(pendingPositions_)) return false;
  pendingRows_.clear();
  pendingPositions_.clear();
  return true;
}

bool RowSpool::Append(const Row& row) {
  if (!Open()) return false;
  // The row's whole size first, so that it is written in place with one growth at most.
  std::size_t size = sizeof(std::uint32_t);
  for (const Cell& cell : row) size += kCellHeaderSize + cell.bytes.size();
  const std::size_t before = pendingRows_.size();
  // The offset is taken before written_ grows by this row, so it is the byte where the row will
  // start in the file, pending rows ahead of it included.
  Put(pendingPositions_, written_);
  pendingRows_.resize(before + size);
  char* at = pendingRows_.data() + before;
  at = Place(at, static_cast<std::uint32_t>(row.size()));
  for (const Cell& cell : row) {
    at = Place(at, static_cast<std::uint8_t>(cell.isNull));
    at = Place(at, static_cast<std::uint32_t>(cell.bytes.size()));
    at = std::copy(cell.bytes.begin(), cell.bytes.end(), at);
  }
  written_ += static_cast<std::int64_t>(size);
  ++count_;
  return pendingRows_.size() < kFlushSize || Flush();
}

bool RowSpool::Read(std::int32_t number, Row& row) {
  // Without rows the range test fails before a file is touched. The flush comes first because the
  // wanted row may still be pending.
  if (number < 1 || number > count_ || !Flush()) return false;
  std::int64_t bounds[2] = {0, written_};
  // A row ends where the next one starts, and the last row ends at written_. With two rows of 12
  // bytes, row 1 reads the offsets 0 and 12; row 2 reads 12 alone and keeps 24 from written_ as
  // its end.
  const std::size_t wanted = number < count_ ? 2 : 1;
  std::vector<char> positions(wanted * kPositionSize);
  const auto got = positions_.ReadAt((number - 1) * std::int64_t{kPositionSize}, positions);
  if (!got || *got != positions.size()) return false;
  std::memcpy(bounds, positions.data(), positions.size());
  std::string bytes(static_cast<std::size_t>(bounds[1] - bounds[0]), '\0');
  const auto read = rows_.ReadAt(bounds[0], bytes);
  if (!read || *read != bytes.size()) return false;

  std::string_view in = bytes;
  std::uint32_t cells = 0;
  if (!Take(in, cells)) return false;
  row.resize(cells);
  for (Cell& cell : row) {
    std::uint8_t isNull = 0;
    std::uint32_t size = 0;
    if (!Take(in, isNull) || !Take(in, size) || in.size() < size) return false;
    cell.isNull = isNull != 0;
    cell.bytes.assign(in.substr(0, size));
    in.remove_prefix(size);
  }
  return true;
}

}  // namespace zdk::db
