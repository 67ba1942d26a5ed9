/*
 * Splits a file's content into named blocks with a state machine that looks at one character at a
 * time. It moves from between blocks to the name, the opening brace and the text, then back again.
 * A block is recorded as positions in the content and not as a copy, so the content must begin at
 * the start of the file.
 */
#include "data/sql/text_blocks.h"

#include <utility>

namespace zdk {

namespace {

constexpr char kEndOfFile = 26;
constexpr char kFormFeed = 12;

enum class State { BetweenBlocks, Name, ExpectOpen, InsideBlock };

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TextBlockList ReadTextBlocks(std::string_view content, std::string_view wholeFileName) {
  TextBlockList result;
  State state = State::BetweenBlocks;
  bool indented = false;
  TextBlock block;
  bool formatError = false;
  std::size_t end = content.find(kEndOfFile);
  if (end == std::string_view::npos) end = content.size();

  for (std::size_t i = 0; i < end && !formatError; ++i) {
    const char c = content[i];
    // CR LF and LF CR are one line end each.
    const auto stepOverLineEnd = [&] {
      // This matters after a name: ExpectOpen accepts nothing but '{', so the LF of a CR LF must
      // be swallowed here. LF LF stays two line ends.
      if (i + 1 < end && IsLineEnd(content[i + 1]) && content[i + 1] != c) ++i;
    };
    switch (state) {
      case State::BetweenBlocks:
        if (IsLineEnd(c)) {
          stepOverLineEnd();
          indented = false;
        } else if (c == ' ') {
          indented = true;
        } else if (c == '.' && !indented) {
          block = {};
          state = State::Name;
        } else if (c != kFormFeed) {
          formatError = true;
        }
        break;
      case State::Name:
        if (IsLineEnd(c)) {
          stepOverLineEnd();
          state = State::ExpectOpen;
        } else if (block.name.size() < kMaxTextBlockName) {
          block.name += c;
        }
        break;
      case State::ExpectOpen:
        if (c != '{') {
          formatError = true;
          break;
        }
        block.first = static_cast<std::int32_t>(i + 1);
        state = State::InsideBlock;
        break;
      case State::InsideBlock:
        if (c == '}') {
          // For ".A", LF, "{xy}" the block runs from 4 to 5. An empty "{}" has its last position
          // one below its first.
          block.last = static_cast<std::int32_t>(i) - 1;
          result.blocks.push_back(std::exchange(block, {}));
          state = State::BetweenBlocks;
          indented = false;
        }
        break;
    }
  }
  // An error before the first complete block only means ordinary text, which becomes one block
  // below. After a complete block it condemns the file, and the blocks read so far are dropped.
  if (formatError && !result.blocks.empty()) {
    result.blocks.clear();
    result.status = Status::BadTextBlockFile;
    return result;
  }
  if (result.blocks.empty()) {
    result.blocks.push_back(
        {.name = std::string(wholeFileName.substr(0, kMaxTextBlockName)), .first = 0, .last = -1});
  }
  return result;
}

}  // namespace zdk
