// A job's parameters as they were given: names and values, in order. They come from the
// name=value lines of a control file or pair by pair from a host program; both are read the same
// way, so a job cannot tell where its parameters came from.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zdk {

struct ParameterNode {
  std::string name;
  std::string value;
};

using ParameterList = std::vector<ParameterNode>;

// How reading a list ended. The numbers are those that callers have always seen.
enum class ListState {
  Ok = 0,
  NotFound = 2,
  Duplicate = 3,
  Empty = 4,
  BadLine = 5,
  Skipped = 100,  // a comment or section line; no error
};

// The longest line of a control file, its line end not counted.
constexpr std::size_t kMaxControlLineLength = 1023;

// Where a list comes from, one pair at a time.
class ParameterSource {
 public:
  enum class Next { Pair, End, BadLine };

  // `first` is true only for the first pair of a list. Name and value come without surrounding
  // white space.
  virtual Next NextPair(std::string& name, std::string& value, bool first) = 0;

 protected:
  ~ParameterSource() = default;
};

// The lines of a control file. A line ends at LF, CR, FF, ^Z or a zero byte; CR LF and LF CR are
// one line end, and a zero byte also ends the text.
class ControlTextSource final : public ParameterSource {
 public:
  explicit ControlTextSource(std::string_view text) : text_(text) {}

  Next NextPair(std::string& name, std::string& value, bool first) override;

 private:
  enum class Line { Read, End, TooLong };
  Line ReadControlLine(std::string& line);
  char ReadControlChar();

  std::string_view text_;
  std::size_t position_ = 0;
};

struct ParameterRead {
  ParameterList list;  // empty unless the state is Ok
  ListState state = ListState::Ok;
};

// Reads the whole list. A bad line, an empty list and a name given twice (in any letter case) each
// refuse the whole list.
ParameterRead ReadControlParams(ParameterSource& source);

inline ParameterRead ReadControlText(std::string_view text) {
  ControlTextSource source(text);
  return ReadControlParams(source);
}

// The first of that name, whatever its letter case, or null.
const ParameterNode* FindParameterNode(std::string_view name, const ParameterList& list);

// Whether the name is one of the runtime's own 37. Any other is a user parameter.
bool IsReservedParamName(std::string_view name);

}  // namespace zdk
