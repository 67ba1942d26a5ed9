/*
 * Reads the two text forms of a job source. ReadControlFile loads a control file whole and passes
 * it to ReadControlText, or ends the run if it cannot be read. ListFileReader hands out the names
 * in its text one per call, with position_ keeping the place between calls.
 */
#include "shell/control_file.h"

#include "base/messages.h"
#include "base/text.h"
#include "platform/os/file.h"

namespace zdk {
namespace {

constexpr bool IsListLineEnd(char character) {
  return character == '\0' || character == '\n' || character == '\r' || character == '\f' ||
         character == '\x1a';
}

}  // namespace

ParameterRead ReadControlFile(std::string_view path) {
  const std::optional<std::string> text = os::ReadWholeFile(path);
  if (!text) FatalErrorWithValue(Message::CannotOpenJobSource, path);
  return ReadControlText(*text);
}

ListFileReader::Line ListFileReader::ReadListLine(std::string& line) {
  for (;;) {
    // A null character ends the whole text, and position_ stays on it, so later calls return End
    // again.
    if (position_ >= text_.size() || text_[position_] == '\0') return Line::End;
    const std::size_t start = position_;
    while (position_ < text_.size() && !IsListLineEnd(text_[position_])) ++position_;
    const std::string_view raw = std::string_view(text_).substr(start, position_ - start);
    if (position_ < text_.size() && text_[position_] != '\0') {
      const char end = text_[position_++];
      // CR LF and LF CR each count as one line end; LF LF counts as two, and the blank line
      // between them is skipped.
      const char partner = end == '\n' ? '\r' : end == '\r' ? '\n' : '\0';
      if (partner != '\0' && position_ < text_.size() && text_[position_] == partner) ++position_;
    }
    const std::string_view name = TrimWhiteSpace(raw);
    if (name.empty()) continue;
    // The long line is already consumed and the caller's string untouched, so the next call goes
    // on with the line after it.
    if (name.size() > kMaxListLineLength) return Line::TooLong;
    line = name;
    return Line::Read;
  }
}

}  // namespace zdk
