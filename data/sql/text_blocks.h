// Text-block files: named blocks of text, each of which a report can print as a memo field.
//
// A block starts at a line whose first character is '.', followed by its name; the next
// character opens the block with '{', and the block's text runs to the next '}'. Between blocks
// only line ends, form feeds and blanks may stand. A file that holds no block is one block as a
// whole.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace zdk {

struct TextBlock {
  std::string name;
  std::int32_t first = 0;  // file position of the block's first character
  std::int32_t last = -1;  // of its last; -1 runs to the end of the file
};

struct TextBlockList {
  Status status = Status::Ok;  // BadTextBlockFile when the file is not of this form
  std::vector<TextBlock> blocks;
};

constexpr std::size_t kMaxTextBlockName = 41;

// `wholeFileName` names the single block of a file without blocks.
TextBlockList ReadTextBlocks(std::string_view content, std::string_view wholeFileName);

}  // namespace zdk
