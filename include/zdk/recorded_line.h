// A recorded line: the text of one report line, with commands that place and style it. A command
// is the escape byte, the command byte and its 16-bit arguments.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "zdk/bytes.h"

namespace zdk {

constexpr char kEscape = 27;

enum class LineCommand : std::uint8_t {
  Text = 0,          // not stored: what the reader calls the bytes between commands
  MoveTo = 1,        // x
  Font = 3,          // font, attributes, size
  Justify = 4,       // width when it opens the run, nothing when it closes it
  BeginRight = 5,    //
  BeginCentre = 6,   //
  EndCentre = 7,     // centre x, 0
  EndRight = 8,      // right x
  Raise = 10,        // layout pixels
  Colour = 12,       // red, green, blue
  BeginLine = 13,    // distance down
  EndLine = 14,      // distance down
  Escape = kEscape,  // a literal escape byte
};

template <typename... Words>
void PutDriverCommand(std::string& line, LineCommand command, Words... arguments) {
  ByteWriter writer(line);
  writer.U8(kEscape).U8(static_cast<std::uint8_t>(command));
  (writer.U16(arguments), ...);
}

struct LineItem {
  LineCommand command = LineCommand::Text;
  std::string_view text;
  std::array<int, 3> arguments{};
  bool closes = false;  // a Justify that ends its run
};

// Splits a recorded line into texts and commands. Copy the reader to look ahead.
class RecordedLineReader {
 public:
  explicit RecordedLineReader(std::string_view line) : rest_(line) {}

  // False at the end of the line, at a zero byte, and at a command that is cut short.
  bool Next(LineItem& item) {
    if (rest_.empty() || rest_.front() == '\0') return false;
    return rest_.front() == kEscape ? NextCommand(item) : NextText(item);
  }

  std::string_view Rest() const { return rest_; }

 private:
  bool NextText(LineItem& item) {
    std::size_t length = 1;
    while (length < rest_.size() && rest_[length] != kEscape && rest_[length] != '\0') ++length;
    item.command = LineCommand::Text;
    item.text = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return true;
  }

  bool NextCommand(LineItem& item) {
    if (rest_.size() < 2 || rest_[1] == '\0') return false;
    item.command = static_cast<LineCommand>(rest_[1]);
    item.closes = item.command == LineCommand::Justify && justifying_;
    if (item.command == LineCommand::Justify) justifying_ = !justifying_;

    const std::size_t count = item.closes ? 0 : ArgumentCount(item.command);
    ByteReader arguments(rest_.substr(2));
    if (arguments.Left() < 2 * count) return false;
    for (std::size_t i = 0; i < count; ++i) item.arguments[i] = arguments.I16();
    rest_ = arguments.Rest();
    return true;
  }

  static constexpr std::size_t ArgumentCount(LineCommand command) {
    using enum LineCommand;
    switch (command) {
      case Font:
      case Colour:
        return 3;
      case EndCentre:
        return 2;
      case MoveTo:
      case Justify:
      case EndRight:
      case Raise:
      case BeginLine:
      case EndLine:
        return 1;
      default:
        return 0;
    }
  }

  std::string_view rest_;
  bool justifying_ = false;
};

}  // namespace zdk
