// The rows a statement has delivered, kept in a work file so that any of them can be read again by
// its number while the driver's cursor only goes forward. Memory does not grow with the rows: the
// rows go to one work file and their positions to another.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/file.h"

namespace zdk::db {

// One value of a row: text in ANSI, or the native bytes of a number.
struct Cell {
  bool isNull = true;
  std::string bytes;
};
using Row = std::vector<Cell>;

class RowSpool {
 public:
  std::int32_t Count() const { return count_; }

  bool Append(const Row& row);
  // Row `number`, from 1 to Count().
  bool Read(std::int32_t number, Row& row);

 private:
  bool Open();
  bool Flush();

  os::File rows_;
  os::File positions_;
  std::string pendingRows_;
  std::string pendingPositions_;
  std::int64_t written_ = 0;  // bytes of rows, pending ones included
  std::int32_t count_ = 0;
  bool opened_ = false;
};

}  // namespace zdk::db
