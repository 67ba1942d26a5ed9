// Reading a job's parameters from a control file, and the names of control files from a list.

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/parameter_list.h"

namespace zdk {

// The longest line of a list of control files.
constexpr std::size_t kMaxListLineLength = 265;

// The parameters of one control file. A file that cannot be read is fatal.
ParameterRead ReadControlFile(std::string_view path);

// The lines of a list of control files, without surrounding blanks; empty lines do not count. A
// line ends at LF, CR, FF, ^Z or a zero byte, and CR LF and LF CR are one line end.
class ListFileReader {
 public:
  enum class Line { Read, End, TooLong };

  explicit ListFileReader(std::string text) : text_(std::move(text)) {}

  Line ReadListLine(std::string& line);

 private:
  std::string text_;
  std::size_t position_ = 0;
};

}  // namespace zdk
