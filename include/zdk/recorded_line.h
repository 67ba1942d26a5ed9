// A recorded line: the text of one report line, with commands that place and style it. A command
// is the escape byte, the command byte and its 16-bit little-endian arguments. Any other byte is
// text in the font selected last, and a zero byte ends the stream. The runtime writes lines with
// RecordedLineWriter; both page drivers read them with RecordedLineReader.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zdk/bytes.h"
#include "zdk/flags.h"
#include "zdk/printer_font.h"

namespace zdk {

constexpr char kEscape = 27;

enum class LineCommand : std::uint8_t {
  Text = 0,          // not stored: what the reader calls the bytes between commands
  MoveTo = 1,        // x
  Font = 3,          // font, attributes, size
  Justify = 4,       // width when it opens the run, nothing when it closes it
  BeginRight = 5,    //
  BeginCentre = 6,   //
  EndCentre = 7,     // centre x, a word that readers skip
  EndRight = 8,      // right x
  Raise = 10,        // vertical layout pixels
  Colour = 12,       // red, green, blue
  BeginLine = 13,    // distance down; the print driver records it itself
  EndLine = 14,      // distance down, back to the left margin; the same
  Escape = kEscape,  // a literal escape byte
};

// The number of argument words that follow a command byte. A Justify that closes its run has
// none; a command byte this table does not know has none either.
constexpr std::size_t ArgumentCount(LineCommand command, bool closesRun = false) {
  using enum LineCommand;
  switch (command) {
    case Font:
    case Colour:
      return 3;
    case EndCentre:
      return 2;
    case Justify:
      return closesRun ? 0 : 1;
    case MoveTo:
    case EndRight:
    case Raise:
    case BeginLine:
    case EndLine:
      return 1;
    default:
      return 0;
  }
}

// Appends to a line. Every call returns the writer, so that a line reads as one statement.
class RecordedLineWriter {
 public:
  explicit RecordedLineWriter(std::string& line) : line_(line) {}

  // Text ends at a zero byte, which would end the stream; an escape byte in it is doubled, so
  // that it stays text.
  RecordedLineWriter& Text(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    for (std::size_t escape; (escape = text.find(kEscape)) != std::string_view::npos;) {
      line_.append(text.substr(0, escape + 1)).push_back(kEscape);
      text.remove_prefix(escape + 1);
    }
    line_.append(text);
    return *this;
  }

  RecordedLineWriter& MoveTo(int x) { return Command(LineCommand::MoveTo, x); }
  RecordedLineWriter& Font(int font, FontAttributes attributes, int size) {
    return Command(LineCommand::Font, font, attributes.Stored(), size);
  }
  // The run's blanks share what its text lacks of `width` device units.
  RecordedLineWriter& BeginJustified(int width) { return Command(LineCommand::Justify, width); }
  RecordedLineWriter& EndJustified() { return Command(LineCommand::Justify); }
  RecordedLineWriter& BeginRight() { return Command(LineCommand::BeginRight); }
  RecordedLineWriter& EndRight(int rightX) { return Command(LineCommand::EndRight, rightX); }
  RecordedLineWriter& BeginCentre() { return Command(LineCommand::BeginCentre); }
  RecordedLineWriter& EndCentre(int centreX) { return Command(LineCommand::EndCentre, centreX, 0); }
  RecordedLineWriter& Raise(int offset) { return Command(LineCommand::Raise, offset); }
  RecordedLineWriter& TextColour(int red, int green, int blue) {
    return Command(LineCommand::Colour, red, green, blue);
  }
  RecordedLineWriter& BeginLine(int distance) { return Command(LineCommand::BeginLine, distance); }
  RecordedLineWriter& EndLine(int distance) { return Command(LineCommand::EndLine, distance); }

 private:
  // Assembled whole and appended at once: lines are written for every record.
  template <typename... Words>
  RecordedLineWriter& Command(LineCommand command, Words... arguments) {
    std::array<char, 2 + 2 * sizeof...(Words)> bytes{kEscape, static_cast<char>(command)};
    [[maybe_unused]] std::size_t at = 2;
    ((bytes[at++] = static_cast<char>(arguments & 0xFF),
      bytes[at++] = static_cast<char>(arguments >> 8 & 0xFF)),
     ...);
    line_.append(bytes.data(), bytes.size());
    return *this;
  }

  std::string& line_;
};

struct LineItem {
  LineCommand command = LineCommand::Text;
  std::string_view text;  // for Text; for Escape the one literal escape byte
  std::array<int, 3> arguments{};
  bool closes = false;  // a Justify that ends its run
};

// Splits a recorded line into texts and commands. It knows whether a justified run is open, so
// copy the reader to look ahead.
class RecordedLineReader {
 public:
  explicit RecordedLineReader(std::string_view line) : rest_(line) {}

  // False at the end of the line, at a zero byte, and at a command that is cut short, which is
  // left unread.
  bool Next(LineItem& item) {
    if (rest_.empty() || rest_.front() == '\0') return false;
    return rest_.front() == kEscape ? NextCommand(item) : NextText(item);
  }

  std::string_view Rest() const { return rest_; }
  bool InJustifiedRun() const { return justifying_; }

 private:
  bool NextText(LineItem& item) {
    std::size_t length = 1;
    while (length < rest_.size() && rest_[length] != kEscape && rest_[length] != '\0') ++length;
    item.command = LineCommand::Text;
    item.text = rest_.substr(0, length);
    item.arguments = {};
    item.closes = false;
    rest_.remove_prefix(length);
    return true;
  }

  bool NextCommand(LineItem& item) {
    if (rest_.size() < 2 || rest_[1] == '\0') return false;
    const auto command = static_cast<LineCommand>(rest_[1]);
    const bool closes = command == LineCommand::Justify && justifying_;
    const std::size_t count = ArgumentCount(command, closes);
    ByteReader arguments(rest_.substr(2));
    if (arguments.Left() < 2 * count) return false;

    // Set member by member: a whole new item built and copied over costs a stall for every
    // command of every line.
    item.command = command;
    item.text = command == LineCommand::Escape ? rest_.substr(1, 1) : std::string_view();
    item.closes = closes;
    item.arguments[0] = count > 0 ? arguments.I16() : 0;
    item.arguments[1] = count > 1 ? arguments.I16() : 0;
    item.arguments[2] = count > 2 ? arguments.I16() : 0;
    if (command == LineCommand::Justify) justifying_ = !closes;
    rest_ = arguments.Rest();
    return true;
  }

  std::string_view rest_;
  bool justifying_ = false;
};

}  // namespace zdk
