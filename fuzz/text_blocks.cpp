// A text-block file: its blocks found, and each block's bounds checked against the file.

#include <cstdlib>

#include "data/sql/text_blocks.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = zdk::fuzz::TextOf(data, size);
  const zdk::TextBlockList list = zdk::ReadTextBlocks(content, "WHOLE");
  for (const zdk::TextBlock& block : list.blocks) {
    const std::int64_t last = block.last < 0 ? std::ssize(content) - 1 : block.last;
    // A block must lie within the file it was found in; the reader of its text trusts that.
    if (block.first < 0 || block.first > std::ssize(content) || last >= std::ssize(content) ||
        block.name.size() > zdk::kMaxTextBlockName) {
      std::abort();
    }
  }
  return 0;
}
